// File > Print: the page on show on paper, or in a PDF file, through the desktop's print dialog. The viewer lays
// the page out for the paper and cuts it into pages; the window only sets the job up and says how it went.
#include "app/ViewForm.h"

#include <QFileInfo>
#include <QPrinter>

namespace lantern {

namespace {

QString PagesCaption(int Pages)
{
    return Pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(Pages);
}

} // namespace

void TViewForm::PrintMenuItemClick()
{
    if (DocumentPath.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setCreator(QString::fromUtf16(AppTitle));
    const u16& title = Viewer->PageTitle();
    printer.setDocName(title.empty() ? QFileInfo(DocumentPath).completeBaseName() : QString::fromStdU16String(title));
    Viewer->SetPrintMargins(printer);
    if (!FDialogs->SetUpPrinter(printer))
        return;
    TPrintJob job;
    job.Monochrome = printer.colorMode() == QPrinter::GrayScale;
    if (printer.printRange() == QPrinter::PageRange) {
        job.FromPage = printer.fromPage();
        job.ToPage = printer.toPage();
    }
    const int pages = Viewer->Print(printer, job);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        SetStatusText(QStringLiteral("Printed %1 to \"%2\".").arg(PagesCaption(pages), printer.outputFileName()));
    else
        SetStatusText(QStringLiteral("Printed %1.").arg(PagesCaption(pages)));
}

} // namespace lantern
