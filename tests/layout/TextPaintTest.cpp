// Painting text and asking about what was painted, with the uniform 8-pixel font: the selection in pixels, points
// to characters and back, links under the pointer, the selection as text, and painting only what is near the
// screen.
#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace lantern::testlayout {
namespace {

// Each test builds a TestPage, adds text sections, lays them out at a given width, and then does
// one of two things. Some set selection, mark or caret state on the document and check pixels of
// the painted bitmap. Others paint and then ask a section or the document for carets, points,
// links or selected text, always passing page.Canvas. White is the page background and black the
// text colour in every pixel expectation. Character n on a single line starts at n * Advance.
constexpr Color White = 0xFFFFFF, Black = 0x000000, Green = 0x00FF00;

// Scans the half-open rectangle [left, right) x [top, bottom) and stops at the first pixel equal
// to c, so an empty range gives false. It is used where only the presence of a colour matters, not
// the exact shape of a glyph.
bool AnyPixel(const platform::Bitmap& p, int left, int right, int top, int bottom, Color c)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (p.Pixel(x, y) == c)
                return true;
    return false;
}

TEST(TextPainting, ASelectionCoversExactlyTheSelectedCharacters)
{
    TestPage page;
    page.AddText(page.Doc, u"aaaa bbbb cccc");
    page.Layout(400);
    // The selection end is exclusive, so 2..7 covers characters 2 to 6 ("aa", the space and "bb"),
    // and the edge pixels at 2 * Advance - 1 and 7 * Advance lie just outside it.
    page.Doc.SelStart = 2;
    page.Doc.SelEnd = 7;
    const auto p = page.Paint(200, 20);
    // The selected cells are filled with the text colour, from the top of the cell to the bottom.
    for (int y : {0, 15}) {
        EXPECT_EQ(p.Pixel(2 * Advance - 1, y), White);
        EXPECT_EQ(p.Pixel(2 * Advance, y), Black);
        EXPECT_EQ(p.Pixel(7 * Advance - 1, y), Black);
        EXPECT_EQ(p.Pixel(7 * Advance, y), White);
    }
    // The glyphs inside show in the inverse colour.
    EXPECT_TRUE(AnyPixel(p, 2 * Advance, 4 * Advance, 2, 14, White));
}

TEST(TextPainting, SelectedTextOnItsOwnBackgroundTakesThatColour)
{
    TestPage page;
    auto props = page.Element(u"span", {{u"background-color", u"#00ff00"}});
    // The green is also written into the element's cached font record, next to the style that
    // names it.
    props->CachedFont->BackColor = Green;
    page.AddText(page.Doc, u"aaaa", props.get());
    page.Layout(400);
    page.Doc.SelStart = 0;
    page.Doc.SelEnd = 2;
    const auto p = page.Paint(100, 20);
    EXPECT_EQ(p.Pixel(0, 0), Black);                                     // selected: on the text colour
    EXPECT_TRUE(AnyPixel(p, 0, 2 * Advance, 2, 14, Green));              // in the background's colour
    // Character 3 is outside the selection 0..2, so its cell shows the span background rather than
    // the text colour.
    EXPECT_EQ(p.Pixel(3 * Advance, 0), Green);                           // unselected: on its background
    EXPECT_EQ(p.Pixel(4 * Advance, 0), White);                           // the final space is not drawn
}

TEST(TextPainting, HiddenTextKeepsItsRoomAndDrawsNothing)
{
    TestPage page;
    auto shown = page.Element(u"span");
    auto hidden = page.Element(u"span", {{u"visibility", u"hidden"}, {u"background-color", u"#00ff00"}});
    hidden->CachedFont->BackColor = Green;
    // The section is built by hand so the font can be switched between feeds, which puts "bbbb "
    // (characters 5 to 9) in the hidden run.
    auto section = std::make_unique<TSection>(page.Doc, true, nullptr, *shown, nullptr);
    page.Feed(*section, u"aaaa ");
    section->SwitchFont(*hidden);
    page.Feed(*section, u"bbbb ");
    section->SwitchFont(*shown);
    page.Feed(*section, u"cccc");
    page.AddTo(page.Doc, std::move(section));
    page.Layout(400);
    page.Doc.SelStart = 0;
    // Characters 0..14 are all of "aaaa bbbb cccc", so every cell would be selected if it were
    // drawn.
    page.Doc.SelEnd = 14;
    const auto p = page.Paint(200, 20);
    // Selected, so the shown words are cells of the text colour; the hidden word leaves its cells white, its
    // background and the selection included, and the word after it stays where it was.
    EXPECT_EQ(p.Pixel(0, 0), Black);
    EXPECT_FALSE(AnyPixel(p, 5 * Advance, 10 * Advance, 0, 16, Black));
    EXPECT_FALSE(AnyPixel(p, 5 * Advance, 10 * Advance, 0, 16, Green));
    EXPECT_EQ(p.Pixel(10 * Advance, 0), Black);
    EXPECT_EQ(p.Pixel(14 * Advance - 1, 0), Black);
}

