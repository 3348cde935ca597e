// The style sheet store: ordering, the sequence counter, how declarations are stored, and the default sheet.
#include "CssTestSupport.h"

#include "style/Lengths.h"

#include <gtest/gtest.h>

using namespace lantern;
using namespace lantern::test;

namespace {

// Keys compare without regard to case, so "p" and "P" count as equal. Equal keys keep the order
// they were added in, and FindFirst returns the earliest of them.
TEST(StyleList, KeepsKeysSortedWithoutCaseAndEqualKeysInTheirOrder)
{
    THtmlStyleList list(false);
    TProperties& first = list.AddObject(u"p", std::make_unique<TProperties>());
    list.AddObject(u"div", std::make_unique<TProperties>());
    TProperties& second = list.AddObject(u"P", std::make_unique<TProperties>());
    list.AddObject(u"a", std::make_unique<TProperties>());
    // Added as p, div, P, a. Sorted without case this gives a, div, then the two equal keys in the
    // order they came: p before P.
    EXPECT_EQ(Keys(list), (std::vector<u16>{u"a", u"div", u"p", u"P"}));
    // The lookup ignores case, so asking for "P" finds the set stored under "p", which was added
    // first.
    EXPECT_EQ(list.FindFirst(u"P"), &first);
    EXPECT_EQ(second.PropTag, u"P"); // storing a set names it after its key
    EXPECT_EQ(list.FindFirst(u"span"), nullptr);

    // Sets stored after a lookup are merged in behind the equal keys already there.
    list.AddObject(u"p", std::make_unique<TProperties>());
    list.AddObject(u"A", std::make_unique<TProperties>());
    list.AddObject(u"b", std::make_unique<TProperties>());
    EXPECT_EQ(list.FindFirst(u"p"), &first);
    // The new "p" goes after "P", and "A" goes after "a". An insert lands behind every key equal
    // to it, not at the first slot that fits.
    EXPECT_EQ(Keys(list), (std::vector<u16>{u"a", u"A", u"b", u"div", u"p", u"P", u"p"}));
    // Object takes a position in the sorted order. The sets keep their addresses across later
    // inserts, so the references taken earlier still point into the list.
    EXPECT_EQ(&list.Object(4), &first);
    EXPECT_EQ(&list.Object(5), &second);
}

TEST(StyleList, SequenceNumbersRestartWithEveryClear)
{
    THtmlStyleList list(false);
    // The numbers are text that counts up from "10". Each call uses one, so the parse below starts
    // after "11".
    EXPECT_EQ(list.NextSequenceNumber(), u"10");
    EXPECT_EQ(list.NextSequenceNumber(), u"11");
    ParseSheet(list, u"div p { color: red }");
    EXPECT_EQ(Keys(list), std::vector<u16>{u"p 112div "});
    // Rebuilding the default sheet empties the list and resets the counter. Both the parsed key
    // and the used numbers are gone.
    BuildDefaults(list); // a new document: the sheet starts again
    EXPECT_EQ(list.FindFirst(u"p 112div "), nullptr);
    EXPECT_EQ(list.NextSequenceNumber(), u"10");
}

// Each case uses a fresh list and checks what kind of value one declaration leaves in the set for
// "p". An empty PropValue means nothing was stored.
TEST(StyleList, DeclarationsAreStoredByKind)
{
    struct Case {
        const char16_t* Property;
        const char16_t* Value;
        PropValue Stored;
    };
    const PropValue nothing;
    for (const Case& c : {
             // Colours are stored with red in the low byte. So #00ff00 keeps green in the middle
             // byte, and navy (CSS 000080) becomes 0x00800000.
             Case{u"color", u"#00ff00", PropValue(Color(0x0000FF00))},
             Case{u"color", u"no-colour", nothing},
             Case{u"background-color", u"no-colour", PropValue(clNone)},
             Case{u"border-left-color", u"no-colour", PropValue(UnsetLength)},
             Case{u"border-left-color", u"navy", PropValue(Color(0x00800000))},
             Case{u"visibility", u"hidden", PropValue(std::uint8_t(1))},
             Case{u"visibility", u"collapse", nothing},
             Case{u"text-transform", u"lowercase", PropValue(std::uint8_t(2))},
             Case{u"text-transform", u"capitalize", PropValue(std::uint8_t(0))},
             Case{u"word-wrap", u"anywhere", PropValue(u"normal")},
             Case{u"font-variant", u"small-caps", PropValue(u"small-caps")},
             Case{u"font-variant", u"all-caps", nothing},
             Case{u"line-height", u"1.5", PropValue(u"1.5")},
             Case{u"border-top-style", u"groove", PropValue(u"groove")},
         }) {
        // A new list per case, so no case sees another's set.
        THtmlStyleList list(false);
        list.AddRuleProperty(u"p", c.Property, c.Value);
        EXPECT_EQ(Stored(list, u"p", c.Property), c.Stored) << ToUtf8(c.Property) << ": " << ToUtf8(c.Value);
    }

    THtmlStyleList list(false);
    // An unknown property leaves no set behind at all, not even an empty one for "p".
    list.AddRuleProperty(u"p", u"no-such-property", u"1");
    EXPECT_EQ(list.Count(), 0);
    list.AddRuleProperty(u"p", u"Color", u"red"); // names compare exactly
    // The capitalised name was not recognised, so nothing is stored under "color".
    EXPECT_EQ(Stored(list, u"p", u"color"), PropValue());
}

// BuildDefaults is needed first, because it creates the "::link" rule that a rule for "a" also
// writes into.
TEST(StyleList, RulesForATagAlsoStyleTheLinkRule)
{
    THtmlStyleList list(false);
    BuildDefaults(list);
    list.AddRuleProperty(u"a", u"text-decoration", u"none");
    EXPECT_EQ(Stored(list, u"::link", u"text-decoration"), PropValue(u"none"));
    EXPECT_EQ(Stored(list, u"a", u"text-decoration"), PropValue(u"none"));
}

// SetLinkStateColor only changes a link-state rule that already exists, and only the colour of the
// state it names.
TEST(StyleList, LinkStateColoursFromBodyAttributes)
{
    THtmlStyleList list(false);
    list.SetLinkStateColor(u"visited", 0x123456); // no such rule yet: nothing happens
    EXPECT_EQ(list.Count(), 0);
    BuildDefaults(list);
    list.SetLinkStateColor(u"visited", 0x123456);
    list.SetLinkStateColor(u"active", 0x654321);
    EXPECT_EQ(Stored(list, u"::visited", u"color"), PropValue(Color(0x123456)));
    // Only visited and active were set, so "::link" keeps its built-in colour.
    EXPECT_EQ(Stored(list, u"::link", u"color"), PropValue(Color(0x00FF0000)));
}

// In quirks mode the body's colour reaches table, td and th. In standards mode they store no
// colour. The font size is parsed too but not checked here.
TEST(StyleList, QuirksBodyColourIsCopiedIntoTableRules)
{
    for (bool quirks : {true, false}) {
        THtmlStyleList list(quirks);
        BuildDefaults(list);
        ParseSheet(list, u"body { color: red; font-size: 20pt }");
        const PropValue expected = quirks ? PropValue(ColorOf(u"red")) : PropValue();
        for (u16v tag : {u"table", u"td", u"th"})
            EXPECT_EQ(Stored(list, tag, u"color"), expected) << ToUtf8(tag) << (quirks ? " quirks" : "");
    }
}

// ---------------------------------------------------------------------------------------------------------------

struct DefaultCase {
    // Quirks picks the list's mode. Key and Property select the stored value, and Value is what
    // the default sheet must hold there; an empty PropValue means nothing.
    bool Quirks;
    const char16_t* Key;
    const char16_t* Property;
    PropValue Value;
};

class DefaultSheet : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultSheet, HoldsTheBuiltInRules)
{
    const DefaultCase& c = GetParam();
    THtmlStyleList list(c.Quirks);
    // Default font Times New Roman 12pt, preformatted Courier New, margins 10 x 15, black text.
    BuildDefaults(list);
    EXPECT_EQ(Stored(list, c.Key, c.Property), c.Value) << ToUtf8(c.Key) << " " << ToUtf8(c.Property);
}

