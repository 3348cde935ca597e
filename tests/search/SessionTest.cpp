// Building a help file's index on its own thread, keeping it in the cache folder by the file's content, and
// every way a stored index or the cache can fail.
#include "search/Session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <future>
#include <sys/resource.h>

namespace lantern {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary root holding the help file, the pages folder and the cache
// folder, so no two tests share a cache; QTemporaryDir removes the root when the object is
// destroyed.
class THelpFolder {
public:
    // Writes a default help file at once, so every session has bytes to key its stored index by;
    // tests that need another index rewrite it with other bytes.
    THelpFolder()
    {
        fs::create_directories(Pages());
        WriteHelpFile("help file one");
    }
    fs::path Root() const { return Dir.path().toStdString(); }
    fs::path Pages() const { return Root() / "pages"; }
    fs::path Cache() const { return Root() / "cache"; }
    fs::path HelpFile() const { return Root() / "help.chm"; }

    // An empty target means the folder's own help file; the stream truncates, so new bytes replace
    // the old content under the same name.
    void WriteHelpFile(std::string_view bytes, const fs::path& to = {}) const
    {
        std::ofstream(to.empty() ? HelpFile() : to, std::ios::binary) << bytes;
    }
    void WritePage(const fs::path& path, std::string_view html) const
    {
        fs::create_directories((Pages() / path).parent_path());
        std::ofstream(Pages() / path, std::ios::binary) << html;
    }
    // An empty argument means the folder's own help file; passing a copy's path shows that the
    // stored index follows the bytes rather than the name.
    TSearchSource Source(const fs::path& helpFile = {}) const
    {
        return {helpFile.empty() ? HelpFile() : helpFile, Pages(), 1252, {}};
    }
    // The aggregate takes the cache folder, then how many indexes to keep, then the batch size,
    // the reverse of this function's argument order; Options(1) builds one page per batch,
    // Options(64, 2) keeps two indexes.
    TSearchSession::TOptions Options(std::size_t batch = 64, std::size_t keep = 20) const
    {
        return {Cache(), keep, batch};
    }
    // The names in the cache folder, sorted.
    std::vector<std::string> CacheFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(Cache(), error), end; !error && it != end; ++it)
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Returns an empty path unless the cache holds exactly one file, so the damage cases act on
    // the index just stored.
    fs::path StoredIndex() const
    {
        const std::vector<std::string> names = CacheFiles();
        return names.size() == 1 ? Cache() / names[0] : fs::path();
    }

private:
    QTemporaryDir Dir;
};

std::set<std::string> Found(TSearchSession& session, const char* typed)
{
    std::set<std::string> paths;
    for (const TSearchHit& hit : session.Search(FromUtf8(typed), 50).Hits)
        paths.insert(ToUtf8(hit.Path));
    return paths;
}

// Waits for the building thread to finish before reading Storage, so the answer is the final one:
// Stored, Reused or Memory.
TSearchSession::TStorage BuildAndWait(TSearchSession& session)
{
    session.Start();
    session.Wait();
    return session.Storage();
}

using S = TSearchSession::TStorage;

// Holds the building thread after its first batch until Resume.
class TPauseAfterFirstBatch {
public:
    explicit TPauseAfterFirstBatch(TSearchSession& session)
    {
        // The callback blocks inside the progress report itself, so no further batch is indexed
        // while paused; the tests using it build one page per batch, so the report with Done 1
        // comes after one page.
        session.OnProgress = [this](const TSearchProgress& p) {
            if (p.Done == 1 && !p.Complete) {
                FPaused.set_value();
                FResumed.wait();
            }
        };
    }
    void WaitUntilPaused() { FPaused.get_future().wait(); }
    // Resume must come before the session is waited on or destroyed, or the building thread stays
    // blocked inside OnProgress.
    void Resume() { FResume.set_value(); }

private:
    std::promise<void> FPaused;
    std::promise<void> FResume;
    // Declared after FResume, so that promise already exists when this initialiser runs; shared so
    // the callback can wait on it.
    std::shared_future<void> FResumed = FResume.get_future().share();
};

// Forty pages, each with a word of its own ("number7") and one they share.
void WriteNumberedPages(const THelpFolder& help)
{
    for (int i = 0; i < 40; ++i)
        help.WritePage("p" + std::to_string(i) + ".htm", "<p>page text number" + std::to_string(i) + " shared");
}

