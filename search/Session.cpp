/*
 * Builds or reuses one help file's index on a background thread. Run lists the pages and takes a
 * content key from the help file's bytes. It then opens a complete stored index, or builds a new
 * one into the cache's building path, or builds in memory when that path is missing or throws.
 * Build publishes the index before its first page, so Search reads a growing index through a
 * shared_ptr copied under FLock. FThreadLock orders starting and joining the thread, while FCancel
 * and FRunning are atomics read across threads.
 */
#include "search/Session.h"

#include "platform/FileSystem.h"
#include "search/PageText.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace lantern {

namespace fs = std::filesystem;

namespace {

// A batch also ends at this much text, so a search never waits long for the lock a batch holds.
constexpr std::size_t MaxBatchUnits = 1 << 19;
constexpr int BuildingNiceness = 10;

} // namespace

// A listing error ends the walk quietly, since the loop stops once `listing` is set: a folder that
// cannot be opened gives an empty list, not an exception.
std::vector<u16> ListPages(const fs::path& folder)
{
    std::vector<u16> pages;
    std::error_code listing;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, listing), end;
         !listing && it != end; it.increment(listing)) {
        std::error_code error;
        // is_regular_file follows links, so links are tested first; an entry whose status cannot
        // be read gives false and is passed over.
        if (it->is_symlink(error) || !it->is_regular_file(error))
            continue;
        // The extension is compared case-insensitively, so "INDEX.HTM" is kept.
        const u16 extension = LowerAscii(FromUtf8(it->path().extension().string()));
        if (extension == u".htm" || extension == u".html")
            pages.push_back(FromUtf8(it->path().lexically_relative(folder).generic_string()));
    }
    // Sorting makes the build's page order independent of the directory iteration order.
    std::sort(pages.begin(), pages.end());
    return pages;
}

TSearchSession::TSearchSession(TSearchSource source, TOptions options)
    : FSource(std::move(source)), FOptions(std::move(options))
{
}

TSearchSession::~TSearchSession()
{
    // Cancelling before joining makes Build stop at its next page, instead of the destructor
    // waiting for a whole build.
    FCancel = true;
    Wait();
}

void TSearchSession::Start()
{
    const std::lock_guard lock(FThreadLock);
    // A second Start does nothing while a thread object exists, whether it is running or finished
    // but not yet joined.
    if (!FThread.joinable())
        StartThread(false);
}

void TSearchSession::Wait()
{
    const std::lock_guard lock(FThreadLock);
    if (FThread.joinable())
        FThread.join();
}

TSearchProgress TSearchSession::Progress() const
{
    const std::lock_guard lock(FLock);
    return FProgress;
}

TSearchSession::TStorage TSearchSession::Storage() const
{
    const std::lock_guard lock(FLock);
    return FStorage;
}

void TSearchSession::Publish(std::shared_ptr<TSearchIndex> index, TStorage storage)
{
    const std::lock_guard lock(FLock);
    FIndex = std::move(index);
    FStorage = storage;
}

void TSearchSession::SetStorage(TStorage storage)
{
    const std::lock_guard lock(FLock);
    FStorage = storage;
}

void TSearchSession::Report(const TSearchProgress& progress)
{
    {
        const std::lock_guard lock(FLock);
        FProgress = progress;
    }
    // The callback is called outside FLock, so it may call Progress or Search without deadlocking
    // on the non-recursive mutex.
    if (OnProgress)
        OnProgress(progress);
}

TSearchResults TSearchSession::Search(u16v text, std::size_t limit)
{
    std::shared_ptr<TSearchIndex> index;
    TSearchResults results;
    {
        const std::lock_guard lock(FLock);
        index = FIndex;
        // This fallback is partial and carries the page total; callers get it when nothing is
        // published or the index throws.
        results.Partial = true;
        results.PagesTotal = FProgress.Total;
    }
    if (!index)
        return results;
    try {
        // The search runs outside FLock on the copied pointer, so a Publish replacing FIndex
        // meanwhile cannot free the index in use.
        return index->Search(ParseSearchQuery(text), limit);
    } catch (const ESearchIndexError&) {
        RestartAfterFailure();
        return results;
    }
}

// The index failed under a search (a damaged file the check did not catch, a read error): it answers no more,
// and a new one is built without looking at the stored one. While the building thread still runs, the failure
// is in the index it writes, whose writing fails as well: that thread goes on in memory by itself.
void TSearchSession::RestartAfterFailure()
{
    const std::lock_guard lock(FThreadLock);
    // After a cancel or during destruction, no new thread is started.
    if (FRunning || FCancel)
        return;
    Publish(nullptr, TStorage::Pending);
    // FRunning is false, so the thread has ended and join returns at once; assigning over a
    // joinable std::thread would call std::terminate.
    if (FThread.joinable())
        FThread.join();
    StartThread(true);
}

