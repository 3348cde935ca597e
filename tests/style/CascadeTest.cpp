// The cascade over a small document: precedence, ancestry, pseudo-classes, link states and the default sheet.
#include "CssTestSupport.h"

#include "markup/Tokenizer.h"
#include "style/Lengths.h"

#include <gtest/gtest.h>

using namespace lantern;
using namespace lantern::test;

namespace {

// Which document modes a case runs in: Both runs it once in standards mode and once in quirks
// mode, with a fresh list each time.
enum class Mode { Standards, Quirks, Both };

// One row of the parameterised cascade test: a stylesheet, the chain of elements it is applied to,
// and the value one property of the innermost element must end with.
struct CascadeCase {
    const char* Name;
    Mode Modes;
    const char16_t* Css;
    std::vector<const char16_t*> Path; // the open elements, outermost first; the last is looked at
    const char16_t* Property;
    // Compared through ExpectCell, so a float is matched within a tolerance and any other value
    // exactly.
    PropValue Expected;
};

// Run once per row of the instantiation below, the row being read with GetParam.
class Cascade : public ::testing::TestWithParam<CascadeCase> {};

// Floats are compared within 1e-9 because sizes such as 20 * 0.83 come out of multiplication and
// may not match bit for bit; every other value must be equal.
void ExpectCell(const PropValue& actual, const PropValue& expected)
{
    if (expected.IsFloat())
        EXPECT_NEAR(actual.AsFloat(), expected.AsFloat(), 1e-9);
    else
        EXPECT_EQ(actual, expected);
}

// For each mode the case allows, builds a fresh list from the default sheet followed by the case's
// sheet, pushes the path outermost first, and reads the property from the entry of the last
// element pushed.
TEST_P(Cascade, GivesTheElementItsValue)
{
    const CascadeCase& c = GetParam();
    for (bool quirks : {false, true}) {
        if ((c.Modes == Mode::Standards && quirks) || (c.Modes == Mode::Quirks && !quirks))
            continue;
        SCOPED_TRACE(quirks ? "quirks" : "standards");
        // The quirks flag given to the list is the only difference between the two runs of a case.
        THtmlStyleList list(quirks);
        BuildDefaults(list);
        ParseSheet(list, c.Css);
        TElementPath doc(list);
        TProperties* element = nullptr;
        // Each compound is a tag with optional classes, id, attributes in brackets and a
        // pseudo-class, such as a.x#i:link; Push returns the entry the cascade filled for it.
        for (const char16_t* compound : c.Path)
            element = &doc.Push(compound);
        // Every case has at least one element in its path, so element points at the entry of the
        // last one pushed.
        ExpectCell(element->Props[std::size_t(FindPropertyIndex(c.Property))], c.Expected);
    }
}

// Black is the colour an element ends with when no rule reaches it, as the cases whose selector
// fails to match expect.
const PropValue Black = PropValue(Color(0));
const PropValue Red = PropValue(ColorOf(u"red"));
const PropValue Green = PropValue(ColorOf(u"green"));
const PropValue Blue = PropValue(ColorOf(u"blue"));
PropValue Points(double p) { return PropValue(p); }

// Each case is named after its Name field, so names must be unique and made of letters, digits and
// underscores. Worked sizes: QuirksTableResetsSize gives 12 although div sets 20pt;
// QuirksCellSizeFromDefault gives 150% of 12 = 18, while StandardsCellSizeFromParent gives 150% of
// 20 = 30; RelativeSizeOnceWithSeveralClasses gives 30, not 45, because the percentage is applied
// once however many classes the element has.
INSTANTIATE_TEST_SUITE_P(
    Style, Cascade,
    ::testing::Values(
        // Precedence: type, class, id, descendant; ties go to the later declaration.
        CascadeCase{"ClassBeatsType", Mode::Both, u".x{color:blue} p{color:red}", {u"p.x"}, u"color", Blue},
        CascadeCase{"IdBeatsClass", Mode::Both, u"#i{color:green} p.x{color:blue}", {u"p.x#i"}, u"color", Green},
        CascadeCase{"DescendantBeatsId", Mode::Both, u"div p{color:red} #i{color:green}", {u"div", u"p#i"},
                    u"color", Red},
        CascadeCase{"LaterRuleWins", Mode::Both, u"p{color:red} p{color:blue}", {u"p"}, u"color", Blue},
        CascadeCase{"EarlierPropertyStays", Mode::Both, u"p{color:red;margin-top:1px} p{color:blue}", {u"p"},
                    u"margin-top", PropValue(u"1px")},
        CascadeCase{"LaterAncestorRuleWins", Mode::Both, u"div p{color:red} body p{color:blue}",
                    {u"body", u"div", u"p"}, u"color", Blue},
        CascadeCase{"MoreAncestorsWin", Mode::Both, u"body div p{color:red} div p{color:blue}",
                    {u"body", u"div", u"p"}, u"color", Red},

        // Ancestry.
        CascadeCase{"DescendantAtAnyDepth", Mode::Both, u"div p{color:red}", {u"div", u"span", u"b", u"p"},
                    u"color", Red},
        CascadeCase{"DescendantNeedsItsAncestor", Mode::Both, u"div p{color:red}", {u"span", u"p"}, u"color",
                    Black},
        CascadeCase{"ChildOfItsParent", Mode::Both, u"ul > li{color:red}", {u"ul", u"li"}, u"color", Red},
        CascadeCase{"ChildNotOfGrandparent", Mode::Both, u"ul > li{color:red}", {u"ul", u"ol", u"li"}, u"color",
                    Black},
        CascadeCase{"ChildCombinatorHigherUp", Mode::Both, u"div > ul li{color:red}",
                    {u"div", u"ul", u"span", u"li"}, u"color", Red},
        CascadeCase{"ChildCombinatorHigherUpFails", Mode::Both, u"div > ul li{color:red}",
                    {u"div", u"p", u"ul", u"li"}, u"color", Black},
        CascadeCase{"AncestorClassAmongItsClasses", Mode::Both, u"div.a p{color:red}", {u"div.a.b", u"p"},
                    u"color", Red},
        CascadeCase{"AncestorIdAndPseudo", Mode::Both, u"#nav a:link b{color:red}", {u"div#nav", u"a:link", u"b"},
                    u"color", Red},
        CascadeCase{"DescendantIdRuleReachesALinkWithAClass", Mode::Both, u"div #i{color:red}",
                    {u"div", u"a.x#i:link"}, u"color", Red},
        CascadeCase{"RootIsNoAncestor", Mode::Both, u"default p{color:red}", {u"p"}, u"color", Black},
        CascadeCase{"NothingAboveTheHtmlElement", Mode::Both, u"* html p{color:red}", {u"html", u"body", u"p"},
                    u"color", Black},
        CascadeCase{"AnyElementBetween", Mode::Both, u"div * p{color:red}", {u"div", u"span", u"p"}, u"color", Red},
        CascadeCase{"AnyElementBetweenIsOne", Mode::Both, u"div * p{color:red}", {u"div", u"p"}, u"color", Black},

        // Classes and ids: selectors are lower-cased in both modes; several classes go one by one, then together.
        CascadeCase{"ClassSelectorCase", Mode::Both, u".NOTE{color:red}", {u"p.note"}, u"color", Red},
        CascadeCase{"IdSelectorCase", Mode::Both, u"#Top{color:red}", {u"p#top"}, u"color", Red},
        CascadeCase{"TagAndClass", Mode::Both, u"td.x{color:red}", {u"td"}, u"color", Black},
        CascadeCase{"ClassesInNameOrder", Mode::Both, u".b{color:blue} .a{color:red}", {u"p.a.b"}, u"color", Blue},
        CascadeCase{"ClassListLast", Mode::Both, u".a.b{color:green} .b{color:blue}", {u"p.a.b"}, u"color",
                    Green},
        // A type rule never comes back after the class rules of an element with several classes.
        CascadeCase{"ClassBeatsTypeWithSeveralClasses", Mode::Both, u".a{color:red} p{color:blue}", {u"p.a.b"},
                    u"color", Red},
        CascadeCase{"TypeAndClassBeatClassWithSeveralClasses", Mode::Both, u"p.b{color:red} .a{color:blue}",
                    {u"p.a.b"}, u"color", Red},
        CascadeCase{"DescendantTypeRuleWithSeveralClasses", Mode::Both, u"div .a{color:red} div p{color:blue}",
                    {u"div", u"p.a.b"}, u"color", Red},

        // Attribute selectors: the rule applies to the elements whose attributes meet its conditions.
        CascadeCase{"AttributePresent", Mode::Both, u"a[href]{color:red}", {u"a[href=x]"}, u"color", Red},
        CascadeCase{"AttributeAbsent", Mode::Both, u"a[href]{color:red}", {u"a[name=x]"}, u"color", Black},
        CascadeCase{"AttributeEquals", Mode::Both, u"input[type=text]{color:red}", {u"input[type=text]"}, u"color",
                    Red},
        CascadeCase{"AttributeEqualsAnotherValue", Mode::Both, u"input[type=\"text\"]{color:red}",
                    {u"input[type=submit]"}, u"color", Black},
        CascadeCase{"AttributeValueCaseIgnored", Mode::Both, u"input[TYPE='Text']{color:red}",
                    {u"input[type=TEXT]"}, u"color", Red},
        CascadeCase{"AttributeWord", Mode::Both, u"p[title~=b]{color:red}", {u"p[title=a\\0020b\\0020c]"},
                    u"color", Red},
        CascadeCase{"AttributeWordIsNoPart", Mode::Both, u"p[title~=b]{color:red}", {u"p[title=ab]"}, u"color",
                    Black},
        CascadeCase{"AttributeDashPrefix", Mode::Both, u"p[lang|=en]{color:red}", {u"p[lang=en-us]"}, u"color",
                    Red},
        CascadeCase{"AttributeDashPrefixNeedsTheDash", Mode::Both, u"p[lang|=en]{color:red}", {u"p[lang=english]"},
                    u"color", Black},
        CascadeCase{"AttributeWithPseudoClass", Mode::Both, u"a[href]:hover{color:red}", {u"a[href=x]:hover"},
                    u"color", Red},
        CascadeCase{"AttributeRuleOutranksItsType", Mode::Both, u"input[type=text]{color:red} input{color:blue}",
                    {u"input[type=text]"}, u"color", Red},
        CascadeCase{"AttributeOnAnAncestor", Mode::Both, u"div[dir=rtl] p{color:red}", {u"div[dir=rtl]", u"p"},
                    u"color", Red},
        CascadeCase{"AttributeOnAnAncestorNotMet", Mode::Both, u"div[dir=rtl] p{color:red}", {u"div[dir=ltr]", u"p"},
                    u"color", Black},
        CascadeCase{"AttributeOnADescendantSubject", Mode::Both, u"div a[href]{color:red}", {u"div", u"a"},
                    u"color", Black},

        // Importance: important declarations win over normal ones, and among themselves as normal ones do.
        CascadeCase{"ImportantBeatsALaterRule", Mode::Both, u"p{color:red !important} p{color:blue}", {u"p"},
                    u"color", Red},
        CascadeCase{"ImportantBeatsAnIdRule", Mode::Both, u"p{color:red!IMPORTANT} #i{color:blue}", {u"p#i"},
                    u"color", Red},
        CascadeCase{"ImportantIdRuleBeatsImportantTypeRule", Mode::Both,
                    u"#i{color:blue ! important} p{color:red !important}", {u"p#i"}, u"color", Blue},
        CascadeCase{"LaterImportantWins", Mode::Both, u"p{color:red !important} p{color:blue !important}", {u"p"},
                    u"color", Blue},
        CascadeCase{"ImportantShorthand", Mode::Both, u"p{margin:1px !important} p{margin-top:2px}", {u"p"},
                    u"margin-top", PropValue(u"1px")},
        CascadeCase{"ImportantOnAReachesLinks", Mode::Both, u"a{color:red !important} :link{color:blue}",
                    {u"a:link"}, u"color", Red},
        CascadeCase{"ImportantDescendantRule", Mode::Both, u"div p{color:red !important} p{color:blue}",
                    {u"div", u"p"}, u"color", Red},

        // Links and pseudo-classes.
        CascadeCase{"RuleForAColoursLinks", Mode::Both, u"a{color:green}", {u"a:link"}, u"color", Green},
        CascadeCase{"LinkRuleBeatsA", Mode::Both, u"a:link{color:red} a{color:green}", {u"a:link"}, u"color", Red},
        CascadeCase{"DefaultLinkColour", Mode::Both, u"", {u"a:link"}, u"color", PropValue(Color(0x00FF0000))},
        CascadeCase{"HoverRuleOnlyForHover", Mode::Both, u"a:hover{color:red}", {u"a:link"}, u"color",
                    PropValue(Color(0x00FF0000))},

        // The default sheet.
        CascadeCase{"Heading", Mode::Both, u"", {u"h1"}, u"font-size", Points(24)},
        CascadeCase{"Preformatted", Mode::Both, u"", {u"pre"}, u"font-size", Points(10)},
        CascadeCase{"CodeIsRelative", Mode::Both, u"p{font-size:20pt}", {u"p", u"code"}, u"font-size",
                    Points(20 * 0.83)},
        CascadeCase{"ParagraphGap", Mode::Both, u"", {u"p"}, u"margin-top", PropValue(ParagraphGapMarker)},
        CascadeCase{"NoGapInPre", Mode::Both, u"", {u"pre", u"p"}, u"margin-top", PropValue(0)},
        CascadeCase{"ThBoldInStandards", Mode::Standards, u"", {u"table", u"tr", u"th"}, u"font-weight",
                    PropValue(u"bold")},
        CascadeCase{"TableAlignInStandards", Mode::Standards, u"", {u"table"}, u"text-align", PropValue(u"none")},
        CascadeCase{"QuirksTableResetsColour", Mode::Quirks, u"div{color:red}", {u"div", u"table", u"tr", u"td"},
                    u"color", Black},
        CascadeCase{"QuirksTableResetsSize", Mode::Quirks, u"div{font-size:20pt}", {u"div", u"table"},
                    u"font-size", Points(12)},
        CascadeCase{"QuirksCellSizeFromDefault", Mode::Quirks, u"div{font-size:20pt} td{font-size:150%}",
                    {u"div", u"table", u"tr", u"td"}, u"font-size", Points(18)},
        // Several classes run the lookups more than once; a relative size still refers to the parent's size.
        CascadeCase{"RelativeSizeOnceWithSeveralClasses", Mode::Both, u"div{font-size:20pt} p{font-size:150%}",
                    {u"div", u"p.a.b"}, u"font-size", Points(30)},
        CascadeCase{"DefaultRelativeSizeOnceWithSeveralClasses", Mode::Both, u"p{font-size:20pt}",
                    {u"p", u"code.x.y.z"}, u"font-size", Points(20 * 0.83)},
        CascadeCase{"StandardsCellSizeFromParent", Mode::Standards, u"div{font-size:20pt} td{font-size:150%}",
                    {u"div", u"table", u"tr", u"td"}, u"font-size", Points(30)},
        CascadeCase{"QuirksBodyColourReachesTables", Mode::Quirks, u"body{color:red}", {u"body", u"table", u"tr",
                    u"td"}, u"color", Red}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------------------------

TEST(Cascade, StyleAttributeBeatsEveryRule)
{
    // A style-attribute set moved into Push takes part in the cascade: its colour wins over the
    // descendant id rule, while margin-left, which it does not set, still comes from that rule.
    THtmlStyleList list(false);
    BuildDefaults(list);
    ParseSheet(list, u"div #i{color:red; margin-left: 1px}");
    auto style = std::make_unique<TProperties>(false);
    ParseStyleAttribute(u"color: blue", *style);
    // Taken before the move, so the last check can show by address that the entry now owns the
    // same set.
    const TProperties* given = style.get();
    TElementPath doc(list);
    doc.Push(u"div");
    TProperties& p = doc.Push(u"p#i", std::move(style));
    EXPECT_EQ(p.Props[piColor], Blue);
    EXPECT_EQ(p.Props[piMarginLeft], PropValue(u"1px"));
    EXPECT_TRUE(p.SetFlags[piColor]);
    EXPECT_EQ(p.PropStyle.get(), given) << "the element's entry owns its style-attribute set";
}

TEST(Cascade, StyleAttributeWithinItsLevelOfImportance)
{
    // Four cases of importance: a normal attribute beats a normal id rule; an important type rule
    // beats a normal attribute; an important attribute beats an important id rule; inside one
    // attribute a later normal declaration does not replace an earlier important one, so blue
    // stays.
    struct Case {
        const char16_t* Css;
        const char16_t* Style;
        const char16_t* Expected;
    };
    for (const Case& c : {
             Case{u"#i{color:red}", u"color: blue", u"blue"},
             Case{u"p{color:red !important}", u"color: blue", u"red"},
             Case{u"#i{color:red !important}", u"color: blue !important", u"blue"},
             Case{u"p{color:red}", u"color: blue !important; color: green", u"blue"},
         }) {
        THtmlStyleList list(false);
        BuildDefaults(list);
        ParseSheet(list, c.Css);
        auto style = std::make_unique<TProperties>(false);
        ParseStyleAttribute(c.Style, *style);
        TElementPath doc(list);
        TProperties& p = doc.Push(u"p#i", std::move(style));
        EXPECT_EQ(p.Props[piColor], PropValue(ColorOf(c.Expected))) << ToUtf8(c.Css) << " / " << ToUtf8(c.Style);
    }
}

TEST(Cascade, LinkStatesTakeTheirOwnRulesOverTheLinkColour)
{
    struct Case {
        const char16_t* Css;
        Color Link, Visited, Hover, VisitedHover;
    };
    const Color red = ColorOf(u"red"), green = ColorOf(u"green"), blue = ColorOf(u"blue");
    for (const Case& c : {
             // Defaults: link 0xFF0000, visited 0x800080, hover 0x0000FF.
             Case{u"", 0x00FF0000, 0x00800080, 0x000000FF, 0x000000FF},
             // A :link colour also becomes the visited and hover colour, unless their rules follow.
             Case{u":link{color:red}", red, red, red, red},
             Case{u":link{color:red} :visited{color:green}", red, green, green, green},
             Case{u":link{color:red} :hover{color:blue}", red, red, blue, blue},
             // A rule for a is a plain rule: the state sets do not take it.
             Case{u"a{color:green}", green, 0x00800080, 0x000000FF, 0x000000FF},
             Case{u"a:visited{color:green} a:hover{color:blue}", 0x00FF0000, green, blue, blue},
         }) {
        SCOPED_TRACE(ToUtf8(c.Css));
        THtmlStyleList list(false);
        BuildDefaults(list);
        ParseSheet(list, c.Css);
        TElementPath doc(list);
        doc.Push(u"body");
        TProperties& link = doc.Push(u"a:link");
        // A link gets LinkFonts, one font per state, indexed by lsLink, lsVisited, lsHover and
        // lsVisitedHover.
        ASSERT_TRUE(link.LinkFonts);
        EXPECT_TRUE(link.InLink);
        const TFontInfoArray& fonts = *link.LinkFonts;
        EXPECT_EQ(fonts[lsLink].FontColor, c.Link);
        EXPECT_EQ(fonts[lsVisited].FontColor, c.Visited);
        EXPECT_EQ(fonts[lsHover].FontColor, c.Hover);
        EXPECT_EQ(fonts[lsVisitedHover].FontColor, c.VisitedHover);
        // Two pushes onto a stack that starts with one entry give three; any more would be state
        // entries left behind.
        EXPECT_EQ(doc.Stack.Count(), 3); // the state sets are gone again
    }
}

// A rule for elements inside a link reaches every state font of the inner element, not only its
// plain properties: each is bold, not underlined, green and 24 points, 200% of the 12-point link.
TEST(Cascade, LinkFontsFollowRulesForElementsInsideTheLink)
{
    THtmlStyleList list(false);
    BuildDefaults(list);
    ParseSheet(list, u"a b{font-weight:bold; text-decoration:none; color:green; font-size:200%}");
    TElementPath doc(list);
    doc.Push(u"a:link");
    TProperties& inner = doc.Push(u"b");
    ASSERT_TRUE(inner.InLink && inner.LinkFonts);
    for (const ThtFontInfo& font : *inner.LinkFonts) {
        // Masks the two bits that matter: bold set and underline cleared, whatever the other style
        // bits hold.
        EXPECT_EQ(font.Style & (FontBold | FontUnderline), FontBold);
        EXPECT_EQ(font.FontColor, ColorOf(u"green"));
        EXPECT_DOUBLE_EQ(font.Size, 24);
    }
}

// The attribute list sorts an element's classes itself; its order must be the one rule keys are written in,
// or a rule for several classes never meets the element.
TEST(Cascade, ClassAttributesMeetRulesForSeveralClasses)
{
    // The markups give classes out of order, in mixed case, with digits, dashes, underscores, a
    // tab and extra spaces, so several orderings of the attribute list are tried.
    for (const char16_t* markup : {u"<p class=\"b a\">", u"<p class=\"A-b a\">", u"<p class=\" x9  x10 _y\">",
                                   u"<p class=\"z\tzz-1 zz\">"}) {
        SCOPED_TRACE(ToUtf8(markup));
        auto buffer = TBuffer::CreateFromString(markup);
        THtmlTokenizer tokens(*buffer);
        tokens.AdvanceChar();
        tokens.NextSymbol();
        // GetClass returns the classes already sorted and joined by dots, the form appended to p.
        // below.
        const u16 classes = tokens.Attributes().GetClass();
        THtmlStyleList list(false);
        BuildDefaults(list);
        // The selector lists the classes in reverse order of the attribute; the key puts them in canonical order.
        u16 selector;
        // Walks the dot-separated classes from the end: for a.b, end is 3 and the dot at 1 gives
        // b, then no dot before it gives a, so the selector is .b.a and the rule's key must put
        // them back in order to match. The end > 0 test keeps end - 1 from wrapping when a dot
        // sits at position 0.
        for (std::size_t end = classes.size(); end != u16::npos && end > 0;) {
            std::size_t dot = classes.rfind(u'.', end - 1);
            std::size_t start = dot == u16::npos ? 0 : dot + 1;
            selector += u'.' + classes.substr(start, end - start);
            end = dot == u16::npos ? u16::npos : dot;
        }
        ParseSheet(list, selector + u"{color:red}");
        TElementPath doc(list);
        EXPECT_EQ(doc.Push(u"p." + classes).Props[piColor], Red) << ToUtf8(selector);
    }
}

// The link fonts of an element inside a link take a relative size from the link fonts it inherited, once,
// however many rules and class passes give the element a size.
TEST(Cascade, LinkFontsTakeARelativeSizeOnce)
{
    // Three ways a size reaches an element inside the 12-point link: a descendant rule gives 200%
    // = 24 even with two extra classes; a type rule then a class rule give 24, the later 200%
    // replacing 150% rather than compounding to 36; an absolute 20pt followed by 50% gives 6, half
    // the inherited 12, not half of 20.
    struct Case {
        const char16_t* Css;
        const char16_t* Inner;
        double Size; // points, in all four entries (the link is 12 points)
    };
    for (const Case& c : {Case{u"a span{font-size:200%}", u"span.x.y", 24},
                          Case{u"span{font-size:150%} .x{font-size:200%}", u"span.x", 24},
                          Case{u"span{font-size:20pt} .x{font-size:50%}", u"span.x", 6}}) {
        SCOPED_TRACE(ToUtf8(c.Css));
        THtmlStyleList list(false);
        BuildDefaults(list);
        ParseSheet(list, c.Css);
        TElementPath doc(list);
        doc.Push(u"a:link");
        // The style attribute sets only the colour; the size must still come out as the case
        // expects.
        auto style = std::make_unique<TProperties>(false);
        ParseStyleAttribute(u"color: green", *style);
        TProperties& inner = doc.Push(c.Inner, std::move(style));
        ASSERT_TRUE(inner.InLink && inner.LinkFonts);
        // The element's own size and all four state fonts must agree.
        EXPECT_DOUBLE_EQ(inner.Props[piFontSize].AsFloat(), c.Size);
        for (const ThtFontInfo& font : *inner.LinkFonts)
            EXPECT_DOUBLE_EQ(font.Size, c.Size);
    }
}

// The list reports through its callback whether the sheet has hover rules: a:hover and :hover on
// an ancestor id both switch it on; .hover is a class, not the pseudo-class, and a :link rule
// alone leaves it off.
TEST(Cascade, HoverRulesSwitchLinksToReactToThePointer)
{
    for (auto [css, expected] : {std::pair{u"a:hover{color:red}", true}, std::pair{u"#x:hover b{color:red}", true},
                                 std::pair{u"a:link{color:red} .hover{color:red}", false}}) {
        // Starts false, so a list that never calls back also counts as off.
        bool hover = false;
        THtmlStyleList list(false, [&hover](bool on) { hover = on; });
        BuildDefaults(list);
        ParseSheet(list, css);
        EXPECT_EQ(hover, expected) << ToUtf8(css);
    }
}

// The part index only skips lookups that cannot find anything: with and without it, every element of a
// document gets the same set.
TEST(Cascade, PartIndexGivesTheSameSetsAsPlainLookup)
{
    // The sheet mixes type, class, id, descendant, child, link-state, hover and several-class
    // rules, so the index is asked to skip or keep each kind.
    const char16_t* css =
        u"body{color:#333} p{margin:1px} .note{color:red} p.note{font-weight:bold} #main p{color:blue}"
        u" div > p{padding:2px} ul li a:link{color:green} a:hover{color:red} .a.b{font-size:120%} li{color:#abc}"
        u" td.x{border:1px solid} :visited{color:purple} #main:hover{color:red} em{font-style:normal}";
    const std::vector<std::vector<const char16_t*>> paths = {
        {u"body", u"div#main", u"p.note", u"em"},  {u"body", u"div", u"p.a.b.note"},
        {u"body", u"ul", u"li", u"a:link"},        {u"body", u"table", u"tr", u"td.x.y", u"span"},
        {u"body", u"div#main.z", u"p#q", u"a:link"}, {u"body", u"blockquote.q", u"p.unknown#nothing"},
        // A close out of order leaves the ancestors' filter a superset, never short of an ancestor.
        {u"body", u"div#main", u"span", u"/div", u"p", u"ul", u"li", u"/ul", u"a:link"}};
    // For each path, two lists built from the same sheets differ only in UseIndex; both documents
    // get the same pushes and pops, then each stack entry is compared property by property, with
    // its set flags and link fonts.
    for (const auto& path : paths) {
        std::vector<std::unique_ptr<THtmlStyleList>> lists;
        std::vector<std::unique_ptr<TElementPath>> docs;
        for (bool indexed : {true, false}) {
            lists.push_back(std::make_unique<THtmlStyleList>(false));
            BuildDefaults(*lists.back());
            ParseSheet(*lists.back(), css);
            lists.back()->UseIndex = indexed;
            docs.push_back(std::make_unique<TElementPath>(*lists.back()));
            for (const char16_t* compound : path) {
                // A compound starting with / closes that element by name; in the last path /div
                // closes div while span is still open above it.
                if (compound[0] == u'/')
                    docs.back()->Stack.PopElement(compound + 1);
                else
                    docs.back()->Push(compound);
            }
        }
        // Counted on the indexed document; the plain one received the same pushes and pops.
        for (int i = 0; i < docs[0]->Stack.Count(); ++i) {
            const TProperties& a = docs[0]->Stack.Get(i);
            const TProperties& b = docs[1]->Stack.Get(i);
            EXPECT_EQ(a.Props, b.Props) << ToUtf8(path.back()) << " at " << i;
            EXPECT_EQ(a.SetFlags, b.SetFlags);
            // LinkFonts must exist on both entries or on neither; their contents are compared only
            // when both have them.
            EXPECT_EQ(bool(a.LinkFonts), bool(b.LinkFonts));
            if (a.LinkFonts && b.LinkFonts) {
                EXPECT_EQ(*a.LinkFonts, *b.LinkFonts);
            }
        }
    }
}

} // namespace
