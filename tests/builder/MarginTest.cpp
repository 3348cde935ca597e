// Vertical margins as pages expect them to collapse: past floats, through empty blocks, between a parent and its
// first or last child, with negative margins among them. Each case is a short page; what a reader sees is how far
// the line of "b" lies below the line of "a".
#include "tests/builder/BuilderFixture.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

// The page with the body's own margins set to none, so that only the page's margins count.
std::string Page(const char* body)
{
    return std::string("<!DOCTYPE html><style>body{margin:0}</style>") + body;
}

// From the bottom of the line of "a" to the top of the line of "b".
int GapFromAToB(TBuiltPage& page)
{
    page.LayOutAndPaint(600);
    return page.Text(u"b").BoxTop - page.Text(u"a").BoxBottom;
}

struct TMarginCase {
    const char* Name;
    const char* Body;
    int Gap; // between the line of a and the line of b
};

class Margins : public ::testing::TestWithParam<TMarginCase> {};

TEST_P(Margins, SecondLineLandsWhereBrowsersPutIt)
{
    const TMarginCase& c = GetParam();
    TBuiltPage page(Page(c.Body));
    EXPECT_EQ(GapFromAToB(page), c.Gap) << c.Body;
}

INSTANTIATE_TEST_SUITE_P(
    Collapsing, Margins,
    ::testing::Values(
        // A float between two blocks neither takes nor keeps their margins apart.
        TMarginCase{"FloatBetweenBlocks",
                    "<div style=\"margin-bottom:20px\">a</div><div style=\"float:left;width:50px;height:30px\"></div>"
                    "<div style=\"margin-top:30px\">b</div>",
                    30},
        TMarginCase{"FloatBetweenBlocksTheFirstMarginLarger",
                    "<div style=\"margin-bottom:20px\">a</div><div style=\"float:left;width:50px;height:30px;"
                    "margin-bottom:7px\"></div><div style=\"margin-top:10px\">b</div>",
                    20},
        TMarginCase{"FloatBetweenParagraphs",
                    "<p>a</p><div style=\"float:right;width:50px;height:30px\"></div><p>b</p>", 14},
        // An empty block holds its margins apart from nothing: they collapse with each other and with the
        // neighbours'.
        TMarginCase{"EmptyBlockBetweenParagraphs", "<p>a</p><div style=\"margin:30px 0\"></div><p>b</p>", 30},
        TMarginCase{"EmptyBlocksInARow",
                    "<p>a</p><div style=\"margin:20px 0\"></div><div style=\"margin:25px 0\"></div><p>b</p>", 25},
        TMarginCase{"EmptyParagraphBetweenDivisions", "<div>a</div><p></p><div>b</div>", 14},
        TMarginCase{"PaddingKeepsAnEmptyBlocksMarginsApart",
                    "<p>a</p><div style=\"margin:30px 0;padding-top:1px\"></div><p>b</p>", 30 + 1 + 30},
        // A first child's top margin and a last child's bottom margin collapse with their parent's where no
        // padding, border or box of its own lies between them.
        TMarginCase{"FirstChildWithItsParent",
                    "<div>a</div><div style=\"margin-top:10px\"><div style=\"margin-top:25px\">b</div></div>", 25},
        TMarginCase{"FirstChildThroughTwoParents",
                    "<div>a</div><div style=\"margin-top:10px\"><div style=\"margin-top:5px\"><div "
                    "style=\"margin-top:25px\">b</div></div></div>",
                    25},
        TMarginCase{"PaddingKeepsAFirstChildInside",
                    "<div>a</div><div style=\"margin-top:10px;padding-top:1px\"><div style=\"margin-top:25px\">b"
                    "</div></div>",
                    10 + 1 + 25},
        TMarginCase{"BorderKeepsAFirstChildInside",
                    "<div>a</div><div style=\"margin-top:10px;border-top:2px solid\"><div style=\"margin-top:25px\">"
                    "b</div></div>",
                    10 + 2 + 25},
        TMarginCase{"ClippingParentKeepsAFirstChildInside",
                    "<div>a</div><div style=\"margin-top:10px;overflow:hidden\"><div style=\"margin-top:25px\">b"
                    "</div></div>",
                    10 + 25},
        TMarginCase{"FloatingParentKeepsAFirstChildInside",
                    "<div>a</div><div style=\"float:left;margin-top:10px\"><div style=\"margin-top:25px\">b</div>"
                    "</div>",
                    10 + 25},
        TMarginCase{"LastChildWithItsParent",
                    "<div><div style=\"margin-bottom:25px\">a</div></div><div style=\"margin-top:10px\">b</div>", 25},
        TMarginCase{"PaddingKeepsALastChildInside",
                    "<div style=\"padding-bottom:1px\"><div style=\"margin-bottom:25px\">a</div></div><div "
                    "style=\"margin-top:10px\">b</div>",
                    25 + 1 + 10},
        TMarginCase{"OwnBottomMarginCollapsesWithTheLastGap",
                    "<div style=\"margin-bottom:40px\"><p>a</p></div><p>b</p>", 40},
        TMarginCase{"EmptyChildThroughItsParent",
                    "<p>a</p><div style=\"margin-top:10px\"><div style=\"margin-bottom:40px\"></div></div><p>b</p>",
                    40},
        // Negative margins among them: the largest positive one plus the most negative one, in any order.
        TMarginCase{"NegativeAfterPositive",
                    "<div style=\"margin-bottom:20px\">a</div><div style=\"margin-top:-5px\">b</div>", 15},
        TMarginCase{"NegativeParentPositiveChild",
                    "<div style=\"margin-bottom:20px\">a</div><div style=\"margin-top:-10px\"><div "
                    "style=\"margin-top:30px\">b</div></div>",
                    20},
        TMarginCase{"NegativeParentMoreNegativeChild",
                    "<div style=\"margin-bottom:20px\">a</div><div style=\"margin-top:-10px\"><div "
                    "style=\"margin-top:-30px\">b</div></div>",
                    -10},
        TMarginCase{"NegativeEmptyBlockBetweenParagraphs", "<p>a</p><div style=\"margin:-10px 0\"></div><p>b</p>",
                    14 - 10},
        // Pages that give no margins keep their gaps: a paragraph first in a division has none above it, and a
        // heading's margin collapses with the paragraph gap before the division.
        TMarginCase{"ParagraphFirstInADivision", "<p>a</p><div><p>b</p></div>", 14},
        TMarginCase{"HeadingFirstInADivision", "<p>a</p><div><h2>b</h2></div>", 19},
        // Clearing past the floats of a clearfix: the block after follows the taller float.
        TMarginCase{"ClearfixAfterFloats",
                    "<div>a</div><div><div style=\"float:left;width:50px;height:30px\"></div><div style=\"float:left;"
                    "width:50px;height:40px\"></div><div style=\"clear:both\"></div></div><div>b</div>",
                    40}),
    [](const auto& info) { return std::string(info.param.Name); });

