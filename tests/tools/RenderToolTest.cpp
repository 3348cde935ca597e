// lantern-render as a user runs it: pages and help files to PNG, and bad input answered with one line and
// status 2.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

struct TRun {
    int Status = -1;
    QString Err;
    QString Out;
};

const QString RenderProgram = QStringLiteral(LANTERN_BINARY_DIR "/tools/lantern-render");

// Runs the renderer with the given arguments and environment, waiting up to 120 seconds. Status
// holds the exit code only when the process ended normally, and -1 otherwise, so a crashed run
// fails every check for status 0 or 2.
TRun RunRender(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(RenderProgram, arguments);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError()),
            QString::fromLocal8Bit(p.readAllStandardOutput())};
}

// Tests that need to unpack a help file are skipped, or drop their help-file cases, when this
// fixed path does not exist.
bool HaveExtractor() { return std::filesystem::exists("/usr/lib/p7zip/7z"); }

// Each test gets a fresh QTemporaryDir; the pages, pictures and folders written into it are
// removed with it when the test ends.
class RenderTool : public ::testing::Test {
protected:
    // Writes the bytes as given into the test's folder and returns the full path, ready to pass to
    // the renderer.
    QString Write(const QString& name, const QByteArray& html)
    {
        QFile f(Dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(html);
        return f.fileName();
    }
    QTemporaryDir Dir;
};

TEST_F(RenderTool, PageToPicture)
{
    // A yellow body background makes the page's own colour testable at a corner pixel.
    const QString page = Write(QStringLiteral("page.htm"), "<body bgcolor=#ffff00><h1>Title</h1><p>Some text.");
    const QString out = Dir.filePath(QStringLiteral("page.png"));
    // Asking for timings makes the renderer print its phases to standard output, which is why
    // "parse" is looked for in Out.
    const TRun run = RunRender({QStringLiteral("--width"), QStringLiteral("320"), QStringLiteral("--out"), out,
                                QStringLiteral("--timings"), page});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("parse"))) << run.Out.toStdString();
    const QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 320);
    EXPECT_GT(picture.height(), 40);
    // The bottom row lies below the text, so it can only show the page's background.
    EXPECT_EQ(picture.pixel(1, picture.height() - 1), qRgb(255, 255, 0)) << "the page's own background";
}

TEST_F(RenderTool, DarkPicture)
{
    const QString page = Write(QStringLiteral("dark.htm"), "<h1>Title</h1><p>Some text.");
    const QString out = Dir.filePath(QStringLiteral("dark.png"));
    const TRun run = RunRender({QStringLiteral("--dark"), QStringLiteral("--width"), QStringLiteral("200"),
                                QStringLiteral("--out"), out, page});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    // In dark mode a page with no background of its own is drawn dark; a gray level under 48 at
    // the bottom corner shows it.
    EXPECT_LT(qGray(picture.pixel(1, picture.height() - 1)), 48) << "a white page drawn dark";
    int light = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            light += qGray(picture.pixel(x, y)) > 180;
    EXPECT_GT(light, 100) << "black text drawn light";
}

TEST_F(RenderTool, WideContentWidensThePicture)
{
    // Two hundred characters inside pre cannot wrap, so the content is wider than the 300 pixels
    // asked for.
    const QString page = Write(QStringLiteral("wide.htm"), "<pre>" + QByteArray(200, 'x') + "</pre>");
    const QString out = Dir.filePath(QStringLiteral("wide.png"));
    ASSERT_EQ(RunRender({QStringLiteral("--width"), QStringLiteral("300"), QStringLiteral("--out"), out, page}).Status, 0);
    const QImage picture(out);
    EXPECT_GT(picture.width(), 300);
    EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 255, 255)) << "white where the page sets no background";
}

TEST_F(RenderTool, HelpFileStartPageAndInnerPage)
{
    if (!HaveExtractor())
        GTEST_SKIP() << "no extractor";
    const QString help = QStringLiteral(LANTERN_SOURCE_DIR "/samples/lantern-guide.chm");
    const QString start = Dir.filePath(QStringLiteral("start.png"));
    const QString inner = Dir.filePath(QStringLiteral("inner.png"));
    // The help file alone renders its start page; "file:inner path" renders the named topic
    // instead.
    const TRun first = RunRender({QStringLiteral("--out"), start, help});
    ASSERT_EQ(first.Status, 0) << first.Err.toStdString();
    const TRun second = RunRender({QStringLiteral("--out"), inner, help + QStringLiteral(":Topics/KEYS.htm")});
    ASSERT_EQ(second.Status, 0) << second.Err.toStdString();
    // No --width was given, so 800 is the default width.
    EXPECT_EQ(QImage(start).width(), 800);
    EXPECT_NE(QImage(start), QImage(inner));
}

