// The viewer's dark reading mode: the page is drawn light on dark, links keep a colour of their own, and a
// selection (what Find marks, too) stays a visible bar in both modes.
#include "viewer/HtmlViewer.h"

#include "common/DarkColors.h"
#include "layout/Document.h"
#include "tests/support/Pictures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lantern {
namespace {

using testsupport::CountPixels;

QRgb Rgb(Color c)
{
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

class DarkMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        Viewer.SetBorderStyle(THTMLBorderStyle::htNone);
        Viewer.SetScrollBars(TScrollStyle::ssNone);
        Viewer.SetDefBackground(clWindow);
        Viewer.SetDefFontColor(clWindowText);
        Viewer.SetDefFontSize(20);
        Viewer.resize(400, 120);
        Viewer.ShowString(u"<p>Plain words, <a href=\"x.htm\">a link</a> and more plain words.", u"page.htm",
                          DocType::dtHtml);
    }

    QImage Painted()
    {
        QImage image(400, 120, QImage::Format_RGB32);
        platform::PaintCanvas canvas(image);
        Viewer.PaintPage(canvas, Rect{0, 0, image.width(), image.height()});
        return image;
    }

    THtmlViewer Viewer;
};

TEST_F(DarkMode, ThePageIsDrawnLightOnDarkWithLinksInTheirOwnColour)
{
    const QImage light = Painted();
    EXPECT_EQ(light.pixel(399, 119) & 0xFFFFFF, Rgb(clWhite) & 0xFFFFFF);
    EXPECT_GT(CountPixels(light, Rgb(clBlack)), 100);

    Viewer.SetDarkMode(true);
    const QImage dark = Painted();
    EXPECT_EQ(dark.pixel(399, 119) & 0xFFFFFF, Rgb(DarkGround(clWhite)) & 0xFFFFFF);
    EXPECT_EQ(CountPixels(dark, Rgb(clBlack)), 0);
    EXPECT_GT(CountPixels(dark, Rgb(DarkInk(clBlack))), 100) << "the text";
    EXPECT_GT(CountPixels(dark, Rgb(DarkInk(MakeColor(0, 0, 0xFF)))), 30) << "the link, in its own light blue";

    Viewer.SetDarkMode(false);
    EXPECT_EQ(Painted(), light);
}

TEST_F(DarkMode, ASelectionIsAVisibleBarInBothModes)
{
    for (bool dark : {false, true}) {
        Viewer.SetDarkMode(dark);
        const Color bar = dark ? DarkInk(clBlack) : clBlack;
        const int before = CountPixels(Painted(), Rgb(bar));
        ASSERT_EQ(Viewer.FindText(u"more plain", false, false), TFindResult::Found);
        const QImage marked = Painted();
        // The found words sit on a bar of the text's colour, some 100 x 20 pixels, in the page's ground colour.
        EXPECT_GT(CountPixels(marked, Rgb(bar)) - before, 1000) << (dark ? "dark" : "light");
        Viewer.Document().SelStart = Viewer.Document().SelEnd = 0;
        Viewer.SetCaretPos(0);
    }
}

// A page with colours of its own for a dark view is shown in them, read again when the mode changes; one that
// asks only for light colours is turned over as any other.
TEST_F(DarkMode, APageWithItsOwnDarkColoursIsShownInThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* Sheet;
        Color LightGround, DarkGround;
    } cases[] = {
        {"@media (prefers-color-scheme: dark) { body { background: #102030 } }", clWhite, MakeColor(0x10, 0x20, 0x30)},
        {"@media (prefers-color-scheme: light) { body { background: #f0e0d0 } }", MakeColor(0xF0, 0xE0, 0xD0),
         lantern::DarkGround(clWhite)},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write(QByteArray("<html><head><style>") + c.Sheet + "</style></head><body><p>Words");
        page.close();
        Viewer.SetDarkMode(false);
        Viewer.ShowFile(path.toStdU16String(), DocType::dtHtml);
        EXPECT_EQ(Painted().pixel(399, 119) & 0xFFFFFF, Rgb(c.LightGround) & 0xFFFFFF) << c.Sheet;
        Viewer.SetDarkMode(true);
        EXPECT_EQ(Painted().pixel(399, 119) & 0xFFFFFF, Rgb(c.DarkGround) & 0xFFFFFF) << c.Sheet;
    }
}

} // namespace
} // namespace lantern
