// The canvas leaves out a fill of the colour an area already holds. Whatever was drawn over that area since, in
// whatever way, must still be covered by the next fill: each case draws, then fills over the drawing in the
// colour of the first fill, and expects none of the drawing to show.
#include "platform/Canvas.h"

#include "Pixels.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace lantern;
using namespace lantern::platform;
using namespace lantern::platform::test;

namespace {

constexpr Rect Page{0, 0, 120, 60};
constexpr Rect Box{10, 10, 110, 50};

struct Case {
    const char* Name;
    std::function<void(PaintCanvas&)> Draw;
};

} // namespace

TEST(CanvasGround, AFillCoversWhateverWasDrawnSince)
{
    LogFont d;
    d.Face = u"Arial";
    d.Height = -16;
    const FontRef font = FontService::Instance().GetFont(d);
    Bitmap picture(8, 8);
    picture.Image().fill(Qt::red);
    const Case cases[] = {
        {"text", [&](PaintCanvas& p) { p.SelectFont(font); p.TextOut(20, 20, u"ink"); }},
        {"clipped text",
         [&](PaintCanvas& p) { p.SelectFont(font); p.TextOutClipped(20, 20, Rect{20, 20, 40, 40}, u"ink"); }},
        {"another colour", [](PaintCanvas& p) { p.FillRect(Rect{30, 30, 40, 40}, 0x0000FF); }},
        {"a region", [](PaintCanvas& p) { p.FillRegion(Region::FromEllipse(Rect{30, 30, 40, 40}), 0x0000FF); }},
        {"a line", [](PaintCanvas& p) { p.MoveTo(20, 20); p.LineTo(60, 45); }},
        {"a path",
         [](PaintCanvas& p) {
             const Point points[] = {{20, 20}, {60, 45}};
             p.SetPen(0x00FF00, 3, PenStyle::Dash);
             p.StrokePath(points, false);
         }},
        {"a picture", [&](PaintCanvas& p) { p.DrawBitmap(Rect{30, 30, 38, 38}, picture, StretchMode::ColorOnColor); }},
        {"a tiled picture", [&](PaintCanvas& p) { p.FillTiled(Rect{30, 30, 50, 40}, picture, Point{0, 0}); }},
        {"a focus frame", [](PaintCanvas& p) { p.DrawFocusRect(Rect{30, 30, 50, 40}); }},
        {"the painter itself", [](PaintCanvas& p) { p.Native().fillRect(30, 30, 5, 5, Qt::blue); }},
        // A fill of the same colour inside a clip says nothing about the pixels outside it.
        {"a clipped fill",
         [](PaintCanvas& p) {
             p.FillRect(Page, 0x0000FF);
             p.Save();
             p.IntersectClipRect(Rect{0, 0, 60, 60});
             p.FillRect(Page, 0xFFFFFF);
             p.Restore();
         }},
    };
    for (const Case& c : cases) {
        QImage img = WhiteImage(Page.right, Page.bottom);
        img.fill(Qt::black);
        {
            PaintCanvas p(img);
            p.FillRect(Page, 0xFFFFFF);
            c.Draw(p);
            p.FillRect(Box, 0xFFFFFF);
            p.FillRect(Page, 0xFFFFFF);
        }
        EXPECT_EQ(InkBounds(img), Rect{}) << c.Name;
    }
}

// A fill inside a clip marks only what it painted: the same fill later, unclipped, still paints the rest.
TEST(CanvasGround, ClippedFillsAndNestedColours)
{
    QImage img = WhiteImage(Page.right, Page.bottom);
    img.fill(Qt::black);
    {
        PaintCanvas p(img);
        p.Save();
        p.IntersectClipRect(Rect{0, 0, 60, 60});
        p.FillRect(Page, 0xFFFFFF);
        p.Restore();
        p.FillRect(Page, 0xFFFFFF);
        // A box of another colour inside, and one of the first colour inside that.
        p.FillRect(Box, 0x0000FF);
        p.FillRect(Rect{20, 20, 40, 40}, 0xFFFFFF);
    }
    EXPECT_EQ(img.pixel(100, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(30, 30) & 0xFFFFFF, 0xFFFFFFu);
}
