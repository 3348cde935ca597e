// Reading what a reader types into terms, and the match expressions handed to the index.
#include "search/Query.h"

#include <gtest/gtest.h>

namespace lantern {
namespace {

using K = TTermKind;

struct TParseCase {
    const char* Typed;
    std::vector<TQueryTerm> Terms;
};

TEST(SearchQuery, ReadsWordsPhrasesPrefixesAndSpacelessRuns)
{
    const TParseCase cases[] = {
        {"alpha  Beta", {{K::Word, u"alpha"}, {K::Word, u"Beta"}}},
        {"\"return value\" type*", {{K::Phrase, u"return value"}, {K::Prefix, u"type"}}},
        {"\"  spaced \t out  \"", {{K::Phrase, u"spaced out"}}},
        // Scripts without spaces are taken as typed: a run is one term, however long.
        {"层叠样式表", {{K::Spaceless, u"层叠样式表"}}},
        {"使用CSS样式", {{K::Spaceless, u"使用"}, {K::Spaceless, u"样式"}, {K::Word, u"CSS"}}},
        {"\"数据 类型\"", {{K::Spaceless, u"数据"}, {K::Spaceless, u"类型"}}},
        {"背景\u3000颜色", {{K::Spaceless, u"背景"}, {K::Spaceless, u"颜色"}}},
        // What cannot be searched for is left out rather than failing the query.
        {"\"unclosed phrase", {{K::Phrase, u"unclosed phrase"}}},
        {"* ** -- \"\" \"", {}},
        {"c++ foo-bar*", {{K::Word, u"c++"}, {K::Prefix, u"foo-bar"}}},
        {"a\"b\"c", {{K::Word, u"a"}, {K::Phrase, u"b"}, {K::Word, u"c"}}},
        {"", {}},
    };
    for (const TParseCase& c : cases) {
        const TSearchQuery q = ParseSearchQuery(FromUtf8(c.Typed));
        EXPECT_EQ(q.Terms, c.Terms) << c.Typed;
    }
}

TEST(SearchQuery, QuotesEveryTermForTheIndex)
{
    const TSearchQuery q = ParseSearchQuery(u"NEAR OR \"a b\" pre* 层叠样式表 样式 x\u201Dy");
    EXPECT_EQ(WordMatchExpression(q), "\"NEAR\" AND \"OR\" AND \"a b\" AND \"pre\" * AND \"x\u201Dy\"");
    EXPECT_EQ(SpacelessMatchExpression(q), "\"层叠样式表\"");
    EXPECT_EQ(ShortSpacelessTerms(q), std::vector<u16>{u"样式"});
}

// Three characters make a trigram, counted as characters: a supplementary ideograph is one, not two units.
TEST(SearchQuery, ShortSpacelessTermsCountCharacters)
{
    const TSearchQuery q = ParseSearchQuery(u"\U00020000\U00020001 \U00020000\U00020001\U00020002");
    EXPECT_EQ(ShortSpacelessTerms(q), std::vector<u16>{u"\U00020000\U00020001"});
    EXPECT_EQ(SpacelessMatchExpression(q), "\"\U00020000\U00020001\U00020002\"");
}

} // namespace
} // namespace lantern
