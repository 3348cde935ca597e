// Where boxes land and how big they are when a page's style places and sizes them: absolutely placed and fixed
// boxes against their containing block, which box is on top, collapsing margins, inline-blocks, box sizing and
// clipped overflow.
#include "tests/builder/BuilderFixture.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

// Lays the page out in a view of this size and paints it; returns the picture.
QImage LayOutInView(TBuiltPage& page, int width, int height)
{
    // The plain canvas is only for measuring. LayoutDocument returns the laid-out page height and
    // writes the scroll width and counter, which callers here never read.
    platform::Canvas measure;
    int scrollWidth = 0, counter = 0;
    const int pageHeight = page.Doc.LayoutDocument(measure, 0, width, height, 0, scrollWidth, counter);
    // The picture is as tall as the page or the view, whichever is taller, and at least 1 pixel
    // high. For example, a 250 px page in a 400 px view gives a 400 px image, so pixels under
    // short content can still be sampled.
    QImage image(width, std::max({pageHeight, height, 1}), QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::PaintCanvas canvas(image);
    // The paint rectangle covers the whole image, so content below the view's height is drawn as
    // well.
    page.Doc.PaintDocument(canvas, Rect{0, 0, width, image.height()}, 6000, 0, 0, 0, 0);
    return image;
}

// The link under a point (document coordinates), or "" when there is none.
std::string LinkAt(TBuiltPage& page, int x, int y)
{
    platform::Canvas canvas;
    std::unique_ptr<TUrlTarget> target;
    TFormControlObj* control = nullptr;
    u16 title;
    // HitLink's result is tested as a bit set against hkLink, and a hit without a target also
    // counts as no link. Callers can therefore compare the result with "" to mean nothing
    // clickable.
    if (!(page.Doc.HitLink(canvas, x, y, target, control, title) & hkLink) || !target)
        return "";
    return ToUtf8(target->Url);
}

// --- Absolutely placed and fixed boxes

struct TStretchCase {
    // Also becomes the suffix of each instantiated test's name.
    const char* Name;
    const char* Parent; // style of the positioned parent
    const char* Inside; // content that gives the parent its height, if it has none of its own
};

class StretchedBox : public ::testing::TestWithParam<TStretchCase> {};

TEST_P(StretchedBox, ReachesFromTopToBottomOffset)
{
    const TStretchCase& c = GetParam();
    // The absolute box sits inside a division shifted 50 px right. A left edge equal to the
    // parent's shows that the offset was measured from the positioned block rather than from this
    // division.
    TBuiltPage page(std::string("<div id=p style=\"") + c.Parent + "\">" + c.Inside +
                    "<div style=\"margin-left:50px\"><div id=a style=\"position:absolute;top:10px;bottom:10px;"
                    "left:0;width:20px\">x</div></div></div>");
    page.LayOutAndPaint(600);
    const Rect parent = Box(page, u"p");
    const Rect box = Box(page, u"a");
    // Worked numbers: the parent is 300 tall, and top and bottom offsets of 10 each leave 300 - 10
    // - 10 = 280 for the box.
    EXPECT_EQ(parent.Height(), 300);
    EXPECT_EQ(box.Height(), 280);
    EXPECT_EQ(box.top, parent.top + 10);
    EXPECT_EQ(box.left, parent.left) << "placed from the positioned block, not from the division it is in";
}

// The parent gets its height from its own style, from an in-flow child, or as an absolute box
// sized by that child; each case must give the same stretch.
INSTANTIATE_TEST_SUITE_P(
    AbsoluteBox, StretchedBox,
    ::testing::Values(TStretchCase{"ParentWithAHeight", "position:relative;height:300px", ""},
                      TStretchCase{"ParentSizedByItsContent", "position:relative", "<div style=\"height:300px\"></div>"},
                      TStretchCase{"AbsoluteParentSizedByItsContent", "position:absolute;top:0;left:0;width:500px",
                                   "<div style=\"height:300px\"></div>"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(AbsoluteBox, WithoutAPositionedBlockTheViewIsItsContainer)
{
    TBuiltPage page("<div style=\"margin:40px\"><div id=a style=\"position:absolute;bottom:0;right:0;width:50px;"
                    "height:30px\"></div><div id=s style=\"position:absolute;top:20px;bottom:20px;left:5px;"
                    "width:10px\"></div></div><p>text</p>");
    // With no positioned ancestor, the 600x400 view is the containing block. The division's 40 px
    // margin therefore moves neither box.
    LayOutInView(page, 600, 400);
    const Rect hung = Box(page, u"a");
    EXPECT_EQ(hung.bottom, 400);
    EXPECT_EQ(hung.right, 600);
    const Rect stretched = Box(page, u"s");
    EXPECT_EQ(stretched.top, 20);
    // 400 view height minus 20 at the top and 20 at the bottom.
    EXPECT_EQ(stretched.Height(), 360);
    EXPECT_EQ(stretched.left, 5);
}

TEST(AbsoluteBox, FixedBoxIgnoresThePositionedBlockAroundIt)
{
    TBuiltPage page("<div style=\"position:relative;margin:100px;padding:30px;height:200px\">"
                    "<div id=f style=\"position:fixed;top:5px;left:5px;width:20px;height:20px\"></div>"
                    "<div id=a style=\"position:absolute;top:5px;left:5px;width:20px;height:20px\"></div></div>");
    LayOutInView(page, 600, 400);
    const Rect fixed = Box(page, u"f");
    EXPECT_EQ(fixed.top, 5);
    EXPECT_EQ(fixed.left, 5);
    const Rect absolute = Box(page, u"a");
    // Vertically the body's margin collapses into the division's 100, so only 100 + 5 remains.
    EXPECT_EQ(absolute.top, 105) << "the body's top margin is taken into the division's";
    // Horizontally nothing collapses: the 10 before the division, its 100 margin and the 5 offset
    // add up. The 30 px padding is not added, since offsets start at the padding box's outer edge.
    EXPECT_EQ(absolute.left, 10 + 100 + 5);
}

TEST(AbsoluteBox, HungFromItsBottomInAParentSizedByItsContent)
{
    TBuiltPage page("<div id=p style=\"position:relative\"><div style=\"height:200px\"></div>"
                    "<div id=a style=\"position:absolute;bottom:10px;left:0\">one<br>two</div></div>");
    page.LayOutAndPaint(600);
    const Rect parent = Box(page, u"p");
    const Rect box = Box(page, u"a");
    EXPECT_EQ(box.bottom, parent.bottom - 10);
    EXPECT_GT(box.Height(), 20) << "two lines tall";
    EXPECT_LT(box.Width(), 100) << "shrunk to its content";
}

TEST(AbsoluteBox, WithoutOffsetsSitsWhereItStandsInTheFlow)
{
    TBuiltPage page("<div id=p style=\"position:relative;padding:10px 0 0 30px\"><div style=\"height:37px\"></div>"
                    "<div id=a style=\"position:absolute\">x</div><div id=n style=\"height:10px\"></div></div>");
    page.LayOutAndPaint(600);
    const Rect parent = Box(page, u"p");
    const Rect box = Box(page, u"a");
    // The static position: below the 10 px top padding and the 37 px block before it, at the 30 px
    // left padding.
    EXPECT_EQ(box.top, parent.top + 10 + 37);
    EXPECT_EQ(box.left, parent.left + 30);
    // The following block starts at the same top because the absolute box takes no room in the
    // flow.
    EXPECT_EQ(Box(page, u"n").top, box.top) << "it takes no room in the flow";
}

struct TStackCase {
    const char* Name;
    // z-index of the red box, written first, and of the blue box, written second.
    int RedZ, BlueZ;
    // Colour expected where both boxes overlap; only its RGB bits are compared.
    QRgb Top;
    // Link expected at the top-left point, where both boxes' link text begins.
    const char* Link;
};

class Stacking : public ::testing::TestWithParam<TStackCase> {};

// Two boxes on the same spot: the one painted on top is seen and takes the click.
TEST_P(Stacking, ZIndexDecidesWhichBoxIsOnTop)
{
    const TStackCase& c = GetParam();
    const std::string box = "position:absolute;left:0;top:0;width:200px;height:60px;z-index:";
    TBuiltPage page("<div style=\"" + box + std::to_string(c.RedZ) +
                    ";background:red\"><a href=red.htm>redredred</a></div><div style=\"" + box +
                    std::to_string(c.BlueZ) + ";background:blue\"><a href=blue.htm>blueblueblue</a></div>");
    const QImage image = LayOutInView(page, 600, 400);
    // Masking with 0xFFFFFF drops the alpha byte so that only RGB is compared. The point (150,40)
    // lies inside both 200x60 boxes.
    EXPECT_EQ(image.pixel(150, 40) & 0xFFFFFF, c.Top & 0xFFFFFF);
    EXPECT_EQ(LinkAt(page, 4, 8), c.Link);
}

// On equal z-index the later box wins. A negative z-index paints below a zero one, whatever the
// source order.
INSTANTIATE_TEST_SUITE_P(AbsoluteBox, Stacking,
                         ::testing::Values(TStackCase{"LaterBoxOnTopOnATie", 1, 1, qRgb(0, 0, 255), "blue.htm"},
                                           TStackCase{"HigherZIndexFirst", 2, 1, qRgb(255, 0, 0), "red.htm"},
                                           TStackCase{"NegativeZIndexBelow", -1, 0, qRgb(0, 0, 255), "blue.htm"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Overflow

struct TOverflowCase {
    // Appended as is to the parent's style.
    const char* Declaration;
    // Whether the test expects overflow to be cut at the padding box.
    bool Clips;
};

class ClippedOverflow : public ::testing::TestWithParam<TOverflowCase> {};

// A child wider and taller than its parent shows only inside the parent's padding box, and its link is not hot
// outside it. Without scroll bars, auto and scroll clip as hidden does; one axis that does not show what
// overflows clips both, as CSS makes the other axis clip too.
TEST_P(ClippedOverflow, ChildIsCutAtThePaddingBox)
{
    const bool clips = GetParam().Clips;
    // The red child, 300x200, starts inside a 100x50 box with 5 px padding, whose padding box is
    // 110x60. It therefore overflows to the right and below.
    TBuiltPage page(std::string("<div id=c style=\"width:100px;height:50px;padding:5px;") + GetParam().Declaration +
                    "\"><div style=\"width:300px;height:200px;background:red\"><a href=in.htm>"
                    "in in in in in in in in in in in in in in in in in in in in</a></div></div><p id=n>next</p>");
    const QImage image = LayOutInView(page, 600, 400);
    const Rect box = Box(page, u"c");
    const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
    // Offset 50 is inside the 110 px padding box. Offset 150 is outside it but still within the
    // child's 300 px width, so red there means the overflow is shown.
    EXPECT_EQ(image.pixel(box.left + 50, box.top + 30) & 0xFFFFFF, red) << "inside the padding box";
    EXPECT_EQ((image.pixel(box.left + 150, box.top + 30) & 0xFFFFFF) == red, !clips) << "right of the box";
    if (clips) {
        // 50 height plus 5 px padding above and below.
        EXPECT_EQ(box.Height(), 60);
        // bottom + 40 is about top + 100, still within the child's reach down to top + 205.
        EXPECT_NE(image.pixel(box.left + 50, box.bottom + 40) & 0xFFFFFF, red) << "below the box";
    }
    const TSection& link = page.Text(u"in in");
    // Vertical middle of the first line of the link text.
    const int lineY = link.BoxTop + link.Lines.front().LineHeight / 2;
    EXPECT_EQ(LinkAt(page, box.left + 20, lineY), "in.htm");
    // x = left + 160 passes the padding box's right edge at left + 110 but stays over the child,
    // so the link is hot there only when nothing clips.
    EXPECT_EQ(LinkAt(page, box.left + 160, lineY), clips ? "" : "in.htm");
}

// overflow-x:hidden next to overflow-y:visible clips, while overflow-y:visible alone does not.
// Only a non-visible axis forces clipping.
INSTANTIATE_TEST_SUITE_P(Overflow, ClippedOverflow,
                         ::testing::Values(TOverflowCase{"overflow:visible", false},
                                           TOverflowCase{"overflow:hidden", true},
                                           TOverflowCase{"overflow:auto", true}, TOverflowCase{"overflow:scroll", true},
                                           TOverflowCase{"overflow-y:auto", true},
                                           TOverflowCase{"overflow-x:hidden;overflow-y:visible", true},
                                           TOverflowCase{"overflow-y:visible", false}));

TEST(Overflow, ZeroHeightHidesEverythingInside)
{
    TBuiltPage page("<div id=c style=\"height:0;overflow:hidden\"><p>gone</p><p>gone too</p></div><p>next</p>");
    LayOutInView(page, 600, 400);
    const Rect box = Box(page, u"c");
    EXPECT_EQ(box.Height(), 0);
    // The hidden paragraphs add no height, so the next paragraph sits a fixed 14 px below the
    // empty box.
    EXPECT_EQ(page.Text(u"next").BoxTop, box.bottom + 14) << "the next paragraph follows the empty box";
}

} // namespace
} // namespace lantern::testbuilder