void TSearchSession::StartThread(bool rebuild)
{
    // FRunning is set before the thread exists, so RestartAfterFailure sees it even before the
    // lambda runs.
    FRunning = true;
    FThread = std::thread([this, rebuild] {
        // Building gives way to the window's own thread whenever both want a processor.
        setpriority(PRIO_PROCESS, gettid(), BuildingNiceness);
        Run(rebuild);
        FRunning = false;
    });
}

void TSearchSession::Run(bool rebuild)
{
    const std::vector<u16> pages = ListPages(FSource.Folder);
    Report({0, int(pages.size()), false});
    const TIndexCache cache(FOptions.CacheFolder, FOptions.Keep);
    // An empty cache folder gives an empty key, which skips both the stored index and the cache
    // build below.
    const std::string key =
        FOptions.CacheFolder.empty() ? std::string() : ContentKeyOfFile(FSource.HelpFile, &FCancel);
    // A cancel during the key computation ends the run with nothing published.
    if (FCancel)
        return;
    const TIndexIdentity identity{key, FSource.LanguageCodePage};

    // With rebuild set, the stored index is not opened.
    if (!key.empty() && !rebuild) {
        std::shared_ptr<TSearchIndex> stored = TSearchIndex::OpenComplete(cache.StoredPath(key).string(), identity);
        if (stored) {
            cache.Touch(key);
            Publish(std::move(stored), TStorage::Reused);
            Report({int(pages.size()), int(pages.size()), true});
            return;
        }
    }
    if (!key.empty()) {
        cache.Forget(key);
        if (const std::optional<fs::path> building = cache.BuildingPath(key)) {
            std::error_code error;
            try {
                const bool complete = Build(pages, building->string(), identity);
                // Storing is tried only for a complete build; a cancelled one returns false, so
                // its file is removed and the storage stays Pending.
                const bool stored = complete && cache.Store(*building, key);
                if (!stored)
                    fs::remove(*building, error);
                if (complete)
                    SetStorage(stored ? TStorage::Stored : TStorage::Memory);
                return;
            } catch (const ESearchIndexError&) {
                // The cache cannot be written (read-only, full): the index is kept in memory instead.
                fs::remove(*building, error);
            }
        }
    }
    // This is reached with no key, with no building path, or after the cache build threw.
    try {
        Build(pages, std::string(), identity);
    } catch (const ESearchIndexError&) {
        // Dropping the index makes searches get the empty partial result instead of a half-built
        // index.
        Publish(nullptr, TStorage::Pending);
    }
}

bool TSearchSession::Build(const std::vector<u16>& pages, const std::string& path, const TIndexIdentity& identity)
{
    const int total = int(pages.size());
    std::shared_ptr<TSearchIndex> index = TSearchIndex::Create(path, identity, total);
    // A file-backed index stays Pending until Run knows whether the cache kept it.
    Publish(index, path.empty() ? TStorage::Memory : TStorage::Pending);
    Report({0, total, false});
    std::vector<TIndexedPage> batch;
    std::size_t units = 0;
    int done = 0;
    auto flush = [&] {
        index->AddPages(batch);
        done += int(batch.size());
        batch.clear();
        units = 0;
        Report({done, total, false});
    };
    for (const u16& page : pages) {
        // Cancel is checked only between pages; returning false leaves the index not marked
        // complete.
        if (FCancel)
            return false;
        batch.push_back(ReadPage(page));
        units += batch.back().Body.size();
        // For example, with pages of 60,000 units each, the ninth page brings the batch to 540,000
        // ≥ 524,288 and flushes it before BatchPages 64 is reached.
        if (batch.size() >= FOptions.BatchPages || units >= MaxBatchUnits)
            flush();
    }
    if (!batch.empty())
        flush();
    index->MarkComplete();
    Report({total, total, true});
    return true;
}

TIndexedPage TSearchSession::ReadPage(const u16& path) const
{
    const u16 file = FromUtf8((FSource.Folder / ToUtf8(path)).string());
    std::optional<std::vector<std::uint8_t>> bytes = platform::ReadWholeFile(file);
    // An unreadable page becomes empty bytes, so it is still indexed under its path.
    TPageText text = ReadPageText(bytes ? std::move(*bytes) : std::vector<std::uint8_t>(), FSource.LanguageCodePage);
    if (text.Title.empty() && FSource.ContentsName)
        text.Title = FSource.ContentsName(path);
    return {path, std::move(text.Title), std::move(text.Body)};
}

} // namespace lantern
