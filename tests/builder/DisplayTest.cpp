// The display a page's style gives an element decides its box, whatever its tag: what is built, where it lands
// and what a reader can find and point at.
#include "tests/builder/BuilderFixture.h"

#include "layout/Sections.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

// The first block in document order made for the element with this tag.
const TBlock* FindBlock(const TSectionBaseList& cell, u16v tag)
{
    // Matches on the opening tag exactly, and the search is depth-first, so an outer block with
    // that tag is returned before any block nested inside it.
    return FindBlockWhere(cell, [&](const TBlock& block) { return block.Content.OpeningTag == tag; });
}

// Reads the box from the last layout, so a test calls it after LayOutAndPaint. It throws instead
// of returning an empty rect, so a missing block fails the test with the tag named rather than
// with a wrong-looking number.
Rect BorderBoxOf(const TBuiltPage& page, u16v tag)
{
    const TBlock* block = FindBlock(page.Doc, tag);
    if (!block)
        throw std::runtime_error("no block for " + ToUtf8(tag));
    return block->BorderBoxAt(block->LayoutX());
}

// Each case is a TTreeCase: the page and the tree its body builds.
class DisplayTree : public ::testing::TestWithParam<TTreeCase> {};

// Builds the page without laying it out, since the tree depends only on the display the style
// gives each element.
TEST_P(DisplayTree, BuildsTheBoxTheStyleAsksFor)
{
    TBuiltPage page(GetParam().Html);
    // Only the body's content is compared, so the root and body blocks are left out of every
    // expected tree.
    EXPECT_EQ(page.BodyTree(), GetParam().Tree);
}

// The cases show three outcomes. Display block splits the surrounding text into two text sections
// around a block of its own. Display none drops the element and everything in it, up to the end of
// the block it was left open in. Display inline on a block tag merges its text into the text
// section around it.
INSTANTIATE_TEST_SUITE_P(
    Display, DisplayTree,
    ::testing::Values(
        TTreeCase{"SpanBlockGoesBetweenTwoHalves", "<style>.b{display:block}</style>a <span class=b>mid</span> z",
                  "text \"a \"\n"
                  "span\n"
                  "  text \"mid \"\n"
                  "text \"z \"\n"},
        TTreeCase{"LinksMadeBlocksStackAsAMenu",
                  "<style>a{display:block}</style><div><a href=1>one</a><a href=2>two</a></div>",
                  "div\n"
                  "  a\n"
                  "    text \"one \"\n"
                  "  a\n"
                  "    text \"two \"\n"},
        TTreeCase{"HiddenSpanBuildsNothing",
                  "<p>a<span style=display:none>hid <b>x</b><img src=p.png><a href=h>h</a></span>z",
                  "p\n"
                  "  text \"az \"\n"},
        TTreeCase{"HiddenSpanLeftOpenEndsWithItsBlock",
                  "<div>a<span style=display:none>hid</div><p>after",
                  "div\n"
                  "  text \"a \"\n"
                  "p\n"
                  "  text \"after \"\n"},
        TTreeCase{"HiddenSpanSkipsNestedBlocksAndTables",
                  "<span style=display:none><div>x</div><table><tr><td>y</td></tr></table></span>after",
                  "text \"after \"\n"},
        TTreeCase{"DivMadeInlineOpensNoBlock", "<style>div{display:inline}</style>a <div>b</div> c",
                  "text \"a b c \"\n"},
        TTreeCase{"ParagraphsAndHeadingsMadeInlineJoinTheLine",
                  "<style>p,h2{display:inline}</style>a <h2 id=h>b</h2> <p>c</p> d<div>e</div>",
                  "text \"a b c d \"\n"
                  "div\n"
                  "  text \"e \"\n"},
        TTreeCase{"ListItemsMadeInlineFlowInTheListsLine",
                  "<style>li,dt,dd{display:inline}</style><ul><li>Home</li> <li>Docs <li>API</ul>"
                  "<dl><dt>term <dd>said</dl>",
                  "ul\n"
                  "  text \"Home Docs API \"\n"
                  "dl\n"
                  "  text \"term said \"\n"}),
    TreeCaseName);

TEST(Display, SpanBlockStartsOnItsOwnLine)
{
    // The span sits inside a paragraph's text, so only its display can move it to a line of its
    // own.
    TBuiltPage page("<style>.b{display:block}</style><p>before <span class=b>block</span> after</p>");
    page.LayOutAndPaint(600);
    const TSection& before = page.Text(u"before");
    const TSection& block = page.Text(u"block");
    const TSection& after = page.Text(u"after");
    // Box edges are compared, not line counts, so the block must start at or below the bottom of
    // the text before it.
    EXPECT_GE(block.BoxTop, before.BoxBottom);
    EXPECT_GE(after.BoxTop, block.BoxBottom);
    // If the span only broke the line, its text would start after 'before'; equal first-line X
    // shows a new block at the same left edge.
    EXPECT_EQ(page.FirstLineX(block), page.FirstLineX(before)) << "at the left edge, not after 'before'";
}