TEST(TextPainting, MarksCoverTheirCharactersAndTheSelectionDrawnOverThemWins)
{
    TestPage page;
    page.AddText(page.Doc, u"aaaa bbbb cccc dddd");
    page.Layout(400);
    // The first mark covers "bbbb" (5..9) and the second covers "dddd" (15..19). CurrentMark picks
    // the second by its index, so only that mark takes CurrentMarkColor.
    page.Doc.Marks = {{5, 9}, {15, 19}};
    page.Doc.CurrentMark = 1;
    page.Doc.SelStart = 7;
    // The selection 7..12 overlaps the first mark at characters 7 and 8 and continues over the
    // space and "cc", so character 12 is left unselected and white.
    page.Doc.SelEnd = 12;
    const auto p = page.Paint(200, 20);
    // Below the baseline, where no glyph of these letters reaches.
    for (int y : {13, 15}) {
        EXPECT_EQ(p.Pixel(5 * Advance - 1, y), White);
        EXPECT_EQ(p.Pixel(5 * Advance, y), MarkColor);
        EXPECT_EQ(p.Pixel(7 * Advance - 1, y), MarkColor);
        EXPECT_EQ(p.Pixel(7 * Advance, y), Black) << "selected";
        EXPECT_EQ(p.Pixel(12 * Advance, y), White);
        EXPECT_EQ(p.Pixel(15 * Advance - 1, y), White);
        EXPECT_EQ(p.Pixel(15 * Advance, y), CurrentMarkColor);
        EXPECT_EQ(p.Pixel(19 * Advance - 1, y), CurrentMarkColor);
        EXPECT_EQ(p.Pixel(19 * Advance, y), White);
    }
    // Marked glyphs are black on the mark.
    EXPECT_TRUE(AnyPixel(p, 5 * Advance, 7 * Advance, 2, 14, Black));
}

TEST(TextPainting, TheDummyCaretStandsBeforeItsCharacter)
{
    TestPage page;
    page.AddText(page.Doc, u".... ....");
    page.Layout(400);
    page.Doc.ShowDummyCaret = true;
    // Position 5 is the first dot of the second word. The caret is one pixel wide at that
    // character's left edge, so the next pixel to its right stays white.
    page.Doc.CaretPos = 5;
    const auto p = page.Paint(100, 20);
    EXPECT_EQ(p.Pixel(5 * Advance, 1), Black);
    EXPECT_EQ(p.Pixel(5 * Advance + 1, 1), White);
}

TEST(TextPainting, OnlyTheLinesNearTheScreenArePainted)
{
    TestPage page;
    std::vector<TSection*> sections;
    for (int i = 0; i < 200; ++i)
        sections.push_back(&page.AddText(page.Doc, u"aaa bbb"));
    page.Layout(800); // one line of 16 pixels each
    page.Paint(800, 160, 100 * LineH, 3);
    // A line records the x it was last painted at, so PaintedX equal to the 3 passed to Paint
    // marks the lines this call painted.
    auto painted = [&](int i) { return sections[std::size_t(i)]->Lines[0].PaintedX == 3; };
    EXPECT_FALSE(painted(50));
    EXPECT_FALSE(painted(96)); // more than 50 pixels above
    EXPECT_TRUE(painted(98));
    EXPECT_TRUE(painted(105));
    EXPECT_TRUE(painted(112));
    EXPECT_FALSE(painted(116));
    EXPECT_FALSE(painted(199));
}

// ---------------------------------------------------------------------------------------------------------------
// Points and characters

struct RoundTripCase {
    // Becomes the suffix of the instantiated test's name.
    const char* Name;
    // Index into the Aligns table inside the test.
    int Align; // text-align: 0 left, 1 justify, 2 center
    // When set, the second half of the text uses a wider font, so character widths change partway
    // through a line.
    bool TwoRuns;
};

class CaretRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// For every character, CaretToPoint gives its point. PointToCaret, probing one pixel below that
// point, must return the same position and the same x. This holds across wrapped lines, justified
// gaps, centring offsets and a font change.
TEST_P(CaretRoundTrip, EveryCharacterIsFoundWhereItIsDrawn)
{
    const RoundTripCase& c = GetParam();
    TestPage page;
    static constexpr const char16_t* Aligns[] = {u"left", u"justify", u"center"};
    auto props = page.Element(u"p", {{u"text-align", Aligns[c.Align]}});
    auto section = std::make_unique<TSection>(page.Doc, true, nullptr, *props, nullptr);
    TSection& s = *section;
    page.Feed(s, u"one two three ");
    auto wide = page.Element(u"b", {{u"text-align", Aligns[c.Align]}});
    if (c.TwoRuns) {
        *wide->CachedFont = UniformFont(12, 14, 4);
        s.SwitchFont(*wide);
    }
    page.Feed(s, u"four five six seven");
    page.AddTo(page.Doc, std::move(section));
    page.Layout(100);
    // A width of 100 must wrap the text onto more than two lines, so lines other than the last are
    // checked too (for justify, those are the stretched ones).
    ASSERT_GT(s.Lines.size(), 2u) << DumpLayout(page.Doc);
    page.Paint(200, 200, 0, 7);
    for (int pos = 0; pos < s.CharCount; ++pos) {
        int x = 0, y = 0;
        ASSERT_TRUE(s.CaretToPoint(&page.Canvas, pos, x, y)) << pos;
        int caretX = 0, caretY = 0, height = 0;
        bool inside = false;
        EXPECT_EQ(s.PointToCaret(page.Canvas, x, y + 1, caretX, caretY, height, inside), pos)
            << "position " << pos << " at " << x << "," << y;
        EXPECT_EQ(caretX, x) << pos;
    }
}

