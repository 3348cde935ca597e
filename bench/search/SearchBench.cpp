// The full-text index on real help files: building it (CPU over every thread, wall time, size on disk),
// reopening it from the cache, and one query of each kind. Unpacking with the system's extractor is measured
// beside it, since a help file must be searchable in less time than it took to unpack.
#include "search/Session.h"

#include "tests/support/Corpus.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace lantern;
namespace fs = std::filesystem;

namespace {

const char* Sandcastle = "en-sandcastle-apps-test-api.chm";
const char* CssHandbook = "zh-gbk-css-handbook-2018.chm";

const testsupport::TUnpackedChm& Unpacked(const char* name)
{
    static std::map<std::string, std::unique_ptr<testsupport::TUnpackedChm>> unpacked;
    auto& slot = unpacked[name];
    if (!slot)
        slot = std::make_unique<testsupport::TUnpackedChm>(name);
    return *slot;
}

// The largest pages of every corpus file, copied into one folder of their own.
struct TLargestPages {
    QTemporaryDir Dir;
    std::int64_t Bytes = 0;
    int Count = 0;

    TLargestPages()
    {
        constexpr std::size_t PerFile = 5;
        for (const std::string& name : testsupport::CorpusChmNames()) {
            testsupport::TUnpackedChm chm(name);
            std::vector<fs::path> pages = chm.Files({".htm", ".html"});
            std::sort(pages.begin(), pages.end(),
                      [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
            pages.resize(std::min(pages.size(), PerFile));
            for (const fs::path& page : pages) {
                const fs::path to =
                    fs::path(Dir.path().toStdString()) / (std::to_string(Count++) + page.extension().string());
                fs::copy_file(page, to);
                Bytes += std::int64_t(fs::file_size(to));
            }
        }
    }
};

const TLargestPages& LargestPages()
{
    static const TLargestPages pages;
    return pages;
}

double ChildCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TSearchSource SourceOf(const char* name, int codePage)
{
    return {testsupport::CorpusFolder() / name, Unpacked(name).Folder(), codePage, {}};
}

std::uintmax_t FolderSize(const fs::path& folder)
{
    std::uintmax_t size = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        size += entry.file_size();
    return size;
}

void BuildInto(benchmark::State& state, const TSearchSource& source, bool stored)
{
    std::uintmax_t indexBytes = 0;
    int pages = 0;
    for (auto _ : state) {
        QTemporaryDir cache;
        TSearchSession::TOptions options;
        options.CacheFolder = stored ? fs::path(cache.path().toStdString()) : fs::path();
        TSearchSession session(source, options);
        session.Start();
        session.Wait();
        pages = session.Progress().Total;
        if (stored)
            indexBytes = FolderSize(options.CacheFolder);
    }
    state.counters["pages"] = pages;
    if (stored)
        state.counters["index_MB"] = double(indexBytes) / 1e6;
}

void BM_UnpackSandcastle(benchmark::State& state)
{
    double childCpu = 0;
    for (auto _ : state) {
        const double before = ChildCpuSeconds();
        testsupport::TUnpackedChm chm(Sandcastle);
        childCpu = ChildCpuSeconds() - before;
        if (!chm.Ok())
            state.SkipWithError("no corpus or extractor");
    }
    state.counters["extractor_cpu_s"] = childCpu;
}
BENCHMARK(BM_UnpackSandcastle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BuildSandcastleInMemory(benchmark::State& state)
{
    if (!Unpacked(Sandcastle).Ok())
        return state.SkipWithError("no corpus or extractor");
    BuildInto(state, SourceOf(Sandcastle, 1252), false);
}
BENCHMARK(BM_BuildSandcastleInMemory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// What opening a file for the first time costs: its bytes hashed, the index written to the cache and renamed.
void BM_BuildSandcastleStored(benchmark::State& state)
{
    if (!Unpacked(Sandcastle).Ok())
        return state.SkipWithError("no corpus or extractor");
    BuildInto(state, SourceOf(Sandcastle, 1252), true);
}
BENCHMARK(BM_BuildSandcastleStored)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_BuildLargestCorpusPages(benchmark::State& state)
{
    const TLargestPages& largest = LargestPages();
    if (largest.Count == 0)
        return state.SkipWithError("no corpus or extractor");
    // Any file names the stored index; the pages decode as declared, else in the user's code page.
    BuildInto(state, {testsupport::CorpusFolder() / Sandcastle, largest.Dir.path().toStdString(), 0, {}}, true);
    state.SetBytesProcessed(state.iterations() * largest.Bytes);
}
BENCHMARK(BM_BuildLargestCorpusPages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Reopening a file whose index is cached: hashing its bytes, opening and checking the stored index.
void BM_ReopenSandcastleCached(benchmark::State& state)
{
    if (!Unpacked(Sandcastle).Ok())
        return state.SkipWithError("no corpus or extractor");
    QTemporaryDir cache;
    TSearchSession::TOptions options;
    options.CacheFolder = cache.path().toStdString();
    {
        TSearchSession first(SourceOf(Sandcastle, 1252), options);
        first.Start();
        first.Wait();
    }
    for (auto _ : state) {
        TSearchSession session(SourceOf(Sandcastle, 1252), options);
        session.Start();
        session.Wait();
        if (session.Storage() != TSearchSession::TStorage::Reused)
            state.SkipWithError("the cached index was not reused");
    }
}
BENCHMARK(BM_ReopenSandcastleCached)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

TSearchSession& BuiltSession(const char* name, int codePage)
{
    static std::map<std::string, std::unique_ptr<TSearchSession>> sessions;
    auto& slot = sessions[name];
    if (!slot) {
        TSearchSession::TOptions options;
        options.CacheFolder.clear();
        slot = std::make_unique<TSearchSession>(SourceOf(name, codePage), options);
        slot->Start();
        slot->Wait();
    }
    return *slot;
}

// One query as the result list asks it: every page found, the best 50 with their snippets.
void Query(benchmark::State& state, const char* name, int codePage, const char* typed)
{
    if (!Unpacked(name).Ok())
        return state.SkipWithError("no corpus or extractor");
    TSearchSession& session = BuiltSession(name, codePage);
    const u16 query = FromUtf8(typed);
    int found = 0;
    for (auto _ : state)
        found = session.Search(query, 50).Found;
    state.counters["found"] = found;
}

BENCHMARK_CAPTURE(Query, SandcastleWord, Sandcastle, 1252, "property")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, SandcastlePhrase, Sandcastle, 1252, "\"return value\"")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, SandcastlePrefix, Sandcastle, 1252, "compar*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, SandcastleChineseSubstring, Sandcastle, 1252, "样式表")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, SandcastleTwoCharacterChinese, Sandcastle, 1252, "样式")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, HandbookChineseSubstring, CssHandbook, 936, "背景图像")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, HandbookTwoCharacterChinese, CssHandbook, 936, "背景")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Query, HandbookMixed, CssHandbook, 936, "border* 圆角")->Unit(benchmark::kMillisecond);

} // namespace
