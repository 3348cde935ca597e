/*
 * Stores the pages of a help file in an SQLite database with two FTS5 tables. The words table uses
 * the unicode61 tokenizer with diacritics removed and holds text written with spaces. The
 * spaceless table uses trigrams and holds runs of scripts written without spaces. Create writes
 * the schema and meta with complete = 0, AddPages appends batches in transactions, MarkComplete
 * sets the flag, and OpenComplete reopens only a finished index whose identity and format match.
 * Search intersects the pages matched by each part of the query and sums their scores. The methods
 * that read or change the page counts and flags take FLock.
 */
#include "search/Index.h"

#include "search/Scripts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace lantern {

namespace {

// content='' makes both FTS tables contentless: they keep only the index, while the text lives in
// pages. So each FTS rowid must equal its page id, and snippets are read from pages.
constexpr const char* Schema = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE pages(id INTEGER PRIMARY KEY, path TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL);
CREATE VIRTUAL TABLE words USING fts5(title, body, content='', tokenize='unicode61 remove_diacritics 2');
CREATE VIRTUAL TABLE spaceless USING fts5(title, body, content='', tokenize='trigram');
)";

// bm25 weights of the title and body columns.
constexpr const char* WordScore = "-bm25(words, 10.0, 1.0)";
// SQLite's bm25 gives more relevant rows more negative values; negating them makes higher better,
// so the parts' scores can simply be added.
constexpr const char* SpacelessScore = "-bm25(spaceless, 10.0, 1.0)";
// A scanned term in the title counts as this many in the text, as the bm25 weights have it.
constexpr double TitleWeight = 10;

using TScores = std::unordered_map<std::int64_t, double>;

// Counts matches without overlap, since each search resumes after the previous match: "abab" holds
// "ab" twice, and "aaa" holds "aa" once.
std::size_t CountOf(u16v text, u16v term)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(term); at != u16v::npos; at = text.find(term, at + term.size()))
        ++count;
    return count;
}

// Pages matching one part of the query, with that part's score; the first part sets the candidates, every
// later one keeps those it also matches and adds its score.
void Combine(TScores& scores, bool& first, const TScores& part)
{
    // The first part's pages are copied as they are. If the first part is empty, scores stays
    // empty and first is cleared, so every later part finds nothing to keep.
    if (first) {
        scores = part;
        first = false;
        return;
    }
    // Example: scores {1: 2.0, 2: 1.0} combined with the part {2: 0.5, 3: 4.0} leaves {2: 1.5}.
    for (auto it = scores.begin(); it != scores.end();) {
        const auto found = part.find(it->first);
        if (found == part.end()) {
            it = scores.erase(it);
        } else {
            it->second += found->second;
            ++it;
        }
    }
}

TScores MatchScores(const TSqlDatabase& db, const char* table, const char* score, const std::string& expression)
{
    // Only the constant table and score names are spliced into the SQL; the match expression is
    // bound as a parameter.
    TSqlStatement select(db, std::string("SELECT rowid, ") + score + " FROM " + table + " WHERE " + table
                                 + " MATCH ?1");
    select.Bind(1, std::string_view(expression));
    TScores scores;
    while (select.Step())
        scores[select.Int(0)] = select.Real(1);
    return scores;
}

// A term too short for a trigram: every page's title and text are scanned for it.
TScores ScanScores(const TSqlDatabase& db, u16v term)
{
    TSqlStatement select(db, "SELECT id, title, body FROM pages WHERE instr(title, ?1) > 0 OR instr(body, ?1) > 0");
    select.Bind(1, term);
    TScores scores;
    // Example: a term seen twice in the title and three times in the body scores log1p(10 * 2 + 3)
    // = ln 24, about 3.18.
    while (select.Step())
        scores[select.Int(0)] = std::log1p(TitleWeight * double(CountOf(select.Text(1), term))
                                           + double(CountOf(select.Text(2), term)));
    return scores;
}

} // namespace

TSearchIndex::TSearchIndex(std::unique_ptr<TSqlDatabase> db) : FDb(std::move(db)) {}

