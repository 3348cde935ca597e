// The canvas leaves out a fill of the colour an area already holds. Whatever was drawn over that area since, in
// whatever way, must still be covered by the next fill: each case draws, then fills over the drawing in the
// colour of the first fill, and expects none of the drawing to show.
#include "platform/Canvas.h"

#include "Pixels.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

FontRef Arial16(bool italic = false)
{
    LogFont d;
    d.Face = u"Arial";
    d.Height = -16;
    d.Italic = italic;
    return FontService::Instance().GetFont(d);
}

// Every way of drawing over a filled page.
std::vector<Case> Drawings()
{
    const FontRef font = Arial16();
    Bitmap picture(8, 8);
    picture.Image().fill(Qt::red);
    return {
        {"text", [font](PaintCanvas& p) { p.SelectFont(font); p.TextOut(20, 20, u"ink"); }},
        {"clipped text",
         [font](PaintCanvas& p) { p.SelectFont(font); p.TextOutClipped(20, 20, Rect{20, 20, 40, 40}, u"ink"); }},
        {"another colour", [](PaintCanvas& p) { p.FillRect(Rect{30, 30, 40, 40}, 0x0000FF); }},
        {"a region", [](PaintCanvas& p) { p.FillRegion(Region::FromEllipse(Rect{30, 30, 40, 40}), 0x0000FF); }},
        {"a line", [](PaintCanvas& p) { p.MoveTo(20, 20); p.LineTo(60, 45); }},
        {"a path",
         [](PaintCanvas& p) {
             const Point points[] = {{20, 20}, {60, 45}};
             p.SetPen(0x00FF00, 3, PenStyle::Dash);
             p.StrokePath(points, false);
         }},
        {"a picture", [picture](PaintCanvas& p) { p.DrawBitmap(Rect{30, 30, 38, 38}, picture, StretchMode::ColorOnColor); }},
        {"a tiled picture", [picture](PaintCanvas& p) { p.FillTiled(Rect{30, 30, 50, 40}, picture, Point{0, 0}); }},
        {"a focus frame", [](PaintCanvas& p) { p.DrawFocusRect(Rect{30, 30, 50, 40}); }},
        {"the painter itself", [](PaintCanvas& p) { p.Native().fillRect(30, 30, 5, 5, Qt::blue); }},
        {"the painter inside an area",
         [](PaintCanvas& p) { p.Native(Rect{30, 30, 35, 35}).fillRect(30, 30, 5, 5, Qt::blue); }},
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
}

} // namespace

TEST(CanvasGround, AFillCoversWhateverWasDrawnSince)
{
    for (const Case& c : Drawings()) {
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

// A page painted again into the same image with the ledger of the paint before fills only where that paint drew:
// whatever it drew, the second paint must come out as it does on a fresh image.
TEST(CanvasGround, ARepaintWithTheLedgerLooksLikeAFreshPaint)
{
    const FontRef font = Arial16();
    auto second = [&](PaintCanvas& p) {
        p.FillRect(Page, 0xFFFFFF);
        p.FillRect(Rect{60, 5, 115, 25}, 0xC0FFC0);
        p.SelectFont(font);
        p.TextOut(64, 8, u"new");
    };
    QImage fresh = WhiteImage(Page.right, Page.bottom);
    fresh.fill(Qt::black);
    {
        PaintCanvas p(fresh);
        second(p);
    }
    std::vector<Case> cases = Drawings();
    // Changes the canvas never saw: through the image's own interface, or a painter of its own.
    cases.push_back({"the image filled between paints", [](PaintCanvas&) {}});
    cases.push_back({"another painter between paints", [](PaintCanvas&) {}});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        QImage img = WhiteImage(Page.right, Page.bottom);
        img.fill(Qt::black);
        PixelLedger ledger;
        {
            PaintCanvas p(img, ledger);
            p.FillRect(Page, 0xFFFFFF);
            c.Draw(p);
        }
        if (i + 2 == cases.size())
            img.fill(Qt::blue);
        if (i + 1 == cases.size())
            QPainter(&img).fillRect(0, 0, 50, 50, Qt::blue);
        {
            PaintCanvas p(img, ledger);
            second(p);
        }
        EXPECT_EQ(img, fresh) << c.Name;
    }
}

// Text over a row the canvas knows to be plain is written from a table of blends; over a row it knows nothing
// of, it is blended pixel by pixel. Both give the same bytes, also where glyphs lean into one another.
TEST(CanvasGround, TextOverAKnownGroundIsBlendedAlike)
{
    for (const bool italic : {false, true}) {
        const FontRef font = Arial16(italic);
        auto text = [&](PaintCanvas& p) {
            p.SelectFont(font);
            p.SetBkMode(BkMode::Transparent);
            p.SetTextColor(0x2050A0);
            p.TextOut(3, 5, u"fffy Wave AVAT jjj");
            p.SetTextColor(0x000000);
            p.TextOut(8, 30, u"overlaps fffy");
        };
        QImage known = WhiteImage(Page.right, Page.bottom);
        {
            PaintCanvas p(known);
            p.FillRect(Page, 0xEEEEEE);
            text(p);
        }
        QImage unknown = WhiteImage(Page.right, Page.bottom);
        unknown.fill(QColor(0xEE, 0xEE, 0xEE));
        {
            PaintCanvas p(unknown);
            text(p);
        }
        QImage plain = WhiteImage(Page.right, Page.bottom);
        plain.fill(QColor(0xEE, 0xEE, 0xEE));
        EXPECT_NE(known, plain);
        EXPECT_EQ(known, unknown) << (italic ? "italic" : "upright");
    }
}
