// Printed colours follow the print options: the page's own colour prints only with htPrintBackground, the colours
// of cells with htPrintTableBackground (or htPrintBackground); without any background, text too pale for white
// paper prints grey; on a device printing in grey, htPrintMonochromeBlack prints text black. Dark reading never
// reaches paper. The printed page is read back with poppler's pdftoppm, without smoothing, so colours are exact.
#include "viewer/HtmlViewer.h"

#include "tests/support/Pictures.h"

#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lantern {
namespace {

using testsupport::CountPixels;

using Opt = THtmlViewerOption;

// Prints the viewer onto an A5 PDF in a temporary directory, turns its first page into a PNG at 72
// dots per inch with pdftoppm, and loads that; the image is null if the PNG was never written.
QImage FirstPrintedPage(THtmlViewer& viewer, const TPrintJob& job)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A5));
        viewer.SetPrintMargins(writer);
        viewer.Print(writer, job);
    }
    // Anti-aliasing is off for text and vector shapes so each pixel keeps its exact colour, and
    // -singlefile names the output page.png with no page number added.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"), QStringLiteral("no"),
                       QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"),
                       QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

TEST(PrintColors, TheOptionsDecideWhatColoursReachThePaper)
{
    // The test fails rather than being skipped, so a machine without pdftoppm cannot pass it
    // unnoticed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        FAIL() << "pdftoppm is missing (poppler-utils, in tools/packages.txt)";
    const QRgb yellow = qRgb(255, 255, 0), green = qRgb(0, 255, 0), red = qRgb(255, 0, 0), grey = qRgb(0xA0, 0xA0, 0xA0),
               black = qRgb(0, 0, 0);
    // Page, Cell, Red, Grey and Black say whether the yellow page, the green cell, red text, pale
    // text printed grey and black text should show. For example, "no backgrounds" expects only red
    // and grey.
    struct Case {
        const char* Name;
        THtmlViewerOptions Options;
        bool Monochrome;
        bool Page, Cell, Red, Grey, Black;
    } cases[] = {
        {"the viewer's own options", {Opt::htPrintTableBackground, Opt::htPrintMonochromeBlack}, false,
         false, true, true, false, false},
        {"no backgrounds", {}, false, false, false, true, true, false},
        {"all backgrounds", {Opt::htPrintBackground}, false, true, true, true, false, false},
        {"grey device, black text", {Opt::htPrintTableBackground, Opt::htPrintMonochromeBlack}, true,
         false, true, false, false, true},
        {"grey device, colours kept", {Opt::htPrintTableBackground}, true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        THtmlViewer viewer;
        viewer.SetHtOptions(c.Options);
        // Every case turns on dark mode, yet the expected colours are always the page's own.
        viewer.SetDarkMode(true);
        viewer.resize(400, 300);
        viewer.ShowString(u"<body bgcolor=#ffff00><table cellspacing=0><tr><td bgcolor=#00ff00 width=200 height=80>"
                          u"&nbsp;</td></tr></table><p><font size=7 color=#ff0000>RED</font>"
                          u"<p><font size=7 color=#f0f0f0>PALE</font>",
                          u"page.htm", DocType::dtHtml);
        TPrintJob job;
        // A monochrome job stands for a device that prints in grey.
        job.Monochrome = c.Monochrome;
        const QImage page = FirstPrintedPage(viewer, job);
        ASSERT_FALSE(page.isNull()) << c.Name;
        // The limits, 1000 pixels for a background and 50 for text, keep a few stray pixels from
        // counting as a colour being present.
        EXPECT_EQ(CountPixels(page, yellow) > 1000, c.Page) << c.Name << ": the page's colour";
        EXPECT_EQ(CountPixels(page, green) > 1000, c.Cell) << c.Name << ": the cell's colour";
        EXPECT_EQ(CountPixels(page, red) > 50, c.Red) << c.Name << ": red text";
        EXPECT_EQ(CountPixels(page, grey) > 50, c.Grey) << c.Name << ": pale text";
        EXPECT_EQ(CountPixels(page, black) > 50, c.Black) << c.Name << ": black text";
    }
}

} // namespace
} // namespace lantern