std::unique_ptr<TSearchIndex> TSearchIndex::Create(const std::string& path, const TIndexIdentity& identity,
                                                   int pagesTotal)
{
    auto db = std::make_unique<TSqlDatabase>(path, TSqlDatabase::TMode::Create);
    // An unfinished index is never opened again (it is built under a name of its own and only renamed when
    // complete), so neither a journal nor syncing buys anything.
    db->Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    db->Exec(Schema);
    TSqlStatement meta(*db, "INSERT INTO meta VALUES(?1, ?2)");
    auto put = [&](std::string_view key, auto value) {
        meta.Bind(1, key).Bind(2, value);
        meta.Step();
        meta.Reset();
    };
    // Each value is stored with its own type through the generic lambda; OpenComplete later
    // compares them all as text.
    put("format", std::int64_t(FormatVersion));
    put("source", std::string_view(identity.Source));
    put("codepage", std::int64_t(identity.CodePage));
    put("pages", std::int64_t(pagesTotal));
    // The index stays at complete = 0 until MarkComplete, so OpenComplete refuses a build that
    // stopped part way.
    put("complete", std::int64_t(0));
    auto index = std::unique_ptr<TSearchIndex>(new TSearchIndex(std::move(db)));
    index->FPagesTotal = pagesTotal;
    return index;
}

std::unique_ptr<TSearchIndex> TSearchIndex::OpenComplete(const std::string& path, const TIndexIdentity& identity)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return nullptr;
    try {
        auto index = std::unique_ptr<TSearchIndex>(
            new TSearchIndex(std::make_unique<TSqlDatabase>(path, TSqlDatabase::TMode::ReadOnly)));
        TSqlStatement meta(*index->FDb, "SELECT value FROM meta WHERE key = ?1");
        auto read = [&](std::string_view key) {
            meta.Bind(1, key);
            std::string value = meta.Step() ? meta.Utf8(0) : std::string();
            meta.Reset();
            return value;
        };
        // A missing key reads as an empty string, which matches none of the expected values.
        if (read("format") != std::to_string(FormatVersion) || read("source") != identity.Source
            || read("codepage") != std::to_string(identity.CodePage) || read("complete") != "1")
            return nullptr;
        // A damaged or truncated file can still hold a readable first page: the whole file is checked once.
        TSqlStatement check(*index->FDb, "PRAGMA quick_check(1)");
        // quick_check(1) reports at most one problem and yields "ok" when it finds none.
        if (!check.Step() || check.Utf8(0) != "ok")
            return nullptr;
        index->ReadState();
        // The number of stored pages must also equal the total declared when the build began.
        if (index->FPagesIndexed != index->FPagesTotal)
            return nullptr;
        return index;
    } catch (const ESearchIndexError&) {
        return nullptr;
    }
}

void TSearchIndex::ReadState()
{
    // Takes no lock; OpenComplete calls it before it returns the index.
    TSqlStatement state(*FDb, "SELECT (SELECT count(*) FROM pages), "
                              "(SELECT value FROM meta WHERE key = 'pages'), "
                              "(SELECT value FROM meta WHERE key = 'complete')");
    state.Step();
    FPagesIndexed = int(state.Int(0));
    FPagesTotal = int(state.Int(1));
    FComplete = state.Int(2) == 1;
}

