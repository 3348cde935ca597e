// The property set: its table, how values are stored and read back, inheritance and the property stack.
#include "style/Properties.h"

#include "style/Fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace lantern {
namespace {

// PropValue is a tagged cell: empty, int, byte, float, colour or text. Equality compares the kind
// as well as the value, and text is shared between copies.
TEST(PropValue, KindsAndSharedText)
{
    EXPECT_TRUE(PropValue().IsEmpty());
    // IsInt(x) checks kind and value together, so the marker stored as a double is not the unset
    // marker.
    EXPECT_TRUE(PropValue(UnsetLength).IsInt(UnsetLength));
    EXPECT_FALSE(PropValue(double(UnsetLength)).IsInt(UnsetLength));
    EXPECT_NE(PropValue(1), PropValue(std::uint8_t(1))); // kinds are told apart
    EXPECT_NE(PropValue(1), PropValue(1.0));
    EXPECT_EQ(PropValue(Color(0xFF00000F)).AsColor(), 0xFF00000Fu);
    // AsInt rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(PropValue(2.5).AsInt(), 2);
    EXPECT_EQ(PropValue(3.5).AsInt(), 4);
    // Out-of-range floats clamp to INT32_MAX. A text cell does not parse as a number and gives 0.
    EXPECT_EQ(PropValue(1e12).AsInt(), INT32_MAX);
    EXPECT_EQ(PropValue(u"12").AsInt(), 0);
    // Text of a non-text cell is empty rather than a formatted number.
    EXPECT_EQ(PropValue(7).Text(), u"");

    // Copies share one text and outlive the cell they came from.
    auto original = std::make_unique<PropValue>(u16(u"Verdana, Arial, sans-serif"));
    // The copy and the three cells filled from it must keep the text alive after the original cell
    // is destroyed.
    PropValue copy = *original;
    std::array<PropValue, 3> cells;
    cells.fill(copy);
    original.reset();
    for (const PropValue& c : cells) EXPECT_EQ(c.Text(), u"Verdana, Arial, sans-serif");
    // Self-assignment must leave the shared text intact, as the equality check below confirms.
    cells[0] = cells[0];
    // A move leaves its source empty.
    cells[1] = std::move(cells[2]);
    EXPECT_TRUE(cells[2].IsEmpty());
    EXPECT_EQ(cells[0], PropValue(u"Verdana, Arial, sans-serif"));
    // Overwriting one sharer with an int must not disturb the text the others hold.
    cells[0] = 5;
    EXPECT_EQ(cells[1].Text(), copy.Text());
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
    // "Verdana, Arial, sans-serif" is 26 UTF-16 units. The cell moved into index 1 still holds all
    // of it after copy was cleared.
    EXPECT_EQ(cells[1].TextPtr()->size(), 26u);
}

// FindPropertyIndex matches whole names exactly: it is case-sensitive, does no trimming, and every
// table index round-trips through PropertyName.
TEST(PropertyTable, NamesLookUpExactly)
{
    for (int i = 0; i < PropCount; ++i) EXPECT_EQ(FindPropertyIndex(PropertyName(i)), i) << i;
    EXPECT_EQ(FindPropertyIndex(u"font-family"), piFontFamily);
    // Pins empty-cells at index 63, so a reordering of the table shows up here.
    EXPECT_EQ(FindPropertyIndex(u"empty-cells"), 63);
    EXPECT_EQ(FindPropertyIndex(u"Color"), -1);
    EXPECT_EQ(FindPropertyIndex(u"color "), -1);
    EXPECT_EQ(FindPropertyIndex(u"list-style-position"), -1);
    EXPECT_EQ(FindPropertyIndex(u""), -1);
    // Media type names are looked up case-sensitively as well.
    EXPECT_EQ(FindMediaType(u"screen"), 6);
    EXPECT_EQ(FindMediaType(u"Screen"), -1);
}

// A fresh set holds UnsetLength in the box lengths, a zero byte in z-index and empty in every
// other cell, with no set flag. Each construction takes a larger serial number.
TEST(Properties, FreshSet)
{
    TProperties a, b;
    for (int i = 0; i < PropCount; ++i) {
        const PropValue& v = a.Props[std::size_t(i)];
        // The range check relies on the table keeping margin-top through left contiguous.
        if (i >= piMarginTop && i <= piLeft) EXPECT_TRUE(TProperties::IsUnsetLength(v)) << i;
        else if (i == piZIndex) EXPECT_EQ(v, PropValue(std::uint8_t(0)));
        else EXPECT_TRUE(v.IsEmpty()) << i;
        EXPECT_FALSE(a.SetFlags[std::size_t(i)]);
    }
    EXPECT_EQ(a.InlineBackground, clNone);
    EXPECT_FALSE(a.Quirks);
    EXPECT_TRUE(TProperties(true).Quirks);
    EXPECT_GT(b.SerialNumber, a.SerialNumber);
}

TEST(Properties, SetPropByIndexStoresByKind)
{
    struct Case {
        int Index;
        u16v Text;
        PropValue Expected; // what the cell holds afterwards; it starts as the fresh set's value
    };
    // Colours parse to the 0x00BBGGRR layout, so red is 0x000000FF and #00ff00 is 0x0000FF00. An
    // unparsable colour leaves the fresh value: 0, clNone or UnsetLength depending on the
    // property. Keyword lists store bytes or empty, unknown word-wrap text becomes "normal", and
    // other text is kept as given.
    const Case cases[] = {
        {piFontSize, u"12pt", u"12pt"},
        {piColor, u"red", Color(0x000000FF)},
        {piColor, u"nonsense", 0},
        {piBackgroundColor, u"#00ff00", Color(0x0000FF00)},
        {piBackgroundColor, u"nonsense", clNone},
        {piMarginLeft, u"3em", u"3em"},
        {piBorderTopColor, u"blue", Color(0x00FF0000)},
        {piBorderTopColor, u"nonsense", UnsetLength},
        {piBorderLeftStyle, u"dotted", u"dotted"},
        {piVisibility, u"hidden", std::uint8_t(1)},
        {piVisibility, u"visible", std::uint8_t(2)},
        {piVisibility, u"collapse", PropValue()},
        {piTextTransform, u"uppercase", std::uint8_t(1)},
        {piTextTransform, u"lowercase", std::uint8_t(2)},
        {piTextTransform, u"capitalize", std::uint8_t(0)},
        {piWordWrap, u"break-word", u"break-word"},
        {piWordWrap, u"anywhere", u"normal"},
        {piFontVariant, u"small-caps", u"small-caps"},
        {piFontVariant, u"all-caps", PropValue()},
        {piZIndex, u"5", u"5"},
    };
    for (const Case& c : cases) {
        TProperties p;
        p.SetPropByIndex(c.Index, c.Text);
        EXPECT_EQ(p.Props[std::size_t(c.Index)], c.Expected) << PropertyName(c.Index).size() << " " << ToUtf8(c.Text);
        // SetPropByIndex stores a value without marking the cell as set by a rule.
        EXPECT_FALSE(p.SetFlags[std::size_t(c.Index)]);
    }
    TProperties p;
    p.SetPropByName(u"text-indent", u"2em");
    // An unknown property name is ignored and no cell changes.
    p.SetPropByName(u"no-such-property", u"2em");
    EXPECT_EQ(p.Props[piTextIndent], PropValue(u"2em"));
}

// SetFromAttribute sets the flag on its first use, and a later hint for a flagged cell is dropped.
// So the first value stays.
TEST(Properties, PresentationalHintsNeverOverwriteRules)
{
    TProperties p;
    p.SetFromAttribute(piColor, Color(0x0000FF));
    EXPECT_TRUE(p.SetFlags[piColor]);
    p.SetFromAttribute(piColor, Color(0x00FF00));
    EXPECT_EQ(p.Props[piColor].AsColor(), 0x0000FFu);

    // Inside a link the hint reaches all four link-state fonts.
    TProperties link;
    // With InLink and LinkFonts present, each hint is also copied into every link-state entry.
    link.InLink = true;
    link.LinkFonts = std::make_unique<TFontInfoArray>();
    link.SetFromAttribute(piFontFamily, u"Arial");
    link.SetFromAttribute(piFontSize, 18.0);
    link.SetFromAttribute(piColor, Color(0x123456));
    for (const ThtFontInfo& f : *link.LinkFonts) {
        EXPECT_EQ(f.Face, u"Arial");
        EXPECT_EQ(f.Size, 18.0);
        EXPECT_EQ(f.FontColor, 0x123456u);
    }
}

// Each reader returns false for text it does not know, so callers only use the out value after a
// true result.
TEST(Properties, KeywordReaders)
{
    TProperties p;
    AlignmentCode a{};
    p.Props[piVerticalAlign] = u"text-top";
    ASSERT_TRUE(p.VerticalAlignOf(a));
    EXPECT_EQ(a, AlignmentCode::Top);
    p.Props[piVerticalAlign] = u"super";
    ASSERT_TRUE(p.VerticalAlignOf(a));
    EXPECT_EQ(a, AlignmentCode::Super);
    p.Props[piVerticalAlign] = u"10px";
    EXPECT_FALSE(p.VerticalAlignOf(a));

    p.Props[piFloat] = u"right";
    ASSERT_TRUE(p.FloatSideOf(a));
    EXPECT_EQ(a, AlignmentCode::Right);
    p.Props[piFloat] = u"inherit";
    EXPECT_FALSE(p.FloatSideOf(a));

    // display matches exact keywords only; "table-cells" and empty text give NotGiven.
    const std::pair<u16v, DisplayCode> displays[] = {{u"block", DisplayCode::Block},
                                                      {u"none", DisplayCode::None},
                                                      {u"run-in", DisplayCode::RunIn},
                                                      {u"table-cell", DisplayCode::TableCell},
                                                      {u"inline-table", DisplayCode::InlineTable},
                                                      {u"table-cells", DisplayCode::NotGiven},
                                                      {u"", DisplayCode::NotGiven}};
    for (auto [text, code] : displays) {
        p.Props[piDisplay] = text;
        EXPECT_EQ(p.DisplayOf(), code) << ToUtf8(text);
    }
    p.Props[piListStyleType] = u"upper-roman";
    EXPECT_EQ(p.ListStyleTypeOf(), ListStyleType::UpperRoman);
    p.Props[piListStyleType] = u"armenian";
    // Unknown list styles give Blank, and an unknown position gives Static.
    EXPECT_EQ(p.ListStyleTypeOf(), ListStyleType::Blank);
    p.Props[piPosition] = u"absolute";
    EXPECT_EQ(p.PositioningOf(), Positioning::Absolute);
    p.Props[piPosition] = u"sticky";
    EXPECT_EQ(p.PositioningOf(), Positioning::Static);

    // An empty visibility cell reads as visible.
    EXPECT_EQ(p.VisibilityOf(), VisibilityVisible);
    p.SetPropByIndex(piVisibility, u"hidden");
    EXPECT_EQ(p.VisibilityOf(), VisibilityHidden);

    // ZIndexOf reads bytes, ints, signed digit text and floats (2.5 gives 2). "auto" gives 0.
    const std::pair<PropValue, int> zs[] = {{std::uint8_t(0), 0}, {7, 7}, {u"-3", -3}, {u"auto", 0}, {2.5, 2}};
    for (const auto& [cell, z] : zs) {
        p.Props[piZIndex] = cell;
        EXPECT_EQ(p.ZIndexOf(), z);
    }
}

// ClearSideOf consumes the cell: it reports a side once and then leaves the cell empty, even for
// text it does not know.
TEST(Properties, ClearIsHonouredOnce)
{
    TProperties p;
    ClearSide side = ClearSide::None;
    p.Props[piClear] = u"both";
    ASSERT_TRUE(p.ClearSideOf(side));
    EXPECT_EQ(side, ClearSide::Both);
    EXPECT_FALSE(p.ClearSideOf(side));
    p.Props[piClear] = u"sideways"; // unknown text is consumed as well
    EXPECT_FALSE(p.ClearSideOf(side));
    EXPECT_TRUE(p.Props[piClear].IsEmpty());
}

TEST(Properties, LineHeightAndTextIndent)
{
    TProperties p;
    p.EmSize = 16;
    p.ExSize = 8;
    // -1 means no line height was given, and "normal" is treated the same.
    EXPECT_EQ(p.LineHeightOf(20), -1);
    p.Props[piLineHeight] = u"1.5";
    // A unitless factor scales the magnitude of the given height: 1.5 times 20 gives 30.
    EXPECT_EQ(p.LineHeightOf(-20), 30);
    p.Props[piLineHeight] = u"150%";
    // Percent and em values use EmSize, not the given height: 150% of 16 is 24, and 2em is 32.
    EXPECT_EQ(p.LineHeightOf(20), 24);
    p.Props[piLineHeight] = u"2em";
    EXPECT_EQ(p.LineHeightOf(20), 32);
    p.Props[piLineHeight] = u"normal";
    EXPECT_EQ(p.LineHeightOf(20), -1);

    bool percent = true;
    // With no cell the indent is 0 and the percent flag is cleared.
    EXPECT_EQ(p.TextIndentOf(percent), 0);
    EXPECT_FALSE(percent);
    p.Props[piTextIndent] = u"10%";
    // A percentage comes back as its raw number with the flag set, for the caller to scale.
    EXPECT_EQ(p.TextIndentOf(percent), 10);
    EXPECT_TRUE(percent);
    p.Props[piTextIndent] = u"2ex"; // ex reads as the em size here
    EXPECT_EQ(p.TextIndentOf(percent), 32);
    EXPECT_FALSE(percent);
}

TEST(Properties, Urls)
{
    // ExtractCssUrl returns the argument of url(...). It trims blanks and newlines, drops quotes
    // even when unclosed, keeps balanced inner parentheses, and stops at a blank when there is no
    // closing parenthesis. "none" and an empty argument give "".
    const std::pair<u16v, u16v> cases[] = {
        {u"url(a.gif)", u"a.gif"},
        {u"url( \n'b c.png' ) no-repeat", u"b c.png"},
        {u"url(\"d.png", u"d.png"},
        {u"url(x(1).gif) repeat", u"x(1).gif"},
        {u"url(e.gif left", u"e.gif"},
        {u"none", u""},
        {u"url()", u""},
    };
    for (auto [text, url] : cases) EXPECT_EQ(ExtractCssUrl(text), url) << ToUtf8(text);

    TProperties p;
    u16 url = u"?";
    // An empty cell gives false, while "none" gives true with an empty url. So callers can tell
    // "no image" from "nothing given".
    EXPECT_FALSE(p.BackgroundImageOf(url));
    p.Props[piBackgroundImage] = u"none";
    EXPECT_TRUE(p.BackgroundImageOf(url));
    EXPECT_TRUE(url.empty());
    p.Props[piBackgroundImage] = u"url(bg.jpg)";
    EXPECT_TRUE(p.BackgroundImageOf(url));
    EXPECT_EQ(url, u"bg.jpg");
    p.Props[piListStyleImage] = u"url('dot.gif')";
    EXPECT_TRUE(p.ListStyleImageOf(url));
    EXPECT_EQ(url, u"dot.gif");
}

// 2em reads as 20 with these arguments, so the first argument serves as the em size. One keyword
// leaves the other axis centred, and keywords go to their own axis whatever the order.
TEST(Properties, BackgroundPlacement)
{
    using K = BackgroundPosKind;
    struct Case {
        u16v Position;
        K X;
        int XValue;
        K Y;
        int YValue;
    };
    const Case cases[] = {
        {u"left top", K::Left, 0, K::Top, 0},      {u"right bottom", K::Right, 0, K::Bottom, 0},
        {u"center", K::Center, 0, K::Center, 0},   {u"top", K::Center, 0, K::Top, 0},
        {u"left", K::Left, 0, K::Center, 0},       {u"30% 2em", K::Percent, 30, K::Length, 20},
        {u"10px", K::Length, 10, K::Center, 0},    {u"center left", K::Left, 0, K::Center, 0},
        {u" 5px   7px ", K::Length, 5, K::Length, 7},
    };
    for (const Case& c : cases) {
        TProperties p;
        p.Props[piBackgroundPosition] = c.Position;
        TBackgroundPlacement r;
        p.BackgroundPlacementOf(10, 5, r);
        EXPECT_EQ(r.Axes[0].Kind, c.X) << ToUtf8(c.Position);
        EXPECT_EQ(r.Axes[0].Value, c.XValue) << ToUtf8(c.Position);
        EXPECT_EQ(r.Axes[1].Kind, c.Y) << ToUtf8(c.Position);
        EXPECT_EQ(r.Axes[1].Value, c.YValue) << ToUtf8(c.Position);
    }
    TProperties p;
    TBackgroundPlacement r;
    p.Props[piBackgroundRepeat] = u"repeat-x";
    p.Props[piBackgroundAttachment] = u"fixed";
    p.BackgroundPlacementOf(10, 5, r);
    // An empty position gives length 0 on both axes. repeat-x turns repeating on for the x axis
    // only, and the last flag is true on both axes with fixed attachment.
    EXPECT_EQ(r.Axes[0], (TBackgroundPlacement::Axis{K::Length, 0, true, true}));
    EXPECT_EQ(r.Axes[1], (TBackgroundPlacement::Axis{K::Length, 0, false, true}));
    p.Props[piBackgroundRepeat] = u"no-repeat";
    p.BackgroundPlacementOf(10, 5, r);
    EXPECT_FALSE(r.Axes[0].Repeat || r.Axes[1].Repeat);
}

TEST(Properties, BordersAndGatheredBoxCells)
{
    TProperties p;
    // A fresh set has no border style or width at all.
    EXPECT_FALSE(p.HasAnyBorderStyle());
    EXPECT_FALSE(p.HasAnyBorderWidth());
    p.Props[piColor] = Color(0x00112233);
    p.SetPropByIndex(piBorderTopColor, u"transparent");
    p.SetPropByIndex(piBorderRightColor, u"buttonface");
    p.SetPropByIndex(piBorderBottomColor, u"red");
    p.Props[piBorderLeftColor] = Color(0x02FF0000); // palette-relative blue is still an ordinary colour
    p.Props[piBorderTopStyle] = u"none";
    p.Props[piBorderRightStyle] = std::uint8_t(6);
    p.Props[piBorderBottomStyle] = u"wavy";
    p.Props[piBorderRightWidth] = u"thin";
    EXPECT_TRUE(p.HasAnyBorderWidth());
    EXPECT_TRUE(p.HasAnyBorderStyle());
    EXPECT_TRUE(p.HasVisibleBorder());
    BorderStyle s{};
    // "wavy" is not a known style, so the reader fails. Byte 6 reads as Dashed.
    EXPECT_FALSE(p.BorderStyleOf(piBorderBottomStyle, s));
    ASSERT_TRUE(p.BorderStyleOf(piBorderRightStyle, s));
    EXPECT_EQ(s, BorderStyle::Dashed);

    TBoxCellArray cells;
    // With true, colours are resolved: buttonface takes the set's own colour cell and red becomes
    // 0x000000FF. Styles none and wavy both gather as byte 0.
    p.GatherBorderValues(cells, true);
    auto cell = [&](int i) { return cells[std::size_t(BoxSlot(i))]; };
    EXPECT_EQ(cell(piBorderTopColor), PropValue(clNone)) << "transparent is a colour given, which paints nothing";
    EXPECT_EQ(cell(piBorderRightColor), PropValue(Color(0x00112233)));
    EXPECT_EQ(cell(piBorderBottomColor), PropValue(Color(0x000000FF)));
    EXPECT_EQ(cell(piBorderLeftColor), PropValue(Color(0x02FF0000)));
    EXPECT_EQ(cell(piBorderTopStyle), PropValue(std::uint8_t(0)));
    EXPECT_EQ(cell(piBorderRightStyle), PropValue(std::uint8_t(6)));
    EXPECT_EQ(cell(piBorderBottomStyle), PropValue(std::uint8_t(0)));
    EXPECT_EQ(cell(piBorderRightWidth), PropValue(u"thin"));
    // With false, transparent still gives clNone and red still resolves, but buttonface gathers as
    // UnsetLength.
    p.GatherBorderValues(cells, false);
    EXPECT_EQ(cell(piBorderTopColor), PropValue(clNone));
    EXPECT_TRUE(TProperties::IsUnsetLength(cell(piBorderRightColor)));
    EXPECT_EQ(cell(piBorderBottomColor), PropValue(Color(0x000000FF)));

    // A single none style is no visible border.
    TProperties dotted;
    dotted.Props[piBorderTopStyle] = u"none";
    EXPECT_FALSE(dotted.HasVisibleBorder());
}

// Colours count only when their set flag is on. TakeInlineBackground copies the background into
// InlineBackground only in that case.
TEST(Properties, ExplicitColoursNeedARule)
{
    TProperties p;
    p.Props[piColor] = Color(0xFF);
    p.Props[piBackgroundColor] = Color(0xFF00);
    EXPECT_EQ(p.GetExplicitForegroundColor(), clNone);
    EXPECT_EQ(p.BackgroundColorOf(), clNone);
    p.TakeInlineBackground();
    EXPECT_EQ(p.InlineBackground, clNone);
    p.SetFlags[piColor] = p.SetFlags[piBackgroundColor] = true;
    EXPECT_EQ(p.GetExplicitForegroundColor(), 0xFFu);
    EXPECT_EQ(p.BackgroundColorOf(), 0xFF00u);
    p.TakeInlineBackground();
    EXPECT_EQ(p.InlineBackground, 0xFF00u);
}

// ---------------------------------------------------------------------------------------------------------------
// Inheritance and the stack

// A cascade that applies canned declarations per tag and records what it was asked.
class FakeCascade : public TStyleCascade {
public:
    // One record per ComputeElementStyle call: the tag and the parent's stack index.
    struct Call {
        u16 Tag;
        int ParentIndex;
    };
    std::vector<Call> Calls;
    // Tag and stack index for each BuildLinkFonts call made while sets are recomputed.
    std::vector<std::pair<u16, int>> LinkFontBuilds;

