// Where printed pages begin: between lines of text, above table rows and floating pictures that would fit on a
// page, and never so that printing stops making progress. The viewer is as wide as the printed page, so its own
// layout is the one the pages were cut from and every line and picture can be checked against the cuts.
#include "viewer/HtmlViewer.h"

#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/InlineObjects.h"
#include "layout/Table.h"
#include "layout/TextSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace lantern {
namespace {

constexpr int PageWidth = 300;

struct TPiece {
    std::string Text; // of a line; empty for a float
    int Top;
    int Height;
};

// Every line of text and every float in the sections of a cell, table cells included, in document order.
void CollectPieces(const TSectionBaseList& cell, std::vector<TPiece>& pieces)
{
    for (int i = 0; i < cell.Count(); ++i) {
        const TSectionBase& section = cell[i];
        if (const auto* block = dynamic_cast<const TBlock*>(&section)) {
            CollectPieces(block->Content, pieces);
        } else if (const auto* table = dynamic_cast<const THtmlTable*>(&section)) {
            for (const auto& row : table->Rows)
                for (const auto& tableCell : row->Cells)
                    if (tableCell->Content)
                        CollectPieces(*tableCell->Content, pieces);
        } else if (const auto* text = dynamic_cast<const TSection*>(&section)) {
            for (const LineRec& line : text->Lines)
                pieces.push_back({ToUtf8(u16v(text->Text).substr(std::size_t(line.LineStart), std::size_t(line.LineChars))),
                                  line.Top, line.FullHeight()});
            for (const auto& object : text->Objects.Objects)
                if (object->Floats())
                    pieces.push_back({std::string(), object->LayoutY, object->Height});
        }
    }
}

std::vector<TPiece> PiecesOf(const ThtDocument& doc)
{
    std::vector<TPiece> pieces;
    CollectPieces(doc, pieces);
    return pieces;
}

int PageOf(const std::vector<int>& tops, int y)
{
    return int(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin()) - 1;
}

class PrintPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        Viewer.SetBorderStyle(THTMLBorderStyle::htNone);
        Viewer.SetScrollBars(TScrollStyle::ssNone);
        Viewer.SetDefFontName(u"Arial");
        Viewer.resize(PageWidth, 200);
    }

    std::vector<int> Print(const std::string& html, int pageHeight)
    {
        Viewer.ShowString(FromUtf8(html), u"page.htm", DocType::dtHtml);
        return Viewer.PrintPageTops(PageWidth, pageHeight);
    }

    // No line (and, unless only lines are asked for, no float) that fits on a page is cut by a page's top; each
    // page is at most pageHeight high, and all but the last are at least a quarter full.
    void ExpectWholePieces(const std::vector<int>& tops, int pageHeight, bool linesOnly = false)
    {
        ASSERT_FALSE(tops.empty());
        EXPECT_EQ(tops.front(), 0);
        for (std::size_t i = 1; i < tops.size(); ++i) {
            EXPECT_GT(tops[i], tops[i - 1]) << "page " << i;
            EXPECT_LE(tops[i] - tops[i - 1], pageHeight) << "page " << i;
            EXPECT_GE(tops[i] - tops[i - 1], pageHeight / 4) << "page " << i;
        }
        EXPECT_LT(tops.back(), Viewer.DocHeight());
        for (const TPiece& piece : PiecesOf(Viewer.Document())) {
            if (piece.Height >= pageHeight || (linesOnly && piece.Text.empty()))
                continue;
            for (int top : tops)
                EXPECT_FALSE(piece.Top < top && top < piece.Top + piece.Height)
                    << "the page at " << top << " cuts '" << piece.Text << "' at " << piece.Top << " (" << piece.Height
                    << " high)";
        }
    }

    THtmlViewer Viewer;
};

TEST_F(PrintPages, PagesBeginBetweenLines)
{
    std::string html = "<p>";
    for (int i = 1; i <= 60; ++i)
        html += "Line " + std::to_string(i) + "<br>";
    // Heights that fall inside a line, and one more than a line's height.
    for (int pageHeight : {205, 333, 40}) {
        const std::vector<int> tops = Print(html, pageHeight);
        EXPECT_GE(tops.size(), std::size_t(Viewer.DocHeight() / pageHeight)) << pageHeight;
        ExpectWholePieces(tops, pageHeight);
    }
}

