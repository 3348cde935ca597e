// lantern-chm as a script runs it: the contents, index and facts of the navigation fixture, the search of the search
// fixture with the index it keeps in the cache, bad input answered with one line and status 2, and no temporary
// folder left behind on any path, a stop signal's included.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

const QString Tool = QStringLiteral(LANTERN_BINARY_DIR "/tools/lantern-chm");
const QString Nav = QStringLiteral(LANTERN_TEST_DATA "/helpfile/nav.chm");
const QString Find = QStringLiteral(LANTERN_TEST_DATA "/helpfile/find.chm");

struct TRun {
    int Status = -1;
    QString Err;
    QString Out;
};

bool HaveExtractor() { return std::filesystem::exists("/usr/lib/p7zip/7z"); }

class ChmTool : public ::testing::Test {
protected:
    // Every run's temporary folder goes under Temp, which must be empty again after it; search indexes go to Cache.
    QTemporaryDir Temp;
    QTemporaryDir Cache;

    TRun Run(const QStringList& Arguments, const QString& Program = Tool)
    {
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), Temp.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), Cache.path());
        p.setProcessEnvironment(environment);
        p.start(Program, Arguments);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError()), QString::fromUtf8(p.readAllStandardOutput())};
    }

    void ExpectNoFolderLeft(const std::string& What)
    {
        EXPECT_TRUE(QDir(Temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << What;
    }
};

TEST_F(ChmTool, ContentsOneEntryALine)
{
    if (!HaveExtractor())
        GTEST_SKIP() << "no extractor";
    const TRun run = Run({QStringLiteral("contents"), Nav});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out.toStdString(), "Introduction\tintro.htm\n"
                                     "Überblick\toverview.htm\n"
                                     "Guide\t-\n"
                                     "  Setup\tguide/setup.htm\n"
                                     "    Installing\tguide/setup.htm#install\n"
                                     "    Configuring\tguide/setup.htm#config\n"
                                     "  Usage\tguide/usage.htm\n"
                                     "Reference\tref/commands.htm\n"
                                     "  Commands\tref/commands.htm\n"
                                     "  Options\tref/options.htm\n"
                                     "  Gone\t-\n");
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    ExpectNoFolderLeft("contents");
}

TEST_F(ChmTool, IndexOneKeywordALine)
{
    if (!HaveExtractor())
        GTEST_SKIP() << "no extractor";
    const TRun run = Run({QStringLiteral("index"), Nav});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out.toStdString(), "commands\tref/commands.htm\n"
                                     "install\tguide/setup.htm#install | intro.htm\n"
                                     "options\tref/options.htm\n"
                                     "  command line\tref/options.htm#cmdline\n"
                                     "  configuration file\tguide/setup.htm#config\n"
                                     "settings\tsee: options\n"
                                     "Überblick\toverview.htm\n");
    ExpectNoFolderLeft("index");
}

TEST_F(ChmTool, InfoNamesWhatTheFileSaysAboutItself)
{
    if (!HaveExtractor())
        GTEST_SKIP() << "no extractor";
    const TRun run = Run({QStringLiteral("info"), Nav});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out.toStdString(), "title\tNavigation fixture\n"
                                     "language\t0x0409 (code page 1252)\n"
                                     "start page\tintro.htm\n"
                                     "default topic\tintro.htm\n"
                                     "contents\tnav.hhc (11 entries, 1 missing pages, code page 65001)\n"
                                     "index\tnav.hhk (7 keywords, code page 65001)\n"
                                     "pages\t6\n");
    ExpectNoFolderLeft("info");
}

