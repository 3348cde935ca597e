// The CSS reader: selectors to keys, at-rules, error recovery, style elements, style attributes and urls.
#include "CssTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace lantern;
using namespace lantern::test;

namespace {

struct KeyCase {
    const char16_t* Css;
    std::vector<u16> Keys; // every key the sheet stores, in list order
};

class SelectorKeys : public ::testing::TestWithParam<KeyCase> {};

// Keys compares the whole list, so an extra or missing key fails a case as surely as a wrong
// spelling.
TEST_P(SelectorKeys, BecomeTheKeysTheCascadeLooksUp)
{
    THtmlStyleList list(false);
    ParseSheet(list, GetParam().Css);
    EXPECT_EQ(Keys(list), GetParam().Keys) << ToUtf8(GetParam().Css);
}

// Tags and classes are lower-cased, and a:hover#x and a#x:hover fold into one key. With ancestors,
// the key is the subject compound, a blank, a digit run, then the ancestors nearest first, each
// ending in a blank or, after a child combinator, ">". In these cases the run's first digit equals
// the ancestor count, and its last grows by one for each later rule with ancestors (110, 111,
// 212). A dropped selector shows only as a missing entry.
INSTANTIATE_TEST_SUITE_P(
    Css, SelectorKeys,
    ::testing::Values(
        KeyCase{u"P, .Note, A:Hover, #Top, TD.x { color: red }", {u"#top", u".note", u"a:hover", u"p", u"td.x"}},
        // Two qualifiers put every compound in canonical order: classes sorted, id, then pseudo-class.
        KeyCase{u"a:hover#x {color:red} a#x:hover {margin-top:1px}", {u"a#x:hover"}},
        KeyCase{u"p.b.a {color:red}", {u"p.a.b"}},
        KeyCase{u"div.b.a span.d.c {color:red}", {u"span.c.d 110div.a.b "}},
        // Ancestors: count and sequence number, then the nearest ancestor first.
        KeyCase{u"div p {color:red} ul ol li {color:red}", {u"li 211ol ul ", u"p 110div "}},
        KeyCase{u"ul > li {color:red} ol>li {color:red} div > ul li {color:red}",
                {u"li 110ul> ", u"li 111ol> ", u"li 212ul div> "}},
        // "*" says nothing in a compound, but stays as an ancestor of its own; a leading or trailing ">" is dropped.
        KeyCase{u"*.x {color:red} * {color:red} > p > {color:red}", {u"", u".x", u"p"}},
        KeyCase{u"* html .x {color:red} div > * p {color:red}", {u".x 210html * ", u"p 211* div> "}},
        // A sibling combinator drops that selector only, and so does an attribute selector that cannot be read;
        // one that can be is looked up under its compound without it.
        KeyCase{u"h1, h2 + p, h3 {color:red}", {u"h1", u"h3"}},
        KeyCase{u"p[title], h4 {color:red}", {u"h4", u"p"}},
        KeyCase{u"p[, h4, a[x=] {color:red}", {u"h4"}},
        // Non-ASCII text ends a selector.
        KeyCase{u"p\u00E9t, h5 {color:red}", {u"p"}}));

// ---------------------------------------------------------------------------------------------------------------

struct Expect {
    const char16_t* Key;
    const char16_t* Property;
    PropValue Value; // empty: the key has no such value
};

// Name labels the generated test; the lambda after the cases returns it.
struct SheetCase {
    const char* Name;
    const char16_t* Css;
    std::vector<Expect> Expected;
};

class SheetRecovery : public ::testing::TestWithParam<SheetCase> {};

// Only the listed cells are checked. Each Expect names a key, a property and the value Stored must
// return, with None meaning nothing is stored there.
TEST_P(SheetRecovery, StoresWhatThePartsOfTheSheetSay)
{
    THtmlStyleList list(false);
    ParseSheet(list, GetParam().Css);
    for (const Expect& e : GetParam().Expected)
        EXPECT_EQ(Stored(list, e.Key, e.Property), e.Value) << ToUtf8(e.Key) << " " << ToUtf8(e.Property);
}

// The empty value, which is what Stored gives for a key or property the sheet never set.
const PropValue None;
const PropValue Unset = PropValue(UnsetLength); // what a rule holds in a box cell it does not set
// Colours are compared as ColorOf parses them, so each case's spelling of red must reach this same
// value.
const PropValue Red = PropValue(ColorOf(u"red"));
const PropValue Blue = PropValue(ColorOf(u"blue"));

// A quoted font name loses its quotes and is lower-cased, but an unterminated quote stays in the
// value. Media queries are judged against a view wider than 600px and narrower than 10in (960px).
// "=" serves as a separator, and a name without ":" leaves its cell Unset. A "!" not followed by
// important drops the declaration, unless the "!" ends the value. Where recovery swallows a
// selector, the block that follows is stored under the empty key.
INSTANTIATE_TEST_SUITE_P(
    Css, SheetRecovery,
    ::testing::Values(
        SheetCase{"HtmlCommentAroundTheSheet", u"<!--\n p { color: red }\n-->", {{u"p", u"color", Red}}},
        SheetCase{"CapitalsAreLowerCased", u"P { COLOR: RED; Font-Family: \"Arial\" }",
                  {{u"p", u"color", Red}, {u"p", u"font-family", PropValue(u"arial")}}},
        SheetCase{"CommentsReadAsBlanks", u"p/* a */{/* b */color:/**/red}h1{color:blue/* c */}",
                  {{u"p", u"color", Red}, {u"h1", u"color", Blue}}},
        SheetCase{"LaterDeclarationWins", u"p{color:red;margin-top:1px} p{color:blue}",
                  {{u"p", u"color", Blue}, {u"p", u"margin-top", PropValue(u"1px")}}},
        SheetCase{"MediaPrintIsSkipped", u"@media print { p { color: red } } h1 { color: blue }",
                  {{u"p", u"color", None}, {u"h1", u"color", Blue}}},
        SheetCase{"MediaScreenAndBareMediaAreRead",
                  u"@media screen, print { p { color: red } h2 {color: blue} } @media { h1 { color: blue } }",
                  {{u"p", u"color", Red}, {u"h2", u"color", Blue}, {u"h1", u"color", Blue}}},
        SheetCase{"MediaStatementEndsAtSemicolon", u"@media screen; p { color: red }", {{u"p", u"color", Red}}},
        SheetCase{"MediaWithoutBlankBeforeBrace", u"@media screen{p{color:red}} h1{color:blue}",
                  {{u"p", u"color", Red}, {u"h1", u"color", Blue}}},
        SheetCase{"MediaQueriesOfTheView",
                  u"@media (max-width: 600px) { p { color: red } } @media screen and (min-width:600px){h1{color:blue}}"
                  u" @media not print { h2 { color: red } } @media (min-width: 10in) { h3 { color: red } }",
                  {{u"p", u"color", None}, {u"h1", u"color", Blue}, {u"h2", u"color", Red}, {u"h3", u"color", None}}},
        SheetCase{"MediaInsideMedia", u"@media screen { @media print { p { color: red } } h1 { color: blue } }",
                  {{u"p", u"color", None}, {u"h1", u"color", Blue}}},
        SheetCase{"NestedBlocksInSkippedMedia", u"@media print { p { x: {a} } } h1 { color: blue }",
                  {{u"h1", u"color", Blue}}},
        SheetCase{"ImportIsPassedOver",
                  u"@import url(\"a.css\") screen; @import 'b.css'; @IMPORT url(c.css); p { color: red }",
                  {{u"p", u"color", Red}}},
        // An unknown at-rule is passed over whole: a statement to its ";", a block to its end.
        SheetCase{"CharsetRuleIsPassedOver", u"@charset \"utf-8\";\nbody { color: red } p { color: blue }",
                  {{u"body", u"color", Red}, {u"", u"color", None}, {u"p", u"color", Blue}}},
        SheetCase{"FontFaceBlockIsPassedOver", u"@font-face { font-family: x; src: url(a;b) } p { color: red }",
                  {{u"", u"font-family", None}, {u"p", u"color", Red}}},
        SheetCase{"NestedBlocksOfAnUnknownRule", u"@supports (display: grid) { p { color: red } } h1 { color: blue }",
                  {{u"p", u"color", None}, {u"h1", u"color", Blue}}},
        SheetCase{"BadDeclarationsAreSkipped",
                  u"p { color: red; foo bar; ; : x; width 3px; margin-top = 2px; unknown-prop: 1; }",
                  {{u"p", u"color", Red}, {u"p", u"margin-top", PropValue(u"2px")}, {u"p", u"width", Unset}}},
        SheetCase{"ImportantGoesToItsOwnSet", u"p { color: red !important; margin-top: 1px ! Important; color: blue }",
                  {{u"p", u"color", Blue}, {u"p", u"margin-top", Unset}}},
        SheetCase{"ExclamationWithoutImportant", u"p { color: red !ie; margin-top: 1px! }",
                  {{u"p", u"color", None}, {u"p", u"margin-top", PropValue(u"1px!")}}},
        // A brace inside a value ends the block at the next "}"; what follows starts a new rule.
        SheetCase{"BraceInValueEndsTheBlock", u"p { color: red { x } ; margin-top: 0 } h1 { color: blue }",
                  {{u"p", u"color", None}, {u"p", u"margin-top", Unset}, {u"", u"color", Blue}}},
        SheetCase{"UnterminatedBlockKeepsItsDeclarations", u"h1 { color: blue } p { color: red; margin-top: 2px",
                  {{u"h1", u"color", Blue}, {u"p", u"color", Red}, {u"p", u"margin-top", PropValue(u"2px")}}},
        SheetCase{"UnterminatedStringEndsAtSemicolon", u"p { font-family: \"arial; color: red } h1 { color: blue }",
                  {{u"p", u"font-family", PropValue(u"\"arial")}, {u"p", u"color", Red}, {u"h1", u"color", Blue}}},
        // A quote that opens where a name should be runs to the end: nothing after it is read.
        SheetCase{"StrayQuoteRunsToTheEnd", u"p { 'x: 1; color: red } h1 { color: blue }",
                  {{u"p", u"color", None}, {u"h1", u"color", None}}},
        SheetCase{"GarbageBetweenRulesTakesTheNextSelector", u"p { color: red } ]]] h1 { color: blue } h2 {color:red}",
                  {{u"p", u"color", Red}, {u"h1", u"color", None}, {u"", u"color", Blue}, {u"h2", u"color", Red}}},
        SheetCase{"StrayClosingBraceTakesTheNextSelector", u"} p { color: red }",
                  {{u"p", u"color", None}, {u"", u"color", Red}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------------------------

TEST(CssParser, UnterminatedCommentRaisesWithTheBufferNameAndKeepsEarlierRules)
{
    // The error names the buffer ParseSheet reads from, and the rule before the open comment is
    // still stored after the throw.
    THtmlStyleList list(false);
    try {
        ParseSheet(list, u"p { color: red } /* never closed");
        FAIL() << "no error";
    } catch (const EParseError& e) {
        EXPECT_STREQ(e.what(), "Unterminated comment in style file: sheet.css");
    }
    EXPECT_EQ(Stored(list, u"p", u"color"), Red);

    // A style attribute throws the same way and keeps the declaration it read before the comment.
    TProperties target(false);
    EXPECT_THROW(ParseStyleAttribute(u"color: red; /* open", target), EParseError);
    EXPECT_EQ(target.Props[piColor], Red);
}

TEST(CssParser, ImportantDeclarationsAreStoredApart)
{
    THtmlStyleList list(false);
    ParseSheet(list, u"a { color: red !important; margin: 1px 2px !important; color: blue }");
    EXPECT_EQ(Stored(list, u"a", u"color"), Blue);
    // FindFirst with true reads the important set, which keeps the red that the later normal
    // declaration overrode in the normal set.
    const TProperties* important = list.FindFirst(u"a", true);
    ASSERT_NE(important, nullptr);
    EXPECT_EQ(important->Props[piColor], Red);
    // The margin shorthand fills each side; with two values the second, 2px, becomes the left
    // side.
    EXPECT_EQ(important->Props[piMarginLeft], PropValue(u"2px"));
    ASSERT_NE(list.FindFirst(u"::link", true), nullptr) << "a rule for links also marks the link state";

    // In a style attribute, an important declaration leaves its Props cell empty and goes to the
    // Important set, which must exist afterwards. The ordinary declaration beside it is
    // unaffected.
    TProperties target(false);
    ParseStyleAttribute(u"color: red !important; margin-top: 1px", target);
    EXPECT_EQ(target.Props[piMarginTop], PropValue(u"1px"));
    EXPECT_TRUE(target.Props[piColor].IsEmpty());
    ASSERT_TRUE(target.Important);
    EXPECT_EQ(target.Important->Props[piColor], Red);
}

// Attribute names and values are lower-cased, and quotes, blanks and the i flag are dropped. Any
// other character outside a name is written as a backslash and four hex digits: a blank as \0020,
// "." as \002e, "]" as \005d. Attribute parts sort by name and go after the classes and before the
// pseudo-class. An attribute-only ancestor keeps its brackets.
TEST(CssParser, AttributeSelectorsAreSpelledIntoTheKey)
{
    struct Case {
        const char16_t* Selector;
        const char16_t* Key;
    };
    for (const Case& c : {
             Case{u"A[HREF]", u"a[href]"},
             Case{u"input[ type = \"Text\" ]", u"input[type=text]"},
             Case{u"p[title~='a b.c']", u"p[title~=a\\0020b\\002ec]"},
             Case{u"[lang|=en] p", u"p 110[lang|=en] "},
             Case{u"a[b][a=x i]:hover.c", u"a.c[a=x][b]:hover"},
             Case{u"a[x^=\"]\"]", u"a[x^=\\005d]"},
         }) {
        THtmlStyleList list(false);
        // Each selector gets its own list, so keys from earlier cases cannot satisfy a later
        // lookup.
        ParseSheet(list, u16(c.Selector) + u" { color: red }");
        EXPECT_EQ(Stored(list, c.Key, u"color"), Red) << ToUtf8(c.Selector);
    }
}

// Sheets an @import names, from memory; each import asked for is noted as "url<base".
struct TMemorySheets {
    // Maps a sheet name to the sheet's text.
    std::map<u16, u16> Files;
    // Records every request in order, hits and misses alike, because the note is made before the
    // lookup.
    std::vector<std::string> Asked;
    // The callback captures this, so the TMemorySheets must outlive every parse that uses it. A
    // found sheet is returned with the base "/help/<name>/", and that base is then passed with the
    // sheet's own imports.
    TSheetImporter Importer()
    {
        return [this](u16v url, u16v base) -> std::optional<TImportedSheet> {
            Asked.push_back(ToUtf8(url) + "<" + ToUtf8(base));
            auto it = Files.find(u16(url));
            if (it == Files.end())
                return std::nullopt;
            return TImportedSheet{TBuffer::CreateFromString(it->second, it->first), u"/help/" + it->first + u"/"};
        };
    }
};

TEST(CssParser, ImportsAreReadInPlaceBeforeTheSheetsOwnRules)
{
    // main.css imports a.css, which imports b.css. b.css ends in an open comment, yet the parse
    // completes and keeps what b.css stored before it.
    TMemorySheets sheets;
    sheets.Files = {{u"a.css", u"@import 'b.css'; p { color: red; margin-top: 1px } h1 { color: red }"},
                    {u"b.css", u"p { color: blue; margin-left: 2px } /* never closed"},
                    {u"print.css", u"h2 { color: red }"},
                    {u"late.css", u"h3 { color: red }"}};
    THtmlStyleList list(false);
    auto buffer = TBuffer::CreateFromString(u"@charset 'x'; @import url(a.css); @import \"print.css\" print;"
                                            u" @import url( 'missing.css' ) screen; h1 { color: blue }"
                                            u" @import 'late.css';", u"main.css");
    // ch carries the parser's current character into and out of ParseStyleSheet; a blank starts
    // the read here.
    char16_t ch = u' ';
    ParseStyleSheet(list, ch, *buffer, false, true, u"/help/", nullptr, sheets.Importer());
    // @charset is passed over without ending the run of imports. print.css is not requested
    // because its media is print. The quotes and blanks in url( 'missing.css' ) are stripped, and
    // the missing sheet is skipped. late.css comes after a rule, so it is never requested.
    EXPECT_EQ(sheets.Asked, (std::vector<std::string>{"a.css</help/", "b.css</help/a.css/", "missing.css</help/"}))
        << "print media and an import after a rule are not asked for";
    EXPECT_EQ(Stored(list, u"p", u"color"), Red) << "the importing sheet's rules come after the imported ones";
    EXPECT_EQ(Stored(list, u"p", u"margin-left"), PropValue(u"2px")) << "up to where the imported sheet broke off";
    EXPECT_EQ(Stored(list, u"h1", u"color"), Blue);
    // h2 came only from the print sheet and h3 only from late.css, so neither is stored.
    EXPECT_EQ(Stored(list, u"h2", u"color"), PropValue());
    EXPECT_EQ(Stored(list, u"h3", u"color"), PropValue());
}

TEST(CssParser, ImportsGoSixteenLevelsDeep)
{
    TMemorySheets sheets;
    // Twenty sheets each import the next one. Requests stop at MaxImportDepth: s16 is still
    // requested and read, storing .l16, but its import of s17 is never made.
    for (int level = 1; level <= 20; ++level)
        sheets.Files[u"s" + IntToStr(level)] =
            u"@import 's" + IntToStr(level + 1) + u"'; .l" + IntToStr(level) + u" { color: red }";
    THtmlStyleList list(false);
    auto buffer = TBuffer::CreateFromString(u"@import 's1';", u"main.css");
    char16_t ch = u' ';
    ParseStyleSheet(list, ch, *buffer, false, true, u"/help/", nullptr, sheets.Importer());
    EXPECT_EQ(sheets.Asked.size(), std::size_t(MaxImportDepth));
    EXPECT_EQ(Stored(list, u".l16", u"color"), Red);
    EXPECT_EQ(Stored(list, u".l17", u"color"), PropValue());
}

// A style element's text is read up to its "</style>" end tag, even from inside an open comment
// marker or an unfinished block. The parser hands back "<" in ch and leaves the buffer just after
// it, so the document builder reads the tag itself.
TEST(CssParser, StyleElementStopsAtTheEndTagAndLeavesItUnread)
{
    struct Case {
        const char16_t* Content;
        const char16_t* Rest; // what the document builder reads next, after the returned "<"
    };
    for (const Case& c : {Case{u"\n p { color: red }\n</style><p>x", u"/style><p>x"},
                          Case{u"<!-- p{color:red} --></style>", u"/style>"},
                          Case{u"</style>text<b>", u"/style>text<b>"},
                          Case{u"\n  </style>", u"/style>"},
                          Case{u"p { color: red </style><p>", u"/style><p>"}}) {
        THtmlStyleList list(false);
        auto buffer = TBuffer::CreateFromString(c.Content, u"page.htm");
        // ch starts as ">", the character before the element's content.
        char16_t ch = u'>';
        ParseStyleSheet(list, ch, *buffer, false, false, {});
        EXPECT_EQ(ch, u'<') << ToUtf8(c.Content);
        EXPECT_EQ(buffer->ReadToEnd(), c.Rest) << ToUtf8(c.Content);
    }
}

TEST(CssParser, ExternalSheetPassesOverMarkup)
{
    // In an external sheet, the end tag and markup are passed over, so the rule after them is
    // still read.
    THtmlStyleList list(false);
    EXPECT_EQ(ParseSheet(list, u"p { color: red }\n</style> <b>x</b> h1 { color: blue }"), 0);
    EXPECT_EQ(Stored(list, u"p", u"color"), Red);
    EXPECT_EQ(Stored(list, u"h1", u"color"), Blue);
}

TEST(CssParser, StyleAttributeRecoversAfterEachBadPart)
{
    // Reading resumes after each bad part. Blanks and capitals around the name are allowed, "="
    // works as a separator, and the "%%" before margin-top does not stop it being read. The quotes
    // around the width value are removed. height with no value leaves its cell at UnsetLength.
    TProperties target(false);
    ParseStyleAttribute(u"  COLOR : Red;;; bogus; %% margin-top=3px ; width: 'x' ; height", target);
    EXPECT_EQ(target.Props[piColor], Red);
    EXPECT_EQ(target.Props[piMarginTop], PropValue(u"3px"));
    EXPECT_EQ(target.Props[piWidth], PropValue(u"x"));
    EXPECT_EQ(target.Props[piHeight], PropValue(UnsetLength));
}

// ---------------------------------------------------------------------------------------------------------------

TEST(CssParser, UrlsAreResolvedAgainstTheSheetsLocation)
{
    struct Case {
        const char16_t* Base;
        const char16_t* Value;
        const char16_t* Stored;
    };
    for (const Case& c : {
             Case{u"/help/css/", u"url(img/a.gif)", u"url(\"/help/css/img/a.gif\")"},
             Case{u"/help/css", u"url( 'a%20b.gif' )", u"url(\"/help/css/a b.gif\")"},
             Case{u"/help/css/", u"url(\"/abs/a.gif\")", u"url(\"/abs/a.gif\")"},
             Case{u"/help/css/", u"url(..\\img\\a.gif)", u"url(\"/help/css/../img/a.gif\")"},
             Case{u"/help/css/", u"url(file:///srv/a.gif)", u"url(\"/srv/a.gif\")"},
             Case{u"http://h/x/y/", u"url(../a.gif)", u"url(\"http://h/x/a.gif\")"},
             Case{u"http://h/x/y/", u"url(/a.gif)", u"url(\"http://h/a.gif\")"},
             Case{u"http://h/x/", u"url(http://o/b.gif)", u"url(\"http://o/b.gif\")"},
             Case{u"", u"url(a.gif)", u"url(a.gif)"}, // no base: left as written
         }) {
        THtmlStyleList list(false);
        ParseSheet(list, u"p { background-image: " + u16(c.Value) + u" }", true, c.Base);
        EXPECT_EQ(Stored(list, u"p", u"background-image"), PropValue(c.Stored)) << ToUtf8(c.Value);
    }

    // The shorthands rewrite their url words too; style attributes never do.
    THtmlStyleList list(false);
    // background and list-style split into their longhands, and each url is resolved against
    // "/d/".
    ParseSheet(list, u"p { background: url(a.gif) red; list-style: url(b/c.gif) square }", true, u"/d/");
    EXPECT_EQ(Stored(list, u"p", u"background-image"), PropValue(u"url(\"/d/a.gif\")"));
    EXPECT_EQ(Stored(list, u"p", u"list-style-image"), PropValue(u"url(\"/d/b/c.gif\")"));
    EXPECT_EQ(Stored(list, u"p", u"list-style-type"), PropValue(u"square"));
    TProperties target(false);
    // The same url in a style attribute stays as written and unquoted.
    ParseStyleAttribute(u"background-image: url(a.gif)", target);
    EXPECT_EQ(target.Props[piBackgroundImage], PropValue(u"url(a.gif)"));
}

} // namespace
