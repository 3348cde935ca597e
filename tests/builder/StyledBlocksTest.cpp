// Elements the builder has no box of their own for (section, main, figure, figcaption, details, summary, dialog):
// the box a page's style gives them, and where it gives none, their content flowing as before.
#include "tests/builder/BuilderFixture.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

class StyledBlockTree : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(StyledBlockTree, BuildsTheBoxTheStyleAsksFor)
{
    TBuiltPage page(GetParam().Html);
    EXPECT_EQ(page.BodyTree(), GetParam().Tree);
}

INSTANTIATE_TEST_SUITE_P(
    StyledBlocks, StyledBlockTree,
    ::testing::Values(
        TTreeCase{"SectionMadeABlock", "<style>section{display:block}</style><p>a</p><section>b</section><p>c</p>",
                  "p\n"
                  "  text \"a \"\n"
                  "section\n"
                  "  text \"b \"\n"
                  "p\n"
                  "  text \"c \"\n"},
        TTreeCase{"SectionWithNoDisplayFlowsInItsParent", "<p>a</p><section>b</section><p>c</p>",
                  "p\n"
                  "  text \"a \"\n"
                  "text \"b \"\n"
                  "p\n"
                  "  text \"c \"\n"},
        TTreeCase{"NestedElementsEachTheirBox",
                  "<style>main,figure,figcaption{display:block}</style>"
                  "<main><figure>pic<figcaption>cap</figcaption></figure>after</main>",
                  "main\n"
                  "  figure\n"
                  "    text \"pic \"\n"
                  "    figcaption\n"
                  "      text \"cap \"\n"
                  "  text \"after \"\n"},
        TTreeCase{"UnstyledElementsInAParagraphAreTags", "<p>a <figure>b</figure> <summary>c</summary> d",
                  "p\n"
                  "  text \"a b c d \"\n"},
        TTreeCase{"StyledElementEndsTheParagraph", "<style>figure{display:block}</style><p>a <figure>b</figure>c",
                  "p\n"
                  "  text \"a \"\n"
                  "figure\n"
                  "  text \"b \"\n"
                  "text \"c \"\n"},
        TTreeCase{"FloatOrPlacedWithoutDisplay",
                  "<main style=\"float:left;width:50px\">f</main><dialog style=position:absolute>d</dialog>t",
                  "main\n"
                  "  text \"f \"\n"
                  "dialog\n"
                  "  text \"d \"\n"
                  "text \"t \"\n"},
        TTreeCase{"DivisionMadeInlineButFloatedIsABlock",
                  "<hgroup style=\"display:inline;float:left\">f</hgroup>t",
                  "hgroup\n"
                  "  text \"f \"\n"
                  "text \"t \"\n"},
        TTreeCase{"DivisionMadeInlineBlockButFloatedIsABlock",
                  "<div style=\"display:inline-block;float:left\">f</div>t",
                  "div\n"
                  "  text \"f \"\n"
                  "text \"t \"\n"},
        TTreeCase{"InsideListsAndHeadings",
                  "<style>section{display:block}</style><ul><li>a<section>b</section>c</ul>"
                  "<h2>h<section>s</section></h2>",
                  "ul\n"
                  "  li\n"
                  "    text \"a \"\n"
                  "    section\n"
                  "      text \"b \"\n"
                  "    text \"c \"\n"
                  "h2\n"
                  "  text \"h \"\n"
                  "  section\n"
                  "    text \"s \"\n"}),
    TreeCaseName);

TEST(StyledBlocks, HiddenElementTakesNoRoom)
{
    TBuiltPage page("<details style=display:none>gone</details><p>after");
    page.LayOutAndPaint(600);
    EXPECT_LE(page.Text(u"after").BoxTop, 30) << "the hidden element's text adds no line above";
}

