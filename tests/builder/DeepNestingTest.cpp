// Pages built to hurt by nesting: however deep a page nests its elements, the tree the builder makes nests at most
// a fixed depth, so that building, layout, painting, searching and copying it stay within the stack. Past the
// limit a start tag opens nothing and its content joins the deepest element open.
#include "tests/builder/BuilderFixture.h"

#include "layout/LayoutDump.h"
#include "layout/TableBlock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lantern::testbuilder {
namespace {

// How many blocks and table cells nest inside one another at the deepest place of the tree.
int TreeDepth(const TSectionBaseList& cell)
{
    int deepest = 0;
    for (int i = 0; i < cell.Count(); ++i) {
        const TSectionBase& s = cell[i];
        if (const auto* table = dynamic_cast<const TTableBlock*>(&s)) {
            for (const auto& row : table->Table->Rows)
                for (const auto& c : row->Cells)
                    if (c->Content)
                        deepest = std::max(deepest, 1 + TreeDepth(*c->Content));
        } else if (const auto* block = dynamic_cast<const TBlock*>(&s)) {
            deepest = std::max(deepest, 1 + TreeDepth(block->Content));
        }
    }
    return deepest;
}

// Paints the band of the page from `top` down, as the viewer paints its surface scrolled there.
void PaintBandAt(ThtDocument& doc, int top)
{
    constexpr int Width = 800, Band = 1000;
    QImage image(Width, Band, QImage::Format_RGB32);
    platform::PaintCanvas canvas(image);
    doc.SetViewTop(std::max(0, top - Band / 2));
    doc.PaintDocument(canvas, Rect{0, 0, Width, Band}, 6000, 0, 0, 0, 0);
    doc.SetViewTop(0);
}

struct TNestingCase {
    const char* Name;
    const char* Open;  // one level
    const char* Close; // its end
};

class DeepNesting : public ::testing::TestWithParam<TNestingCase> {};

TEST_P(DeepNesting, BuildsLaysOutPaintsAndSearchesABoundedTree)
{
    constexpr int Levels = 100000;
    const TNestingCase& c = GetParam();
    std::string html = "<body>";
    for (int i = 0; i < Levels; ++i)
        html += c.Open;
    html += "deep";
    for (int i = 0; i < Levels; ++i)
        html += c.Close;
    html += "after";
    TBuiltPage page(html);
    EXPECT_LE(TreeDepth(page.Doc), THtmlParser::MaxNestingDepth);
    platform::Canvas measure;
    int scrollWidth = 0, counter = 0;
    const int height = page.Doc.LayoutDocument(measure, 0, 800, 0, 0, scrollWidth, counter);

    // Find reaches the deepest text, and painting and the pointer walk down to it.
    const int deep = page.Doc.SearchForward(0, u"deep", true);
    ASSERT_GE(deep, 0);
    EXPECT_GT(page.Doc.SearchForward(deep, u"after", true), deep) << "content after the nesting is kept";
    int x = 0, y = 0;
    ASSERT_TRUE(page.Doc.CaretToPoint(nullptr, deep, x, y));
    PaintBandAt(page.Doc, 0);
    PaintBandAt(page.Doc, y);
    PaintBandAt(page.Doc, height);
    int caretX = 0, caretY = 0, caretHeight = 0;
    bool inside = false;
    page.Doc.PointToCaret(measure, x + 1, y + 1, caretX, caretY, caretHeight, inside);
    std::unique_ptr<TUrlTarget> link;
    TFormControlObj* control = nullptr;
    u16 title;
    page.Doc.HitLink(measure, x + 1, y + 1, link, control, title);

    // Selecting everything copies the deepest text with the rest.
    page.Doc.SelStart = 0;
    page.Doc.SelEnd = page.Doc.FirstChar + page.Doc.CharCount;
    EXPECT_NE(page.Doc.SelectionText().find(u"deep"), u16::npos);
    EXPECT_NE(DumpLayout(page.Doc).find("deep"), std::string::npos);
}

const TNestingCase NestingCases[] = {
    {"UnorderedLists", "<ul><li>", "</li></ul>"},
    {"OrderedLists", "<ol><li>", "</ol>"},
    {"Divisions", "<div>", "</div>"},
    {"Quotes", "<blockquote>", "</blockquote>"},
    {"DefinitionLists", "<dl><dd>", "</dd></dl>"},
    {"Centers", "<center>", "</center>"},
    {"Fieldsets", "<fieldset>", "</fieldset>"},
    {"Bold", "<b>", "</b>"},
    {"Spans", "<span style=\"border:1px solid\">", "</span>"},
    {"Fonts", "<font size=+1>", "</font>"},
    {"Links", "<a href=x.htm>", "</a>"},
    {"Tables", "<table><tr><td>", "</td></tr></table>"},
    {"Mixed", "<div><ul><li><blockquote><span><table><tr><td>", "</td></tr></table></span></blockquote></ul></div>"},
    {"DisplayTables", "<div style=\"display:table\"><div style=\"display:table-row\"><div style=\"display:table-cell\">",
     "</div></div></div>"},
    {"DisplayCells", "<span style=\"display:table-cell\">x", "</span>"},
    {"InlineBlocks", "<span style=\"display:inline-block\">x", "</span>"},
    {"DisplayRowsAndGroups", "<div style=\"display:table-row-group\"><b style=\"display:table-row\">", "</b></div>"},
};

INSTANTIATE_TEST_SUITE_P(Builder, DeepNesting, ::testing::ValuesIn(NestingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DeepNesting, NestingUpToTheLimitIsKeptAndTheRestJoinsTheDeepestElement)
{
    // As deep as the limit lets divisions go, then as many again that open nothing.
    constexpr int Levels = THtmlParser::MaxNestingDepth * 2;
    std::string html;
    for (int i = 0; i < Levels; ++i)
        html += "<div>";
    html += "deep";
    for (int i = 0; i < Levels; ++i)
        html += "</div>";
    html += "after";
    const TBuiltPage page(html);
    const int depth = TreeDepth(page.Doc);
    EXPECT_LE(depth, THtmlParser::MaxNestingDepth);
    EXPECT_GE(depth, THtmlParser::MaxNestingDepth - 2) << "only the root and the body take levels of their own";
    // The deepest division holds the text; the end tags close every division, and the text after them stands in
    // the body.
    const TSectionBaseList* cell = &page.Doc;
    while (cell->Count() > 0 && dynamic_cast<const TBlock*>(&(*cell)[0]))
        cell = &static_cast<const TBlock&>((*cell)[0]).Content;
    ASSERT_EQ(cell->Count(), 1);
    EXPECT_EQ(Tree(*cell), "text \"deep \"\n");
    EXPECT_NE(page.BodyTree().find("\ntext \"after \"\n"), std::string::npos) << page.BodyTree().substr(0, 200);
}

} // namespace
} // namespace lantern::testbuilder
