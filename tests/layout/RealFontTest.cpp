// Line breaking with the installed faces: lines fill greedily, justified lines reach the right edge exactly as
// the canvas will draw them, and a real help page's text lays out plausibly.
#include "LayoutFixture.h"
#include "tests/support/Corpus.h"
#include "tests/support/PageText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace lantern::testlayout {
namespace {

constexpr u16v Prose =
    u"The Apple //e keyboard was very similar to the PC keyboard, and most keys correspond directly between the "
    u"two keyboards. However, there were a few keys on the Apple //e that are not on the PC; these are described "
    u"below, one after another, with the keys that stand in for them on a modern machine.";

u16 LineText(const TSection& s, const LineRec& line, bool dropTrailing)
{
    u16 t = s.Text.substr(static_cast<std::size_t>(line.LineStart), static_cast<std::size_t>(line.LineChars));
    while (dropTrailing && !t.empty() && t.back() == u' ')
        t.pop_back();
    return t;
}

// The first word of a line and the space before it: what the line above would have had to take.
u16 FirstWordWithSpace(const TSection& s, const LineRec& line)
{
    const u16 t = LineText(s, line, true);
    const std::size_t end = t.find_first_of(u" -/?");
    return u" " + t.substr(0, end == u16::npos ? t.size() : end + (t[end] == u' ' ? 0 : 1));
}

// The face's own advances decide where a line breaks (Liberation Serif at 16 pixels): this line measures 440.125
// pixels as the desktop draws it, so it takes one line 440 pixels wide and gives its last word to a second line at
// 439. With whole-pixel advances it measured 435 and stayed on one line down to that width.
TEST(RealFonts, ALineBreaksWhereTheFaceSays)
{
    const TMyFont font = RealFont(u"Times New Roman", 16);
    struct Case {
        int Width;
        std::vector<u16v> Lines;
    };
    for (const Case& c : {Case{440, {u"The quick brown fox jumps over the lazy dog. AV To Wa fi fl office"}},
                          Case{439, {u"The quick brown fox jumps over the lazy dog. AV To Wa fi fl", u"office"}},
                          Case{436, {u"The quick brown fox jumps over the lazy dog. AV To Wa fi fl", u"office"}}}) {
        TestPage page(font);
        TSection& s = page.Add(u"The quick brown fox jumps over the lazy dog. AV To Wa fi fl office");
        page.Layout(c.Width);
        std::vector<u16> lines;
        for (const LineRec& line : s.Lines)
            lines.push_back(LineText(s, line, true));
        EXPECT_EQ(lines, std::vector<u16>(c.Lines.begin(), c.Lines.end())) << c.Width;
    }
}

TEST(RealFonts, LinesFillGreedilyAndStayInsideTheirWidth)
{
    for (u16v face : {u16v(u"Times New Roman"), u16v(u"Arial")})
        for (int width : {180, 333, 600}) {
            const TMyFont font = RealFont(face, 16);
            TestPage page(font);
            TSection& s = page.Add(Prose);
            page.Layout(width);
            font.SelectFontInto(page.Canvas);
            ASSERT_GE(s.Lines.size(), 2u);
            u16 joined;
            for (std::size_t i = 0; i < s.Lines.size(); ++i) {
                const LineRec& line = s.Lines[i];
                joined += LineText(s, line, false);
                EXPECT_EQ(line.Width, page.Canvas.TextWidth(LineText(s, line, true)));
                EXPECT_LE(line.Width, width) << ToUtf8(LineText(s, line, true));
                if (i + 1 < s.Lines.size()) {
                    EXPECT_GT(line.Width + page.Canvas.TextWidth(FirstWordWithSpace(s, s.Lines[i + 1])), width)
                        << "line " << i << " could have taken the next word at width " << width;
                }
            }
            EXPECT_EQ(joined, s.Text);
        }
}

// Line widths come from what fitting measured; measuring each line again, piece by piece with every run's
// overhang, must give the same.
TEST(RealFonts, LineWidthsAgreeWithMeasuringTheLineAgain)
{
    const TMyFont roman = RealFont(u"Times New Roman", 16);
    const TMyFont italic = TMyFontCache::Instance().GetFont(u"Times New Roman", -16, FontItalic, 1);
    const TMyFont big = TMyFontCache::Instance().GetFont(u"Arial", -22, FontBold, 1);
    auto italicProps = PropsWith(italic);
    auto bigProps = PropsWith(big);
    for (int width : {150, 260, 410}) {
        TestPage page(roman);
        auto section = std::make_unique<TSection>(page.Doc, true, nullptr, *page.Props, nullptr);
        for (int i = 0; i < 6; ++i) {
            page.Feed(*section, u"Plain words run on, ");
            section->SwitchFont(*italicProps);
            page.Feed(*section, u"leaning ones lean past their advance\u00ADment, ");
            section->SwitchFont(*bigProps);
            page.Feed(*section, u"and LARGE ones ");
            section->SwitchFont(*page.Props);
        }
        TSection& s = *section;
        page.Doc.AddSection(std::move(section), page.Source);
        page.Layout(width);
        ASSERT_GT(s.Lines.size(), 4u);
        for (const LineRec& line : s.Lines) {
            int expected = s.TextWidth(page.Canvas, line.LineStart, line.LineChars, true);
            if (line.EndsWithHyphen) {
                s.Fonts.RunAt(line.LineStart + line.LineChars - 1).Font->SelectFontInto(page.Canvas);
                expected += page.Canvas.TextWidth(u"-");
            }
            EXPECT_EQ(line.Width, expected) << "at width " << width << " from " << line.LineStart;
        }
    }
}

TEST(RealFonts, JustifiedLinesReachTheRightEdgeWhenDrawn)
{
    const TMyFont font = RealFont(u"Times New Roman", 16);
    TestPage page(font);
    page.Props->SetPropByName(u"text-align", u"justify");
    TSection& s = page.Add(Prose);
    page.Layout(333);
    font.SelectFontInto(page.Canvas);
    for (std::size_t i = 0; i + 1 < s.Lines.size(); ++i) {
        const LineRec& line = s.Lines[i];
        page.Canvas.SetTextJustification(line.JustifyExtra, line.JustifySpaces);
        EXPECT_EQ(page.Canvas.TextWidth(LineText(s, line, true)), line.AvailableWidth) << "line " << i;
        page.Canvas.SetTextJustification(0, 0);
    }
    EXPECT_EQ(s.Lines.back().JustifyExtra, 0);
}

TEST(RealFonts, MeasuredWidthsBoundTheLayout)
{
    const TMyFont font = RealFont(u"Times New Roman", 16);
    TestPage page(font);
    TSection& s = page.Add(Prose);
    int mn = 0, mx = 0;
    s.MeasureWidths(page.Canvas, mn, mx);
    page.Layout(mx);
    EXPECT_EQ(s.Lines.size(), 1u);
    page.Layout(mn);
    EXPECT_EQ(page.ScrollWidth, mn); // nothing overflows at the minimum width
}

// The text of a real help page, one section per paragraph, at the browser's width: the dump goes to the build
// folder to be read beside the page as a browser shows it.
TEST(RealFonts, ACorpusPageLaysOutPlausibly)
{
    testsupport::TUnpackedChm chm("en-applewin-manual-2009.chm");
    if (!chm.Ok())
        GTEST_SKIP() << "corpus or extractor missing";
    const auto paragraphs = testsupport::PageParagraphs(testsupport::ReadBytes(chm.Folder() / "keyboard.html"));
    ASSERT_GT(paragraphs.size(), 5u);
    // The page asks for Verdana, which neither Lantern's default sheet nor the browser resolves without the
    // style sheet machinery: both draw the default face. The browser's body margins leave 784 of 800 pixels.
    TestPage page(RealFont(u"Times New Roman", 16));
    for (const u16& p : paragraphs)
        page.Add(p);
    page.Layout(784);
    const std::string dump = DumpLayout(page.Doc);
    std::ofstream(std::string(LANTERN_BINARY_DIR) + "/keyboard-layout.txt") << dump;
    EXPECT_EQ(page.ScrollWidth, 784);
    for (int i = 0; i < page.Doc.Count(); ++i)
        for (const LineRec& line : static_cast<const TSection&>(page.Doc[i]).Lines)
            EXPECT_LE(line.Width, 784);
}

} // namespace
} // namespace lantern::testlayout