    // Flags each canned cell as set, so tests can tell rule-set cells from inherited ones.
    void ComputeElementStyle(TProperties& element, u16v tag, int parentIndex, const TProperties*, u16v, u16v pseudo,
                             u16v, u16v) override
    {
        Calls.push_back({u16(tag), parentIndex});
        element.PropTag = tag;
        element.PropPseudo = pseudo;
        if (tag == u"div") Assign(element, piMarginLeft, u"10px");
        if (tag == u"b") Assign(element, piFontWeight, u"bold");
        if (tag == u"span") Assign(element, piBorderTopStyle, u"solid");
        if (tag == u"tbody") Assign(element, piFontStyle, u"italic");
    }
    void BuildLinkFonts(TProperties& link, int stackIndex) override { LinkFontBuilds.push_back({link.PropTag, stackIndex}); }

    static void Assign(TProperties& p, int index, u16v text)
    {
        p.Props[std::size_t(index)] = text;
        p.SetFlags[std::size_t(index)] = true;
    }
};

class PropStack : public ::testing::Test {
protected:
    // The root gets a colour, word-wrap break-word and charset 1 for children to inherit.
    void SetUp() override
    {
        stack.Cascade = &cascade;
        auto root = std::make_unique<TProperties>(&stack, false);
        root->PropTag = u"default";
        root->Props[piColor] = Color(0x00000080);
        root->Props[piWordWrap] = u"break-word";
        root->SetCharset(1);
        stack.Add(std::move(root));
    }
    std::vector<u16> Tags() const
    {
        std::vector<u16> t;
        for (int i = 0; i < stack.Count(); ++i) t.push_back(stack.Get(i).PropTag);
        return t;
    }
    TProperties& Push(u16v tag) { return stack.PushElement(tag, u"", nullptr, u"", u"", u""); }

