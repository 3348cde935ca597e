// The index of a few pages read as the window reads them: what each kind of query finds, and in what order.
#include "search/Index.h"

#include "search/PageText.h"
#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace lantern {
namespace {

// Builds an indexed page from inline HTML. The code page is the help file's language, which
// ReadPageText falls back on when the page declares none; the path given here is the path each hit
// reports.
TIndexedPage Page(const char* path, std::string_view html, int codePage = 1252)
{
    TPageText text = ReadPageText({html.begin(), html.end()}, codePage);
    return {FromUtf8(path), std::move(text.Title), std::move(text.Body)};
}

// Reads a fixture from the test data's search directory; the bare file name becomes the hit path,
// so the expected sets name files only.
TIndexedPage Fixture(const char* file, int codePage)
{
    TPageText text =
        ReadPageText(testsupport::ReadBytes(std::filesystem::path(LANTERN_TEST_DATA) / "search" / file), codePage);
    return {FromUtf8(file), std::move(text.Title), std::move(text.Body)};
}

// Declares the total page count up front and marks the index complete after adding every page, so
// searches on it report whole, not partial, results.
std::unique_ptr<TSearchIndex> IndexOf(const std::vector<TIndexedPage>& pages)
{
    auto index = TSearchIndex::Create({}, {"key", 1252}, int(pages.size()));
    index->AddPages(pages);
    index->MarkComplete();
    return index;
}

// The limit of 100 is more than any index here holds, so the set gets every page found; a set
// makes the comparison ignore rank order.
std::set<std::string> PathsFound(TSearchIndex& index, const char* typed)
{
    std::set<std::string> paths;
    for (const TSearchHit& hit : index.Search(ParseSearchQuery(FromUtf8(typed)), 100).Hits)
        paths.insert(ToUtf8(hit.Path));
    return paths;
}

struct TFindCase {
    const char* Typed;
    std::set<std::string> Paths;
};

TEST(SearchIndex, FindsEachKindOfQueryInEveryCodePage)
{
    // Each fixture's code page stands for the help file's language: the GBK and declared cp1251
    // pages name their own in a META, so 1252 does not matter for them, while the undeclared
    // cp1251 page is only read right because 1251 is passed.
    auto index = IndexOf({
        Fixture("gbk-sentence.htm", 1252),
        Fixture("cp1251-declared.htm", 1252),
        Fixture("cp1251-undeclared.htm", 1251),
        Page("script.htm", "<title>Script page</title><p>visible words<script>var invisibleword = 1;</script>"),
        Page("api.htm", "<title>LoadModel</title><p>Gives the return value of the call. Loading is slow."),
        Page("accents.htm", "<p>Café au lait"),
    });
    // "load*" matches the API page through the LoadModel title and "Loading" in its body, and the
    // declared cp1251 page through LoadModel in its text; script content is not indexed, so
    // "invisibleword" finds nothing.
    const TFindCase cases[] = {
        {"visible words", {"script.htm"}},
        {"invisibleword", {}},
        {"\"return value\"", {"api.htm"}},
        {"\"value return\"", {}},
        {"load*", {"api.htm", "cp1251-declared.htm"}},
        {"loadi*", {"api.htm"}},
        {"cafe", {"accents.htm"}},
        // A Chinese word in the middle of a GBK sentence, typed in UTF-8: three characters and more through the
        // trigrams, one or two by scanning the text; the title is searched as well.
        {"样式表", {"gbk-sentence.htm"}},
        {"样式", {"gbk-sentence.htm"}},
        {"样式 外观", {"gbk-sentence.htm"}},
        {"样式表 脚本 words", {}},
        {"样式表 脚本", {"gbk-sentence.htm"}},
        {"布局", {"gbk-sentence.htm"}},
        {"样式 表格", {}},
        {"述网页的外", {"gbk-sentence.htm"}},
        // Cyrillic from cp1251 pages, declared or in the help file's language, in any letter case.
        {"модель", {"cp1251-declared.htm", "cp1251-undeclared.htm"}},
        {"ТЕКСТУРА", {"cp1251-undeclared.htm"}},
        {"загруж*", {"cp1251-declared.htm"}},
        {"", {}},
    };
    for (const TFindCase& c : cases)
        EXPECT_EQ(PathsFound(*index, c.Typed), c.Paths) << c.Typed;
}

TEST(SearchIndex, RanksTitlesAboveText)
{
    // The body page repeats each term more often than the title page does, so the title page
    // ranking first shows that title weight outweighs frequency.
    auto index = IndexOf({
        Page("body.htm", "<title>Other</title><p>textures textures; 纹理贴图 纹理贴图; 纹理 纹理 and more text"),
        Page("title.htm", "<title>Textures 纹理贴图 纹理</title><p>something else entirely, said at some length"),
    });
    for (const char* typed : {"textures", "纹理贴图", "纹理"}) {
        const TSearchResults results = index->Search(ParseSearchQuery(FromUtf8(typed)), 10);
        ASSERT_EQ(results.Hits.size(), 2u) << typed;
        EXPECT_EQ(results.Hits[0].Path, u"title.htm") << typed;
        EXPECT_GT(results.Hits[0].Score, results.Hits[1].Score) << typed;
    }
}

TEST(SearchIndex, CountsEveryPageFoundAndMarksHitsInSnippets)
{
    std::vector<TIndexedPage> pages;
    for (int i = 0; i < 5; ++i)
        pages.push_back({u"p" + IntToStr(i) + u".htm", u"Page", u"a common word and a rare" + IntToStr(i)});
    auto index = IndexOf(pages);
    // Found counts all five matching pages even though the limit of 2 cuts Hits to two.
    const TSearchResults results = index->Search(ParseSearchQuery(u"common"), 2);
    EXPECT_EQ(results.Found, 5);
    ASSERT_EQ(results.Hits.size(), 2u);
    const TSnippet& snippet = results.Hits[0].Snippet;
    ASSERT_EQ(snippet.Marks.size(), 1u);
    // Marks hold start and length into the snippet's own text, not into the page body.
    EXPECT_EQ(snippet.Text.substr(snippet.Marks[0].Start, snippet.Marks[0].Length), u"common");
}

TEST(SearchIndex, AnswersFromWhatIsIndexedSoFar)
{
    // Two pages are declared but only one is added before the first search, so the results say how
    // far indexing has got.
    auto index = TSearchIndex::Create({}, {"key", 1252}, 2);
    index->AddPages(std::vector{Page("one.htm", "<p>shared first")});
    TSearchResults results = index->Search(ParseSearchQuery(u"shared"), 10);
    EXPECT_TRUE(results.Partial);
    EXPECT_EQ(results.PagesIndexed, 1);
    EXPECT_EQ(results.PagesTotal, 2);
    EXPECT_EQ(results.Found, 1);

    index->AddPages(std::vector{Page("two.htm", "<p>shared second")});
    // With both pages in and the index marked complete, the same query is no longer partial and
    // finds both.
    index->MarkComplete();
    results = index->Search(ParseSearchQuery(u"shared"), 10);
    EXPECT_FALSE(results.Partial);
    EXPECT_EQ(results.Found, 2);
}

} // namespace
} // namespace lantern
