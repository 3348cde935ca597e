// Text on a raster image is blended by the canvas from cached glyph masks; anywhere the canvas cannot (a clip that
// is no rectangle, printing) the framework draws it. Both must give the same pixels, within one level, for every
// face, style, size and colour, through a colour map, in fallback faces, and under a clip.
#include "platform/Canvas.h"

#include "Pixels.h"
#include "common/Colors.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace lantern;
using namespace lantern::platform;
using namespace lantern::platform::test;

namespace {

// Dark reading: ink turned light, ground turned dark, each by its own rule.
class Inverting final : public ColorMap {
public:
    Color Map(Color c, ColorRole role) const override
    {
        const Color inverse = MakeColor(255 - RedOf(c), 255 - GreenOf(c), 255 - BlueOf(c));
        return role == ColorRole::Ground ? MakeColor(RedOf(inverse) / 2, GreenOf(inverse) / 2, 30) : inverse;
    }
    int GroundPictureShade() const override { return 0; }
};

constexpr u16v Paragraph = u"Waltz, bad nymph, for quick jigs vex! 0123456789 fi ffl AVATAR Tj «é» 中文 (x) {y}";

struct Look {
    u16v Face;
    int Px;
    bool Bold;
    bool Italic;
    Color Ink;
    Color Ground;
    bool Dark;
};

// Paints the paragraph on a few lines at fractional offsets; `framework` makes the canvas leave the glyphs to the
// framework by giving it a clip that is no rectangle (a hole far from the text).
QImage Paint(const Look& look, bool framework, const Rect* clip)
{
    QImage img = WhiteImage(760, 120);
    static const Inverting dark;
    PaintCanvas p(img);
    p.SetColorMap(look.Dark ? &dark : nullptr);
    p.FillRect(Rect{0, 0, 760, 120}, look.Ground, ColorRole::Ground);
    if (framework)
        p.ExcludeClipRect(Rect{-50, -50, -40, -40});
    LogFont d;
    d.Face = u16(look.Face);
    d.Height = -look.Px;
    d.Weight = look.Bold ? FwBold : FwNormal;
    d.Italic = look.Italic;
    p.SelectFont(FontService::Instance().GetFont(d));
    p.SetTextColor(look.Ink);
    p.SetBkMode(BkMode::Transparent);
    p.SetTextAlign(TaBaseline);
    // A justified line and a character extra move glyphs to other sub-pixel places.
    p.TextOut(4, 30, Paragraph);
    p.SetTextCharacterExtra(1);
    p.TextOut(7, 60, Paragraph.substr(0, 50));
    p.SetTextCharacterExtra(0);
    p.SetTextJustification(23, 7);
    if (clip)
        p.TextOutClipped(2, 95, *clip, Paragraph);
    else
        p.TextOut(2, 95, Paragraph);
    return img;
}

// The largest difference of one channel between the two pictures.
int LargestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

TEST(GlyphMasks, BlendedTextMatchesTheFrameworksWithinOneLevel)
{
    const Look looks[] = {
        {u"Times New Roman", 16, false, false, 0x000000, 0xFFFFFF, false},
        {u"Times New Roman", 16, true, false, 0x8B0000, 0xE0FFFF, false},
        {u"Times New Roman", 23, false, true, 0x00AA33, 0x202020, false},
        {u"Arial", 13, false, false, 0xCC6600, 0xFFFFFF, false},
        {u"Arial", 13, true, true, 0x000000, 0xF0F0F0, true},
        {u"Arial", 23, false, false, 0x336699, 0xFFFFEE, true},
        {u"Courier New", 16, true, false, 0x0000FF, 0xFFFFFF, false},
    };
    for (const Look& look : looks) {
        const QImage framework = Paint(look, true, nullptr);
        const QImage blended = Paint(look, false, nullptr);
        EXPECT_LE(LargestDifference(framework, blended), 1)
            << ToUtf8(look.Face) << ' ' << look.Px << (look.Bold ? " bold" : "") << (look.Italic ? " italic" : "")
            << (look.Dark ? " dark" : "");
        // The text is there at all: both did paint.
        EXPECT_FALSE(InkBounds(blended).IsEmpty());
    }
}

// A clip that cuts through glyphs keeps what the framework keeps, and nothing leaks past it.
TEST(GlyphMasks, ClippedTextIsCutAsTheFrameworkCutsIt)
{
    const Look look{u"Times New Roman", 20, false, true, 0x000000, 0xFFFFFF, false};
    for (const Rect& clip : {Rect{40, 85, 300, 99}, Rect{0, 0, 760, 120}, Rect{100, 70, 101, 110}, Rect{}}) {
        const QImage framework = Paint(look, true, &clip);
        const QImage blended = Paint(look, false, &clip);
        EXPECT_LE(LargestDifference(framework, blended), 1) << clip.left << ',' << clip.top;
        const Rect band{0, 70, 760, 120};
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = 0; x < band.right; ++x) {
                if (!clip.Contains(Point{x, y})) {
                    ASSERT_FALSE(Inked(blended, x, y)) << x << ',' << y;
                }
            }
    }
}

// Save and Restore bring back the clip text is blended inside, and a lifted clip frees it.
TEST(GlyphMasks, TextFollowsTheClipThroughSaveAndRestore)
{
    QImage img = WhiteImage(200, 40);
    PaintCanvas p(img);
    LogFont d;
    d.Face = u"Arial";
    d.Height = -20;
    p.SelectFont(FontService::Instance().GetFont(d));
    p.SetBkMode(BkMode::Transparent);
    p.Save();
    p.IntersectClipRect(Rect{0, 0, 30, 40});
    p.Save();
    p.IntersectClipRect(Rect{10, 0, 200, 40});
    p.TextOut(0, 5, u"MMMMMMMMMM");
    EXPECT_EQ(InkBounds(img).left, 10);
    EXPECT_EQ(InkBounds(img).right, 30);
    p.Restore();
    p.TextOut(0, 5, u"MMMMMMMMMM");
    EXPECT_LT(InkBounds(img).left, 10);
    EXPECT_EQ(InkBounds(img).right, 30);
    p.LiftClip();
    p.TextOut(0, 5, u"MMMMMMMMMM");
    EXPECT_GT(InkBounds(img).right, 100);
    p.Restore();
}
