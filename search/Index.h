// The full-text index of one help file's pages, in SQLite with FTS5:
// - pages: each page's path, title and text, for snippets and for the scan that answers one- and two-character
//   queries in scripts without spaces (too short for a trigram);
// - words: title and text as words (unicode61, diacritics folded), for words, prefixes and phrases;
// - spaceless: only the runs of scripts without spaces, as trigrams, for substrings of three characters or more.
// Both FTS tables are contentless: the text is stored once, in pages. Titles weigh ten times the text in bm25.
//
// One connection, guarded by one lock: the builder adds a batch of pages at a time while searches, from any
// thread, answer from what is committed between batches.
#pragma once

#include "common/Str.h"
#include "search/Match.h"
#include "search/Query.h"
#include "search/Sqlite.h"

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace lantern {

struct TIndexedPage {
    u16 Path; // inside the unpacked folder, '/'-separated
    u16 Title;
    u16 Body;
};

struct TSearchHit {
    u16 Path;
    u16 Title;
    TSnippet Snippet;
    double Score; // higher is better
};

struct TSearchResults {
    std::vector<TSearchHit> Hits; // best first
    int Found = 0;                // pages that match, also beyond the hits returned
    bool Partial = false;         // the index was still being built: pages not yet indexed were not searched
    int PagesIndexed = 0;
    int PagesTotal = 0;
};

// What an index was built from; a stored index answers only for exactly this.
struct TIndexIdentity {
    std::string Source; // the content key of the help file
    int CodePage = 0;   // the code page its undeclared pages were read in
    bool operator==(const TIndexIdentity&) const = default;
};

class TSearchIndex {
public:
    // The format of stored indexes: raised whenever what is stored, or how pages are read, changes.
    static constexpr int FormatVersion = 2;

    // A new, empty index of pagesTotal pages at path (empty: in memory); the file must not exist yet.
    static std::unique_ptr<TSearchIndex> Create(const std::string& path, const TIndexIdentity& identity,
                                                int pagesTotal);
    // The complete index stored at path when it was built from identity by this format and is sound; nullptr
    // for anything else (missing, older, other, unfinished, truncated or damaged).
    static std::unique_ptr<TSearchIndex> OpenComplete(const std::string& path, const TIndexIdentity& identity);

    // One transaction.
    void AddPages(std::span<const TIndexedPage> pages);
    void MarkComplete();

    TSearchResults Search(const TSearchQuery& query, std::size_t limit);
    bool Complete() const;
    int PagesIndexed() const;

private:
    explicit TSearchIndex(std::unique_ptr<TSqlDatabase> db);
    void ReadState();

    mutable std::mutex FLock;
    std::unique_ptr<TSqlDatabase> FDb;
    int FPagesIndexed = 0;
    int FPagesTotal = 0;
    bool FComplete = false;
};

} // namespace lantern
