// Contents and index of a help file: read, decoded, their targets found and the models built, for the largest
// corpus file (about 2,000 topics and 4,000 keywords, unpacked at run time) and for a generated help file of
// 50,000 contents entries and 20,000 keywords at a quarter, half and the whole of that size, to show the cost
// grows with the entries; then one keystroke of the index filter over 20,000 keywords.
#include "helpfile/HelpFile.h"

#include "tests/support/Corpus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

using namespace lantern;

namespace {

constexpr int FullEntries = 50000;
constexpr int FullKeywords = 20000;
constexpr int PagesPerFolder = 1000;

std::span<const std::uint8_t> Span(const std::string& Text)
{
    return {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()};
}

std::string Page(int I)
{
    return "pages" + std::to_string(I / PagesPerFolder) + "/topic" + std::to_string(I) + ".htm";
}

std::string Object(const std::string& Params)
{
    return "<LI><OBJECT type=\"text/sitemap\">" + Params + "</OBJECT>\n";
}

std::string Param(const char* Name, const std::string& Value)
{
    return "<param name=\"" + std::string(Name) + "\" value=\"" + Value + "\">";
}

// Words of keywords and titles, some Latin and some Chinese, as index files of both kinds have.
const char* const Words[] = {"window", "contents", "index", "search", "page", "topic", "font", "colour", "link",
                             "table", "样式", "属性", "选择器", "布局", "颜色", "字体", "边框", "背景"};

std::string Phrase(int I)
{
    const std::size_t n = std::size(Words);
    return std::string(Words[std::size_t(I) % n]) + " " + Words[std::size_t(I / 7) % n] + " " + std::to_string(I);
}

// A generated help file: one page per contents entry, in folders of a thousand; contents in books of ten pages,
// books in groups of ten; keywords with one or two topics and a sub-keyword every fifth.
class TGeneratedHelpFile {
public:
    TGeneratedHelpFile()
    {
        for (int i = 0; i < FullEntries; ++i) {
            if (i % PagesPerFolder == 0)
                QDir().mkpath(Dir.filePath(QString::fromStdString(Page(i)).section(u'/', 0, 0)));
            QFile(Dir.filePath(QString::fromStdString(Page(i)))).open(QIODevice::WriteOnly);
        }
    }

    static std::string Contents(int Entries)
    {
        std::string text = "<HTML><BODY><UL>\n";
        for (int i = 0; i < Entries; ++i) {
            if (i % 100 == 0)
                text += (i ? "</UL></UL>\n" : "") + Object(Param("Name", "Part " + std::to_string(i / 100))) + "<UL>\n";
            if (i % 10 == 0)
                text += (i % 100 ? "</UL>\n" : "") + Object(Param("Name", "Chapter " + std::to_string(i / 10))) + "<UL>\n";
            text += Object(Param("Name", Phrase(i)) + Param("Local", Page(i)));
        }
        return text + "</UL></UL></UL></BODY></HTML>\n";
    }

    static std::string Index(int Keywords)
    {
        std::string text = "<HTML><BODY><UL>\n";
        for (int k = 0; k < Keywords; ++k) {
            std::string params = Param("Name", Phrase(k * 3 + 1));
            params += Param("Name", "Title " + std::to_string(k)) + Param("Local", Page(k * 2 % FullEntries));
            if (k % 3 == 0)
                params += Param("Name", "Other " + std::to_string(k)) + Param("Local", Page((k * 2 + 1) % FullEntries));
            if (k % 5 == 4)
                text += "<UL>" + Object(params) + "</UL>\n";
            else
                text += Object(params);
        }
        return text + "</UL></BODY></HTML>\n";
    }

