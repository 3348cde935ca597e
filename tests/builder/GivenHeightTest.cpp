// A height a page gives a block holds: what does not fit overflows, painted, without pushing what follows down.
// Heights that cannot be known (a percentage of an automatic height), a table's HEIGHT and every height in quirks
// mode stay least heights. The pages declare standards mode unless they test quirks mode.
#include "tests/builder/BuilderFixture.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

int BorderBoxHeight(const TBuiltPage& page, u16v tag)
{
    const TBlock* block =
        FindBlockWhere(page.Doc, [&](const TBlock& b) { return b.Content.OpeningTag == tag; });
    if (!block)
        throw std::runtime_error("no block for " + ToUtf8(tag));
    const Rect box = block->BorderBoxAt(block->LayoutX());
    return box.bottom - box.top;
}

bool InkInRows(const QImage& picture, int left, int right, int top, int bottom)
{
    for (int y = top; y < bottom && y < picture.height(); ++y)
        for (int x = left; x < right; ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

TEST(GivenHeight, HeaderKeepsItsHeightAndItsTextOverflows)
{
    TBuiltPage page("<!DOCTYPE html><style>header{display:block;height:40px}p{margin:0;text-align:right}</style>"
                    "<body style=margin:0><header>one<br>two<br>three</header><p>after</p>");
    page.LayOutAndPaint(400);
    EXPECT_EQ(BorderBoxHeight(page, u"header"), 40);
    EXPECT_EQ(page.Text(u"after").BoxTop, 40) << "the next paragraph starts where the header ends";
    const TSection& lines = page.Text(u"three");
    EXPECT_GT(lines.BoxBottom, 40) << "the third line lies below the header";
    EXPECT_TRUE(InkInRows(page.Picture, 0, 100, 40, lines.BoxBottom)) << "and is painted there";
}

TEST(GivenHeight, PlacedBoxKeepsItsHeightOverTheFloatsInside)
{
    TBuiltPage page("<!DOCTYPE html><body style=margin:0>"
                    "<header style=\"position:absolute;top:0;height:30px;width:200px\">"
                    "<div style=float:left>1<br>2<br>3<br>4</div></header>");
    page.LayOutAndPaint(400);
    EXPECT_EQ(BorderBoxHeight(page, u"header"), 30);
}

struct THeightCase {
    const char* Name;
    const char* Html;   // the element "section" holds four lines
    int AtLeast;        // the least height it must take
};

class LeastHeight : public ::testing::TestWithParam<THeightCase> {};

// Four lines are taller than 50 pixels: these heights grow with their content as before.
TEST_P(LeastHeight, GrowsWithItsContent)
{
    TBuiltPage page(GetParam().Html);
    page.LayOutAndPaint(400);
    EXPECT_GE(page.Text(u"after").BoxTop, GetParam().AtLeast);
}

INSTANTIATE_TEST_SUITE_P(
    GivenHeight, LeastHeight,
    ::testing::Values(
        THeightCase{"PercentOfAnAutomaticHeight",
                    "<!DOCTYPE html><style>div{height:10%}</style><body style=margin:0><div>1<br>2<br>3<br>4</div>"
                    "<p>after",
                    50},
        THeightCase{"QuirksMode",
                    "<style>div{height:40px}</style><body style=margin:0><div>1<br>2<br>3<br>4</div><p>after", 50},
        THeightCase{"MinHeight",
                    "<!DOCTYPE html><style>div{min-height:40px}</style><body style=margin:0>"
                    "<div>1<br>2<br>3<br>4</div><p>after",
                    50},
        THeightCase{"TableHeightAttribute",
                    "<!DOCTYPE html><body style=margin:0><table height=40 cellspacing=0><tr><td>1<br>2<br>3<br>4"
                    "</table><p>after",
                    50},
        THeightCase{"TableHeightProperty",
                    "<!DOCTYPE html><body style=margin:0><table style=height:40px cellspacing=0><tr><td>1<br>2<br>3"
                    "<br>4</table><p>after",
                    50}),
    [](const ::testing::TestParamInfo<THeightCase>& info) { return std::string(info.param.Name); });

TEST(GivenHeight, FloatTakesOnlyItsHeightBesideTheText)
{
    // Text beside a float of 20 pixels whose content is far taller moves back to the left edge below 20 pixels.
    TBuiltPage page("<!DOCTYPE html><style>div{float:left;width:100px;height:20px}</style><body style=margin:0>"
                    "<div>1<br>2<br>3<br>4<br>5</div><p style=margin:0>a b c d e f g h i j k l m n o p q r s t u v w x "
                    "y z a b c d e f g h i j k l m n o p q r s t u v w x y z");
    page.LayOutAndPaint(300);
    const TSection& text = page.Text(u"a b c");
    ASSERT_GE(text.Lines.size(), 3u);
    EXPECT_GT(page.FirstLineX(text), 90) << "the first line beside the float";
    EXPECT_EQ(text.Lines.back().LineIndent, 0) << "the last line below its 20 pixels";
}

} // namespace
} // namespace lantern::testbuilder
