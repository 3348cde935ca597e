// Lantern: starts the application and its main window, which opens the help file named on the command line.
#include "app/CommandLine.h"
#include "app/Guard.h"
#include "app/StopSignals.h"
#include "app/ViewForm.h"

#include <QPointer>

namespace {

constexpr std::string_view Usage = "usage: lantern [FILE.chm]\n"
                                   "Shows the help file FILE.chm in a window (an empty window without it).\n"
                                   "  -h, --help     print this usage and exit\n"
                                   "  -v, --version  print the version and exit\n"
                                   "A file whose name begins with '-' is named with its folder: lantern ./--help\n";

} // namespace

int main(int argc, char** argv)
{
    // Answered before the application object exists, which needs a display.
    if (argc == 2)
        if (const lantern::TInfoRequest request = lantern::InfoRequestOf(argv[1]); request != lantern::TInfoRequest::None)
            return lantern::PrintInfo(request, "Lantern", Usage);
    lantern::TLanternApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf16(lantern::AppTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(lantern::AppVersion));
    lantern::InstallStopSignals();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QPointer<lantern::TViewForm> form = new lantern::TViewForm(lantern::TViewFormEnvironment::Default(), arguments);
    form->setAttribute(Qt::WA_DeleteOnClose); // closing the window destroys it, and with it the session
    form->show();
    const int result = lantern::StopRequested() ? 0 : QApplication::exec();
    delete form; // when the loop ended before the deferred deletion ran
    return result;
}
