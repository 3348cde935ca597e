// ::before and ::after: what `content` generates, where it stands, and that a reader can select, copy and find it.
#include "tests/builder/BuilderFixture.h"

#include "layout/Sections.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

// Each TTreeCase pairs markup with the expected dump of the body tree.
class GeneratedTree : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(GeneratedTree, BuildsTheGeneratedText)
{
    // The tree is compared right after construction, with no layout, so generated text is already
    // part of it.
    TBuiltPage page(GetParam().Html);
    EXPECT_EQ(page.BodyTree(), GetParam().Tree);
}

INSTANTIATE_TEST_SUITE_P(
    Generated, GeneratedTree,
    ::testing::Values(
        TTreeCase{"StringsWithEscapesBothSpellings",
                  "<style>p.n::before{content:\"Note\\2014 \\\"x\\\" \"} p.n:after{content:' (End)'}</style>"
                  "<p class=n>body</p>",
                  "p\n"
                  "  text \"Note\xE2\x80\x94\"x\" body (End) \"\n"},
        TTreeCase{"AttributeOfItsElement", "<style>a::after{content:\" [\" attr(HREF) \"]\"}</style><a href=x.htm>link</a>",
                  "text \"link [x.htm] \"\n"},
        TTreeCase{"QuotesNestAndFollowTheQuotesProperty",
                  "<style>.q:before{content:open-quote}.q:after{content:close-quote}"
                  ".own{quotes:'(' ')'}</style>"
                  "<p><span class=q>a <span class=q>b</span> c</span> <span class='q own'>d</span>",
                  "p\n"
                  "  text \"\xE2\x80\x9C" "a \xE2\x80\x98" "b\xE2\x80\x99 c\xE2\x80\x9D (d) \"\n"},
        TTreeCase{"CountersCountInDocumentOrder",
                  "<style>body{counter-reset:s} h2{counter-increment:s} h2::before{content:counter(s, upper-roman) \". \"}"
                  "</style><h2>One</h2><h2>Two</h2>",
                  "h2\n"
                  "  text \"I. One \"\n"
                  "h2\n"
                  "  text \"II. Two \"\n"},
        TTreeCase{"NestedCountersJoinTheirLevels",
                  "<style>ul{counter-reset:i} li{counter-increment:i} li::before{content:counters(i, \".\") \" \"}</style>"
                  "<ul><li>a<ul><li>b</ul><li>c</ul>",
                  "ul\n"
                  "  li\n"
                  "    text \"1 a \"\n"
                  "    ul\n"
                  "      li\n"
                  "        text \"1.1 b \"\n"
                  "  li\n"
                  "    text \"2 c \"\n"},
        TTreeCase{"NoneAndNormalBuildNothing",
                  "<style>p::before{content:none} p::after{content:normal} p{content:\"not on the element\"}</style>"
                  "<p>only</p>",
                  "p\n"
                  "  text \"only \"\n"},
        TTreeCase{"TheElementsOwnRulesStayWithIt",
                  "<style>.x{display:block} .x::before{content:\"[\"} .x::after{content:\"]\";color:red}</style>"
                  "a <span class=x>b</span> c",
                  "text \"a \"\n"
                  "span\n"
                  "  text \"[b] \"\n"
                  "text \"c \"\n"},
        TTreeCase{"ABlockBeforeIsABlockOfItsOwn",
                  "<style>.n::before{content:\"Note\";display:block}</style><div class=n>text</div>",
                  "div\n"
                  "  div\n"
                  "    text \"Note \"\n"
                  "  text \"text \"\n"},
        TTreeCase{"OtherPseudoElementsAndStatesMatchNothing",
                  "<style>p::first-line{display:none} p::selection{display:none} ::-webkit-scrollbar{display:none}"
                  "li:last-child:after{content:\"!\"} p:hover::before{content:\"?\"}</style>"
                  "<p>kept</p><ul><li>item</ul>",
                  "p\n"
                  "  text \"kept \"\n"
                  "ul\n"
                  "  li\n"
                  "    text \"item \"\n"}),
    TreeCaseName);

TEST(Generated, BeforeTextIsSelectedCopiedAndFoundWithTheRest)
{
    TBuiltPage page("<style>.n::before{content:\"Note: \";font-weight:bold}</style><p class=n>read this</p>");
    page.LayOutAndPaint(600);
    // A selection from 0 to 1000 runs past the end of this page's text, so it covers everything.
    page.Doc.SelStart = 0;
    page.Doc.SelEnd = 1000;
    EXPECT_TRUE(page.Doc.SelectionText().starts_with(u"Note: read this")) << ToUtf8(page.Doc.SelectionText());
    // The lower-case query still finds the generated "Note: " followed by the paragraph's own
    // text.
    EXPECT_GE(page.Doc.SearchForward(0, u"note: read", false), 0);
    // The generated text keeps its own bold run, so the section has at least two font runs.
    EXPECT_GE(page.Text(u"Note").Fonts.Count(), 2) << "its own bold run before the paragraph's";
}

struct TClearCase {
    const char* Name;
    // The display value put into the clearing ::after rule: block or table.
    const char* Display;
};

class Clearfix : public ::testing::TestWithParam<TClearCase> {};

// Two floats of different heights in a division whose ::after clears: what follows starts below the taller
// float, and the division's own box reaches down around both.
TEST_P(Clearfix, PutsWhatFollowsBelowBothFloats)
{
    // The ::after has empty content and only clears. The floats are 50 and 80 pixels high inside
    // the division with id box.
    TBuiltPage page(std::string("<style>.f{float:left;width:100px} .cf::after{content:\"\";display:") +
                    GetParam().Display + ";clear:both}</style>"
                    "<div class=cf id=box><div class=f style=height:50px>a</div><div class=f style=height:80px>b</div>"
                    "</div><p>next</p>");
    page.LayOutAndPaint(600);
    // The id table lookup is cast to a block. A null result, whether the id is missing or the
    // element is not a block, stops the test at the assertion.
    const TBlock* box = dynamic_cast<const TBlock*>(page.Doc.IdTable.Find(u"box"));
    ASSERT_NE(box, nullptr);
    const Rect border = box->BorderBoxAt(box->LayoutX());
    const TSection& next = page.Text(u"next");
    EXPECT_GE(border.Height(), 80) << "the division grows around its floats";
    // 80 is the taller float's height, so the next paragraph must start at least that far below
    // the division's border top.
    EXPECT_GE(next.Lines.front().Top, border.top + 80) << "below the taller float";
    EXPECT_EQ(page.FirstLineX(next), 10) << "at the left margin, not beside a float";
}

INSTANTIATE_TEST_SUITE_P(Generated, Clearfix,
                         ::testing::Values(TClearCase{"Block", "block"}, TClearCase{"Table", "table"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace lantern::testbuilder