    u16 Folder() const { return (Dir.path() + u'/').toStdU16String(); }

private:
    QTemporaryDir Dir;
};

const TGeneratedHelpFile& Generated()
{
    static const TGeneratedHelpFile help;
    return help;
}

// The largest corpus file, unpacked once.
const testsupport::TUnpackedChm& Sandcastle()
{
    static const testsupport::TUnpackedChm chm("en-sandcastle-apps-test-api.chm");
    return chm;
}

void BM_CorpusContentsAndIndex(benchmark::State& state)
{
    const testsupport::TUnpackedChm& chm = Sandcastle();
    if (!chm.Ok()) {
        state.SkipWithError("corpus help file not available");
        return;
    }
    const QString folder = QString::fromStdString(chm.Folder().string()) + u'/';
    std::size_t entries = 0;
    for (auto _ : state) {
        const THelpFile help = THelpFile::Load(folder, QStringLiteral("en-sandcastle-apps-test-api.chm"));
        entries = help.Contents.Entries().size() + help.Index.Keywords().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_CorpusContentsAndIndex)->Unit(benchmark::kMillisecond);

// The contents alone: what stands between opening the file and its tree.
void BM_CorpusContents(benchmark::State& state)
{
    const testsupport::TUnpackedChm& chm = Sandcastle();
    if (!chm.Ok()) {
        state.SkipWithError("corpus help file not available");
        return;
    }
    const std::filesystem::path file = chm.Folder() / "Microsoft.Windows.Apps.Test.hhc";
    const std::vector<std::uint8_t> bytes = testsupport::ReadBytes(file);
    const u16 folder = FromUtf8(chm.Folder().string() + "/");
    for (auto _ : state) {
        TTopicResolver resolver(folder);
        const TContents contents = TContents::FromSitemap(ReadSitemap(bytes, {1252, 0}), resolver);
        benchmark::DoNotOptimize(contents.Entries().size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_CorpusContents)->Unit(benchmark::kMillisecond);

void BM_GeneratedContents(benchmark::State& state)
{
    const std::string text = TGeneratedHelpFile::Contents(int(state.range(0)));
    const u16 folder = Generated().Folder();
    for (auto _ : state) {
        TTopicResolver resolver(folder);
        const TContents contents = TContents::FromSitemap(ReadSitemap(Span(text), {1252, 0}), resolver);
        benchmark::DoNotOptimize(contents.Entries().size());
    }
    state.counters["entries"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GeneratedContents)->Arg(FullEntries / 4)->Arg(FullEntries / 2)->Arg(FullEntries)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GeneratedIndex(benchmark::State& state)
{
    const std::string text = TGeneratedHelpFile::Index(int(state.range(0)));
    const u16 folder = Generated().Folder();
    for (auto _ : state) {
        TTopicResolver resolver(folder);
        const TKeywordIndex index = TKeywordIndex::FromSitemap(ReadSitemap(Span(text), {1252, 0}), resolver);
        const TIndexFilter filter(index);
        benchmark::DoNotOptimize(index.Keywords().size());
    }
    state.counters["keywords"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GeneratedIndex)->Arg(FullKeywords / 4)->Arg(FullKeywords / 2)->Arg(FullKeywords)->Unit(benchmark::kMillisecond)->Complexity();

// One keystroke: the filter run over every keyword for the text typed so far.
void BM_FilterKeystroke(benchmark::State& state, const char16_t* Typed)
{
    static const TKeywordIndex index = [] {
        TTopicResolver resolver(Generated().Folder());
        return TKeywordIndex::FromSitemap(ReadSitemap(Span(TGeneratedHelpFile::Index(FullKeywords)), {1252, 0}), resolver);
    }();
    static const TIndexFilter filter(index);
    std::size_t found = 0;
    for (auto _ : state) {
        found = filter.Match(Typed).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}
BENCHMARK_CAPTURE(BM_FilterKeystroke, first_letter, u"c")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterKeystroke, word, u"colour")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterKeystroke, chinese, u"属性")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterKeystroke, nothing_matches, u"zzz")->Unit(benchmark::kMicrosecond);

} // namespace