// One session stores the index; a second session over a renamed copy of the same bytes reuses it;
// new bytes under the old name make a second entry in the cache.
TEST(SearchSession, StoresTheIndexAndReusesItForAnyCopyOfTheSameFile)
{
    THelpFolder help;
    help.WritePage("a.htm", "<title>Alpha</title><p>common words");
    help.WritePage("sub/b.HTML", "<p>common and rare");
    {
        TSearchSession session(help.Source(), help.Options());
        EXPECT_EQ(BuildAndWait(session), S::Stored);
        EXPECT_EQ(Found(session, "common"), (std::set<std::string>{"a.htm", "sub/b.HTML"}));
    }
    EXPECT_EQ(help.CacheFiles().size(), 1u);
    const fs::path copy = help.Root() / "renamed copy.chm";
    fs::copy_file(help.HelpFile(), copy);
    {
        TSearchSession session(help.Source(copy), help.Options());
        EXPECT_EQ(BuildAndWait(session), S::Reused);
        EXPECT_EQ(Found(session, "rare"), std::set<std::string>{"sub/b.HTML"});
        EXPECT_FALSE(session.Search(u"rare", 50).Partial);
    }
    // Another file's bytes under the same name have an index of their own.
    help.WriteHelpFile("help file two");
    TSearchSession session(help.Source(), help.Options());
    EXPECT_EQ(BuildAndWait(session), S::Stored);
    EXPECT_EQ(help.CacheFiles().size(), 2u);
}

struct TDamageCase {
    const char* Name;
    void (*Damage)(const fs::path& index);
};