TEST_F(PrintPages, TableRowsThatFitAreNotSplit)
{
    // Each row: a cell of three lines beside a cell of one, so a cut through the row would leave the side cell
    // whole on one page and part of the tall one on the next.
    std::string html = "<table border=1>";
    for (int r = 10; r < 40; ++r) {
        const std::string n = std::to_string(r);
        html += "<tr><td>r" + n + " one<br>r" + n + " two<br>r" + n + " three</td><td>r" + n + " side</td></tr>";
    }
    html += "</table>";
    const int pageHeight = 250;
    const std::vector<int> tops = Print(html, pageHeight);
    ASSERT_GE(tops.size(), 3u);
    ExpectWholePieces(tops, pageHeight);
    std::map<std::string, int> pageOfRow;
    for (const TPiece& piece : PiecesOf(Viewer.Document())) {
        const std::string row = piece.Text.substr(0, 3);
        const int page = PageOf(tops, piece.Top);
        const auto [known, fresh] = pageOfRow.emplace(row, page);
        EXPECT_EQ(known->second, page) << "row " << row << " printed on two pages";
    }
    EXPECT_EQ(pageOfRow.size(), 30u);
}

TEST_F(PrintPages, FloatingPicturesThatFitAreNotSplit)
{
    std::string html;
    for (int i = 0; i < 12; ++i)
        html += "<p style='clear:left'><img align=left width=60 height=90 src=none.png>Text beside picture " +
                std::to_string(i) + ".</p>";
    const int pageHeight = 200;
    const std::vector<int> tops = Print(html, pageHeight);
    ASSERT_GE(tops.size(), 4u);
    ExpectWholePieces(tops, pageHeight);
}

TEST_F(PrintPages, FloatsThatLeaveNoCleanCutGiveWayToLines)
{
    // Floats side by side in a staircase: every height of the page cuts one of them, and keeping each whole
    // would leave a page a few pixels high. Lines are still kept whole.
    std::string html;
    for (int i = 0; i < 12; ++i)
        html += "<p><img align=left width=60 height=90 src=none.png>Text beside picture " + std::to_string(i) + ".</p>";
    const int pageHeight = 200;
    const std::vector<int> tops = Print(html, pageHeight);
    ASSERT_GE(tops.size(), 3u);
    ExpectWholePieces(tops, pageHeight, true);
}

TEST_F(PrintPages, WhatCannotFitIsCutAndPrintingGoesOn)
{
    // A picture and a table row taller than the page: each is cut, and the pages after it follow on.
    const std::vector<int> tops =
        Print("<p>before<p><img width=50 height=500 src=none.png><table><tr><td style='height:450px'>tall row</td>"
              "</tr></table><p>after",
              200);
    ASSERT_GE(tops.size(), 5u);
    for (std::size_t i = 1; i < tops.size(); ++i) {
        EXPECT_GT(tops[i], tops[i - 1]);
        EXPECT_LE(tops[i] - tops[i - 1], 200);
    }
    EXPECT_LT(tops.back(), Viewer.DocHeight());
}

TEST_F(PrintPages, TheViewComesBackAsItWas)
{
    std::string html;
    for (int i = 0; i < 40; ++i)
        html += "<p>A paragraph long enough to wrap at one width and not at another " + std::to_string(i);
    Viewer.ShowString(FromUtf8(html), u"page.htm", DocType::dtHtml);
    const int height = Viewer.DocHeight();
    Viewer.Document().SetViewTop(120);
    const std::vector<int> tops = Viewer.PrintPageTops(PageWidth * 2, 300);
    EXPECT_GE(tops.size(), 2u);
    EXPECT_EQ(Viewer.DocHeight(), height) << "laid out at the control's width again";
    EXPECT_EQ(Viewer.Document().ViewTop, 120);
    EXPECT_FALSE(Viewer.Document().Printing);
}

} // namespace
} // namespace lantern