void TSearchIndex::AddPages(std::span<const TIndexedPage> pages)
{
    const std::lock_guard lock(FLock);
    FDb->Exec("BEGIN");
    try {
        TSqlStatement page(*FDb, "INSERT INTO pages(id, path, title, body) VALUES(?1, ?2, ?3, ?4)");
        TSqlStatement words(*FDb, "INSERT INTO words(rowid, title, body) VALUES(?1, ?2, ?3)");
        TSqlStatement spaceless(*FDb, "INSERT INTO spaceless(rowid, title, body) VALUES(?1, ?2, ?3)");
        // Ids continue after the pages already indexed and start at 1: after 40 pages, the next
        // batch begins at 41.
        std::int64_t id = FPagesIndexed;
        for (const TIndexedPage& p : pages) {
            ++id;
            page.Bind(1, id).Bind(2, u16v(p.Path)).Bind(3, u16v(p.Title)).Bind(4, u16v(p.Body));
            page.Step();
            page.Reset();
            // The words table gets the text with spaceless scripts taken out. The spaceless table
            // gets only those runs, and a page without any gets no row there.
            words.Bind(1, id).Bind(2, u16v(WithoutSpacelessScripts(p.Title)));
            words.Bind(3, u16v(WithoutSpacelessScripts(p.Body)));
            words.Step();
            words.Reset();
            const u16 titleRuns = SpacelessRuns(p.Title);
            const u16 bodyRuns = SpacelessRuns(p.Body);
            if (!titleRuns.empty() || !bodyRuns.empty()) {
                spaceless.Bind(1, id).Bind(2, u16v(titleRuns)).Bind(3, u16v(bodyRuns));
                spaceless.Step();
                spaceless.Reset();
            }
        }
        // FPagesIndexed grows only after COMMIT, so a failed batch leaves both the count and the
        // next ids unchanged.
        FDb->Exec("COMMIT");
    } catch (const ESearchIndexError&) {
        try {
            // A failing ROLLBACK is ignored so that the original error is the one rethrown.
            FDb->Exec("ROLLBACK");
        } catch (const ESearchIndexError&) {
        }
        throw;
    }
    FPagesIndexed += int(pages.size());
}

void TSearchIndex::MarkComplete()
{
    const std::lock_guard lock(FLock);
    // The meta column has no declared type, so the integer 1 stored here is read back as "1" by
    // OpenComplete.
    FDb->Exec("UPDATE meta SET value = 1 WHERE key = 'complete'");
    FComplete = true;
}

bool TSearchIndex::Complete() const
{
    const std::lock_guard lock(FLock);
    return FComplete;
}

int TSearchIndex::PagesIndexed() const
{
    const std::lock_guard lock(FLock);
    return FPagesIndexed;
}

TSearchResults TSearchIndex::Search(const TSearchQuery& query, std::size_t limit)
{
    const std::lock_guard lock(FLock);
    TSearchResults results;
    // Results found while a build is still running are marked partial, with its progress.
    results.Partial = !FComplete;
    results.PagesIndexed = FPagesIndexed;
    results.PagesTotal = FPagesTotal;
    if (query.Empty())
        return results;

    TScores scores;
    bool first = true;
    if (const std::string words = WordMatchExpression(query); !words.empty())
        Combine(scores, first, MatchScores(*FDb, "words", WordScore, words));
    // A later part runs only while candidates remain; once the intersection is empty, further
    // queries cannot add pages.
    if (const std::string runs = SpacelessMatchExpression(query); !runs.empty() && (first || !scores.empty()))
        Combine(scores, first, MatchScores(*FDb, "spaceless", SpacelessScore, runs));
    // Each short term costs a full scan of pages, so it runs only while candidates remain.
    for (const u16& term : ShortSpacelessTerms(query))
        if (first || !scores.empty())
            Combine(scores, first, ScanScores(*FDb, term));

    std::vector<std::pair<std::int64_t, double>> ranked(scores.begin(), scores.end());
    // Equal scores are ordered by page id, so the order of results is stable.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // Found counts every match, not just those within `limit`.
    results.Found = int(ranked.size());
    ranked.resize(std::min(ranked.size(), limit));

    TSqlStatement page(*FDb, "SELECT path, title, body FROM pages WHERE id = ?1");
    for (const auto& [id, score] : ranked) {
        page.Bind(1, id);
        // Every scored id comes from a table whose rowids are page ids, so a missing page row is
        // reported as an error.
        if (!page.Step())
            throw ESearchIndexError("search index: a page found is missing");
        const u16 body = page.Text(2);
        // The snippet is cut from the body around the query's hits in it.
        results.Hits.push_back({page.Text(0), page.Text(1), MakeSnippet(body, FindQueryHits(body, query)), score});
        page.Reset();
    }
    return results;
}

} // namespace lantern
