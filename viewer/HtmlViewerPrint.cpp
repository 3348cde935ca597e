// Printing the page on show. The document is laid out again at the width of the paper's printable area and painted
// a page at a time with the engine's printing rules: a line, a table row or a float that the page's bottom would
// cut moves the cut up to its top, and the next page begins there. Moving the cut can bring something painted
// earlier in the same paint across it (the text of a table cell beside a taller one), so each page is painted off
// screen until its cut stays put, and only then onto the device, clipped at the cut.
#include "viewer/HtmlViewer.h"

#include "layout/Document.h"
#include "viewer/FlagOn.h"
#include "viewer/PaintPanel.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace lantern {

namespace {

// The layout's pixels are the screen's.
constexpr double ScreenDpi = 96;
// Off-screen paints of one page before its cut is taken as it stands. Each moves the cut up; real pages need one
// or two.
constexpr int MaxCutPasses = 16;
// Content up to this many times as wide as the paper is printed smaller to fit it; wider content is cut at the
// paper's edge rather than printed illegibly small.
constexpr int MaxShrink = 2;

// The colours a page prints in. Ground as the page gives it (the document leaves out what is not printed). Without
// any background printed, ink too light for white paper prints grey; on a device that prints grey, with
// htPrintMonochromeBlack, all ink prints black rather than in faint shades.
class TPrintColors final : public ColorMap {
public:
    TPrintColors(bool lightInkGrey, bool inkBlack) : LightInkGrey(lightInkGrey), InkBlack(inkBlack) {}
    Color Map(Color rgb, ColorRole role) const override
    {
        if (role == ColorRole::Ground)
            return rgb;
        if (InkBlack)
            return clBlack;
        if (LightInkGrey && (rgb & 0xE0E0) == 0xE0E0)
            return 0xA0A0A0;
        return rgb;
    }

private:
    bool LightInkGrey;
    bool InkBlack;
};

} // namespace

void THtmlViewer::SetPrintMargins(QPagedPaintDevice& Device) const
{
    Device.setPageMargins(QMarginsF(FPrintMarginLeft, FPrintMarginTop, FPrintMarginRight, FPrintMarginBottom) * 10,
                          QPageLayout::Millimeter);
}

int THtmlViewer::Print(QPagedPaintDevice& Device, const TPrintJob& Job)
{
    const int dpi = Device.logicalDpiY();
    const double scale = dpi / ScreenDpi * (FPrintScale > 0 ? FPrintScale : 1.0);
    const QRect area = Device.pageLayout().paintRectPixels(dpi);
    const int pageWidth = int(area.width() / scale);
    const int pageHeight = int(area.height() / scale);
    if (pageWidth < 1 || pageHeight < 1)
        throw EIllegalArgument("The paper has no room inside its margins.");
    const TFlagOn painting(FLoading); // no paint of the surface sees the print layout
    const int viewTop = FDocument->ViewTop;
    const TPrintArea paper = BeginPrintLayout(pageWidth, pageHeight);
    const TPrintColors colors(!FDocument->PrintTableBackground,
                              Job.Monochrome && FHtOptions.Has(THtmlViewerOption::htPrintMonochromeBlack));
    int printed = 0;
    try {
        const std::vector<TPrintedPage> pages = PrintedPages(paper.Width, paper.Height);
        QPainter painter;
        if (!painter.begin(&Device))
            throw EhtException("The printer cannot be used.");
        const std::size_t from = std::size_t(std::max(Job.FromPage, 1) - 1);
        const std::size_t to = Job.ToPage > 0 ? std::min(std::size_t(Job.ToPage), pages.size()) : pages.size();
        for (std::size_t i = from; i < to; ++i) {
            if (i > from && !Device.newPage())
                throw EhtException("The printer took no further page.");
            painter.save();
            painter.scale(scale * paper.Shrink, scale * paper.Shrink);
            painter.setClipRect(QRect(0, 0, paper.Width, pages[i].End - pages[i].Top));
            {
                platform::PaintCanvas canvas(painter);
                canvas.SetColorMap(&colors);
                PaintPrintedPage(canvas, pages[i], paper.Width, paper.Height);
            }
            painter.restore();
            ++printed;
        }
        painter.end();
    } catch (...) {
        EndPrintLayout(viewTop);
        throw;
    }
    EndPrintLayout(viewTop);
    return printed;
}