// The environment of a run whose temporary folders go to Folder.
QProcessEnvironment WithTempFolder(const QString& Folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing TMPDIR at a folder of the test's own lets it see what the renderer unpacks and
    // check that it is deleted.
    environment.insert(QStringLiteral("TMPDIR"), Folder);
    return environment;
}

// The help files unpacked in Folder (the window system may keep a folder of its own there).
QStringList EntriesOf(const QString& Folder)
{
    // Only names starting with "~~" are counted, hidden ones too, so other entries in the folder
    // do not fail the checks.
    return QDir(Folder).entryList({QStringLiteral("~~*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST_F(RenderTool, BadInputIsOneLineAndStatusTwo)
{
    const QString temp = Dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    const QString notHelp = QStringLiteral(LANTERN_TEST_DATA "/app/not-a-help-file.chm");
    // The four cases are a missing page, an option with no value after it, a help file with no
    // such inner page, and a file that is not a help file.
    const QStringList cases[] = {
        {Dir.filePath(QStringLiteral("missing.htm"))},
        {QStringLiteral("--width")},
        {QStringLiteral(LANTERN_SOURCE_DIR "/samples/lantern-guide.chm:no/such.htm")},
        {notHelp},
    };
    for (const QStringList& arguments : cases) {
        // Only cases whose first argument ends in ".chm" are dropped without the extractor. The
        // inner-page case ends in ".htm", so it runs either way.
        if (arguments.front().endsWith(QStringLiteral(".chm")) && !HaveExtractor())
            continue;
        const TRun run = RunRender(arguments, WithTempFolder(temp));
        EXPECT_EQ(run.Status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("lantern-render: "))) << run.Err.toStdString();
        // All cases share one temp folder, so an empty listing after each run shows that no case,
        // this one or an earlier one, left an unpacked folder behind.
        EXPECT_EQ(EntriesOf(temp), QStringList()) << "the unpacked folder is gone: " << arguments.join(u' ').toStdString();
    }
}

// Usage and version need no display: they are answered before the window system is touched.
TEST_F(RenderTool, HelpAndVersionNeedNoDisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With both display variables removed and xcb forced, any use of the window system would make
    // the run fail, so status 0 shows the answer came first.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char* option : {"--help", "-h"}) {
        const TRun run = RunRender({QString::fromLatin1(option)}, environment);
        EXPECT_EQ(run.Status, 0) << option << run.Err.toStdString();
        EXPECT_TRUE(run.Out.startsWith(QStringLiteral("usage: lantern-render "))) << run.Out.toStdString();
    }
    for (const char* option : {"--version", "-v"}) {
        const TRun run = RunRender({QString::fromLatin1(option)}, environment);
        EXPECT_EQ(run.Status, 0) << option << run.Err.toStdString();
        // The version line must match exactly, including its single trailing newline.
        EXPECT_EQ(run.Out, QStringLiteral("lantern-render (Lantern) " LANTERN_VERSION "\n"));
    }
}

// A page may ask for any size; the picture written stops at 100 megapixels and says so.
TEST_F(RenderTool, AHugePageMakesAPictureOfAtMostAHundredMegapixels)
{
    // The image asks for about 10^16 pixels, far above the limit.
    const QString page = Write(QStringLiteral("huge.htm"), "<p>x<img width=99999999 height=99999999>");
    const QString out = Dir.filePath(QStringLiteral("huge.png"));
    const TRun run = RunRender({QStringLiteral("--out"), out, page});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // The limit is reported on standard error, yet the run still succeeds.
    EXPECT_TRUE(run.Err.contains(QStringLiteral("at most 100000000 pixels"))) << run.Err.toStdString();
    // QImageReader reads the size from the PNG header without decoding the whole picture.
    const QSize size = QImageReader(out).size();
    ASSERT_TRUE(size.isValid());
    // The product is taken in qint64 so that a width times a height above the range of int cannot
    // overflow.
    EXPECT_LE(qint64(size.width()) * size.height(), 100'000'000);
    // More than 90 million pixels shows the picture was scaled to just under the limit rather than
    // cut to something small.
    EXPECT_GT(qint64(size.width()) * size.height(), 90'000'000);
}

// Stopped while it works on a help file, the renderer still deletes what it unpacked.
TEST_F(RenderTool, AStopSignalEndsTheRunAndDeletesTheUnpackedFolder)
{
    if (!HaveExtractor() || !std::filesystem::exists("/usr/bin/chmcmd"))
        GTEST_SKIP() << "no extractor or no help compiler";
    // A help file whose start page takes seconds to lay out and paint.
    QByteArray heavy = "<html><body>";
    // Twenty thousand wrapping paragraphs make layout and painting slow, leaving time to stop the
    // run while it works.
    for (int i = 0; i < 20000; ++i)
        heavy += "<p>Line " + QByteArray::number(i) + " of a long page, long enough to wrap at least once here.</p>";
    Write(QStringLiteral("index.htm"), heavy + "</body></html>");
    Write(QStringLiteral("heavy.hhp"), "[OPTIONS]\r\nCompiled file=heavy.chm\r\nDefault topic=index.htm\r\n\r\n"
                                       "[FILES]\r\nindex.htm\r\n");
    QProcess compile;
    compile.setWorkingDirectory(Dir.path());
    // The help compiler runs in the test folder, where the project file and index.htm were
    // written.
    compile.start(QStringLiteral("/usr/bin/chmcmd"), {QStringLiteral("--no-html-scan"), QStringLiteral("heavy.hhp")});
    ASSERT_TRUE(compile.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("heavy.chm"))));

    const QString temp = Dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    QProcess render;
    render.setProcessEnvironment(WithTempFolder(temp));
    render.start(RenderProgram, {QStringLiteral("--out"), Dir.filePath(QStringLiteral("heavy.png")),
                                 Dir.filePath(QStringLiteral("heavy.chm"))});
    ASSERT_TRUE(render.waitForStarted());
    // Polls every 5 ms for up to 20 seconds, that is 4000 checks, until the unpacked folder
    // appears.
    for (int waited = 0; EntriesOf(temp).isEmpty() && waited < 20000; waited += 5)
        QThread::msleep(5);
    ASSERT_FALSE(EntriesOf(temp).isEmpty()) << "the help file was never unpacked";
    // A further 300 ms passes so that the stop arrives while the run is still busy after
    // unpacking.
    QThread::msleep(300);
    // On Unix, terminate sends SIGTERM.
    render.terminate();
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 128 + SIGTERM means the renderer handled the signal and ended
    // itself; a process killed outright would end with CrashExit.
    EXPECT_EQ(render.exitCode(), 128 + SIGTERM) << render.readAllStandardError().toStdString();
    EXPECT_EQ(EntriesOf(temp), QStringList());
}