    FakeCascade cascade;
    THtmlPropStack stack;
};

// Inherited cells (colour, indent) are copied down, while others go back to their fresh values
// with flags cleared. The cascade sees the parent's index, 1 for the div.
TEST_F(PropStack, OrdinaryInheritance)
{
    TProperties& div = Push(u"div");
    div.Props[piBackgroundColor] = Color(0xFF);
    div.Props[piDisplay] = u"block";
    div.Props[piTextIndent] = u"1em";
    TProperties& p = Push(u"p");
    EXPECT_EQ(p.Props[piColor], PropValue(Color(0x00000080)));
    EXPECT_EQ(p.Props[piTextIndent], PropValue(u"1em"));
    EXPECT_TRUE(TProperties::IsUnsetLength(p.Props[piMarginLeft]));
    EXPECT_TRUE(p.Props[piBackgroundColor].IsEmpty());
    EXPECT_TRUE(p.Props[piDisplay].IsEmpty());
    EXPECT_FALSE(p.SetFlags[piMarginLeft]);
    EXPECT_EQ(p.Owner, &stack);
    ASSERT_EQ(cascade.Calls.size(), 2u);
    EXPECT_EQ(cascade.Calls[1].ParentIndex, 1);
}

TEST_F(PropStack, SpanAndTableSectionsPassMore)
{
    Push(u"span");
    TProperties& inSpan = Push(u"i");
    EXPECT_EQ(inSpan.Props[piBorderTopStyle], PropValue(u"solid")); // box properties come through a span
    EXPECT_FALSE(inSpan.SetFlags[piBorderTopStyle]);
    stack.PopElement(u"i");
    stack.PopElement(u"span");

    Push(u"tbody");
    // Set flags also pass through a table section.
    TProperties& row = Push(u"tr");
    EXPECT_EQ(row.Props[piFontStyle], PropValue(u"italic"));
    EXPECT_TRUE(row.SetFlags[piFontStyle]); // and set flags through a table section

    // table and td take word-wrap "normal" rather than the root's break-word.
    TProperties& table = Push(u"table");
    EXPECT_EQ(table.Props[piWordWrap], PropValue(u"normal"));
    TProperties& cell = Push(u"td");
    EXPECT_EQ(cell.Props[piWordWrap], PropValue(u"normal"));
}

// Besides cells, a child copies face, inline background, title, em and ex sizes, link state, link
// fonts, charset and code page.
TEST_F(PropStack, InheritedStateBesidesCells)
{
    TProperties& root = stack.Get(0);
    root.DefaultFaceName = u"Times New Roman";
    root.InlineBackground = 0x00ABCDEF;
    root.PropTitle = u"tip";
    root.EmSize = 16;
    root.ExSize = 8;
    root.InLink = true;
    root.LinkFonts = std::make_unique<TFontInfoArray>();
    (*root.LinkFonts)[lsHover].FontColor = 0x0000FF;
    TProperties& child = Push(u"em");
    EXPECT_EQ(child.DefaultFaceName, u"Times New Roman");
    EXPECT_EQ(child.InlineBackground, 0x00ABCDEFu);
    EXPECT_EQ(child.PropTitle, u"tip");
    EXPECT_EQ(child.EmSize, 16);
    EXPECT_EQ(child.ExSize, 8);
    EXPECT_TRUE(child.InLink);
    ASSERT_TRUE(child.LinkFonts);
    EXPECT_EQ((*child.LinkFonts)[lsHover].FontColor, 0x0000FFu);
    EXPECT_EQ(child.Charset, root.Charset);
    EXPECT_EQ(child.CodePage, root.CodePage);
}

TEST_F(PropStack, PopElementOutOfOrderReinherits)
{
    Push(u"div");
    Push(u"b");
    TProperties& i = Push(u"i");
    EXPECT_EQ(i.Props[piMarginLeft], PropValue(UnsetLength));
    EXPECT_EQ(i.Props[piFontWeight], PropValue(u"bold"));
    i.Props[piTextDecoration] = u"underline";
    i.SetFlags[piTextDecoration] = true;
    (void)i.FontOf();
    ASSERT_TRUE(i.CachedFont);

    // Removing a middle set recomputes those above it from their new parent. Their own flagged
    // cells are kept and their CachedFont is dropped.
    stack.PopElement(u"b"); // closes <b> while <i> is still open
    EXPECT_EQ(Tags(), (std::vector<u16>{u"default", u"div", u"i"}));
    TProperties& after = stack.TopProperties();
    EXPECT_EQ(after.Props[piFontWeight], PropValue()); // div has no weight: no longer bold
    EXPECT_EQ(after.Props[piMarginLeft], PropValue(u"10px")); // unset cells now come from the div itself
    EXPECT_EQ(after.Props[piTextDecoration], PropValue(u"underline"));
    EXPECT_FALSE(after.CachedFont);

    stack.PopElement(u"table"); // not open: nothing happens
    EXPECT_EQ(stack.Count(), 3);
    // From index 1, the i set is not recomputed and keeps the margin it already holds.
    stack.PopElement(u"div"); // from index 1 the sets above stay as they are
    EXPECT_EQ(Tags(), (std::vector<u16>{u"default", u"i"}));
    EXPECT_EQ(stack.TopProperties().Props[piMarginLeft], PropValue(u"10px"));
    stack.PopElement(u"default"); // the root is never popped
    // PopLast stops at the root too, so two calls leave only the root.
    stack.PopLast();
    stack.PopLast();
    EXPECT_EQ(Tags(), (std::vector<u16>{u"default"}));
}

TEST_F(PropStack, ReinheritRebuildsOrDropsLinkFonts)
{
    auto pushLink = [&] {
        TProperties& a = stack.PushElement(u"a", u"", nullptr, u"", u"link", u"");
        a.InLink = true;
        a.LinkFonts = std::make_unique<TFontInfoArray>();
        (*a.LinkFonts)[lsLink].FontColor = 0x00FF00;
    };
    // Closing the link while elements inside it are open takes them out of the link.
    Push(u"div");
    pushLink();
    ASSERT_TRUE(Push(u"b").LinkFonts);
    Push(u"i");
    // b and i move down to indexes 2 and 3 and lose the link state.
    stack.PopElement(u"a");
    for (int i : {2, 3}) {
        EXPECT_FALSE(stack.Get(i).LinkFonts) << i;
        EXPECT_FALSE(stack.Get(i).InLink) << i;
    }
    // With no link left open, nothing is rebuilt.
    EXPECT_TRUE(cascade.LinkFontBuilds.empty());

    // A link whose parent closes out of order rebuilds its own link fonts at its new place; what is inside it
    // copies the link's.
    Push(u"u");
    pushLink();
    Push(u"em");
    stack.PopElement(u"u");
    ASSERT_EQ(cascade.LinkFontBuilds.size(), 1u);
    // Stack after popping u: default, div, b, i, then a at index 4.
    EXPECT_EQ(cascade.LinkFontBuilds[0], std::make_pair(u16(u"a"), 4));
    ASSERT_TRUE(stack.TopProperties().LinkFonts);
    // em copies the link fonts of the rebuilt link above it.
    EXPECT_EQ((*stack.TopProperties().LinkFonts)[lsLink].FontColor, 0x00FF00u);
}

TEST_F(PropStack, ClosingABorderedElementClosesItsInlineBorder)
{
    std::vector<std::pair<int, int>> closed;
    // The callback gets the closing set and the stack's SourcePos.
    stack.CloseInlineBorder = [&](TProperties& p, int pos) { closed.push_back({p.SerialNumber, pos}); };
    TProperties& quote = Push(u"blockquote");
    quote.Props[piBorderLeftStyle] = u"groove";
    const int serial = quote.SerialNumber;
    Push(u"em");
    stack.SourcePos = 42;
    stack.PopElement(u"em");
    // em has no border style, so popping it reports nothing.
    EXPECT_TRUE(closed.empty());
    stack.PopElement(u"blockquote");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], std::make_pair(serial, 42));
}

// Without a Cascade, PushElement only inherits. Quirks comes from the stack and its root.
TEST(PropStackWithoutCascade, InheritsOnly)
{
    THtmlPropStack stack;
    stack.Quirks = true;
    stack.Add(std::make_unique<TProperties>(&stack, true));
    TProperties& p = stack.PushElement(u"p", u"x", nullptr, u"", u"", u"");
    EXPECT_TRUE(p.Quirks);
    EXPECT_EQ(stack.Count(), 2);
}

} // namespace
} // namespace lantern