std::vector<int> THtmlViewer::PrintPageTops(int PageWidth, int PageHeight)
{
    const TFlagOn painting(FLoading);
    const int viewTop = FDocument->ViewTop;
    const TPrintArea paper = BeginPrintLayout(PageWidth, PageHeight);
    std::vector<int> tops;
    try {
        for (const TPrintedPage& page : PrintedPages(paper.Width, paper.Height))
            tops.push_back(page.Top);
    } catch (...) {
        EndPrintLayout(viewTop);
        throw;
    }
    EndPrintLayout(viewTop);
    return tops;
}

// The document as it prints: laid out at the page's width, or wider for content that needs it.
THtmlViewer::TPrintArea THtmlViewer::BeginPrintLayout(int PageWidth, int PageHeight)
{
    FDocument->Printing = true;
    LayOutDocumentAt(PageWidth, PageHeight);
    // Content that cannot be as narrow as the paper (a wide table, a long line of code) is printed smaller rather
    // than cut off at the paper's edge: the page is laid out as wide as that content, within a limit, and scaled
    // down to the paper.
    TPrintArea area{PageWidth, PageHeight, 1.0};
    for (int pass = 0; pass < 3 && FDocWidth > area.Width && FDocWidth <= PageWidth * MaxShrink; ++pass) {
        area.Shrink = double(PageWidth) / FDocWidth;
        area.Width = FDocWidth;
        area.Height = int(PageHeight / area.Shrink);
        LayOutDocumentAt(area.Width, area.Height);
    }
    return area;
}

void THtmlViewer::EndPrintLayout(int ViewTop)
{
    ThtDocument& doc = *FDocument;
    doc.Printing = false;
    doc.PrintPageEnd = std::numeric_limits<int>::max();
    doc.PrintCutRule = TPageCutRule::KeepWhole;
    LayOutNow();
    doc.SetViewTop(ViewTop);
    FPaintPanel->update();
}

std::vector<THtmlViewer::TPrintedPage> THtmlViewer::PrintedPages(int PageWidth, int PageHeight)
{
    QImage scratch(PageWidth, PageHeight, QImage::Format_RGB32);
    if (scratch.isNull())
        throw EOutOfResources("Out of Resources");
    std::vector<TPrintedPage> pages;
    // A page with nothing on it still prints, as one empty sheet.
    for (int top = 0; pages.empty() || top < FDocHeight; top = pages.back().End)
        pages.push_back(PrintedPageFrom(top, PageWidth, PageHeight, scratch));
    return pages;
}

// Rules are tried from the strictest: one whose cut leaves less than a quarter of the page used (floats side by
// side in a staircase, cells whose lines never line up) gives way to the next.
THtmlViewer::TPrintedPage THtmlViewer::PrintedPageFrom(int Top, int PageWidth, int PageHeight, QImage& Scratch)
{
    for (TPageCutRule rule : {TPageCutRule::KeepWhole, TPageCutRule::KeepLines}) {
        const int cut = PageCutUnder(rule, Top, PageWidth, PageHeight, Scratch);
        if (cut - Top >= PageHeight / 4)
            return {Top, cut, rule};
    }
    return {Top, PageCutUnder(TPageCutRule::Free, Top, PageWidth, PageHeight, Scratch), TPageCutRule::Free};
}

int THtmlViewer::PageCutUnder(TPageCutRule Rule, int Top, int PageWidth, int PageHeight, QImage& Scratch)
{
    int cut = Top + PageHeight;
    for (int pass = 0; pass < MaxCutPasses; ++pass) {
        {
            platform::PaintCanvas canvas(Scratch);
            PaintPrintedPage(canvas, {Top, cut, Rule}, PageWidth, PageHeight);
        }
        const int found = FDocument->PageCutY;
        if (found >= cut)
            return cut;
        // Nothing fits below the page's top: it ends where the paper does.
        if (found <= Top)
            return Top + PageHeight;
        cut = found;
    }
    return cut;
}

void THtmlViewer::PaintPrintedPage(platform::PaintCanvas& Canvas, const TPrintedPage& Page, int PageWidth,
                                   int PageHeight)
{
    ThtDocument& doc = *FDocument;
    doc.SetViewTop(Page.Top);
    doc.PrintPageEnd = Page.End;
    doc.PrintCutRule = Page.Rule;
    doc.PaintControls = true;
    Canvas.SetTextColor(clBlack);
    Canvas.SetBkColor(clWhite);
    if (doc.PrintBackground)
        Canvas.FillRect(Rect{0, 0, PageWidth, PageHeight}, FPaintColor, ColorRole::Ground);
    doc.PaintDocument(Canvas, Rect{0, 0, PageWidth, PageHeight}, PageWidth, 0, 0, 0, 0);
}

} // namespace lantern