// The naming lambda turns each case into a test name such as
// Text/CaretRoundTrip.EveryCharacterIsFoundWhereItIsDrawn/Justified.
INSTANTIATE_TEST_SUITE_P(Text, CaretRoundTrip,
                         ::testing::Values(RoundTripCase{"Left", 0, false}, RoundTripCase{"Justified", 1, false},
                                           RoundTripCase{"Centred", 2, false}, RoundTripCase{"TwoFonts", 0, true},
                                           RoundTripCase{"JustifiedTwoFonts", 1, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TextQueries, PointsBesideALineAndWithinACharacter)
{
    TestPage page;
    // The 20-pixel left margin puts the start of the line at x = 20.
    TBlock& box = page.AddBlock(u"div", {{u"margin-left", u"20px"}});
    TSection& s = page.AddText(box.Content, u"abcd efgh");
    page.Layout(400);
    page.Paint(400, 40);
    int x = 0, y = 0, height = 0;
    bool inside = true;
    // Five pixels left of the line is still on it, before its first character; eleven is not.
    EXPECT_EQ(s.PointToCaret(page.Canvas, 15, 4, x, y, height, inside), 0);
    EXPECT_FALSE(inside);
    EXPECT_EQ(s.PointToCaret(page.Canvas, 9, 4, x, y, height, inside), -1);
    // The right half of a character puts the caret after it.
    EXPECT_EQ(s.PointToCaret(page.Canvas, 20 + 2 * Advance + 3, 4, x, y, height, inside), 2);
    EXPECT_EQ(s.PointToCaret(page.Canvas, 20 + 2 * Advance + 5, 4, x, y, height, inside), 3);
    EXPECT_EQ(x, 20 + 3 * Advance);
    EXPECT_TRUE(inside);
    EXPECT_EQ(height, LineH);
    // Below the text: no line.
    EXPECT_EQ(s.PointToCaret(page.Canvas, 30, LineH + 1, x, y, height, inside), -1);
}

TEST(TextQueries, ALinkAndItsTitleUnderThePointer)
{
    TestPage page;
    TUrlTarget link;
    link.SetLink(u"next.htm", u"", 0, nullptr);
    auto props = page.Element(u"a");
    props->PropTitle = u"Next page";
    auto s = std::make_unique<TSection>(page.Doc, true, nullptr, *page.Props, nullptr);
    TSection& text = *s;
    page.Feed(text, u"see ");
    // Starts a second run (Fonts[1]) carrying the link and the title element, and the next
    // SwitchFont ends it. That leaves "this" at characters 4 to 7 as the only linked text.
    text.SwitchFontForLink(true, *props, link);
    page.Feed(text, u"this");
    text.SwitchFont(*page.Props);
    page.Feed(text, u" now");
    page.AddTo(page.Doc, std::move(s));
    page.Layout(400);
    page.Paint(400, 40);
    std::unique_ptr<TUrlTarget> target;
    TFormControlObj* control = nullptr;
    u16 title;
    // 5 * Advance + 2 falls inside "this", so both the link and its title are reported and the
    // hovered run is recorded.
    EXPECT_EQ(page.Doc.HitLink(page.Canvas, 5 * Advance + 2, 8, target, control, title), hkLink | hkTitle);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Url, u"next.htm");
    EXPECT_EQ(title, u"Next page");
    EXPECT_EQ(page.Doc.HoveredRun, &text.Fonts[1]);
    // x = 1 is over "see", where there is no link. The call clears the target and the hovered run
    // instead of keeping the earlier hit.
    EXPECT_EQ(page.Doc.HitLink(page.Canvas, 1, 8, target, control, title), 0u);
    EXPECT_FALSE(target);
    EXPECT_EQ(page.Doc.HoveredRun, nullptr);
}

TEST(TextPainting, AHoveredLinkPaintsInItsHoverColour)
{
    TestPage page;
    page.Doc.LinksReactToHover = true;
    TUrlTarget link;
    link.SetLink(u"next.htm", u"", 0, nullptr);
    auto props = page.Element(u"a");
    props->LinkFonts = std::make_unique<TFontInfoArray>();
    // Every entry gets the same face and size, so the link states differ only in their colour.
    for (ThtFontInfo& info : *props->LinkFonts) {
        info.Face = u"DejaVu Sans Mono";
        info.Size = 12;
    }
    (*props->LinkFonts)[lsLink].FontColor = 0xFF0000;  // blue
    (*props->LinkFonts)[lsHover].FontColor = 0x0000FF; // red
    auto s = std::make_unique<TSection>(page.Doc, true, &link, *props, nullptr);
    page.Feed(*s, u"link");
    page.AddTo(page.Doc, std::move(s));
    page.Layout(400);
    EXPECT_TRUE(AnyPixel(page.Paint(100, 20), 0, 32, 0, 16, 0xFF0000));
    std::unique_ptr<TUrlTarget> target;
    TFormControlObj* control = nullptr;
    u16 title;
    // The hit sets the hovered run, and the second paint draws that run in its hover colour
    // instead of the link colour.
    ASSERT_EQ(page.Doc.HitLink(page.Canvas, 4, 8, target, control, title), hkLink);
    const auto hovered = page.Paint(100, 20);
    EXPECT_TRUE(AnyPixel(hovered, 0, 32, 0, 16, 0x0000FF));
    EXPECT_FALSE(AnyPixel(hovered, 0, 32, 0, 16, 0xFF0000));
}

TEST(TextQueries, CopiedParagraphsEndWithALineEndAndWithoutTheirFinalSpace)
{
    TestPage page;
    // Each paragraph holds its words plus a final space, so "first para " takes 11 characters and
    // the second paragraph starts at position 11.
    for (const char16_t* words : {u"first para", u"second one"}) {
        TBlock& p = page.AddBlock(u"p");
        page.AddText(p.Content, words);
    }
    page.Layout(400);
    page.Doc.SelStart = 6;
    // Selects from "para" through "second": a paragraph break comes out as two CRLF pairs, and the
    // first paragraph's final space is dropped.
    page.Doc.SelEnd = 11 + 6;
    EXPECT_EQ(ToUtf8(page.Doc.SelectionText()), "para\r\n\r\nsecond");
    page.Doc.SelStart = 0;
    page.Doc.SelEnd = 11; // the whole first paragraph, its final space included
    EXPECT_EQ(ToUtf8(page.Doc.SelectionText()), "first para");
    // An empty selection, with start equal to end, has length 0.
    page.Doc.SelEnd = page.Doc.SelStart;
    EXPECT_EQ(page.Doc.SelectionLength(), 0);
}

} // namespace
} // namespace lantern::testlayout