// Short builders for the kinds a set stores: text, whole-number lengths, floating font sizes, and
// byte-sized keyword codes.
PropValue T(const char16_t* text) { return PropValue(text); }
PropValue I(int n) { return PropValue(n); }
PropValue F(double n) { return PropValue(n); }
PropValue B(int n) { return PropValue(std::uint8_t(n)); }

// The quirks rows differ from the standards ones. td gets a 12pt font size and table a black
// colour, and table stores no text-align, where standards mode stores "none".
INSTANTIATE_TEST_SUITE_P(
    Style, DefaultSheet,
    ::testing::Values(
        DefaultCase{false, u"default", u"font-family", T(u"Times New Roman")},
        DefaultCase{false, u"default", u"font-size", F(12)},
        DefaultCase{false, u"default", u"font-style", T(u"none")},
        DefaultCase{false, u"default", u"margin-top", I(15)},
        DefaultCase{false, u"default", u"margin-left", I(10)},
        DefaultCase{false, u"default", u"visibility", B(2)},
        DefaultCase{false, u"default", u"letter-spacing", I(0)},
        DefaultCase{false, u"default", u"box-sizing", B(0)},
        DefaultCase{false, u"default", u"text-transform", B(0)},
        DefaultCase{false, u"::link", u"text-decoration", T(u"underline")},
        DefaultCase{false, u"::hover", u"color", PropValue(Color(0x000000FF))},
        DefaultCase{false, u"pre", u"font-family", T(u"Courier New")},
        DefaultCase{false, u"pre", u"font-size", F(10)},
        DefaultCase{false, u"p 11pre", u"margin-top", I(0)},
        DefaultCase{false, u"menu", u"list-style-type", T(u"blank")},
        DefaultCase{false, u"ol", u"padding-left", I(UnsetLength)},
        DefaultCase{false, u"dl", u"list-style-type", T(u"none")},
        DefaultCase{false, u"dd", u"padding-left", I(40)},
        DefaultCase{false, u"blockquote", u"margin-bottom", I(14)},
        DefaultCase{false, u"samp", u"font-size", T(u"0.83em")},
        DefaultCase{false, u"kbd", u"font-family", T(u"Courier New")},
        DefaultCase{false, u"strong", u"font-weight", T(u"bold")},
        DefaultCase{false, u"big", u"font-size", T(u"1.17em")},
        DefaultCase{false, u"sub", u"vertical-align", T(u"sub")},
        DefaultCase{false, u"address", u"font-style", T(u"italic")},
        DefaultCase{false, u"strike", u"text-decoration", T(u"line-through")},
        DefaultCase{false, u"caption", u"text-align", T(u"center")},
        DefaultCase{false, u"select", u"font-family", T(u"Arial Unicode MS, Arial")},
        DefaultCase{false, u"textarea", u"font-family", T(u"Courier New")},
        DefaultCase{false, u"textarea", u"font-size", T(u"10pt")},
        DefaultCase{false, u"hr", u"margin-top", I(10)},
        DefaultCase{false, u"h3", u"font-size", F(14)},
        DefaultCase{false, u"h6", u"font-size", F(8)},
        DefaultCase{false, u"h6", u"margin-bottom", I(19)},
        DefaultCase{false, u"mark", u"background-color", PropValue(Color(0x0000FFFF))},
        DefaultCase{false, u"th", u"font-weight", T(u"bold")},
        DefaultCase{false, u"td", u"font-size", PropValue()},
        DefaultCase{false, u"table", u"text-align", T(u"none")},
        DefaultCase{true, u"td", u"font-size", F(12)},
        DefaultCase{true, u"table", u"color", PropValue(Color(0))},
        DefaultCase{true, u"th", u"font-weight", T(u"bold")},
        DefaultCase{true, u"table", u"text-align", PropValue()}));

