// Dark reading turns grounds dark and ink light: every ink must stay readable on every ground, whatever pair the
// page chose (faint ones included), coloured text keeps its hue, and colours that differed stay apart.
#include "common/Colors.h"
#include "common/DarkColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace lantern {
namespace {

std::string Hex(Color c)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
    return text;
}

double HueDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Colours pages use for text, links, headings, code highlighting and backgrounds, with faint and odd ones.
const Color Palette[] = {
    clWhite, clBlack, clSilver, clGray, MakeColor(0x33, 0x33, 0x33), MakeColor(0x77, 0x77, 0x77),
    MakeColor(0x88, 0x88, 0x88), MakeColor(0xF0, 0xF0, 0xF0), MakeColor(0, 0, 0xFF), MakeColor(0x80, 0, 0x80),
    MakeColor(0xFF, 0, 0), MakeColor(0x80, 0, 0), MakeColor(0, 0x80, 0), MakeColor(0, 0xFF, 0),
    MakeColor(0xFF, 0xFF, 0), MakeColor(0xFF, 0xFF, 0xE1), MakeColor(0, 0xFF, 0xFF), MakeColor(0, 0, 0x80),
    MakeColor(0x1E, 0x90, 0xFF), MakeColor(0xA3, 0x15, 0x15), MakeColor(0x2B, 0x91, 0xAF), MakeColor(0xFF, 0x8C, 0),
    MakeColor(0x3B, 0x5B, 0x98), MakeColor(0xE8, 0xF0, 0xFE), clWindowText, clWindow, clBtnFace, clHighlight,
};

TEST(DarkColors, EveryInkReadsOnEveryGround)
{
    for (Color text : Palette)
        for (Color ground : Palette) {
            const double contrast = ContrastRatio(DarkInk(text), DarkGround(ground));
            EXPECT_GE(contrast, 4.5) << Hex(ColorToRGB(text)) << " on " << Hex(ColorToRGB(ground)) << " became "
                                     << Hex(DarkInk(text)) << " on " << Hex(DarkGround(ground));
        }
}

TEST(DarkColors, GroundsGoDarkAndInkLightKeepingHue)
{
    for (Color c : Palette) {
        const Color ink = DarkInk(c), ground = DarkGround(c);
        EXPECT_GT(ContrastRatio(ink, clBlack), ContrastRatio(ground, clBlack)) << Hex(ColorToRGB(c));
        EXPECT_LT(ContrastRatio(ground, clBlack), 2.2) << "a dark ground: " << Hex(ground);
        // Colours with a hue keep it, as ink and (where any colour is left) as ground.
        if (ChromaOf(c) < 0.05)
            continue;
        EXPECT_LT(HueDistance(HueOf(ink), HueOf(c)), 8) << Hex(ColorToRGB(c)) << " as ink " << Hex(ink);
        if (ChromaOf(ground) > 0.03) {
            EXPECT_LT(HueDistance(HueOf(ground), HueOf(c)), 8) << Hex(ColorToRGB(c)) << " as ground " << Hex(ground);
        }
    }
}

TEST(DarkColors, LightnessTurnsOverWithinEachRole)
{
    // White paper becomes the darkest ground and black text the lightest ink; shades between keep their order,
    // reversed.
    const Color greys[] = {clWhite, MakeColor(0xE0, 0xE0, 0xE0), clSilver, clGray, MakeColor(0x33, 0x33, 0x33), clBlack};
    for (std::size_t i = 1; i < std::size(greys); ++i) {
        EXPECT_LT(ContrastRatio(DarkGround(greys[i - 1]), clBlack), ContrastRatio(DarkGround(greys[i]), clBlack))
            << Hex(greys[i]);
        EXPECT_LT(ContrastRatio(DarkInk(greys[i - 1]), clBlack), ContrastRatio(DarkInk(greys[i]), clBlack))
            << Hex(greys[i]);
    }
}

TEST(DarkColors, LinksStandApartFromText)
{
    const Color text = DarkInk(clBlack);
    for (Color link : {MakeColor(0, 0, 0xFF), MakeColor(0x80, 0, 0x80), MakeColor(0xFF, 0, 0xFF)}) {
        const Color mapped = DarkInk(link);
        EXPECT_GT(ChromaOf(mapped), 0.06) << "a link keeps a visible colour: " << Hex(mapped);
        EXPECT_NE(mapped, text);
    }
    EXPECT_NE(DarkInk(MakeColor(0, 0, 0xFF)), DarkInk(MakeColor(0x80, 0, 0x80))) << "visited links stay apart";
}

TEST(DarkColors, TheMapAnswersByRole)
{
    const DarkColorMap map;
    for (int round = 0; round < 2; ++round) // the second round is answered from what the first remembered
        for (Color c : Palette) {
            const Color rgb = ColorToRGB(c);
            EXPECT_EQ(map.Map(rgb, ColorRole::Ink), DarkInk(rgb)) << Hex(rgb);
            EXPECT_EQ(map.Map(rgb, ColorRole::Ground), DarkGround(rgb)) << Hex(rgb);
        }
    EXPECT_GT(map.GroundPictureShade(), 0) << "background pictures are darkened under light ink";
}

} // namespace
} // namespace lantern
