// Inline-blocks: an element made display:inline-block is one box in its line, laid out as a block at its own
// width, standing on its last line's baseline and never split; what it holds is found, copied and clicked where
// it stands.
#include "tests/builder/BuilderFixture.h"

#include "layout/InlineBlock.h"

#include <gtest/gtest.h>

namespace lantern::testbuilder {
namespace {

// The first inline-block of the laid-out page, searched through text sections, blocks and inline-blocks.
TInlineBlockObj* FindBox(const TSectionBaseList& cell)
{
    // Walks the sections in order and depth first. A text section's objects are asked for an
    // inline-block, and a block is searched through its Content recursively. Any other kind of
    // section is passed over, and the first box met is returned.
    for (int i = 0; i < cell.Count(); ++i) {
        const TSectionBase& s = cell[i];
        if (const auto* text = dynamic_cast<const TSection*>(&s)) {
            for (const auto& object : text->Objects.Objects)
                if (TInlineBlockObj* box = object->AsInlineBlock())
                    return box;
        } else if (const auto* block = dynamic_cast<const TBlock*>(&s)) {
            if (TInlineBlockObj* box = FindBox(block->Content))
                return box;
        }
    }
    // An empty list or a page with no inline-block ends here; Place turns this null into an
    // exception.
    return nullptr;
}

// What a test needs to know about one box: the outer line it stands in, the box itself and the
// text section inside it.
struct TPlaced {
    const TSection* Line;   // the section the box stands in
    TInlineBlockObj* Box;
    const TSection* Inside; // the box's text section holding `inner`
};

// Line is found by its own text, but Box is the first inline-block of the whole page. A test with
// two boxes therefore gets the earlier one, whichever line `outer` names.
TPlaced Place(const TBuiltPage& page, u16v outer, u16v inner)
{
    TPlaced placed{&page.Text(outer), FindBox(page.Doc), nullptr};
    // Throwing here makes a missing box fail the test instead of dereferencing null further on.
    if (!placed.Box)
        throw std::runtime_error("no inline-block");
    placed.Inside = FindText(placed.Box->Content, inner);
    if (!placed.Inside)
        throw std::runtime_error("no text inside the inline-block holds " + ToUtf8(inner));
    return placed;
}

// Returns the index of the line whose range [LineStart, LineStart + LineChars) holds pos, or -1
// when none does. With lines starting at 0 (10 chars) and 10 (5 chars), pos 12 gives 1 and pos 15
// gives -1.
int LineOf(const TSection& s, int pos)
{
    for (std::size_t i = 0; i < s.Lines.size(); ++i)
        if (pos >= s.Lines[i].LineStart && pos < s.Lines[i].LineStart + s.Lines[i].LineChars)
            return int(i);
    return -1;
}

// The middle of the first line inside the box, a little after its start (canvas X, document Y).
Point TextMiddle(const TPlaced& placed)
{
    // front() needs the inner text to have lines, so the page must be laid out first.
    const LineRec& line = placed.Inside->Lines.front();
    // The inner line's Top is added to the box's DrawY to bring it into document coordinates. With
    // DrawY 100, Top 0, GapAbove 2 and LineHeight 16, y is 110. The 3 px keeps the point inside
    // the first glyph.
    return {line.PaintedX + 3, placed.Box->DrawY + line.Top + line.GapAbove + line.LineHeight / 2};
}

// The link under a point of the painted page; empty when there is none.
std::string LinkAt(TBuiltPage& page, int x, int y)
{
    // HitLink fills target, control and title as out parameters; only target is read afterwards.
    platform::Canvas canvas;
    std::unique_ptr<TUrlTarget> target;
    TFormControlObj* control = nullptr;
    u16 title;
    // target is dereferenced only when the returned flags carry hkLink.
    return page.Doc.HitLink(canvas, x, y, target, control, title) & hkLink ? ToUtf8(target->Url) : std::string();
}

// A line inside a box is passed the box's DrawY as shift, and a line of a top-level section is
// passed 0. With shift 40, Top 2 and a baseline of 12, the result is 54.
int DocBaseline(const LineRec& line, int shift = 0)
{
    return shift + line.Top + line.Baseline();
}

class InlineBlockTree : public ::testing::TestWithParam<TTreeCase> {};

// Each element made inline-block leaves one mark in its parent's line, whatever its tag.
TEST_P(InlineBlockTree, LeavesOneMarkInTheLine)
{
    // The rule is prepended so that class=i makes every case's element an inline-block, whatever
    // its tag.
    TBuiltPage page(std::string("<style>.i{display:inline-block}</style>") + GetParam().Html);
    EXPECT_EQ(page.BodyTree(), GetParam().Tree);
}

// Each expected tree shows every box as one "@" in its parent's text. TreeCaseName turns each
// case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    InlineBlock, InlineBlockTree,
    ::testing::Values(TTreeCase{"Span", "a <span class=i>b <b>c</b></span> d", "text \"a @ d \"\n"},
                      TTreeCase{"Link", "a <a class=i href=x.htm>b</a> d", "text \"a @ d \"\n"},
                      TTreeCase{"Division", "a <div class=i>b<div>c</div></div> d", "text \"a @ d \"\n"},
                      TTreeCase{"Paragraph", "a <p class=i>b</p> d", "text \"a @ d \"\n"},
                      TTreeCase{"Heading", "a <h2 class=i>b</h2> d", "text \"a @ d \"\n"},
                      TTreeCase{"ListItems", "<ul><li class=i>Home</li> <li class=i>Docs</ul>after",
                                "ul\n  text \"@ @ \"\ntext \"after \"\n"},
                      TTreeCase{"Empty", "a<span class=i style=width:9px;height:9px></span>b", "text \"a@b \"\n"},
                      // A comment that never ends stops the readers inside the box: the line it stands in is
                      // kept, and with it the box.
                      TTreeCase{"ReadersFailInside", "a <span class=i>b <!-- never closed", "text \"a @ \"\n"},
                      TTreeCase{"InlineTable",
                                "a <span style=display:inline-table><b style=display:table-cell>b</b></span> d",
                                "text \"a @ d \"\n"}),
    TreeCaseName);

TEST(InlineBlock, ListItemsStandSideBySideOnOneLine)
{
    // Three items, each 80 px wide with a 1 px border, separated by spaces.
    TBuiltPage page("<style>li{display:inline-block;width:80px;border:1px solid}</style>"
                    "<ul><li>Home</li> <li>Docs</li> <li>API</li></ul>");
    page.LayOutAndPaint(600);
    const TSection& line = page.Text(u"\x04 \x04 \x04");
    ASSERT_EQ(line.Objects.Count(), 3);
    EXPECT_EQ(line.Lines.size(), 1u);
    // Checks each neighbouring pair, so i is 0 and then 1.
    for (int i = 0; i + 1 < 3; ++i) {
        const TFloatingObj& a = line.Objects[i];
        const TFloatingObj& b = line.Objects[i + 1];
        // 82 is the 80 px width plus a 1 px border on each side.
        EXPECT_EQ(a.Width, 82);
        EXPECT_EQ(a.DrawY, b.DrawY);
        // Strictly greater, because the space between two items must take up room of its own.
        EXPECT_GT(b.DrawX, a.DrawX + a.Width) << "a space between them";
    }
}

TEST(InlineBlock, InlineTableHoldsItsCellsSideBySideInTheLine)
{
    // Two 60 px cells with 1 px borders, inside an inline-table that stands between words.
    TBuiltPage page("<style>.c{display:table-cell;width:60px;border:1px solid}</style><p>before "
                    "<span style=\"display:inline-table\"><b class=c>one</b><b class=c>two</b></span> after</p>");
    page.LayOutAndPaint(600);
    const TPlaced one = Place(page, u"before", u"one");
    const TSection* two = FindText(one.Box->Content, u"two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one.Line->Lines.size(), 1u) << "the table and the words around it share one line";
    EXPECT_EQ(one.Inside->Lines.front().Top, two->Lines.front().Top) << "its cells side by side";
    // The second cell's text starts at least one cell width to the right of the first's.
    EXPECT_GE(two->Lines.front().PaintedX, one.Inside->Lines.front().PaintedX + 60);
    // 124 is two cells of 62 px each. The upper bound of 200 lies well below the 600 px line,
    // which shows the table shrinks to its cells.
    EXPECT_GE(one.Box->Width, 124);
    EXPECT_LT(one.Box->Width, 200) << "as wide as its cells, not the line";
}

TEST(InlineBlock, WithAWidthSitsOnTheBaselineAndTheTextGoesOnAfterItsMarginBox)
{
    // Width 100, margins of 7 on the left and right, and a 1 px border.
    TBuiltPage page("<p>before <span style=\"display:inline-block;width:100px;margin:0 7px;border:1px solid;"
                    "background:yellow\">box</span> after</p>");
    page.LayOutAndPaint(600);
    const TPlaced p = Place(page, u"before", u"box");
    // 116 = 100 + 2 × 1 + 2 × 7, so Width covers the margin box.
    EXPECT_EQ(p.Box->Width, 116) << "width, borders and margins";
    ASSERT_EQ(p.Line->Lines.size(), 1u) << "the box and the words around it share one line";
    // The inner baseline shifted by DrawY must equal the outer line's baseline at shift 0.
    EXPECT_EQ(DocBaseline(p.Inside->Lines.front(), p.Box->DrawY), DocBaseline(p.Line->Lines.front()))
        << "its text stands on the line's baseline";
    platform::Canvas canvas;
    int x = 0, y = 0;
    // The search gives the position of the space after the box, and CaretToPoint turns it into a
    // canvas x.
    ASSERT_TRUE(page.Doc.CaretToPoint(&canvas, page.Doc.SearchForward(0, u" after", false), x, y));
    EXPECT_EQ(x, p.Box->DrawX + 116) << "the space after it starts at its right margin edge";
    // 8 is the 7 px left margin plus the 1 px border, which shows DrawX is the box's left margin
    // edge.
    EXPECT_EQ(p.Inside->Lines.front().PaintedX, p.Box->DrawX + 8) << "its text inside its margin and border";
}

TEST(InlineBlock, TooWideForWhatIsLeftOfTheLineWrapsWhole)
{
    TBuiltPage page("<p>aaaa bbbb <span style=\"display:inline-block;width:200px\">cc dd ee</span> ff</p>");
    // At 250 px the 200 px box does not fit after "aaaa bbbb ", so it must move down as a whole.
    page.LayOutAndPaint(250);
    const TPlaced p = Place(page, u"aaaa", u"cc dd ee");
    EXPECT_EQ(LineOf(*p.Line, p.Box->Pos), 1) << "below the words before it";
    EXPECT_EQ(p.Inside->Lines.size(), 1u) << "its own text is not split";
    EXPECT_EQ(p.Box->DrawX, 10) << "at the start of its line";
}

TEST(InlineBlock, ShrinksToItsLongestLineWithinTheRoom)
{
    // The br forces at least two lines inside, and the second one is the longer.
    const char* html = "<p>x <span style=\"display:inline-block;border:2px solid\">short<br>a somewhat longer "
                       "line of words</span></p>";
    TBuiltPage wide(html);
    wide.LayOutAndPaint(600);
    const TPlaced p = Place(wide, u"x", u"longer");
    // 4 is the 2 px border on each side, added to the widest inner line.
    EXPECT_EQ(p.Box->Width, p.Inside->WidestLine + 4) << "as wide as its longest line and its borders";
    EXPECT_LT(p.Box->Width, 400);

    TBuiltPage narrow(html);
    // At 120 px the longer line cannot fit, so the box is capped by the room and its text wraps.
    narrow.LayOutAndPaint(120);
    const TPlaced q = Place(narrow, u"x", u"longer");
    EXPECT_LE(q.Box->Width, 100) << "no wider than the room";
    EXPECT_GT(q.Inside->Lines.size(), 2u) << "its words wrap inside it instead";
}

TEST(InlineBlock, DivisionBetweenTwoWordsJoinsTheirLine)
{
    // A div between two words, made inline-block with 4 px padding; the tree already shows a
    // single line.
    TBuiltPage page("<style>div.b{display:inline-block;padding:4px}</style>one <div class=b>two</div> three");
    EXPECT_EQ(page.BodyTree(), "text \"one @ three \"\n");
    page.LayOutAndPaint(600);
    const TPlaced p = Place(page, u"one", u"two");
    ASSERT_EQ(p.Line->Lines.size(), 1u);
    platform::Canvas canvas;
    int oneX = 0, threeX = 0, y = 0;
    // FirstChar of the outer line is the position of "one".
    ASSERT_TRUE(page.Doc.CaretToPoint(&canvas, p.Line->FirstChar, oneX, y));
    const int three = page.Doc.SearchForward(0, u"three", false);
    ASSERT_TRUE(page.Doc.CaretToPoint(&canvas, three, threeX, y));
    EXPECT_LT(oneX, p.Box->DrawX);
    EXPECT_GE(threeX, p.Box->DrawX + p.Box->Width);
    // 4 is the left padding; the box has no border or margin.
    EXPECT_EQ(p.Inside->Lines.front().PaintedX, p.Box->DrawX + 4) << "inside its padding";
}

TEST(InlineBlock, HeightTallerThanTheTextGrowsTheLine)
{
    // Height 60 plus a 1 px border above and below gives 62.
    TBuiltPage page("<p>a <span style=\"display:inline-block;height:60px;border:1px solid\">b</span> c</p>"
                    "<p>next</p>");
    page.LayOutAndPaint(600);
    const TPlaced p = Place(page, u"a", u"b");
    EXPECT_EQ(p.Box->Height, 62);
    const LineRec& line = p.Line->Lines.front();
    // The outer line's full height must take in the whole 62 px box.
    EXPECT_GE(line.FullHeight(), 62);
    EXPECT_EQ(DocBaseline(p.Inside->Lines.front(), p.Box->DrawY), DocBaseline(line)) << "on its first line's baseline";
    // BoxTop of the following paragraph must not lie above the box's bottom edge.
    EXPECT_GE(page.Text(u"next").BoxTop, p.Box->DrawY + p.Box->Height) << "the next paragraph starts below it";
}

TEST(InlineBlock, EmptyWithASizeIsABoxOfThatSizeOnTheBaseline)
{
    TBuiltPage page("<p>a<span style=\"display:inline-block;width:30px;height:20px;background:red\"></span>b</p>");
    page.LayOutAndPaint(600);
    const TSection& s = page.Text(u"a");
    TInlineBlockObj* box = FindBox(page.Doc);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Width, 30);
    EXPECT_EQ(box->Height, 20);
    // With no text inside, the box's bottom edge is what stands on the line's baseline.
    EXPECT_EQ(box->DrawY + box->Height, DocBaseline(s.Lines.front())) << "its bottom edge on the baseline";
}

TEST(InlineBlock, ItsTextIsFoundAndCopiedInDocumentOrderAndItsLinkTakesTheClick)
{
    // A link and " text" inside the box, followed by a hidden b whose "secret" must stay out of
    // search and copy.
    TBuiltPage page("<p>before <span style=\"display:inline-block;border:1px solid\">"
                    "<a href=\"in.htm\">inside</a> text<b style=\"display:none\">secret</b></span> after more</p>"
                    "<p>last</p>");
    page.LayOutAndPaint(600);
    const TPlaced p = Place(page, u"before", u"inside");
    ThtDocument& doc = page.Doc;

    // Find goes through the box where it stands, forward and backward.
    const int inside = doc.SearchForward(0, u"inside", false);
    // Positions are document-wide, and the characters of the box's content are numbered in place
    // within the outer paragraph.
    ASSERT_TRUE(p.Box->Holds(inside));
    const int after = doc.SearchForward(inside + 6, u"after", false);
    EXPECT_GT(after, inside + 6) << "the words after the box come next";
    // "inside" has 6 characters and a space follows it, so "text" starts at inside + 7.
    EXPECT_EQ(doc.SearchForward(inside + 6, u"text", false), inside + 7);
    EXPECT_EQ(doc.SearchBackward(after, u"text", false), inside + 7);
    EXPECT_EQ(doc.SearchBackward(inside, u"before", false), p.Line->FirstChar);
    // -1 means not found: text under display:none has no characters in the document.
    EXPECT_EQ(doc.SearchForward(0, u"secret", false), -1);
    char16_t ch = 0;
    const TSectionBase* section = nullptr;
    // CharAt fills both the character and the section that holds the position.
    ASSERT_TRUE(doc.CharAt(inside, ch, section));
    EXPECT_EQ(ch, u'i');
    EXPECT_EQ(section, p.Inside);

    // Copying the page, or a part starting inside the box, keeps the order on screen.
    doc.SelStart = 0;
    // Selects every character, from 0 to FirstChar + CharCount.
    doc.SelEnd = doc.FirstChar + doc.CharCount;
    EXPECT_EQ(ToUtf8(doc.SelectionText()), "before inside text after more\r\n\r\nlast")
        << "a paragraph ends with an empty line";
    // From the start of "text" to the end of "after", which is 5 characters long.
    doc.SelStart = inside + 7;
    doc.SelEnd = after + 5;
    EXPECT_EQ(ToUtf8(doc.SelectionText()), "text after");
    // The raw text from DocumentText holds the box's content in place but keeps something between
    // "before " and "inside" that SelectionText leaves out.
    EXPECT_NE(ToUtf8(doc.DocumentText().Text).find("before \x04inside text after more"), std::string::npos);

    // The link inside answers the pointer where the box was painted, and the caret goes there.
    const Point text = TextMiddle(p);
    EXPECT_EQ(LinkAt(page, text.x, text.y), "in.htm");
    platform::Canvas canvas;
    int caretX = 0, caretY = 0, caretHeight = 0;
    bool insideText = false;
    const LineRec& line = p.Inside->Lines.front();
    // A point 1 px into the first inner line maps back to the position of "inside".
    EXPECT_EQ(doc.PointToCaret(canvas, line.PaintedX + 1, text.y, caretX, caretY, caretHeight, insideText), inside);
    // caretY uses the same document offset as TextMiddle: DrawY + Top + GapAbove.
    EXPECT_EQ(caretY, p.Box->DrawY + line.Top + line.GapAbove);
}

struct TLinkCase {
    const char* Name;
    // Both cases also hold "see" before the box, which Place uses to find the outer line.
    const char* Html; // "Go" in a box with 10 px of padding, which links to go.htm
};

class InlineBlockLink : public ::testing::TestWithParam<TLinkCase> {};

TEST_P(InlineBlockLink, AllOfTheBoxTakesTheClick)
{
    TBuiltPage page(GetParam().Html);
    page.LayOutAndPaint(600);
    const TPlaced p = Place(page, u"see", u"Go");
    EXPECT_EQ(p.Line->Lines.size(), 1u);
    const Point text = TextMiddle(p);
    EXPECT_EQ(LinkAt(page, text.x, text.y), "go.htm");
    // 3 px in from the box's top-left corner lies inside the 10 px padding, away from the text.
    EXPECT_EQ(LinkAt(page, p.Box->DrawX + 3, p.Box->DrawY + 3), "go.htm") << "its padding";
    // 20 px below the box's bottom edge must hit no link at all.
    EXPECT_EQ(LinkAt(page, text.x, p.Box->DrawY + p.Box->Height + 20), "") << "below it";
}

// Two cases: the link made inline-block, or an inline-block inside a link; each test is named
// after its case.
INSTANTIATE_TEST_SUITE_P(
    InlineBlock, InlineBlockLink,
    ::testing::Values(TLinkCase{"LinkMadeInlineBlock",
                                "<p>see <a href=go.htm style=\"display:inline-block;padding:10px\">Go</a> now</p>"},
                      TLinkCase{"InsideALink",
                                "<p><a href=go.htm>see <span style=\"display:inline-block;padding:10px\">Go</span></a>"
                                " now</p>"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace lantern::testbuilder
