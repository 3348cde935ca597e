// The program's command line as a user meets it: usage and version answered without a window or a display, and
// a file whose name looks like an option opened by its path.
#include "app/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace lantern;

namespace {

TEST(CommandLine, OnlyTheFourSpellingsAskForInformation)
{
    const std::pair<const char*, TInfoRequest> cases[] = {
        {"--help", TInfoRequest::Help},       {"-h", TInfoRequest::Help},
        {"--version", TInfoRequest::Version}, {"-v", TInfoRequest::Version},
        {"./--help", TInfoRequest::None},     {"--HELP", TInfoRequest::None},
        {"help.chm", TInfoRequest::None},     {"-", TInfoRequest::None},
    };
    for (const auto& [argument, request] : cases)
        EXPECT_EQ(InfoRequestOf(argument), request) << argument;
}

struct TRun {
    int Status = -1;
    QString Out;
};

// Runs the program where no display can be had: the window system would abort it.
TRun RunWithoutDisplay(const QStringList& Arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LANTERN_BINARY_DIR "/app/lantern"), Arguments);
    program.waitForFinished(30000);
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput())};
}

TEST(CommandLine, UsageAndVersionNeedNoDisplay)
{
    for (const char* option : {"--help", "-h"}) {
        const TRun run = RunWithoutDisplay({QString::fromLatin1(option)});
        EXPECT_EQ(run.Status, 0) << option;
        EXPECT_TRUE(run.Out.startsWith(QStringLiteral("usage: lantern [FILE.chm]\n"))) << run.Out.toStdString();
    }
    for (const char* option : {"--version", "-v"}) {
        const TRun run = RunWithoutDisplay({QString::fromLatin1(option)});
        EXPECT_EQ(run.Status, 0) << option;
        EXPECT_EQ(run.Out, QStringLiteral("Lantern " LANTERN_VERSION "\n"));
    }
    // Anything else is a file to open, which needs the window: without a display the program cannot start.
    EXPECT_NE(RunWithoutDisplay({QStringLiteral("./--help")}).Status, 0);
}

} // namespace
