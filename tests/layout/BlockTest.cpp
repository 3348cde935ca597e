// Blocks and the box model with the uniform 8-pixel font: margins and their collapsing, widths, floats,
// clearance, positioning, list items, rules and fieldsets.
#include "LayoutFixture.h"

#include "markup/Attributes.h"
#include "style/BoxValues.h"

#include <gtest/gtest.h>

namespace lantern::testlayout {
namespace {

// The document Y of a text section's first line.
int TextTop(const TSection& s)
{
    // The section's BoxTop is taken as the top of its first line, which holds in these tests
    // because their text sections have no padding.
    return s.BoxTop;
}

// One pair of adjoining margins: the bottom of the first block, the top of the second, and the gap
// expected between them.
struct CollapseCase {
    const char* Name;
    u16v Bottom; // of the first block
    u16v Top;    // of the second
    int Gap;     // between their text
};

class MarginCollapsing : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(MarginCollapsing, AdjoiningMarginsBecomeOne)
{
    const CollapseCase& c = GetParam();
    TestPage page;
    TBlock& first = page.AddBlock(u"div", {{u"margin-bottom", c.Bottom}});
    TSection& a = page.AddText(first.Content, u"a");
    TBlock& second = page.AddBlock(u"div", {{u"margin-top", c.Top}});
    TSection& b = page.AddText(second.Content, u"b");
    page.Layout(800);
    // The gap is measured from the bottom of a's line to the top of b's line, so any margin space
    // between them is all that remains.
    EXPECT_EQ(TextTop(b) - (TextTop(a) + LineH), c.Gap) << DumpLayout(page.Doc);
}

// Two positive margins give the larger one (20); a positive and a negative margin add up (20 - 5 =
// 15); two negative margins give the more negative one (-10).
INSTANTIATE_TEST_SUITE_P(Blocks, MarginCollapsing,
                         ::testing::Values(CollapseCase{"BothPositive", u"14px", u"20px", 20},
                                           CollapseCase{"OneNegative", u"-5px", u"20px", 15},
                                           CollapseCase{"BothNegative", u"-5px", u"-10px", -10},
                                           CollapseCase{"Zero", u"0", u"0", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Blocks, ParagraphGapsCollapseAndVanishAtTheTopOfTheirParent)
{
    TestPage page;
    TBlock& outer = page.AddBlock(u"div");
    auto gap = [&](TCellBasic& cell) -> TBlock& {
        // Builds a p whose top and bottom margins both hold the paragraph-gap marker rather than a
        // length, and adds it to the given cell.
        auto props = page.Element(u"p");
        props->Props[piMarginTop] = PropValue(ParagraphGapMarker);
        props->Props[piMarginBottom] = PropValue(ParagraphGapMarker);
        return page.AddTo(cell, std::make_unique<TBlock>(page.Doc, nullptr, cell, *props));
    };
    TBlock& p1 = gap(outer.Content);
    TSection& a = page.AddText(p1.Content, u"a");
    TBlock& p2 = gap(outer.Content);
    TSection& b = page.AddText(p2.Content, u"b");
    page.Layout(800);
    // The first paragraph's top gap vanishes at the top of its parent, so a's line starts at 0.
    EXPECT_EQ(p1.Margin(piMarginTop), 0);
    EXPECT_EQ(TextTop(a), 0);
    // p1's bottom gap and p2's top gap collapse into one gap of 14.
    EXPECT_EQ(TextTop(b), LineH + 14);
    // The last gap of a cell is dropped once, so the builder can move it to the enclosing block.
    EXPECT_TRUE(DropTrailingGap(outer.Content));
    EXPECT_EQ(p2.Margin(piMarginBottom), 0);
    // A second call finds no gap left to drop, so a gap can never be dropped twice.
    EXPECT_FALSE(DropTrailingGap(outer.Content));
    outer.TakeParagraphGap();
    // After the trailing gap has been dropped, the outer block takes it as its own bottom margin
    // of 14.
    EXPECT_EQ(outer.Margin(piMarginBottom), 14);
}

TEST(Blocks, TheFirstParagraphOfAListItemStartsAtItsTop)
{
    TestPage page;
    // The arguments after the style are the level, the number, the type letter, whether the item
    // is plain, and the kind of list, as the ListMarkers cases use them.
    TBlockLI& item = page.AddBlock<TBlockLI>(page.Doc, u"li", {}, 1, 1, u'1', false, symUl);
    auto props = page.Element(u"p");
    props->Props[piMarginTop] = PropValue(ParagraphGapMarker);
    props->Props[piMarginBottom] = PropValue(ParagraphGapMarker);
    TBlock& p = page.AddTo(item.Content, std::make_unique<TBlock>(page.Doc, nullptr, item.Content, *props));
    TSection& text = page.AddText(p.Content, u"item");
    page.Layout(800);
    // The paragraph's top gap vanishes at the top of the item, as it does at the top of any other
    // parent.
    EXPECT_EQ(TextTop(text), item.BoxTop);
    // The item's own last gap goes too, inside it and out.
    EXPECT_TRUE(DropTrailingGap(page.Doc));
    EXPECT_EQ(p.Margin(piMarginBottom), 0);
}

TEST(Blocks, AutoMarginsCentreAGivenWidth)
{
    TestPage page;
    TBlock& box = page.AddBlock(u"div", {{u"width", u"200px"},
                                         {u"margin-left", u"auto"},
                                         {u"margin-right", u"auto"},
                                         {u"padding-left", u"10px"},
                                         {u"padding-right", u"10px"}});
    page.AddText(box.Content, u"centred");
    page.Layout(600);
    // The room left over is 600 - 200 - 20 = 380 pixels, which is split evenly, so each auto
    // margin is 190.
    EXPECT_EQ(box.Margin(piMarginLeft), (600 - 200 - 20) / 2);
    EXPECT_EQ(box.ContentWidth, 200);
    EXPECT_EQ(box.BorderBoxAt(box.LayoutX()).left, 190);
    // The content starts at 200: the left margin of 190 plus the padding of 10.
    EXPECT_EQ(box.ContentOffset, 200);
}

struct WidthCase {
    const char* Name;
    StyleValues Style;
    int ContentWidth;
};

class BlockWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(BlockWidths, ContentWidthFromTheRoomOffered)
{
    TestPage page;
    // The default style of the fixture gives each block 8 pixels per character, so "aaa bbb" is 56
    // wide.
    TBlock& box = page.AddBlock(u"div", GetParam().Style);
    page.AddText(box.Content, u"aaa bbb");
    page.Layout(600);
    EXPECT_EQ(box.ContentWidth, GetParam().ContentWidth) << DumpLayout(page.Doc);
}

// Expected widths: 600 - 20 - 5 - 3 = 572; 50% of 600 = 300; border-box 200 - 10 = 190; max-width
// gives 250; min-width raises 100 to 150; a float shrinks to 56; a float with a width keeps its
// 100.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockWidths,
    ::testing::Values(WidthCase{"FillsTheCell", {}, 600},
                      WidthCase{"LessMarginsPaddingsAndBorders",
                                {{u"margin-left", u"20px"},
                                 {u"padding-right", u"5px"},
                                 {u"border-left-style", u"solid"},
                                 {u"border-left-width", u"3px"}},
                                572},
                      WidthCase{"Percent", {{u"width", u"50%"}}, 300},
                      WidthCase{"BorderBoxTakesPaddingOut",
                                {{u"width", u"200px"}, {u"padding-left", u"10px"}, {u"box-sizing", u"border-box"}},
                                190},
                      WidthCase{"MaxWidthCapsTheAutomaticWidth", {{u"max-width", u"250px"}}, 250},
                      WidthCase{"MinWidthRaisesAGivenOne", {{u"width", u"100px"}, {u"min-width", u"150px"}}, 150},
                      WidthCase{"FloatShrinksToItsText", {{u"float", u"left"}}, 56},
                      WidthCase{"FloatWithAWidthKeepsIt", {{u"float", u"right"}, {u"width", u"100px"}}, 100}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Blocks, AFloatNarrowerThanItsTextWrapsAtTheRoom)
{
    TestPage page;
    TBlock& box = page.AddBlock(u"div", {{u"float", u"left"}});
    TSection& text = page.AddText(box.Content, u"aaa bbb ccc");
    // The whole text is 88 pixels wide but the room is only 40, so the float takes the full 40
    // rather than its widest word (24); at 40 pixels two words with a space (56) do not fit on one
    // line.
    page.Layout(40);
    EXPECT_EQ(box.ContentWidth, 40);
    EXPECT_EQ(TestPage::LineTexts(text), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
}

// Each layout measures the content anew: a picture that grew since the last one (it arrived late, say) widens the
// float that shrinks to it, through the block between them.
TEST(Blocks, AShrinkingFloatFollowsItsContentFromOneLayoutToTheNext)
{
    TestPage page;
    TBlock& box = page.AddBlock(u"div", {{u"float", u"left"}});
    TBlock& inner = page.AddBlock(box.Content, u"div");
    std::vector<std::unique_ptr<TFloatingObj>> objects;
    objects.push_back(std::make_unique<TBoxObject>(30, 10));
    // The reference stays valid after the vector is moved into the section, because moving the
    // unique pointers does not move the objects they own.
    TFloatingObj& picture = *objects.back();
    auto section = std::make_unique<TSection>(page.Doc, true, nullptr, *page.Props, nullptr);
    page.Feed(*section, u"\u0004", std::move(objects));
    page.AddTo(inner.Content, std::move(section));
    page.Layout(400);
    EXPECT_EQ(box.ContentWidth, 30);
    // Only the object's width changes; the next layout is expected to measure it again and pass
    // the new width up through the inner block to the float.
    picture.Width = 120;
    page.Layout(400);
    EXPECT_EQ(box.ContentWidth, 120);
}

// Only what shrinks to its content or is placed absolutely measures the widths of what it holds, and each cell
// is measured at most once a layout: a page of deeply nested auto-width blocks measures nothing, and the same nest
// inside a float measures each of its cells once, while the float still shrinks to the longest line.
struct NestCase {
    const char* Name;
    StyleValues Outer; // of the block around the nest
    int Room;
    int OuterWidth; // the content width it gets
    bool Measures;  // whether the nest inside it is measured
};

class NestedWidths : public ::testing::TestWithParam<NestCase> {};

TEST_P(NestedWidths, MeasuredOnlyWhereUsedAndOncePerLayout)
{
    const NestCase& c = GetParam();
    // 40 nested auto-width blocks, deep enough that measuring the nest more than once per layout
    // would show in the count.
    constexpr int Depth = 40;
    TestPage page;
    TBlock& outer = page.AddBlock(u"div", c.Outer);
    TCellBasic* cell = &outer.Content;
    for (int i = 0; i < Depth; ++i)
        cell = &page.AddBlock(*cell, u"div").Content;
    TSection& text = page.AddText(*cell, u"aaa bbbbbbbbbb c");
    page.Layout(c.Room);
    EXPECT_EQ(outer.ContentWidth, c.OuterWidth) << c.Name;
    // Every block of the nest is as wide as the one around it; the text wraps at that width.
    EXPECT_EQ(text.Lines.empty() ? 0 : text.Lines.front().AvailableWidth, c.OuterWidth) << c.Name;
    // The outer block's cell plus one cell for each of the 40 nested blocks.
    const int cells = Depth + 1;
    EXPECT_EQ(page.Doc.CellsMeasured, c.Measures ? cells : 0) << c.Name;
    page.Layout(c.Room);
    // CellsMeasured keeps counting across layouts, so the second layout doubles it, which shows
    // that each cell was measured once again and not more.
    EXPECT_EQ(page.Doc.CellsMeasured, c.Measures ? 2 * cells : 0) << c.Name;
}

// The text "aaa bbbbbbbbbb c" is 16 characters long and its longest word is 10; in room 50 or at
// 30 pixels from the edge, the float or the placed box still takes the 80-pixel width of that
// word.
INSTANTIATE_TEST_SUITE_P(
    Blocks, NestedWidths,
    ::testing::Values(NestCase{"in the flow", {}, 400, 400, false},
                      // Shrinks to the text on one line: 16 characters.
                      NestCase{"floating", {{u"float", u"left"}}, 400, 16 * Advance, true},
                      // Narrower than the room the longest word needs: the word's width.
                      NestCase{"floating in little room", {{u"float", u"right"}}, 50, 10 * Advance, true},
                      // Placed near the right edge, it still takes the longest word's width.
                      NestCase{"absolutely placed",
                               {{u"position", u"absolute"}, {u"left", u"370px"}},
                               400,
                               10 * Advance,
                               true}),
    [](const auto& info) {
        std::string name = info.param.Name;
        // Test parameter names may hold only letters, digits and underscores, so each space
        // becomes an underscore.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// One long word (a line of code, say) overflows its block; the text beside it still wraps at the room.
TEST(Blocks, AWordWiderThanTheRoomOverflowsWithoutWideningItsBlock)
{
    TestPage page;
    TBlock& outer = page.AddBlock(u"div", {{u"margin-left", u"10px"}});
    TSection& text = page.AddText(outer.Content, u"aaa bbb ccc ddd");
    TBlock& inner = page.AddTo(outer.Content, std::make_unique<TBlock>(page.Doc, nullptr, outer.Content,
                                                                         *page.Element(u"div")));
    page.AddText(inner.Content, u"aaaaaaaaaaaaaaaaaaaa"); // 160 pixels
    page.Layout(110);
    // The room of 110 minus the 10-pixel margin leaves 100, and the 160-pixel word inside the
    // inner block does not change it.
    EXPECT_EQ(outer.ContentWidth, 100);
    EXPECT_EQ(inner.ContentWidth, 100);
    // "aaa bbb ccc" is 88 pixels and fits in 100; adding " ddd" would make 120, so ddd goes to a
    // second line.
    EXPECT_EQ(TestPage::LineTexts(text), (std::vector<std::string>{"aaa bbb ccc", "ddd"}));
    // The scroll width is the 10-pixel margin plus the 160-pixel word, the right edge of the
    // overflow.
    EXPECT_EQ(page.ScrollWidth, 170) << DumpLayout(page.Doc);
}

TEST(Blocks, TextFlowsBesideAFloatThatTakesNoHeight)
{
    TestPage page;
    TBlock& left = page.AddBlock(u"div", {{u"float", u"left"}, {u"margin-right", u"4px"}});
    page.AddText(left.Content, u"aaa bbb");
    TBlock& right = page.AddBlock(u"div", {{u"float", u"right"}});
    page.AddText(right.Content, u"zz");
    TSection& text = page.AddText(page.Doc, u"ccc ddd eee fff ggg");
    page.Layout(200);
    // A float does not add to the height of the flow, so the text after it starts at 0 beside it.
    EXPECT_EQ(left.BoxHeight, 0);
    EXPECT_EQ(TextTop(text), 0);
    ASSERT_FALSE(text.Lines.empty());
    EXPECT_EQ(text.Lines[0].LineIndent, 60); // 56 of text and 4 of margin
    // The line takes what is left between the floats: 200 minus 60 on the left minus the 16 pixels
    // of "zz" on the right, 124 pixels.
    EXPECT_EQ(text.Lines[0].AvailableWidth, 200 - 60 - 16);
    EXPECT_EQ(right.BorderBoxAt(right.LayoutX()).right, 200);
    // Below the floats the lines have the whole width.
    EXPECT_EQ(text.Lines.back().LineIndent, 0) << DumpLayout(page.Doc);
}

TEST(Blocks, ClearMovesBelowTheFloat)
{
    TestPage page;
    TBlock& floating = page.AddBlock(u"div", {{u"float", u"left"}, {u"height", u"50px"}});
    page.AddText(floating.Content, u"f");
    TBlock& cleared = page.AddBlock(u"div", {{u"clear", u"left"}});
    TSection& text = page.AddText(cleared.Content, u"below");
    page.Layout(400);
    // The clearance equals the float's 50-pixel height, so the cleared block's text starts at 50.
    EXPECT_EQ(cleared.Clearance, 50);
    EXPECT_EQ(TextTop(text), 50);
}

TEST(Blocks, HeightsGivenOrFromTheContent)
{
    TestPage page;
    TBlock& tall = page.AddBlock(u"div", {{u"height", u"100px"}, {u"border-bottom-style", u"solid"},
                                          {u"border-bottom-width", u"2px"}});
    page.AddText(tall.Content, u"one line");
    TBlock& grown = page.AddBlock(u"div", {{u"padding-top", u"4px"}});
    page.AddText(grown.Content, u"aaa bbb ccc");
    page.Layout(40);
    // The given 100 pixels of height count the content only; the 2-pixel bottom border comes on
    // top of them, making 102.
    EXPECT_EQ(tall.BoxHeight, 102);
    EXPECT_EQ(grown.PaintTop, 102);
    // In room 40 each three-letter word takes a line of its own, so the box is 4 pixels of padding
    // plus 3 lines.
    EXPECT_EQ(grown.BoxHeight, 4 + 3 * LineH);
}

TEST(Blocks, HiddenOverflowReportsTheBlockWidthNotItsContent)
{
    for (bool hidden : {false, true}) {
        TestPage page;
        StyleValues clip = {{u"width", u"100px"}, {u"overflow", u"hidden"}};
        StyleValues open = {{u"width", u"100px"}};
        TBlock& box = page.AddBlock(u"div", hidden ? clip : open);
        page.AddText(box.Content, u"aaaaaaaaaaaaaaaaaaaa"); // 160 pixels
        page.Layout(400);
        EXPECT_EQ(box.ClipsOverflow, hidden);
        // Hidden overflow keeps the scroll width at the block's 100 pixels; without it, the scroll
        // width follows the text to 160.
        EXPECT_EQ(page.ScrollWidth, hidden ? 100 : 160);
    }
}

TEST(Blocks, RelativeOffsetsMoveTheBoxButNotTheFlow)
{
    TestPage page;
    TBlock& moved = page.AddBlock(u"div", {{u"position", u"relative"}, {u"top", u"10px"}, {u"left", u"5px"}});
    TSection& a = page.AddText(moved.Content, u"moved");
    TBlock& next = page.AddBlock(u"div");
    TSection& b = page.AddText(next.Content, u"next");
    page.Layout(400);
    EXPECT_EQ(TextTop(a), 10);
    EXPECT_EQ(moved.BoxHeight, LineH);
    // The next block starts one line down, where it would be without the offset, because the
    // relative offset moves only the box.
    EXPECT_EQ(TextTop(b), LineH);
    EXPECT_EQ(moved.BorderBoxAt(moved.LayoutX()).left, 5);
}

TEST(Blocks, AbsolutePositionTakesNoRoomAndPlacesFromItsContainer)
{
    TestPage page;
    TBlock& container = page.AddBlock(u"div", {{u"position", u"relative"}, {u"margin-left", u"30px"},
                                               {u"margin-top", u"20px"}});
    TBlock& placed = page.AddBlock(container.Content, u"div",
                                   {{u"position", u"absolute"}, {u"top", u"100px"}, {u"left", u"50px"},
                                    {u"width", u"80px"}});
    TSection& a = page.AddText(placed.Content, u"placed");
    TSection& b = page.AddText(container.Content, u"flow");
    page.Layout(400);
    EXPECT_EQ(placed.BoxHeight, 0);
    // The absolute box adds no height, so the flow text starts right at the container's 20-pixel
    // top margin.
    EXPECT_EQ(TextTop(b), 20);
    EXPECT_EQ(TextTop(a), 20 + 100);
    // The offsets count from the container: 30 + 50 across and 20 + 100 down.
    EXPECT_EQ(placed.BorderBoxAt(placed.LayoutX()).left, 30 + 50);
    EXPECT_GE(placed.ZOrder, 1);
}

TEST(Blocks, DisplayNoneTakesNothing)
{
    TestPage page;
    TBlock& gone = page.AddBlock(u"div", {{u"display", u"none"}});
    page.AddText(gone.Content, u"unseen");
    TSection& after = page.AddText(page.Doc, u"seen");
    page.Layout(400);
    EXPECT_EQ(gone.BoxHeight, 0);
    EXPECT_EQ(TextTop(after), 0);
    int x = 0, y = 0;
    // A hidden block has no place for a caret, so asking it for a caret point fails.
    EXPECT_FALSE(gone.CaretToPoint(&page.Canvas, 0, x, y));
}

TEST(Blocks, TheBodySpansThePageBetweenItsMargins)
{
    TestPage page;
    auto& body = page.AddBlock<TBodyBlock>(page.Doc, u"body", {{u"margin-left", u"10px"},
                                                               {u"margin-right", u"10px"},
                                                               {u"margin-top", u"5px"},
                                                               {u"background-color", u"#ff0000"}});
    TSection& text = page.AddText(body.Content, u"aaa bbb");
    page.Layout(60);
    // The body's content spans the room less both margins: 60 - 10 - 10 = 40, so "aaa bbb" breaks
    // into two lines.
    EXPECT_EQ(body.ContentWidth, 40);
    EXPECT_EQ(TestPage::LineTexts(text), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(TextTop(text), 5);
    // The body's background becomes the page colour; red is expected in the lowest byte, the order
    // PageColor keeps.
    EXPECT_EQ(page.Doc.PageColor & 0xFFFFFF, 0x0000FFu);
}

// ---------------------------------------------------------------------------------------------------------------
// List items

struct MarkerCase {
    // A case name, the kind of list, the type letter, the item number, the nesting level, then the
    // marker style expected and its text ("" for markers with no text).
    const char* Name;
    THtmlSymbol List;
    char16_t Type;
    int Number;
    int Level;
    ListStyleType Style;
    std::string Text;
};

class ListMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(ListMarkers, StyleAndTextFromTheList)
{
    const MarkerCase& c = GetParam();
    TestPage page;
    TBlockLI& item = page.AddBlock<TBlockLI>(page.Doc, u"li", {}, c.Level, c.Number, c.Type, false, c.List);
    EXPECT_EQ(item.MarkerStyle, c.Style);
    EXPECT_EQ(ToUtf8(item.MarkerText()), c.Text);
}

// Letters end at Z (27 gives Z) and Roman numerals end at twenty (25 gives xx); zero and negative
// numbers are written in digits; unordered markers go disc, circle, square by level.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ListMarkers,
    ::testing::Values(MarkerCase{"Decimal", symOl, u'1', 3, 1, ListStyleType::Decimal, "3."},
                      MarkerCase{"UpperAlphaStopsAtZ", symOl, u'A', 27, 1, ListStyleType::UpperAlpha, "Z."},
                      MarkerCase{"LowerAlpha", symOl, u'a', 2, 1, ListStyleType::LowerAlpha, "b."},
                      MarkerCase{"LowerRomanStopsAtTwenty", symOl, u'i', 25, 1, ListStyleType::LowerRoman, "xx."},
                      MarkerCase{"UpperRoman", symOl, u'I', 4, 1, ListStyleType::UpperRoman, "IV."},
                      MarkerCase{"ZeroIsWrittenInDigits", symOl, u'a', 0, 1, ListStyleType::LowerAlpha, "0."},
                      MarkerCase{"NegativeInDigits", symOl, u'I', -2, 1, ListStyleType::UpperRoman, "-2."},
                      MarkerCase{"DiscAtTheFirstLevel", symUl, u'1', 1, 1, ListStyleType::Disc, ""},
                      MarkerCase{"CircleAtTheSecond", symUl, u'1', 1, 2, ListStyleType::Circle, ""},
                      MarkerCase{"SquareAtTheThird", symMenu, u'1', 1, 3, ListStyleType::Square, ""},
                      MarkerCase{"DefinitionsHaveNone", symDl, u'1', 1, 1, ListStyleType::None, ""},
                      MarkerCase{"OutsideAListADisc", symP, u'1', 1, 0, ListStyleType::Disc, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ListItems, AStyleOverridesTheTypeAndPlainListsHaveNoMarker)
{
    TestPage page;
    auto& styled = page.AddBlock<TBlockLI>(page.Doc, u"li", {{u"list-style-type", u"upper-roman"}}, 1, 3, u'a',
                                           false, symOl);
    // The style's upper-roman wins over the type letter 'a', so number 3 is written III.
    EXPECT_EQ(ToUtf8(styled.MarkerText()), "III.");
    auto& plain = page.AddBlock<TBlockLI>(page.Doc, u"li", {}, 1, 1, u'1', true, symUl);
    // The plain flag gives the item no marker even in an unordered list.
    EXPECT_EQ(plain.MarkerStyle, ListStyleType::None);
}

TEST(ListItems, ContentIsIndentedAndTheFirstBaselineKept)
{
    TestPage page;
    auto& item = page.AddBlock<TBlockLI>(page.Doc, u"li", {}, 1, 1, u'1', false, symOl);
    page.AddText(item.Content, u"first");
    auto& outside = page.AddBlock<TBlockLI>(page.Doc, u"li", {}, 0, 1, u'1', false, symP);
    page.AddText(outside.Content, u"second");
    int asked = 0;
    page.Doc.FirstLineBaseline = &asked;
    page.Layout(400);
    // Items are indented by 40; the level-0 item outside a list is expected at 16 + 40.
    EXPECT_EQ(item.ContentOffset, 40);
    // The first baseline is 12 (16 - 4) for the first item and one line lower, LineH + 12, for the
    // second item.
    EXPECT_EQ(item.FirstBaseline, 16 - 4);
    EXPECT_EQ(outside.ContentOffset, 16 + 40);
    EXPECT_EQ(outside.FirstBaseline, LineH + 16 - 4);
    // The item's request does not take the document's: it is restored, still waiting.
    EXPECT_EQ(page.Doc.FirstLineBaseline, &asked);
}

// ---------------------------------------------------------------------------------------------------------------
// Rules and fieldsets

TAttributeList Attributes(std::initializer_list<std::tuple<THtmlSymbol, const char16_t*, double>> list)
{
    // Each tuple gives an attribute's symbol, its text and its number; the text and the number are
    // both passed on, and the cases keep them in step.
    TAttributeList out;
    for (const auto& [symbol, value, number] : list)
        out.Add(std::make_unique<TAttribute>(symbol, number, u"", value, 0));
    return out;
}

TEST(Rules, WidthSizeAndAlignmentFromTheAttributes)
{
    struct Case {
        std::initializer_list<std::tuple<THtmlSymbol, const char16_t*, double>> Attributes;
        int Left, Width, Height;
    };
    // No attributes give the full 400 width and a height of 2; a 50% width of 200 is centred at
    // 100; a right-aligned width of 100 sits at 300 with height 5; "LEFT" in capitals still aligns
    // left.
    for (const Case& c : {Case{{}, 0, 400, 2},
                          Case{{{symWidth, u"50%", 50}}, 100, 200, 2},
                          Case{{{symWidth, u"100", 100}, {symAlign, u"right", 0}, {symSize, u"5", 5}}, 300, 100, 5},
                          Case{{{symWidth, u"100", 100}, {symAlign, u"LEFT", 0}}, 0, 100, 2}}) {
        TestPage page;
        const TAttributeList attributes = Attributes(c.Attributes);
        auto props = page.Element(u"hr");
        auto line = std::make_unique<THorzLine>(page.Doc, *props, &attributes);
        THRBlock& block = page.AddTo(page.Doc, std::make_unique<THRBlock>(page.Doc, &attributes, page.Doc, *props));
        // The block is given the rule only after the block has been added to the document.
        block.TakeRule(std::move(line), 0);
        page.Layout(400);
        EXPECT_EQ(block.Rule->RuleIndent, c.Left) << DumpLayout(page.Doc);
        EXPECT_EQ(block.Rule->RuleWidth, c.Width);
        EXPECT_EQ(block.BoxHeight, c.Height);
    }
}

TEST(Fieldsets, TheBorderRunsThroughTheMiddleOfATallLegend)
{
    for (int legendLines : {1, 3}) {
        TestPage page;
        auto& set = page.AddBlock<TFieldsetBlock>(page.Doc, u"fieldset");
        page.AddText(set.Legend, legendLines == 1 ? u"aa" : u"aa bb cc");
        TSection& text = page.AddText(set.Content, u"inside");
        // The room of 54 leaves the legend 32 pixels, four characters, so "aa bb cc" breaks into
        // three lines.
        page.Layout(2 * 10 + 2 * 1 + 32); // the legend has 32 pixels between the sides
        const int legendHeight = legendLines * LineH;
        const Rect border = set.BorderBoxAt(set.LayoutX());
        if (legendLines == 1) {
            EXPECT_EQ(border.top, 10); // the default top margin: the border crosses the legend anyway
            // With one line, the border stays at the default top margin of 10 and the content
            // starts at 10 + 1 + 10.
            EXPECT_EQ(TextTop(text), 10 + 1 + 10);
        } else {
            // With three lines, the border top is at half the legend's height, 3 * LineH / 2, and
            // the content starts below the whole legend.
            EXPECT_EQ(border.top, legendHeight / 2) << DumpLayout(page.Doc);
            EXPECT_EQ(TextTop(text), legendHeight);
        }
    }
}

TEST(Blocks, TheDumpShowsBlocksWithTheirBoxesAndMargins)
{
    TestPage page;
    TBlock& box = page.AddBlock(u"div", {{u"margin-left", u"10px"}, {u"margin-top", u"4px"}, {u"float", u"left"}});
    page.AddText(box.Content, u"ab");
    page.Layout(100);
    // The dump gives the tag, position, size, margins as top, right, bottom, left, the character
    // range and the float side, then indents each text section and line under its block.
    EXPECT_EQ(DumpLayout(page.Doc), "block div.# x=10 y=4 w=16 h=16 margins=4,0,0,10 chars=0+3 float=left\n"
                                    "  text y=4 h=16 chars=0+3 lines=1\n"
                                    "    line y=4 h=16 x=0 w=16 chars=0+3 \"ab\"\n");
}

} // namespace
} // namespace lantern::testlayout