// The float itself goes below the margin of the block before it, where browsers put it.
TEST(Margins, FloatSitsBelowTheMarginOfTheBlockBeforeIt)
{
    TBuiltPage page(Page("<div id=a style=\"margin-bottom:20px;height:20px\"></div><div id=f style=\"float:left;"
                         "width:50px;height:30px\"></div><div id=b style=\"margin-top:30px;height:20px\"></div>"));
    page.LayOutAndPaint(600);
    EXPECT_EQ(Box(page, u"f").top, Box(page, u"a").bottom + 20);
    EXPECT_EQ(Box(page, u"b").top, Box(page, u"a").bottom + 30);
    EXPECT_EQ(Box(page, u"f").Height(), 30) << "the float keeps its own box";
}

// The last paragraph before a float at the end of a division (an empty one, which adds no height) still gives its
// gap to the division.
TEST(Margins, TrailingGapIsFoundPastAFloat)
{
    TBuiltPage page(Page("<div id=d><p>a</p><div style=\"float:left;width:10px\"></div></div><p>b</p>"));
    EXPECT_EQ(GapFromAToB(page), 14);
    EXPECT_EQ(Box(page, u"d").bottom, page.Text(u"a").BoxBottom) << "the gap lies below the division";
}

// The parent's box starts where the collapsed margin ends, so its background starts at its child's top.
TEST(Margins, ParentWithABackgroundStartsAtTheCollapsedEdge)
{
    TBuiltPage page(Page("<div id=a style=\"height:20px\"></div><div id=p style=\"margin-top:10px;background:lime\">"
                         "<div id=c style=\"margin-top:25px;height:20px\"></div></div>"));
    page.LayOutAndPaint(600);
    EXPECT_EQ(Box(page, u"p").top, Box(page, u"a").bottom + 25);
    EXPECT_EQ(Box(page, u"c").top, Box(page, u"p").top);
    EXPECT_EQ(page.Picture.pixel(300, Box(page, u"p").top - 1) & 0xFFFFFF, 0xFFFFFFu) << "white above the box";
    EXPECT_EQ(page.Picture.pixel(300, Box(page, u"p").top) & 0xFFFFFF, 0x00FF00u);
}

// Under the body the body's own margin is part of the first block's: a division with a larger one starts there,
// and so does its first child.
TEST(Margins, FirstChildOfTheFirstDivisionOfTheBody)
{
    TBuiltPage page(
        "<body style=\"margin:8px\"><div id=p><div id=c style=\"margin-top:30px;height:20px\"></div></div>");
    page.LayOutAndPaint(600);
    EXPECT_EQ(Box(page, u"p").top, 30);
    EXPECT_EQ(Box(page, u"c").top, 30);
}

} // namespace
} // namespace lantern::testbuilder
