// A page painted a strip at a time: each strip is kept to itself (SaveArea), and whatever the page draws across
// a strip's edge is drawn once per strip. The strips together must give the pixels of one paint of the whole; text
// blended twice where two strips meet, or a lifted clip that let one strip draw into the next, would darken the
// edge.
#include "platform/Canvas.h"

#include "Pixels.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

using namespace lantern;
using namespace lantern::platform;
using namespace lantern::platform::test;

namespace {

constexpr Rect Page{0, 0, 160, 90};

struct Case {
    const char* Name;
    std::function<void(PaintCanvas&)> Draw;
};

void SelectArial(PaintCanvas& p, int px)
{
    LogFont d;
    d.Face = u"Arial";
    d.Height = -px;
    p.SelectFont(FontService::Instance().GetFont(d));
}

// Paints the page's ground and the case over `area` only, as a strip of the page.
void PaintArea(QImage& img, const Case& c, const Rect& area)
{
    PaintCanvas p(img);
    CanvasSaver strip(p, area);
    p.FillRect(area, 0xF0F8FF, ColorRole::Ground);
    c.Draw(p);
}

} // namespace

TEST(CanvasArea, StripsPaintWhatOnePaintOfTheWholeDoes)
{
    const Case cases[] = {
        {"text across a strip's edge",
         [](PaintCanvas& p) {
             SelectArial(p, 24);
             p.SetBkMode(BkMode::Transparent);
             p.SetTextColor(0x202080);
             p.TextOut(3, 20, u"Waltz, nymph, jigs");
         }},
        {"opaque underlined text",
         [](PaintCanvas& p) {
             LogFont d;
             d.Face = u"Times New Roman";
             d.Height = -22;
             d.Underline = true;
             p.SelectFont(FontService::Instance().GetFont(d));
             p.SetBkMode(BkMode::Opaque);
             p.SetBkColor(0xC0FFC0);
             p.TextOut(5, 25, u"Quick brown gyp");
         }},
        {"text drawn with its clip lifted",
         [](PaintCanvas& p) {
             SelectArial(p, 30);
             p.SetBkMode(BkMode::Transparent);
             CanvasSaver box(p);
             p.IntersectClipRect(Rect{0, 0, 20, 20});
             p.LiftClip();
             p.TextOut(0, 18, u"Lifted gj");
         }},
        {"a filled ellipse and a dotted frame",
         [](PaintCanvas& p) {
             p.SetPen(0x0000FF, 3, PenStyle::Dot);
             p.SetBrush(0x00C0C0);
             p.Ellipse(Rect{20, 15, 140, 75});
         }},
    };
    // The edges fall through the glyphs, the underline and the ellipse.
    const int edges[] = {0, 31, 44, 90};
    for (const Case& c : cases) {
        QImage whole = WhiteImage(Page.right, Page.bottom);
        PaintArea(whole, c, Page);
        QImage strips = WhiteImage(Page.right, Page.bottom);
        for (std::size_t i = 0; i + 1 < std::size(edges); ++i)
            PaintArea(strips, c, Rect{0, edges[i], Page.right, edges[i + 1]});
        EXPECT_FALSE(InkBounds(whole).IsEmpty()) << c.Name;
        EXPECT_TRUE(whole == strips) << c.Name;
    }
}

// After the matching Restore the canvas is free of the area again: a lifted clip reaches the whole image.
TEST(CanvasArea, RestoreEndsTheArea)
{
    QImage img = WhiteImage(Page.right, Page.bottom);
    PaintCanvas p(img);
    p.SaveArea(Rect{0, 0, 40, 40});
    p.Restore();
    p.Save();
    p.IntersectClipRect(Rect{0, 0, 10, 10});
    p.LiftClip();
    p.FillRect(Page, 0x000000);
    p.Restore();
    EXPECT_EQ(InkBounds(img), Page);
}
