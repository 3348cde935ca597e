// Tables styled by their pages: collapsed borders shared by neighbouring cells and with the table's frame, and the
// spacing border-spacing gives between columns and rows. What is asserted is what the page shows: the runs of
// colour along one row of pixels, where a browser draws the same.
#include "tests/builder/BuilderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace lantern::testbuilder {
namespace {

// A run of one colour along a row of pixels: [from, to) and the colour as "#rrggbb".
using ColourRun = std::tuple<int, int, std::string>;

std::string Name(QRgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
    return text;
}

// The runs of every colour but white along row y.
std::vector<ColourRun> Runs(const QImage& image, int y)
{
    std::vector<ColourRun> runs;
    for (int x = 0; x < image.width();) {
        const QRgb c = image.pixel(x, y);
        int end = x + 1;
        while (end < image.width() && image.pixel(end, y) == c)
            ++end;
        if ((c & 0xFFFFFF) != 0xFFFFFF)
            runs.emplace_back(x, end, Name(c));
        x = end;
    }
    return runs;
}

// The first row of pixels, from `from` down, that holds the colour.
int FirstRowWith(const QImage& image, const char* colour, int from = 0)
{
    for (int y = from; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Name(image.pixel(x, y)) == colour)
                return y;
    return -1;
}

// Each cell is 50 pixels wide with no padding, so only the borders and spacing place them.
constexpr const char* Cell = "width:50px;height:20px;padding:0;";

std::string Page(const std::string& tableStyle, const std::string& first, const std::string& second,
                 const std::string& attributes = "")
{
    return "<body style='margin:0'><table " + attributes + " style='margin:10px;" + tableStyle + "'><tr><td style='" +
           Cell + first + "'></td><td style='" + Cell + second + "'></td></tr></table>";
}

TEST(CollapsedBorders, TheWiderOfTwoNeighboursIsOneLineCentredOnTheirEdge)
{
    TBuiltPage page(Page("border-collapse:collapse", "border:2px solid #ff0000;background:#ffff00",
                         "border:1px solid #0000ff;background:#cccccc"));
    page.LayOutAndPaint(300);
    const int top = FirstRowWith(page.Picture, "#ff0000");
    ASSERT_EQ(top, 10);
    // Half of each border lies inside its cell, the smaller half before the edge: the red line between the cells
    // is two pixels, not three, and the blue cell's content starts right after it.
    EXPECT_EQ(Runs(page.Picture, top + 8),
              (std::vector<ColourRun>{{10, 12, "#ff0000"},
                                      {12, 62, "#ffff00"},
                                      {62, 64, "#ff0000"},
                                      {64, 114, "#cccccc"},
                                      {114, 115, "#0000ff"}}));
    // The thin top border sits in the lower half of the wide one's band, and the red line crosses it whole.
    EXPECT_EQ(Runs(page.Picture, top + 1), (std::vector<ColourRun>{{10, 64, "#ff0000"}, {64, 115, "#0000ff"}}));
}

TEST(CollapsedBorders, TheTablesWideFrameWinsOverTheCellsAndHalvesInsideIt)
{
    TBuiltPage page(Page("border-collapse:collapse;border:4px solid #008000", "border:1px solid #000000",
                         "border:1px solid #000000"));
    page.LayOutAndPaint(300);
    const int top = FirstRowWith(page.Picture, "#008000");
    ASSERT_EQ(top, 10);
    for (int y = top; y < top + 4; ++y)
        EXPECT_EQ(Runs(page.Picture, y), (std::vector<ColourRun>{{10, 119, "#008000"}})) << "frame row " << y;
    // Whole on the page: the frame is inside the table's margin, the cells' one-pixel line between them.
    EXPECT_EQ(Runs(page.Picture, top + 8),
              (std::vector<ColourRun>{{10, 14, "#008000"}, {64, 65, "#000000"}, {115, 119, "#008000"}}));
}

TEST(CollapsedBorders, EqualWidthsGoToTheStrongerStyleThenToTheCellOverTheTable)
{
    // Solid beats dashed; between two solid lines of one width the cell's colour beats the table's.
    TBuiltPage page(Page("border-collapse:collapse;border:3px solid #008000", "border:3px dashed #ff0000",
                         "border-right:3px solid #0000ff"));
    page.LayOutAndPaint(300);
    const int top = FirstRowWith(page.Picture, "#008000");
    ASSERT_GE(top, 0);
    const std::vector<ColourRun> row = Runs(page.Picture, top + 10);
    ASSERT_GE(row.size(), 2u);
    EXPECT_EQ(row.front(), (ColourRun{10, 13, "#008000"})) << "the table's solid frame over the cell's dashed side";
    EXPECT_EQ(row.back(), (ColourRun{116, 119, "#0000ff"})) << "the cell's own solid side over the table's";
}

TEST(CollapsedBorders, EmptyCellsStillDrawTheirPartOfTheGrid)
{
    TBuiltPage page("<table style='border-collapse:collapse'><tr><td style='border:1px solid #ff0000'>a</td>"
                    "<td style='width:30px;border:1px solid #ff0000'></td></tr></table>");
    page.LayOutAndPaint(300);
    const int top = FirstRowWith(page.Picture, "#ff0000");
    ASSERT_GE(top, 0);
    const std::vector<ColourRun> line = Runs(page.Picture, top);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_GT(std::get<1>(line[0]) - std::get<0>(line[0]), 30) << "the top line runs over both cells";
    const std::vector<ColourRun> middle = Runs(page.Picture, top + 5);
    const auto red = [](const ColourRun& r) { return std::get<2>(r) == "#ff0000"; };
    EXPECT_EQ(std::count_if(middle.begin(), middle.end(), red), 3) << "the empty cell's right side is drawn";
}

struct SpacingCase {
    const char* Name;
    std::string TableStyle;
    std::string Attributes;
    std::string Around; // a style on a division around the table
    int Horizontal, Vertical;
};

class BorderSpacing : public ::testing::TestWithParam<SpacingCase> {};

// Two rows of two cells: the gaps between the cells' painted boxes.
TEST_P(BorderSpacing, SeparatesColumnsAndRows)
{
    const SpacingCase& c = GetParam();
    const std::string row = std::string("<tr><td style='") + Cell + "background:#ffff00'></td><td style='" + Cell +
                            "background:#0000ff'></td></tr>";
    TBuiltPage page("<body style='margin:0'><div style='" + c.Around + "'><table " + c.Attributes + " style='" +
                    c.TableStyle + "'>" + row + row + "</table></div>");
    page.LayOutAndPaint(400);
    const int top = FirstRowWith(page.Picture, "#ffff00");
    ASSERT_EQ(top, c.Vertical);
    const std::vector<ColourRun> line = Runs(page.Picture, top + 5);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(std::get<0>(line[0]), c.Horizontal);
    EXPECT_EQ(std::get<0>(line[1]) - std::get<1>(line[0]), c.Horizontal);
    const int secondRow = FirstRowWith(page.Picture, "#ffff00", top + 20 + 1);
    int firstRowEnd = top;
    while (Name(page.Picture.pixel(c.Horizontal, firstRowEnd)) == "#ffff00")
        ++firstRowEnd;
    EXPECT_EQ(secondRow - firstRowEnd, c.Vertical);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BorderSpacing,
    ::testing::Values(SpacingCase{"TwoLengthsAreColumnsThenRows", "border-spacing:10px 4px", "", "", 10, 4},
                      SpacingCase{"OneLengthIsBoth", "border-spacing:6px", "", "", 6, 6},
                      SpacingCase{"TheAttributeAlone", "", "cellspacing=5", "", 5, 5},
                      SpacingCase{"TheStyleSheetWinsOverTheAttribute", "border-spacing:0 3px", "cellspacing=5", "",
                                  0, 3},
                      SpacingCase{"AnInheritedSpacingDoesNotWinOverTheAttribute", "", "cellspacing=5",
                                  "border-spacing:9px", 5, 5},
                      SpacingCase{"AnInheritedSpacingCountsWithoutTheAttribute", "", "", "border-spacing:9px 1px",
                                  9, 1},
                      SpacingCase{"ANegativeLengthIsDropped", "border-spacing:-4px", "", "", 2, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace lantern::testbuilder