TEST_F(RenderTool, BenchPrintsTheProtocolLine)
{
    const QString page = Write(QStringLiteral("b.htm"), "<p>one<p>two");
    // Benchmarks the page over three runs instead of writing a picture.
    const TRun run = RunRender({QStringLiteral("--bench"), QStringLiteral("-n"), QStringLiteral("3"), page});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    // Standard output holds a header line starting with '#' and one result line.
    ASSERT_EQ(lines.size(), 2) << run.Out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u'#'));
    const QStringList fields = lines[1].split(u'\t');
    // The result line has nine tab-separated fields: field 0 is the input path, field 4 the height
    // and field 5 the number of runs.
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields[0], page);
    EXPECT_GT(fields[4].toInt(), 0) << "height";
    EXPECT_EQ(fields[5], QStringLiteral("3")) << "runs";
}

// The text of one page of a PDF, line by line, as poppler's pdftotext reads it.
QStringList PdfPageText(const QString& Pdf, int Page)
{
    QProcess p;
    // The same page number goes to -f and -l, so only that page is read; "-" sends the text to
    // standard output, and -layout keeps each printed line on one text line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(Page), QStringLiteral("-l"),
                                          QString::number(Page), QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList lines;
    // Blank lines are dropped and the rest trimmed. A page past the last gives an empty list,
    // which the tests take as the page count.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines += line.trimmed();
    return lines;
}