// This builds the sheet with explicit arguments instead of through BuildDefaults. The last
// argument becomes the process-wide document font size.
TEST(DefaultSheet, RecordsTheDocumentSizeAndTheDefaultSet)
{
    THtmlStyleList list(false);
    list.BuildDefaultSheet(u"Arial", u"Courier New", 0, 0, 1, false, 0, 0, 0, 0, 15.0);
    EXPECT_DOUBLE_EQ(DocumentDefaultFontSize(), 15.0);
    ASSERT_NE(list.DefProp, nullptr);
    // DefProp points at the set stored under the key "default", not at a copy.
    EXPECT_EQ(list.DefProp, list.FindFirst(u"default"));
    EXPECT_EQ(list.DefProp->DefaultFaceName, u"Arial");
    // h1's size follows the document size given, 30 here. With these arguments "::link" is not
    // underlined either.
    EXPECT_EQ(Stored(list, u"h1", u"font-size"), F(30));
    EXPECT_EQ(Stored(list, u"::link", u"text-decoration"), T(u"none"));
    BuildDefaults(list); // the document size is process-wide: back to what the other tests expect
}

// The default sheet is built once and read by every list built with the same settings: what one page's rules,
// body colour or link colours write into its sets stays that page's.
TEST(DefaultSheet, WrittenByOnePageStaysThatPages)
{
    // Two quirks lists built with the same settings. Only the first is written to afterwards; the
    // second must keep the built-in values.
    THtmlStyleList first(true), second(true);
    BuildDefaults(first);
    BuildDefaults(second);
    ParseSheet(first, u"p { color: red } h1 { margin-top: 3px } body { color: green } a { color: #00ff00 }");
    first.SetLinkStateColor(u"visited", ColorOf(u"navy"));
    // The body colour is copied into the table rules by an explicit call here, after the sheet has
    // set body to green.
    first.CopyBodyToTables(*first.FindFirst(u"body"));

    struct Case {
        const char16_t* Key;
        const char16_t* Property;
        // Written is what the first list must hold after the writes. Default is what the untouched
        // second list must still hold.
        PropValue Written, Default;
    };
    for (const Case& c : {Case{u"p", u"color", PropValue(ColorOf(u"red")), PropValue()},
                          Case{u"p", u"margin-top", I(ParagraphGapMarker), I(ParagraphGapMarker)},
                          Case{u"h1", u"margin-top", T(u"3px"), I(19)},
                          Case{u"h1", u"font-weight", T(u"bold"), T(u"bold")},
                          Case{u"::link", u"color", PropValue(ColorOf(u"#00ff00")), PropValue(Color(0x00FF0000))},
                          Case{u"::visited", u"color", PropValue(ColorOf(u"navy")), PropValue(Color(0x00800080))},
                          Case{u"td", u"color", PropValue(ColorOf(u"green")), PropValue(Color(0))},
                          Case{u"table", u"color", PropValue(ColorOf(u"green")), PropValue(Color(0))}}) {
        EXPECT_EQ(Stored(first, c.Key, c.Property), c.Written) << ToUtf8(c.Key) << " " << ToUtf8(c.Property);
        EXPECT_EQ(Stored(second, c.Key, c.Property), c.Default) << ToUtf8(c.Key) << " " << ToUtf8(c.Property);
    }
    // A list built afterwards starts from the sheet as it was built, and its elements see it.
    THtmlStyleList third(true);
    // This list is built after the first was written to. It must still start from the sheet as it
    // was built, without the first page's red paragraph.
    BuildDefaults(third);
    EXPECT_EQ(Stored(third, u"p", u"color"), PropValue());
    // Each path computes element sets through its own list. The p pushed on the first page sees
    // that page's rule, and the h1 pushed above it sees the 3px margin.
    TElementPath page(first), fresh(third);
    EXPECT_EQ(page.Push(u"p").Props[piColor], PropValue(ColorOf(u"red")));
    // h1 on the fresh page gets the built-in margin of 19.
    EXPECT_EQ(fresh.Push(u"h1").Props[piMarginTop], I(19));
    EXPECT_EQ(page.Push(u"h1").Props[piMarginTop], T(u"3px"));
}

} // namespace
