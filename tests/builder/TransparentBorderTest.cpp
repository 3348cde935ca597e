// Border colours in pixels: a transparent side takes its width and shows the box's background (or nothing); a side
// given no colour at all takes the text colour.
#include "tests/builder/BuilderFixture.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

struct TPixelCase {
    const char* Name;
    const char* Html; // the page has no margin; the box under test starts at (0, 0)
    int X, Y;
    unsigned Rgb;
};

class BorderColour : public ::testing::TestWithParam<TPixelCase> {};

TEST_P(BorderColour, PaintsWhatTheColourSays)
{
    TBuiltPage page(std::string("<body style=margin:0>") + GetParam().Html);
    page.LayOutAndPaint(300);
    EXPECT_EQ(page.Picture.pixel(GetParam().X, GetParam().Y) & 0xFFFFFF, GetParam().Rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Borders, BorderColour,
    ::testing::Values(
        TPixelCase{"TransparentSideShowsTheBackground",
                   "<div style=\"border:6px solid transparent;background:#00ff00;height:20px\"></div>", 3, 15,
                   0x00FF00},
        TPixelCase{"TransparentSideWithoutBackgroundIsBlank",
                   "<div style=\"border:6px solid transparent;height:20px;color:#000\"></div>", 3, 15, 0xFFFFFF},
        TPixelCase{"TransparentDashedSideIsBlank",
                   "<div style=\"border:6px dashed transparent;height:20px\"></div>", 3, 15, 0xFFFFFF},
        TPixelCase{"TransparentInlineBorderIsBlank",
                   "<p style=margin:0><span style=\"border:4px solid transparent;color:#000\">x</span>", 10, 8,
                   0xFFFFFF},
        TPixelCase{"NoColourTakesTheTextColour", "<div style=\"border:6px solid;color:#ff0000;height:20px\"></div>",
                   3, 15, 0xFF0000},
        // The arrow of a drop-down made of borders: only the top side is drawn, a triangle pointing down.
        TPixelCase{"ArrowTopSideDrawn",
                   "<div style=\"width:0;height:0;border:8px solid;border-color:#0000ff transparent transparent\">"
                   "</div>", 8, 2, 0x0000FF},
        TPixelCase{"ArrowBelowItsPointIsBlank",
                   "<div style=\"width:0;height:0;border:8px solid;border-color:#0000ff transparent transparent\">"
                   "</div>", 8, 12, 0xFFFFFF},
        TPixelCase{"ArrowBesideItsPointIsBlank",
                   "<div style=\"width:0;height:0;border:8px solid;border-color:#0000ff transparent transparent\">"
                   "</div>", 1, 7, 0xFFFFFF}),
    [](const ::testing::TestParamInfo<TPixelCase>& info) { return std::string(info.param.Name); });

TEST(Borders, TransparentSideKeepsItsWidth)
{
    TBuiltPage page("<style>div{border-left:30px solid transparent}</style><body style=margin:0><div>text</div>");
    page.LayOutAndPaint(300);
    EXPECT_EQ(page.FirstLineX(page.Text(u"text")), 30);
}

} // namespace
} // namespace lantern::testbuilder
