// The search of one open help file. Start() builds its index on a thread of its own, which touches no widget and
// reports progress through OnProgress, or reuses the index kept for the same file's bytes. Search() answers at
// once from any thread, from what is indexed so far while building goes on (flagged as partial). Destroying the
// session cancels the building and waits for its thread.
//
// Where the index goes: the cache folder when it can be written, else memory. An index found stored but
// unusable (older format, unfinished, damaged) is built again; one that fails under a search is dropped and
// built again too, so a damaged file never answers.
#pragma once

#include "common/Str.h"
#include "search/Cache.h"
#include "search/Index.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lantern {

struct TSearchSource {
    std::filesystem::path HelpFile; // its bytes name the stored index
    std::filesystem::path Folder;   // the unpacked pages
    int LanguageCodePage = 0;       // for pages that declare no charset; 0 is the user's code page
    // The name of a page's contents entry, for pages without a TITLE. Called on the building thread.
    std::function<u16(u16v path)> ContentsName;
};

struct TSearchProgress {
    int Done = 0;
    int Total = 0;
    bool Complete = false;
};

class TSearchSession {
public:
    struct TOptions {
        std::filesystem::path CacheFolder = DefaultIndexCacheFolder(); // empty: memory only
        std::size_t Keep = TIndexCache::DefaultKeep;
        std::size_t BatchPages = 64;
    };
    enum class TStorage { Pending, Reused, Stored, Memory };

    TSearchSession(TSearchSource source, TOptions options);
    ~TSearchSession();
    TSearchSession(const TSearchSession&) = delete;
    TSearchSession& operator=(const TSearchSession&) = delete;

    // Called on the building thread after every batch and once more when complete. Set before Start.
    std::function<void(const TSearchProgress&)> OnProgress;

    void Start();
    // Building stops before its next page; what was built for the cache is removed.
    void Cancel() { FCancel = true; }
    // Until the building thread has ended (the command line waits for a whole index).
    void Wait();
    TSearchResults Search(u16v text, std::size_t limit);
    TSearchProgress Progress() const;
    TStorage Storage() const;

private:
    void StartThread(bool rebuild);
    void Run(bool rebuild);
    bool Build(const std::vector<u16>& pages, const std::string& path, const TIndexIdentity& identity);
    TIndexedPage ReadPage(const u16& path) const;
    void Publish(std::shared_ptr<TSearchIndex> index, TStorage storage);
    void SetStorage(TStorage storage);
    void Report(const TSearchProgress& progress);
    void RestartAfterFailure();

    TSearchSource FSource;
    TOptions FOptions;
    std::atomic<bool> FCancel = false;
    std::atomic<bool> FRunning = false;
    std::thread FThread;
    std::mutex FThreadLock; // starting and joining the thread

    mutable std::mutex FLock; // what follows
    std::shared_ptr<TSearchIndex> FIndex;
    TStorage FStorage = TStorage::Pending;
    TSearchProgress FProgress;
};

// The pages of an unpacked help file: its .htm and .html files at any depth, '/'-separated and relative to the
// folder, sorted. Symbolic links are passed over: they could lead out of the folder.
std::vector<u16> ListPages(const std::filesystem::path& folder);

} // namespace lantern
