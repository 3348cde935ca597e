// Tables made by display: elements whose display is table, table-row and table-cell build the same table as TABLE
// markup, with anonymous rows, cells and tables where the page leaves them out.
#include "tests/builder/BuilderFixture.h"

#include "layout/TableBlock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

namespace lantern::testbuilder {
namespace {

class TableTrees : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(TableTrees, BuildsTheTableTheStyleAsksFor)
{
    const TTreeCase& c = GetParam();
    EXPECT_EQ(TBuiltPage(c.Html).BodyTree(), c.Tree);
}

INSTANTIATE_TEST_SUITE_P(
    Display, TableTrees,
    ::testing::Values(
        TTreeCase{"RowsAndCells",
                  "<div style='display:table'><div style='display:table-row'><b style='display:table-cell'>a</b>"
                  "<i style='display:table-cell'>b</i></div><div style='display:table-row'>"
                  "<span style='display:table-cell'>c</span></div></div>",
                  "div\n  tr\n    b\n      text \"a \"\n    i\n      text \"b \"\n  tr\n    span\n      text \"c \"\n"},
        TTreeCase{"CellsWithoutARowGetOneAndBlanksBetweenThemAreDropped",
                  "<div style='display:table'><span style='display:table-cell'>a</span> "
                  "<span style='display:table-cell'>b</span></div>",
                  "div\n  tr\n    span\n      text \"a \"\n    span\n      text \"b \"\n"},
        TTreeCase{"CellsOutsideATableGetOneAroundThem",
                  "<p>x</p><div style='display:table-cell'>a</div>\n<div style='display:table-cell'>b</div><p>y</p>",
                  "p\n  text \"x \"\ntable\n  tr\n    div\n      text \"a \"\n    div\n      text \"b \"\np\n"
                  "  text \"y \"\n"},
        TTreeCase{"ContentOutsideCellsGoesIntoAnonymousCells",
                  "<div style='display:table'><div>one</div>two<div style='display:table-row'>c"
                  "<span style='display:table-cell'>d</span>e</div></div>",
                  "div\n  tr\n    td\n      div\n        text \"one \"\n      text \"two \"\n  tr\n    td\n"
                  "      text \"c \"\n    span\n      text \"d \"\n    td\n      text \"e \"\n"},
        TTreeCase{"AHeaderGroupGoesFirstAndAFooterGroupLast",
                  "<div style='display:table'><div style='display:table-footer-group'><span "
                  "style='display:table-cell'>f</span></div><span style='display:table-cell'>b</span>"
                  "<div style='display:table-header-group'><span style='display:table-cell'>h</span></div></div>",
                  "div\n  tr\n    span\n      text \"b \"\n  tr\n    span\n      text \"h \"\n  tr\n    span\n"
                  "      text \"f \"\n"},
        TTreeCase{"ColumnsHoldNothingShown",
                  "<div style='display:table'><div style='display:table-column'>gone</div>"
                  "<div style='display:table-cell'>kept</div></div>",
                  "div\n  tr\n    div\n      text \"kept \"\n"},
        TTreeCase{"MarkupCellsMadeBlocksShareOneCellOneAboveTheOther",
                  "<table><tr><td style='display:block'>one</td><td style='display:block'>two</td><td>three</td>"
                  "</tr></table>",
                  "table\n  tr\n    tr\n      td\n        text \"one \"\n      td\n        text \"two \"\n    td\n"
                  "      text \"three \"\n"},
        TTreeCase{"ACellsContentIsOrdinaryFlowWithTablesOfItsOwn",
                  "<div style='display:table-cell'><span style='display:table-cell'>inner</span></div>",
                  "table\n  tr\n    div\n      table\n        tr\n          span\n            text \"inner \"\n"}),
    TreeCaseName);

struct CaptionCase {
    const char* Name;
    const char* Html;
    bool Above;
};

class CaptionSide : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionSide, PutsTheCaptionAboveOrBelowTheGrid)
{
    const CaptionCase& c = GetParam();
    TBuiltPage page(c.Html);
    page.LayOutAndPaint(400);
    const int caption = page.Text(u"Caption").BoxTop;
    const int cell = page.Text(u"Cell").BoxTop;
    EXPECT_EQ(caption < cell, c.Above);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CaptionSide,
    ::testing::Values(
        CaptionCase{"MarkupAbove", "<table><caption>Caption</caption><tr><td>Cell</td></tr></table>", true},
        CaptionCase{"AlignBottom", "<table><caption align=bottom>Caption</caption><tr><td>Cell</td></tr></table>",
                    false},
        CaptionCase{"StyleSheetWinsOverAlign",
                    "<style>caption{caption-side:top}</style><table><caption align=bottom>Caption</caption><tr><td>"
                    "Cell</td></tr></table>",
                    true},
        CaptionCase{"InheritedFromTheTable",
                    "<table style='caption-side:bottom'><caption>Caption</caption><tr><td>Cell</td></tr></table>",
                    false},
        CaptionCase{"DisplayTableCaption",
                    "<div style='display:table;caption-side:bottom'><div style='display:table-caption'>Caption"
                    "</div><div style='display:table-cell'>Cell</div></div>",
                    false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The first table in the body.
const THtmlTable& FirstTable(const TBuiltPage& page)
{
    const auto& body = dynamic_cast<const TBlock&>(page.Doc[page.Doc.Count() - 1]);
    for (int i = 0; i < body.Content.Count(); ++i)
        if (const auto* block = dynamic_cast<const TTableBlock*>(&body.Content[i]))
            return *block->Table;
    throw std::runtime_error("no table");
}

// The same two-by-two grid of text written as TABLE markup and as display.
TEST(DisplayTable, CellsSitSideBySideAtTheWidthsATableGets)
{
    const char* markup = "<table style='border-spacing:0'><tr><td style='padding:0'>Alpha beta</td>"
                         "<td style='padding:0'>Gamma</td></tr><tr><td style='padding:0'>x</td>"
                         "<td style='padding:0'>A longer cell text</td></tr></table>";
    const char* css = "<div style='display:table'><div style='display:table-row'><div style='display:table-cell'>"
                      "Alpha beta</div><div style='display:table-cell'>Gamma</div></div>"
                      "<div style='display:table-row'><div style='display:table-cell'>x</div>"
                      "<div style='display:table-cell'>A longer cell text</div></div></div>";
    TBuiltPage table(markup), divisions(css);
    table.LayOutAndPaint(600);
    divisions.LayOutAndPaint(600);
    const THtmlTable& a = FirstTable(table);
    const THtmlTable& b = FirstTable(divisions);
    ASSERT_EQ(a.ColWidths.size(), 2u);
    EXPECT_EQ(b.ColWidths, a.ColWidths);
    EXPECT_GT(a.ColWidths[1], a.ColWidths[0]) << "the longer text makes the second column wider";
    // Every cell is painted in the same place, the cells of a row side by side.
    ASSERT_EQ(b.Rows.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 2; ++c) {
            const Rect& expected = a.Rows[r]->Cells[c]->Content->HitRect;
            const Rect& got = b.Rows[r]->Cells[c]->Content->HitRect;
            EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom),
                      std::tie(expected.left, expected.top, expected.right, expected.bottom))
                << "row " << r << " cell " << c;
        }
    const Rect& first = b.Rows[0]->Cells[0]->Content->HitRect;
    const Rect& second = b.Rows[0]->Cells[1]->Content->HitRect;
    EXPECT_EQ(second.top, first.top);
    EXPECT_EQ(second.left, first.right);
}

// A full-width table made by display does not fit beside a float: it goes below it, as a browser places it.
TEST(DisplayTable, AFullWidthTableGoesBelowAFloat)
{
    TBuiltPage page("<body style='margin:0'><div style='float:left;width:100px;height:40px'>tab</div>"
                    "<div style='display:table;width:100%'>content</div>");
    page.LayOutAndPaint(600);
    const Rect& cell = FirstTable(page).Rows[0]->Cells[0]->Content->HitRect;
    EXPECT_GE(cell.top, 40);
    EXPECT_EQ(cell.left, 0);
    EXPECT_EQ(cell.right, 600);
}

} // namespace
} // namespace lantern::testbuilder
