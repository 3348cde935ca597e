/*
 * Drives an off-screen viewer control for the render tool: the constructor sets it up once, Load
 * shows a file or a generated index page and times parsing and layout through the viewer's parse
 * hooks, and the paint methods draw the laid-out document into pictures a band at a time by moving
 * the document's view top. TPhaseClock measures each phase in wall-clock and process CPU time.
 * Width, height and everything painted or printed come from the last page loaded, so Load comes
 * first.
 */
#include "tools/render/PageRenderer.h"

#include "common/Colors.h"
#include "layout/Document.h"
#include "platform/Canvas.h"
#include "viewer/HtmlViewer.h"

#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <ctime>

namespace lantern {

namespace {

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // Seconds and nanoseconds folded into milliseconds: 2 s and 500000 ns give 2000.5 ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Bands stay well inside the extent the painting code clips boxes to.
constexpr int BandHeight = 4096;

u16 ToU16(const QString& s) { return s.toStdU16String(); }

} // namespace

TPhaseClock::TPhaseClock() : FWall(std::chrono::steady_clock::now()), FCpu(ProcessCpuMs()) {}

TPhaseTime TPhaseClock::Lap()
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuMs();
    // Both differences are taken against the previous start before the starts move on, so
    // consecutive laps cover adjacent stretches with no gap.
    const TPhaseTime time{std::chrono::duration<double, std::milli>(wall - FWall).count(), cpu - FCpu};
    FWall = wall;
    FCpu = cpu;
    return time;
}

TPageRenderer::TPageRenderer(int width) : FViewer(std::make_unique<THtmlViewer>()), FWidth(width)
{
    // As the window sets its viewer up, without the frame and the bars: the page gets the whole width.
    THtmlViewer& v = *FViewer;
    v.SetBorderStyle(THTMLBorderStyle::htNone);
    v.SetScrollBars(TScrollStyle::ssNone);
    v.SetDefBackground(clWindow);
    v.SetDefFontColor(clWindowText);
    v.SetDefFontName(u"Times New Roman");
    v.SetDefFontSize(12); // points: 16 pixels
    v.SetDefPreFontName(u"Courier New");
    // Only a starting size; Height() reports the document's height, not the control's.
    v.resize(width, 600);
}

TPageRenderer::~TPageRenderer() = default;

TLoadTimes TPageRenderer::Load(const TRenderInput& input)
{
    THtmlViewer& v = *FViewer;
    TLoadTimes times;
    TPhaseClock clock;
    // The lap at the parse start throws away the time before it, so Parse covers only the parse
    // and Layout, taken once the show returns, covers everything after the parse ends; if the
    // hooks never fire, Parse stays zero and Layout holds the whole load.
    v.OnParseBegin = [&](THtmlViewer&, std::unique_ptr<TBuffer>&) { clock.Lap(); };
    v.OnParseEnd = [&](THtmlViewer&) { times.Parse = clock.Lap(); };
    v.SetCharSet(input.CharSet);
    if (input.PagePath.isEmpty()) {
        v.ShowString(ToU16(input.IndexPage), u"", DocType::dtHtml);
    } else {
        const u16 path = ToU16(input.PagePath);
        // Only names taken as plain text are shown as text; every other kind is shown as HTML.
        const DocType kind = DocTypeOfName(path) == DocType::dtText ? DocType::dtText : DocType::dtHtml;
        v.ShowFile(path, kind);
    }
    times.Layout = clock.Lap();
    // The hooks hold references to this call's clock and times, so they are cleared before those
    // go out of scope.
    v.OnParseBegin = nullptr;
    v.OnParseEnd = nullptr;
    return times;
}

void TPageRenderer::SetDarkMode(bool dark) { FViewer->SetDarkMode(dark); }

int TPageRenderer::Width() const { return std::max(FWidth, FViewer->DocWidth()); }

int TPageRenderer::Height() const { return FViewer->DocHeight(); }

void TPageRenderer::PaintBand(QImage& band, int top)
{
    platform::PaintCanvas canvas(band, FBandPixels);
    FViewer->Document().SetViewTop(top);
    // Rows below the page's end have nothing of the page to show: they are left as they are.
    const int bottom = std::clamp(Height() - top, 1, band.height());
    FViewer->PaintPage(canvas, Rect{0, 0, band.width(), bottom});
}

QImage TPageRenderer::PaintWhole(int maxHeight)
{
    // An empty page still gets one row, and a tall one is cut to maxHeight; bands of at most
    // BandHeight rows fill the picture, and rows of the last band that fall below it are clipped
    // by its edge.
    const int height = std::clamp(Height(), 1, maxHeight);
    QImage whole(Width(), height, QImage::Format_RGB32);
    QImage band(Width(), std::min(height, BandHeight), QImage::Format_RGB32);
    QPainter painter(&whole);
    for (int top = 0; top < height; top += band.height()) {
        PaintBand(band, top);
        painter.drawImage(0, top, band);
    }
    return whole;
}

int TPageRenderer::PrintPdf(QIODevice& out)
{
    QPdfWriter writer(&out);
    writer.setCreator(QStringLiteral("Lantern"));
    writer.setTitle(QString::fromStdU16String(FViewer->PageTitle()));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The margins are set on the writer before Print lays the page out on it; Print's result is
    // the page count.
    FViewer->SetPrintMargins(writer);
    return FViewer->Print(writer);
}

} // namespace lantern
