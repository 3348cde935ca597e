// Where a query's terms stand in a page's text, and the snippet cut around them.
#include "search/Match.h"

#include <gtest/gtest.h>

namespace lantern {
namespace {

struct THitCase {
    const char* Typed;
    const char* Text;
    std::vector<TTextRange> Hits;
};

TEST(QueryHits, FindWordsAsTheWordTableComparesThem)
{
    const THitCase cases[] = {
        // Letter case and diacritics aside, whole words only.
        {"cafe", "Café CAFE cafeteria decafe", {{0, 4}, {5, 4}}},
        {"café", "Cafe\u0301 au lait", {{0, 4}}},
        {"Straße", "STRASSE straße", {{8, 6}}},
        {"load*", "Load loaded unload", {{0, 4}, {5, 6}}},
        {"\"return value\"", "the return  value; return, value; value return", {{4, 13}, {19, 13}}},
        // A typed word with punctuation is its words next to each other.
        {"foo-bar", "foo bar, foo_bar foobar", {{0, 7}, {9, 7}}},
        // Spaceless terms are found anywhere, as typed; words are not found inside them.
        {"样式", "层叠样式表与样式", {{2, 2}, {6, 2}}},
        {"CSS", "使用CSS样式", {{2, 3}}},
        // Overlapping hits: the first (then the longer) stays.
        {"ab* abc", "abc", {{0, 3}}},
    };
    for (const THitCase& c : cases)
        EXPECT_EQ(FindQueryHits(FromUtf8(c.Text), ParseSearchQuery(FromUtf8(c.Typed))), c.Hits) << c.Typed;
}

TEST(Snippet, CutsAroundTheFirstHitAtSpaces)
{
    const u16 text = u"one two three four five six seven eight nine ten eleven twelve";
    const TSnippet s = MakeSnippet(text, FindQueryHits(text, ParseSearchQuery(u"six")), 24);
    EXPECT_EQ(s.Text, u"…five six seven eight…");
    EXPECT_EQ(s.Marks, (std::vector<TTextRange>{{6, 3}}));
}

TEST(Snippet, ShortTextIsWholeAndUncut)
{
    const u16 text = u"Load a model";
    const TSnippet s = MakeSnippet(text, FindQueryHits(text, ParseSearchQuery(u"model load")));
    EXPECT_EQ(s.Text, text);
    EXPECT_EQ(s.Marks, (std::vector<TTextRange>{{0, 4}, {7, 5}}));
}

// A page found by its title alone shows its text's start.
TEST(Snippet, WithoutHitsShowsTheStart)
{
    const TSnippet s = MakeSnippet(u"abc def ghi", {}, 6);
    EXPECT_EQ(s.Text, u"abc…");
    EXPECT_TRUE(s.Marks.empty());
}

TEST(Snippet, NeverSplitsASurrogatePair)
{
    const u16 text = u"\U00020000\U00020001\U00020002\U00020003";
    const TSnippet s = MakeSnippet(text, FindQueryHits(text, ParseSearchQuery(u"\U00020002")), 3);
    for (std::size_t i = 0; i < s.Text.size(); ++i) {
        const bool high = s.Text[i] >= 0xD800 && s.Text[i] <= 0xDBFF;
        const bool low = s.Text[i] >= 0xDC00 && s.Text[i] <= 0xDFFF;
        EXPECT_FALSE(high && (i + 1 == s.Text.size() || s.Text[i + 1] < 0xDC00)) << i;
        EXPECT_FALSE(low && (i == 0 || s.Text[i - 1] < 0xD800 || s.Text[i - 1] > 0xDBFF)) << i;
    }
    ASSERT_EQ(s.Marks.size(), 1u);
    EXPECT_EQ(s.Text.substr(s.Marks[0].Start, s.Marks[0].Length), u"\U00020002");
}

} // namespace
} // namespace lantern