// Best first: the page whose title holds the word above the one whose text holds it thrice; a page without a title
// named by its contents entry; Chinese typed on the command line found in a GBK page; nothing from scripts.
TEST_F(ChmTool, SearchListsThePagesFoundBestFirstAndKeepsOneIndexPerContent)
{
    if (!HaveExtractor())
        GTEST_SKIP() << "no extractor";
    const struct {
        const char* Query;
        const char* Out;
    } cases[] = {
        {"lantern", "1\tstart.htm\tLantern search fixture\n2\tuntitled.htm\tNamed by the contents\n"},
        {"\"a lantern\"", "1\tuntitled.htm\tNamed by the contents\n"},
        {"search*", "1\tstart.htm\tLantern search fixture\n"},
        {"样式表", "1\tgbk.htm\t层叠样式表\n"},
        {"选择", "1\tgbk.htm\t层叠样式表\n"},
        {"hiddenword", ""},
    };
    for (const auto& c : cases) {
        const TRun run = Run({QStringLiteral("search"), QString::fromUtf8(c.Query), Find});
        ASSERT_EQ(run.Status, 0) << c.Query << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Out.toStdString(), c.Out) << c.Query;
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        ExpectNoFolderLeft(c.Query);
    }
    // A copy under another name is the same content: it answers alike from the one index kept.
    const QString copy = Temp.filePath(QStringLiteral("renamed.chm"));
    ASSERT_TRUE(QFile::copy(Find, copy));
    const TRun run = Run({QStringLiteral("search"), QStringLiteral("lantern"), copy});
    QFile::remove(copy);
    EXPECT_EQ(run.Out.toStdString(), cases[0].Out);
    const QStringList indexes = QDir(Cache.filePath(QStringLiteral("lantern"))).entryList(QDir::Files);
    EXPECT_EQ(indexes.size(), 1) << indexes.join(u' ').toStdString();
    ExpectNoFolderLeft("a renamed copy");
}

TEST_F(ChmTool, BadInputIsOneLineAndStatusTwo)
{
    const QString notHelp = QStringLiteral(LANTERN_TEST_DATA "/app/not-a-help-file.chm");
    const QStringList cases[] = {
        {},
        {QStringLiteral("contents")},
        {QStringLiteral("list"), Nav},
        {QStringLiteral("index"), Nav, Nav},
        {QStringLiteral("info"), Temp.filePath(QStringLiteral("missing.chm"))},
        {QStringLiteral("contents"), notHelp},
        {QStringLiteral("search"), Nav},
        {QStringLiteral("search"), QStringLiteral("word"), Nav, Nav},
        {QStringLiteral("search"), QString(), Nav},
        {QStringLiteral("search"), QStringLiteral("\" * - \""), Nav},
        {QStringLiteral("search"), QStringLiteral("word"), Temp.filePath(QStringLiteral("missing.chm"))},
        {QStringLiteral("search"), QStringLiteral("word"), notHelp},
    };
    for (const QStringList& arguments : cases) {
        const TRun run = Run(arguments);
        const std::string what = arguments.join(u' ').toStdString();
        EXPECT_EQ(run.Status, 2) << what;
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("lantern-chm: "))) << what << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Err.count(u'\n'), 1) << what << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << what;
        ExpectNoFolderLeft(what);
    }
    const TRun help = Run({QStringLiteral("--help")});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("usage: lantern-chm"))) << help.Out.toStdString();
    const TRun version = Run({QStringLiteral("--version")});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out.toStdString(), "lantern-chm (Lantern) " LANTERN_VERSION "\n");
}

// A stop signal while the extractor runs: the extractor is ended, the folder removed, and the run ends as the
// signal would have ended it. The tool runs from a folder of its own beside a stand-in extractor (a native shell,
// which passes the identity check) whose script, "x" in the working folder, writes into the temporary folder and
// waits.
TEST_F(ChmTool, AStopSignalLeavesNoFolderBehind)
{
    QTemporaryDir bin;
    const QString tool = bin.filePath(QStringLiteral("lantern-chm"));
    ASSERT_TRUE(QFile::copy(Tool, tool));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), bin.filePath(QStringLiteral("7z"))));
    QFile(bin.filePath(QStringLiteral("7z.so"))).open(QIODevice::WriteOnly);
    QFile script(bin.filePath(QStringLiteral("x")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Arguments: -y -tChm -spd -o<folder> -- <file>
    script.write("folder=\"${4#-o}\"\n"
                 "echo partial >\"$folder/page.htm\"\n"
                 "touch \"$folder/../started\"\n"
                 "exec sleep 30\n");
    script.close();

    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), Temp.path());
    p.setProcessEnvironment(environment);
    p.setWorkingDirectory(bin.path());
    p.start(tool, {QStringLiteral("contents"), Nav});
    ASSERT_TRUE(p.waitForStarted());
    const QString started = Temp.filePath(QStringLiteral("started"));
    for (int i = 0; i < 200 && !QFile::exists(started); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(started)) << QString::fromUtf8(p.readAllStandardError()).toStdString();
    QFile::remove(started);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    ExpectNoFolderLeft("after SIGTERM");
}

} // namespace
