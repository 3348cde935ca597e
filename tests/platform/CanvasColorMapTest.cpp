// The canvas sends every colour it is given through its colour map, by the part the colour plays, and leaves
// pictures alone. A map that paints all ink red and all ground green makes the roles visible in the pixels.
#include "platform/Canvas.h"

#include "Pixels.h"
#include "common/Colors.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace lantern;
using namespace lantern::platform;
using namespace lantern::platform::test;

namespace {

// The colours RoleColors returns, as QRgb values to compare pixels against.
constexpr QRgb InkRed = qRgb(255, 0, 0);
constexpr QRgb GroundGreen = qRgb(0, 255, 0);

// A map that ignores the colour it is given and answers by role alone: red for Ink, green for
// every other role. Shade is what GroundPictureShade reports, 0 unless given.
class RoleColors final : public ColorMap {
public:
    explicit RoleColors(int shade = 0) : Shade(shade) {}
    Color Map(Color, ColorRole role) const override
    {
        return role == ColorRole::Ink ? MakeColor(255, 0, 0) : MakeColor(0, 255, 0);
    }
    int GroundPictureShade() const override { return Shade; }
    int Shade;
};

// How many pixels of the area have exactly this colour.
int Count(const QImage& img, const Rect& area, QRgb color)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
}

FontRef Font20()
{
    LogFont d;
    d.Face = u"DejaVu Sans";
    d.Height = -20;
    return FontService::Instance().GetFont(d);
}

} // namespace

TEST(CanvasColorMap, FillsAndShapesTakeTheirRole)
{
    // Each shape gets its own 10-pixel square, at x = 0, 10, 20, 30 and 40.
    QImage img = WhiteImage(60, 20);
    const RoleColors map;
    {
        PaintCanvas c(img);
        c.SetColorMap(&map);
        // FillRect without a role counts as ink, so black comes out red.
        c.FillRect(Rect{0, 0, 10, 10}, clBlack);                   // a rule, a border: ink
        c.FillRect(Rect{10, 0, 20, 10}, clWhite, ColorRole::Ground); // a background
        // FillRegion takes no role here, and its blue also comes out as ink.
        c.FillRegion(Region::FromRect(Rect{20, 0, 30, 10}), MakeColor(0, 0, 255));
        c.SetPen(clBlack);
        c.SetBrush(clWhite, ColorRole::Ground);
        // Rectangle draws its outline with the pen as ink and fills with the Ground brush, so the
        // edge pixel at x=30 is red and the centre at x=35 is green.
        c.Rectangle(Rect{30, 0, 40, 10});
        c.SetBrush(clBlack); // a list marker's disc
        c.Ellipse(Rect{40, 0, 50, 10});
    }
    EXPECT_EQ(Count(img, Rect{0, 0, 10, 10}, InkRed), 100);
    EXPECT_EQ(Count(img, Rect{10, 0, 20, 10}, GroundGreen), 100);
    EXPECT_EQ(Count(img, Rect{20, 0, 30, 10}, InkRed), 100);
    EXPECT_EQ(img.pixel(30, 5) & 0xFFFFFF, InkRed & 0xFFFFFF) << "the outline is ink";
    EXPECT_EQ(img.pixel(35, 5) & 0xFFFFFF, GroundGreen & 0xFFFFFF) << "the box's inside is ground";
    EXPECT_EQ(img.pixel(45, 5) & 0xFFFFFF, InkRed & 0xFFFFFF);
}

TEST(CanvasColorMap, TextIsInkOnGroundAndTheRolesTurnForASelection)
{
    struct Case {
        const char* Name;
        ColorRole Text, Back;
        QRgb Glyphs, Cell;
    } cases[] = {
        {"text on its background", ColorRole::Ink, ColorRole::Ground, InkRed, GroundGreen},
        {"selected text", ColorRole::Ground, ColorRole::Ink, GroundGreen, InkRed},
    };
    // The role given with each colour, not the colour itself, decides the pixels: with the roles
    // swapped, as for a selection, the glyphs turn green on a red cell.
    for (const Case& k : cases) {
        QImage img = WhiteImage(120, 30);
        const RoleColors map;
        int width = 0;
        {
            PaintCanvas c(img);
            c.SetColorMap(&map);
            c.SelectFont(Font20());
            c.SetBkMode(BkMode::Opaque);
            c.SetTextColor(clBlack, k.Text);
            c.SetBkColor(clWhite, k.Back);
            // TextOut returns the advance width, which bounds the cell checked below together with
            // the font's height.
            width = c.TextOut(0, 0, u"HHHH");
        }
        const Rect cell{0, 0, width, Font20()->Metrics().Height};
        EXPECT_GT(Count(img, cell, k.Glyphs), 20) << k.Name;
        // More than width*5 cell pixels, over five rows' worth, must show the background's role
        // colour.
        EXPECT_GT(Count(img, cell, k.Cell), width * 5) << k.Name;
        EXPECT_EQ(Count(img, cell, qRgb(0, 0, 0)), 0) << k.Name << ": no colour is drawn as given";
    }
}

TEST(CanvasColorMap, PicturesAreDrawnAsTheyAreAndBackgroundsShaded)
{
    Bitmap blue(10, 10, MakeColor(0, 0, 255));
    QImage img = WhiteImage(40, 10);
    // Shade 255 darkens background pictures fully: the tiled area turns black while the bitmap
    // from DrawBitmap keeps its blue.
    const RoleColors shading(255);
    {
        PaintCanvas c(img);
        c.SetColorMap(&shading);
        c.DrawBitmap(Rect{0, 0, 10, 10}, blue, StretchMode::ColorOnColor);
        c.FillTiled(Rect{10, 0, 30, 10}, blue, Point{10, 0}); // a block's background picture
        // Tiles are shaded only while a map is set; after clearing it with nullptr, the last tiles
        // stay blue.
        c.SetColorMap(nullptr);
        c.FillTiled(Rect{30, 0, 40, 10}, blue, Point{30, 0});
    }
    EXPECT_EQ(Count(img, Rect{0, 0, 10, 10}, qRgb(0, 0, 255)), 100) << "a picture in the text";
    EXPECT_EQ(Count(img, Rect{10, 0, 30, 10}, qRgb(0, 0, 0)), 200) << "a background, shaded all the way";
    EXPECT_EQ(Count(img, Rect{30, 0, 40, 10}, qRgb(0, 0, 255)), 100) << "without a map nothing is shaded";
}