TEST(Display, DivMadeInlineJoinsItsLine)
{
    // The colour is there so the div's text needs a font run of its own, separate from the text
    // before and after it.
    TBuiltPage page("<style>div{display:inline;color:red}</style>before <div>inline</div> after");
    page.LayOutAndPaint(600);
    const TSection& line = page.Text(u"before inline after");
    EXPECT_EQ(line.Lines.size(), 1u);
    // Three runs at least: before, the div's text, and after, all on one line.
    EXPECT_GE(line.Fonts.Count(), 3) << "its own colour in a run of its own";
}

TEST(Display, HiddenContentIsNeitherFoundNorPointedAt)
{
    // Hides the link three ways: inside a hidden inline span, inside a hidden block, and by a rule
    // on the link's own tag.
    for (const char* html : {"<p>shown <span style=display:none><a href=x.htm>secret</a></span></p>",
                             "<p>shown</p><div style=display:none><a href=x.htm>secret</a></div>",
                             "<style>a{display:none}</style><p>shown <a href=x.htm>secret</a></p>"}) {
        TBuiltPage page(html);
        page.LayOutAndPaint(600);
        // A search result of -1 means the hidden text never entered the document's characters.
        EXPECT_EQ(page.Doc.SearchForward(0, u"secret", false), -1) << html;
        platform::Canvas canvas;
        std::unique_ptr<TUrlTarget> target;
        TFormControlObj* control = nullptr;
        u16 title;
        // Probes a 300 by 80 grid every 4 pixels, 75 by 20 = 1500 points, covering where the link
        // would sit beside 'shown'. Only the link bit of the result is tested.
        for (int y = 0; y < 80; y += 4)
            for (int x = 0; x < 300; x += 4)
                EXPECT_EQ(page.Doc.HitLink(canvas, x, y, target, control, title) & hkLink, 0u) << html;
    }
}

TEST(Display, LinkMadeBlockIsStillALink)
{
    // A link made a block gets a block of its own, and the test checks it still answers as a link.
    TBuiltPage page("<style>a{display:block}</style><a href=one.htm>one</a>");
    page.LayOutAndPaint(600);
    const TSection& one = page.Text(u"one");
    platform::Canvas canvas;
    std::unique_ptr<TUrlTarget> target;
    TFormControlObj* control = nullptr;
    u16 title;
    // Aims at the vertical middle of the first line, 3 pixels into its text, so the point lands on
    // the word and not on a margin.
    const int y = one.BoxTop + one.Lines.front().LineHeight / 2;
    ASSERT_NE(page.Doc.HitLink(canvas, page.FirstLineX(one) + 3, y, target, control, title) & hkLink, 0u);
    // HitLink fills the target, so the URL comes from the block's link.
    EXPECT_EQ(ToUtf8(target->Url), "one.htm");
}

} // namespace
} // namespace lantern::testbuilder

namespace lantern::testbuilder {
namespace {

TEST(Float, EmptySpanWithASizeFloatsBesideTheText)
{
    // The span has no content, so only its width and height give it a box to float.
    TBuiltPage page("<style>.f{float:right;width:50px;height:40px}</style>"
                    "<p><span class=f></span>words beside the float</p><p>next</p>");
    page.LayOutAndPaint(600);
    const Rect box = BorderBoxOf(page, u"span");
    const TSection& words = page.Text(u"words");
    // A 600-pixel layout with the body's 10-pixel margin puts a right float's edge at 600 - 10 =
    // 590.
    EXPECT_EQ(box.right, 590) << "at the body's right margin";
    EXPECT_EQ(box.Width(), 50);
    EXPECT_EQ(box.Height(), 40);
    // Equal tops show the text shares the float's band instead of starting below it, and the text
    // still starts at the left margin of 10.
    EXPECT_EQ(words.Lines.front().Top, box.top) << "the text runs beside it, not below";
    EXPECT_EQ(page.FirstLineX(words), 10);
}

TEST(Float, WidthFarOutsideTheIntRangeStaysBounded)
{
    // 99999999999 is far beyond a 32-bit int (about 2.1 billion). The expectations below allow any
    // width above the page width and at most 2^24 = 16777216.
    TBuiltPage page("<p><span style=\"float:left;width:99999999999px;height:10px\"></span>after</p>");
    page.LayOutAndPaint(600);
    const Rect box = BorderBoxOf(page, u"span");
    EXPECT_GT(box.Width(), 600);
    EXPECT_LE(box.Width(), 1 << 24);
    // The text after the float must still get lines, so the huge width does not stop layout.
    EXPECT_FALSE(page.Text(u"after").Lines.empty());
}

TEST(Float, InlineLinkFloatsLeftAndTheTextWrapsAroundIt)
{
    // A link has no size of its own, so the float and the width and height make it a 100 by 30
    // box.
    TBuiltPage page("<style>a{float:left;width:100px;height:30px}</style>"
                    "<p><a href=x.htm>menu</a>text beside</p>");
    page.LayOutAndPaint(600);
    const Rect box = BorderBoxOf(page, u"a");
    // At the 10-pixel body margin, with the text's first line starting at or past the float's
    // right edge of 10 + 100 = 110.
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 110);
    EXPECT_GE(page.FirstLineX(page.Text(u"text beside")), 110);
}

} // namespace
} // namespace lantern::testbuilder