class RenderPdf : public RenderTool {
protected:
    void SetUp() override
    {
        // A missing pdftotext fails each PDF test rather than skipping it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            FAIL() << "pdftotext is missing (poppler-utils, in tools/packages.txt)";
    }
};

// Eighty lines do not fit on one A4 page; the page's bottom falls inside a line, so that line starts page two and
// every line is printed whole on exactly one page.
TEST_F(RenderPdf, APageBreakFallsBetweenTwoLines)
{
    QByteArray html = "<p>";
    // Eighty br-separated lines in one paragraph overflow a single A4 page.
    for (int i = 1; i <= 80; ++i)
        html += "Line " + QByteArray::number(i) + "<br>";
    const QString page = Write(QStringLiteral("lines.htm"), html);
    const QString pdf = Dir.filePath(QStringLiteral("lines.pdf"));
    const TRun run = RunRender({QStringLiteral("--pdf"), pdf, page});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QStringList first = PdfPageText(pdf, 1);
    const QStringList second = PdfPageText(pdf, 2);
    EXPECT_TRUE(PdfPageText(pdf, 3).isEmpty()) << "two pages";
    ASSERT_GE(first.size(), 30);
    ASSERT_GE(second.size(), 10);
    const QStringList printed = first + second;
    // Exactly 80 lines across the two pages means no line was lost or printed twice at the break.
    ASSERT_EQ(printed.size(), 80) << printed.join(u'|').toStdString();
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(printed[i], QStringLiteral("Line %1").arg(i + 1));
}

// A numbered item's marker is printed on the page its text is printed on, once.
TEST_F(RenderPdf, AListItemsNumberGoesWithItsText)
{
    QByteArray html = "<ol>";
    // The li tags are left unclosed, so each item ends where the next one starts.
    for (int i = 1; i <= 70; ++i)
        html += "<li>Item " + QByteArray::number(i);
    const QString page = Write(QStringLiteral("list.htm"), html + "</ol>");
    const QString pdf = Dir.filePath(QStringLiteral("list.pdf"));
    const TRun run = RunRender({QStringLiteral("--pdf"), pdf, page});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QStringList printed = PdfPageText(pdf, 1) + PdfPageText(pdf, 2);
    EXPECT_TRUE(PdfPageText(pdf, 3).isEmpty());
    ASSERT_EQ(printed.size(), 70) << printed.join(u'|').toStdString();
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(printed[i].simplified(), QStringLiteral("%1. Item %1").arg(i + 1));
}

// A line of code wider than the paper is printed smaller, not cut at the paper's edge.
TEST_F(RenderPdf, ContentWiderThanThePaperIsPrintedWhole)
{
    const QString page = Write(QStringLiteral("wide.htm"), "<pre>begin" + QByteArray(100, '-') + "end</pre>");
    const QString pdf = Dir.filePath(QStringLiteral("wide.pdf"));
    const TRun run = RunRender({QStringLiteral("--pdf"), pdf, page});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QStringList text = PdfPageText(pdf, 1);
    // A single text line holding both "begin" and "end" shows the 108 characters were neither
    // wrapped nor cut off.
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text[0].startsWith(QStringLiteral("begin"))) << text[0].toStdString();
    EXPECT_TRUE(text[0].endsWith(QStringLiteral("end"))) << text[0].toStdString();
}

// A PDF prints in the page's own colours and is the only output of its run.
TEST_F(RenderPdf, PdfIsAskedForAlone)
{
    const QString page = Write(QStringLiteral("p.htm"), "<p>text");
    const QString pdf = Dir.filePath(QStringLiteral("p.pdf"));
    // Each of these options next to --pdf must be refused.
    for (const QStringList& extra : {QStringList{QStringLiteral("--out"), Dir.filePath(QStringLiteral("p.png"))},
                                     QStringList{QStringLiteral("--dark")}}) {
        const TRun run = RunRender(QStringList{QStringLiteral("--pdf"), pdf} + extra + QStringList{page});
        EXPECT_EQ(run.Status, 2) << extra.join(u' ').toStdString();
        // The refusal comes before any PDF is written.
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

} // namespace