// A section made a block between two paragraphs: a box of its own with its margins and background.
TEST(StyledBlocks, SectionBlockTakesItsMarginsAndBackground)
{
    TBuiltPage page("<style>p{margin:0}section{display:block;margin:20px 0;background:#00ff00}</style>"
                    "<p>before</p><section>inside</section><p>after</p>");
    page.LayOutAndPaint(400);
    const TSection& before = page.Text(u"before");
    const TSection& inside = page.Text(u"inside");
    const TSection& after = page.Text(u"after");
    EXPECT_EQ(inside.BoxTop - before.BoxBottom, 20);
    EXPECT_EQ(after.BoxTop - inside.BoxBottom, 20);
    const int y = (inside.BoxTop + inside.BoxBottom) / 2;
    EXPECT_EQ(page.Picture.pixel(300, y) & 0xFFFFFF, 0x00FF00u) << "the background across the width";
    EXPECT_EQ(page.Picture.pixel(300, before.BoxBottom + 10) & 0xFFFFFF, 0xFFFFFFu) << "not in the margin";
}

TEST(StyledBlocks, SectionWithoutDisplayIgnoresItsBox)
{
    TBuiltPage page("<style>p{margin:0}section{margin:20px 0;background:#00ff00}</style>"
                    "<p>before</p><section>inside</section><p>after</p>");
    page.LayOutAndPaint(400);
    EXPECT_EQ(page.Text(u"inside").BoxTop, page.Text(u"before").BoxBottom);
}

// A table made a block: the block takes the full width with the table's background and border, the grid inside
// stays as narrow as its content.
TEST(StyledBlocks, TableMadeABlockTakesTheWidthItsGridDoesNot)
{
    TBuiltPage page("<!DOCTYPE html><body style=margin:0><table style=\"display:block;background:#00ff00;"
                    "border:2px solid #0000ff\"><tr><td>a</td><td>b</td></tr></table><p style=margin:0>after");
    page.LayOutAndPaint(400);
    const TSection& cell = page.Text(u"b");
    const int y = (cell.BoxTop + cell.BoxBottom) / 2;
    EXPECT_EQ(page.Picture.pixel(300, y) & 0xFFFFFF, 0x00FF00u) << "the background reaches past the grid";
    EXPECT_EQ(page.Picture.pixel(398, y) & 0xFFFFFF, 0x0000FFu) << "the border at the right of the width";
    bool onlyBackground = true;
    for (int row = cell.BoxTop; row < cell.BoxBottom; ++row)
        for (int x = 100; x < 380; ++x)
            onlyBackground = onlyBackground && (page.Picture.pixel(x, row) & 0xFFFFFF) == 0x00FF00u;
    EXPECT_TRUE(onlyBackground) << "the grid keeps the width of its content, at the left";
    EXPECT_GT(page.Text(u"after").BoxTop, cell.BoxBottom);
}

struct TFrameCase {
    const char* Name;
    const char* Html;
    int Width, Height; // of the border box
};

class FrameBox : public ::testing::TestWithParam<TFrameCase> {};

// The framed page is not shown; the frame is a box of its size with its frame.
TEST_P(FrameBox, TakesItsSize)
{
    TBuiltPage page(std::string("<body style=margin:0>") + GetParam().Html + "<p style=margin:0>after");
    page.LayOutAndPaint(600);
    const TBlock* frame = FindBlockWhere(page.Doc, [](const TBlock& b) { return b.Content.OpeningTag == u"iframe"; });
    ASSERT_NE(frame, nullptr);
    const Rect box = frame->BorderBoxAt(frame->LayoutX());
    EXPECT_EQ(box.right - box.left, GetParam().Width);
    EXPECT_EQ(box.bottom - box.top, GetParam().Height);
    EXPECT_EQ(page.Text(u"after").BoxTop, box.bottom) << "what follows starts below it";
}

INSTANTIATE_TEST_SUITE_P(
    Iframe, FrameBox,
    ::testing::Values(TFrameCase{"DefaultSizeAndInsetBorder", "<iframe src=a.htm></iframe>", 304, 154},
                      TFrameCase{"AttributesWithoutBorder", "<iframe src=a.htm width=200 height=100 frameborder=0>",
                                 200, 100},
                      TFrameCase{"StyleOverAttributes",
                                 "<iframe style=\"width:50px;height:40px;border:1px solid\" width=200 height=100>",
                                 52, 42},
                      TFrameCase{"PlacedAndStretched",
                                 "<div style=\"position:relative;height:80px\"><iframe frameborder=0 "
                                 "style=\"position:absolute;top:0;left:0;width:100%;height:100%\"></iframe></div>",
                                 600, 80}),
    [](const ::testing::TestParamInfo<TFrameCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace lantern::testbuilder