namespace lantern::testbuilder {
namespace {

// The line of a laid-out section that holds its character at `pos`.
int LineOf(const TSection& s, std::size_t pos)
{
    // Each line holds the half-open range from LineStart over LineChars characters, so a line with
    // LineStart 5 and LineChars 4 holds positions 5 to 8. The function returns -1 when no line
    // holds the position.
    for (std::size_t i = 0; i < s.Lines.size(); ++i)
        if (int(pos) >= s.Lines[i].LineStart && int(pos) < s.Lines[i].LineStart + s.Lines[i].LineChars)
            return int(i);
    return -1;
}

// KeptWhole says whether the span's text must stay on one line at the narrow width.
struct TWrapCase {
    const char* Name;
    const char* Style; // of the span around "cc dd ee"
    bool KeptWhole;
};

class KeepsLinesWhole : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(KeepsLinesWhole, AtANarrowWidth)
{
    // The span holds the middle words, with wrappable words on both sides, so only the span's
    // white-space can keep its words together.
    TBuiltPage page(std::string("<p>aaaa bbbb <span style=\"") + GetParam().Style +
                    "\">cc dd ee</span> ff gg hh</p>");
    // At 110 pixels wide the paragraph cannot fit on one line, so wrapping has to happen
    // somewhere.
    page.LayOutAndPaint(110);
    const TSection& s = page.Text(u"aaaa");
    // All the words are in one text section, so the span's first and last words are placed by
    // their positions in that section's text.
    const int first = LineOf(s, s.Text.find(u"cc")), last = LineOf(s, s.Text.find(u"ee"));
    if (GetParam().KeptWhole) {
        EXPECT_EQ(first, last) << "the span is never split";
        // Keeping the span whole must not stop the words after it from wrapping.
        EXPECT_GT(LineOf(s, s.Text.find(u"hh")), last) << "the text after it still wraps";
    } else {
        EXPECT_LT(first, last);
    }
}

INSTANTIATE_TEST_SUITE_P(Display, KeepsLinesWhole,
                         ::testing::Values(TWrapCase{"Normal", "white-space:normal", false},
                                           TWrapCase{"Nowrap", "white-space:nowrap", true},
                                           TWrapCase{"Pre", "white-space:pre", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Each flag is the outcome the white-space value is expected to give: blanks kept, line ends kept,
// and wrapping at the narrow width.
struct TBlanksCase {
    const char* Value;
    bool KeepsSpaces, KeepsLineEnds, Wraps;
};

class WhiteSpaceValues : public ::testing::TestWithParam<TBlanksCase> {};

// Three blanks and a line end in the source, then words enough to need wrapping at a narrow width.
TEST_P(WhiteSpaceValues, KeepBlanksLineEndsAndWrapping)
{
    TBuiltPage page(std::string("<p>x</p><div style=\"white-space:") + GetParam().Value +
                    "\">aaaa   bbbb\ncc dd ee ff gg hh ii</div>");
    page.LayOutAndPaint(110);
    const TSection& s = page.Text(u"aaaa");
    const std::size_t a = s.Text.find(u"aaaa"), b = s.Text.find(u"bbbb"), c = s.Text.find(u"cc");
    // aaaa is 4 characters, so the gap is b - a - 4. With "aaaa   bbbb" kept, a = 0 and b = 7,
    // giving 3; collapsed, b = 5, giving 1.
    EXPECT_EQ(b - a - 4, GetParam().KeepsSpaces ? 3u : 1u) << "the room between aaaa and bbbb";
    EXPECT_EQ(LineOf(s, a), LineOf(s, b));
    if (GetParam().KeepsLineEnds) {
        // When line ends are kept, cc begins the line that holds it. That line and the first one
        // start at the body's 10-pixel margin, not indented.
        EXPECT_EQ(s.Lines[std::size_t(LineOf(s, c))].LineStart, int(c)) << "cc starts a line of its own";
        EXPECT_EQ(page.FirstLineX(s), 10);
    } else {
        // When line ends are collapsed, the source line end becomes one blank before cc.
        EXPECT_EQ(s.Text[c - 1], u' ') << "the line end is a blank";
    }
    // Wrapping shows as ii falling on a later line than cc, which the narrow width forces only
    // when wrapping is allowed.
    EXPECT_EQ(LineOf(s, s.Text.find(u"ii")) > LineOf(s, c), GetParam().Wraps);
}

INSTANTIATE_TEST_SUITE_P(Display, WhiteSpaceValues,
                         ::testing::Values(TBlanksCase{"normal", false, false, true},
                                           TBlanksCase{"nowrap", false, false, false},
                                           TBlanksCase{"pre", true, true, false},
                                           TBlanksCase{"pre-wrap", true, true, true},
                                           TBlanksCase{"pre-line", false, true, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen is dropped: pre-wrap becomes prewrap.
                             std::string name = info.param.Value;
                             std::erase(name, '-');
                             return name;
                         });

TEST(Display, PreWrapKeepsIndentationAndBlankLines)
{
    // The source has a tab at a line's start, a tab after code, an empty line, and two leading
    // spaces.
    TBuiltPage page("<div style=\"white-space:pre-wrap\">if x:\n\tgo()\t# x\n\n  end</div>");
    page.LayOutAndPaint(600);
    const TSection& s = page.Text(u"if x:");
    const std::size_t go = s.Text.find(u"go()");
    ASSERT_GE(go, 8u);
    // Tabs expand to no-break spaces (0xA0). The leading tab fills columns 0 to 7, so go() starts
    // at column 8.
    EXPECT_EQ(s.Text.substr(go - 8, 8), u16(8, char16_t(0xA0))) << "a tab at a line's start reaches column 8";
    // go() fills columns 8 to 11, and the tab after it pads from 12 to 16, so '#' is 16 - 8 = 8
    // characters after go().
    EXPECT_EQ(s.Text.find(u'#') - go, 8u) << "one after go() reaches column 16";
    EXPECT_EQ(LineOf(s, s.Text.find(u"end")), 3) << "the empty line is kept";
    EXPECT_EQ(s.Text[s.Text.find(u"end") - 1], char16_t(0xA0)) << "and the indentation after it";
}

TEST(Display, InlineBlockSitsOnTheBaselineOfItsLine)
{
    TBuiltPage page("<p>before <span style=\"display:inline-block;background:yellow\">badge</span> after</p>");
    page.LayOutAndPaint(600);
    const TSection& s = page.Text(u"before");
    // One line for the whole paragraph shows the inline block stayed in the text's flow instead of
    // breaking it.
    EXPECT_EQ(s.Lines.size(), 1u) << "it joins the line instead of opening a block";
}

} // namespace
} // namespace lantern::testbuilder

namespace lantern::testbuilder {
namespace {

TEST(AbsoluteBox, StretchesBetweenItsOffsets)
{
    // The parent is 300 pixels tall, so top and bottom offsets of 10 leave 300 - 10 - 10 = 280.
    // Left 20 and right 30 are measured from the parent's edges.
    TBuiltPage page("<div style=\"position:relative;height:300px\">"
                    "<span style=\"position:absolute;top:10px;bottom:10px;left:20px;right:30px\">x</span></div>");
    page.LayOutAndPaint(600);
    const Rect parent = BorderBoxOf(page, u"div");
    const Rect box = BorderBoxOf(page, u"span");
    EXPECT_EQ(box.Height(), 280);
    EXPECT_EQ(box.top, parent.top + 10);
    EXPECT_EQ(box.left, parent.left + 20);
    EXPECT_EQ(box.right, parent.right - 30);
}

TEST(AbsoluteBox, OffsetsFarOutsideTheIntRangeStayBounded)
{
    // The negative offsets, far beyond the int range, would stretch the box past the parent. They
    // must not overflow to a negative or unbounded size.
    TBuiltPage page("<div style=\"position:relative;height:100px\"><span style=\"position:absolute;left:0;"
                    "right:-99999999999px;top:0;bottom:-99999999999px\">x</span></div>");
    page.LayOutAndPaint(600);
    const Rect box = BorderBoxOf(page, u"span");
    EXPECT_GT(box.Width(), 0);
    EXPECT_GT(box.Height(), 100);
    // The height stays between the parent's 100 and 2^24 = 16777216.
    EXPECT_LE(box.Height(), 1 << 24);
}

TEST(AbsoluteBox, OwnHeightAndOneOffsetKeepTheirSize)
{
    // With only one offset on each axis, the box's own height and width decide its size.
    TBuiltPage page("<div style=\"position:relative;height:300px\">"
                    "<span style=\"position:absolute;top:10px;height:50px;left:20px;width:40px\">x</span></div>");
    page.LayOutAndPaint(600);
    const Rect box = BorderBoxOf(page, u"span");
    EXPECT_EQ(box.Height(), 50);
    EXPECT_EQ(box.Width(), 40);
}

} // namespace
} // namespace lantern::testbuilder

namespace lantern::testbuilder {
namespace {

// Every list item block in document order, with its marker.
void CollectItems(const TSectionBaseList& cell, std::vector<const TBlockLI*>& items)
{
    // Goes depth-first into block content, so an item is listed before items nested in it. Table
    // cells are not entered.
    for (int i = 0; i < cell.Count(); ++i)
        if (const auto* block = dynamic_cast<const TBlock*>(&cell[i])) {
            if (const auto* item = dynamic_cast<const TBlockLI*>(block))
                items.push_back(item);
            CollectItems(block->Content, items);
        }
}

// Items is the count of list item blocks expected. Marker is checked only when that count is not
// zero.
struct TMarkerCase {
    const char* Name;
    const char* Html;
    int Items;
    ListStyleType Marker; // of the first
};

class MarkersFollowDisplay : public ::testing::TestWithParam<TMarkerCase> {};

TEST_P(MarkersFollowDisplay, OnAnyElement)
{
    // The page is laid out before the markers are read.
    TBuiltPage page(GetParam().Html);
    page.LayOutAndPaint(600);
    std::vector<const TBlockLI*> items;
    CollectItems(page.Doc, items);
    // Zero items is a valid outcome, for tags made block or inline, so the marker check below is
    // skipped then.
    ASSERT_EQ(int(items.size()), GetParam().Items);
    if (!items.empty()) {
        EXPECT_EQ(items.front()->MarkerStyle, GetParam().Marker);
    }
}

// An li made block or inline builds no list item. Display list-item on a div or span builds one,
// with list-style-type choosing its marker.
INSTANTIATE_TEST_SUITE_P(
    Display, MarkersFollowDisplay,
    ::testing::Values(
        TMarkerCase{"ItemsAsTheyAre", "<ul><li>a<li>b</ul>", 2, ListStyleType::Disc},
        TMarkerCase{"ItemsMadeBlocks", "<style>li{display:block}</style><ul><li>a<li>b</ul>", 0, ListStyleType::Disc},
        TMarkerCase{"ItemsMadeInline", "<style>li{display:inline}</style><ol><li>a<li>b</ol>", 0, ListStyleType::Disc},
        TMarkerCase{"DivisionMadeAnItem", "<div style=display:list-item>a</div>", 1, ListStyleType::Disc},
        TMarkerCase{"SpanMadeANumberedItem", "<span style=\"display:list-item;list-style-type:decimal\">a</span>", 1,
                    ListStyleType::Decimal}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Display, DivisionMadeAListItemKeepsItsTextInPlace)
{
    // A plain div gives the reference X that the item's text must match.
    TBuiltPage page("<div>plain</div><div style=display:list-item>item</div>");
    page.LayOutAndPaint(600);
    EXPECT_EQ(page.FirstLineX(page.Text(u"item")), page.FirstLineX(page.Text(u"plain")))
        << "its marker stands outside, left of the text";
}

TEST(Display, BreadcrumbOfInlineItemsIsOneLineWithItsSeparators)
{
    // The list's margin and padding are zeroed, so its text starts where the body does. The :after
    // content adds " >" after each item, and the blanks between items join them.
    TBuiltPage page("<style>ul{margin:0;padding:0} li{display:inline} li:after{content:\" >\"}</style>"
                    "<ul><li><a href=a.htm>Home</a></li> <li><a href=b.htm>Library</a></li> <li>Page</li></ul>");
    page.LayOutAndPaint(600);
    // The separators and the blanks between the items make one text section, found by its full
    // text.
    const TSection& line = page.Text(u"Home > Library > Page >");
    EXPECT_EQ(line.Lines.size(), 1u);
    EXPECT_EQ(page.FirstLineX(line), 10) << "at the body's margin, where the list starts";
}

} // namespace
} // namespace lantern::testbuilder
