// lantern-chm: what a help file holds apart from its pages, on the command line, read as the window reads it.
//
//   lantern-chm info FILE.chm       title, language, start page, default topic, contents and index files, pages
//   lantern-chm contents FILE.chm   the contents tree, one entry a line
//   lantern-chm index FILE.chm      the keyword index, one keyword a line
//   lantern-chm search QUERY FILE.chm
//                                   the pages that match, best first, one a line: rank, page, title (at most 50);
//                                   the index is the one the window builds and keeps in the cache, built here when
//                                   the cache has none
//
// Output is UTF-8. Bad input: one line on standard error and status 2. The help file is unpacked into a private
// temporary folder that is gone again before anything is printed, whatever ends the run, stop signals included.
#include "app/CommandLine.h"
#include "app/PageSearch.h"
#include "app/StopSignals.h"
#include "app/UnpackedHelpFile.h"
#include "helpfile/HelpFile.h"
#include "search/Query.h"
#include "tools/chm/ChmReport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int BadInput = 2;

constexpr std::string_view UsageText = "usage: lantern-chm info|contents|index FILE.chm\n"
                                      "       lantern-chm search QUERY FILE.chm\n"
                                      "       lantern-chm --help | --version\n";
constexpr std::size_t MaxResults = 50;

int Fail(const std::string& Problem)
{
    std::fprintf(stderr, "lantern-chm: %s\n", Problem.c_str());
    return BadInput;
}

// A stop signal ends the run as the signal would have, once the folder is gone.
int Stopped()
{
    return 128 + lantern::StopSignal();
}

void QuietPlatformNotices(QtMsgType Type, const QMessageLogContext&, const QString& Message)
{
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
        std::fprintf(stderr, "lantern-chm: %s\n", Message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    using namespace lantern;
    for (int i = 1; i < argc; ++i)
        if (const TInfoRequest request = InfoRequestOf(argv[i]); request != TInfoRequest::None)
            return PrintInfo(request, "lantern-chm (Lantern)", UsageText);
    qInstallMessageHandler(QuietPlatformNotices);
    QCoreApplication app(argc, argv);
    // Without an event loop the signals are only noted; the run asks StopSignal() after each step.
    InstallStopSignals();
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.value(0);
    const bool search = command == QLatin1String("search");
    if (args.size() != (search ? 3 : 2))
        return Fail("usage: lantern-chm info|contents|index FILE.chm | search QUERY FILE.chm");
    if (!search && command != QLatin1String("info") && command != QLatin1String("contents") &&
        command != QLatin1String("index"))
        return Fail("unknown command: " + command.toStdString());
    const u16 query = search ? args[1].toStdU16String() : u16();
    if (search && ParseSearchQuery(query).Empty())
        return Fail("nothing to search for in \"" + args[1].toStdString() + "\"");
    const QString& file = args.back();
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        return Fail("no such file: " + file.toStdString());

    std::string report;
    try {
        TUnpackedHelpFile unpacked(path);
        if (StopSignal() != 0)
            return Stopped();
        const THelpFile help = THelpFile::Load(unpacked.Folder(), path);
        if (search) {
            TSearchSession session(SearchSourceOf(help, unpacked.Folder(), path), {});
            // A stop signal ends the building after its batch.
            session.OnProgress = [&session](const TSearchProgress&) {
                if (StopSignal() != 0)
                    session.Cancel();
            };
            session.Start();
            session.Wait();
            if (StopSignal() != 0)
                return Stopped();
            const TSearchResults results = session.Search(query, MaxResults);
            if (results.Partial)
                return Fail("the pages could not be indexed");
            report = SearchReport(results);
        } else if (command == QLatin1String("info")) {
            report = InfoReport(help, unpacked.Folder(), path);
        } else if (command == QLatin1String("contents")) {
            report = ContentsReport(help, unpacked.Folder());
        } else {
            report = IndexReport(help, unpacked.Folder());
        }
    } catch (const std::exception& e) {
        if (StopSignal() != 0)
            return Stopped();
        return Fail(e.what());
    }
    if (StopSignal() != 0)
        return Stopped();
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