// Edits the stored index directly through SQLite. ASSERT_EQ in a void helper returns from the
// helper only, so a failed open skips the statement while the test goes on.
void SetMeta(const fs::path& index, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(index.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Opened for both reading and writing so the file is not truncated: only count bytes from offset
// at are replaced.
void Overwrite(const fs::path& file, std::uintmax_t at, std::size_t count)
{
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(at));
    f << std::string(count, '\x5A');
}

// A stored index that cannot answer rightly is never used: it is built again, and the new one is stored.
TEST(SearchSession, RebuildsAStoredIndexThatIsStaleOrDamaged)
{
    // Three kinds of damage: meta values that no longer fit (format, complete, codepage), a
    // missing page row, and a file cut short, overwritten in a 4096-byte block aligned down from
    // its middle, replaced by text or emptied.
    const TDamageCase cases[] = {
        {"older format", [](const fs::path& i) { SetMeta(i, "UPDATE meta SET value = 0 WHERE key = 'format'"); }},
        {"unfinished", [](const fs::path& i) { SetMeta(i, "UPDATE meta SET value = 0 WHERE key = 'complete'"); }},
        {"other language", [](const fs::path& i) { SetMeta(i, "UPDATE meta SET value = 936 WHERE key = 'codepage'"); }},
        {"pages missing", [](const fs::path& i) { SetMeta(i, "DELETE FROM pages WHERE id = 1"); }},
        {"truncated", [](const fs::path& i) { fs::resize_file(i, fs::file_size(i) / 2); }},
        {"garbage inside", [](const fs::path& i) { Overwrite(i, fs::file_size(i) / 2 / 4096 * 4096, 4096); }},
        {"not a database", [](const fs::path& i) { std::ofstream(i, std::ios::binary) << "not an index"; }},
        {"empty", [](const fs::path& i) { fs::resize_file(i, 0); }},
    };
    for (const TDamageCase& c : cases) {
        THelpFolder help;
        WriteNumberedPages(help);
        {
            TSearchSession session(help.Source(), help.Options());
            ASSERT_EQ(BuildAndWait(session), S::Stored) << c.Name;
        }
        c.Damage(help.StoredIndex());
        {
            TSearchSession session(help.Source(), help.Options());
            // The damaged index is not reused: a new build is stored and answers all forty pages,
            // and the single page for number7.
            EXPECT_EQ(BuildAndWait(session), S::Stored) << c.Name;
            EXPECT_EQ(session.Search(u"shared", 50).Found, 40) << c.Name;
            EXPECT_EQ(Found(session, "number7"), std::set<std::string>{"p7.htm"}) << c.Name;
        }
        EXPECT_EQ(help.CacheFiles().size(), 1u) << c.Name;
        TSearchSession session(help.Source(), help.Options());
        // A third session reuses the rebuilt file, so the new index passes the checks the damaged
        // one failed.
        EXPECT_EQ(BuildAndWait(session), S::Reused) << c.Name;
    }
}

// Damaged after it was checked (the header's change counter moved, so nothing read before is trusted): the search
// that meets the damage answers nothing, flagged partial, and the index is built again.
TEST(SearchSession, RebuildsAnIndexThatFailsUnderASearch)
{
    THelpFolder help;
    WriteNumberedPages(help);
    {
        TSearchSession session(help.Source(), help.Options());
        ASSERT_EQ(BuildAndWait(session), S::Stored);
    }
    TSearchSession session(help.Source(), help.Options());
    // The session must have reused the stored index, so the damage below comes after the index was
    // checked and opened.
    ASSERT_EQ(BuildAndWait(session), S::Reused);
    const fs::path index = help.StoredIndex();
    // Keeps the first two 4096-byte blocks and fills the rest of the file, then changes the four
    // bytes at offset 24; both writes happen beneath the open session.
    Overwrite(index, 2 * 4096, std::size_t(fs::file_size(index)) - 2 * 4096);
    Overwrite(index, 24, 4);
    const TSearchResults failed = session.Search(u"shared", 50);
    EXPECT_TRUE(failed.Partial);
    EXPECT_EQ(failed.Found, 0);
    session.Wait();
    EXPECT_EQ(session.Storage(), S::Stored);
    EXPECT_EQ(session.Search(u"shared", 50).Found, 40);
}

TEST(SearchSession, KeepsTheIndexInMemoryWhenTheCacheCannotBeMade)
{
    THelpFolder help;
    help.WritePage("a.htm", "<p>kept in memory");
    std::ofstream(help.Root() / "plain file") << "in the way";
    TSearchSession::TOptions options = help.Options();
    options.CacheFolder = help.Root() / "plain file" / "cache";
    TSearchSession session(help.Source(), options);
    EXPECT_EQ(BuildAndWait(session), S::Memory);
    EXPECT_EQ(Found(session, "memory"), std::set<std::string>{"a.htm"});
}

// A cache that fills up while the index is written: the file is given up and the index is built in memory.
TEST(SearchSession, KeepsTheIndexInMemoryWhenTheCacheFillsUp)
{
    THelpFolder help;
    // Each page carries 400 filler words plus one word of its own, so the forty pages make an
    // index larger than the file limit set below.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += " filler" + std::to_string(i);
    for (int i = 0; i < 40; ++i)
        help.WritePage("p" + std::to_string(i) + ".htm", "<p>unique" + std::to_string(i) + text);

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // SIGXFSZ is ignored so a write beyond the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // The file-size limit becomes 64 KiB for this process during the build, which writes four
    // pages per batch.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TSearchSession session(help.Source(), help.Options(4));
    const S storage = BuildAndWait(session);
    // The limit and the old handler are restored before any expectation, so a failure here cannot
    // leave later tests under the small limit.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(storage, S::Memory);
    EXPECT_EQ(Found(session, "unique39"), std::set<std::string>{"p39.htm"});
    EXPECT_EQ(session.Search(u"filler7", 50).Found, 40);
    EXPECT_TRUE(help.CacheFiles().empty());
}

// The building thread stops after its first batch until the test has searched: the answer holds that batch only
// and says it is partial.
TEST(SearchSession, AnswersDuringBuildingFromWhatIsIndexed)
{
    THelpFolder help;
    help.WritePage("1.htm", "<p>shared first");
    help.WritePage("2.htm", "<p>shared second");
    help.WritePage("3.htm", "<p>shared third");
    // Batch size 1 makes the first progress report come after one page of three.
    TSearchSession session(help.Source(), help.Options(1));
    TPauseAfterFirstBatch pause(session);
    session.Start();
    pause.WaitUntilPaused();
    TSearchResults early = session.Search(u"shared", 50);
    EXPECT_TRUE(early.Partial);
    EXPECT_EQ(early.Found, 1);
    EXPECT_EQ(early.PagesIndexed, 1);
    EXPECT_EQ(early.PagesTotal, 3);
    EXPECT_EQ(session.Search(u"third", 50).Found, 0);
    pause.Resume();
    session.Wait();
    const TSearchResults late = session.Search(u"shared", 50);
    EXPECT_FALSE(late.Partial);
    EXPECT_EQ(late.Found, 3);
}

TEST(SearchSession, CancelledBuildingLeavesNothingInTheCache)
{
    THelpFolder help;
    for (int i = 0; i < 3; ++i)
        help.WritePage(std::to_string(i) + ".htm", "<p>text");
    // Held through a pointer so the session can be destroyed at a chosen point: after Cancel and
    // Resume, and before the cache is listed.
    auto session = std::make_unique<TSearchSession>(help.Source(), help.Options(1));
    TPauseAfterFirstBatch pause(*session);
    session->Start();
    pause.WaitUntilPaused();
    session->Cancel();
    pause.Resume();
    session.reset();
    EXPECT_TRUE(help.CacheFiles().empty());
}

TEST(SearchSession, PagesWithoutATitleTakeTheirContentsName)
{
    THelpFolder help;
    help.WritePage("untitled.htm", "<p>body");
    help.WritePage("titled.htm", "<title>Own</title><p>body");
    TSearchSource source = help.Source();
    // Only the page without a title takes this name; its words are then searchable as the title,
    // which is why searching for entry finds untitled.htm alone.
    source.ContentsName = [](u16v path) { return u"Entry for " + u16(path); };
    TSearchSession session(source, help.Options());
    BuildAndWait(session);
    const TSearchResults results = session.Search(u"entry", 50);
    ASSERT_EQ(results.Hits.size(), 1u);
    EXPECT_EQ(results.Hits[0].Path, u"untitled.htm");
    EXPECT_EQ(results.Hits[0].Title, u"Entry for untitled.htm");
}

// The most recently used indexes stay: reopening a file counts as using its index.
TEST(SearchSession, CacheKeepsTheMostRecentlyUsed)
{
    THelpFolder help;
    help.WritePage("a.htm", "<p>text");
    auto build = [&](const char* bytes) {
        help.WriteHelpFile(bytes);
        TSearchSession session(help.Source(), help.Options(64, 2));
        return BuildAndWait(session);
    };
    ASSERT_EQ(build("first"), S::Stored);
    const std::vector<std::string> first = help.CacheFiles();
    ASSERT_EQ(build("second"), S::Stored);
    // Back-dates the two files: the first build 20 minutes old, the second 10. Reopening the first
    // then makes it the most recent, so storing a third with room for two removes the second,
    // although the first is older by date.
    const auto now = fs::file_time_type::clock::now();
    for (const std::string& name : help.CacheFiles())
        fs::last_write_time(help.Cache() / name, now - std::chrono::minutes(name == first[0] ? 20 : 10));
    ASSERT_EQ(build("first"), S::Reused);
    ASSERT_EQ(build("third"), S::Stored);
    const std::vector<std::string> kept = help.CacheFiles();
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_NE(std::find(kept.begin(), kept.end(), first[0]), kept.end());
}

TEST(IndexCache, PruningRemovesAbandonedBuildsOnly)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const auto now = fs::file_time_type::clock::now();
    // The index stays; a .building file is removed only when old: the one 120 minutes old goes,
    // the one a minute old is kept.
    const std::pair<const char*, int> filesAndMinutes[] = {
        {"k.index", 0}, {"old.x.building", 120}, {"new.y.building", 1}};
    for (const auto& [name, age] : filesAndMinutes) {
        std::ofstream(folder / name) << "x";
        fs::last_write_time(folder / name, now - std::chrono::minutes(age));
    }
    TIndexCache(folder).Prune();
    EXPECT_TRUE(fs::exists(folder / "k.index"));
    EXPECT_FALSE(fs::exists(folder / "old.x.building"));
    EXPECT_TRUE(fs::exists(folder / "new.y.building"));
}

TEST(ListPages, ListsHtmlPagesAtAnyDepthAndNoLinks)
{
    THelpFolder help;
    help.WritePage("b.htm", "");
    help.WritePage("A.HTML", "");
    help.WritePage("sub/deep/c.Htm", "");
    help.WritePage("style.css", "");
    help.WritePage("toc.hhc", "");
    fs::create_symlink(help.Root() / "elsewhere.htm", help.Pages() / "link.htm");
    fs::create_directory_symlink(help.Root(), help.Pages() / "loop");
    // Only .htm and .html pages count, in any letter case and at any depth; the stylesheet, the
    // contents file, the file link and the folder link looping back to the root are left out. The
    // list is sorted with upper-case A.HTML before b.htm.
    EXPECT_EQ(ListPages(help.Pages()), (std::vector<u16>{u"A.HTML", u"b.htm", u"sub/deep/c.Htm"}));
}

} // namespace
} // namespace lantern
