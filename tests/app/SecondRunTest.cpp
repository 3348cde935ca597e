// The help file unpacked in two runs: the first page from a short first run, the rest behind it.
#include "app/BackgroundExtraction.h"
#include "app/Guard.h"
#include "tests/app/WindowFixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QThread>

namespace {

// Every file below Folder, relative, sorted.
QStringList FilesBelow(const QString& Folder)
{
    QStringList files;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files += QDir(Folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A stand-in extractor that behaves as the real one does for the window's three kinds of run: it lists the files
// of its payload ("l -slt"), unpacks only those of a list file ("-i@list"), and unpacks the rest, keeping what is
// there ("-aos"), a second later, naming each file it writes. Each run appends its kind to "runs".
class SecondRunTest : public ViewFormTest {
protected:
    void SetUp() override
    {
        ViewFormTest::SetUp();
        WriteFile(ExeDir.filePath(QStringLiteral("7z")),
                  "#!/bin/sh\n"
                  "here=\"$(dirname \"$0\")\"; cd \"$here/payload\" || exit 2\n"
                  "if [ \"$1\" = l ]; then echo l >>\"$here/runs\"; echo ----------;\n"
                  "  find . -type f | sed 's|^\\./|Path = |'; exit 0; fi\n"
                  "list=; rest=; for a; do case \"$a\" in -o*) out=\"${a#-o}\";; -i@*) list=\"${a#-i@}\";; -aos) rest=1;; esac; done\n"
                  "if [ -n \"$list\" ]; then echo first >>\"$here/runs\";\n"
                  "  while IFS= read -r f; do mkdir -p \"$out$(dirname \"$f\")\"; cp \"$f\" \"$out$f\"; done <\"$list\"; exit 0; fi\n"
                  "echo rest >>\"$here/runs\"; sleep \"$(cat \"$here/rest-delay\" 2>/dev/null || echo 1)\"\n"
                  "find . -type f | while IFS= read -r f; do f=\"${f#./}\"; [ -e \"$out$f\" ] && continue;\n"
                  "  mkdir -p \"$out$(dirname \"$f\")\"; cp \"$f\" \"$out$f\"; echo \"- $f\"; done\n"
                  "exit \"$(cat \"$here/rest-exit\" 2>/dev/null || echo 0)\"\n",
                  true);
        WriteFile(Payload + QStringLiteral("/index.htm"),
                  "<html><head><link rel=\"stylesheet\" href=\"css/page.css\"><link rel=\"next\" href=\"next.htm\"></head>"
                  "<body><img src=\"pics/logo.gif\"><a href=\"pages/far.htm\">far</a></body></html>");
        WriteFile(Payload + QStringLiteral("/css/page.css"), "@import \"more.css\"; body { background: url(../pics/ground.png) }");
        WriteFile(Payload + QStringLiteral("/css/more.css"), "p { color: red }");
        WriteFile(Payload + QStringLiteral("/pics/logo.gif"), "GIF89a");
        WriteFile(Payload + QStringLiteral("/pics/ground.png"), "png");
        WriteFile(Payload + QStringLiteral("/pics/unused.png"), "png");
        WriteFile(Payload + QStringLiteral("/next.htm"), "<p>next</p>");
        WriteFile(Payload + QStringLiteral("/pages/far.htm"), "<p>far</p>");
        for (int i = 0; i < 20; ++i)
            WriteFile(Payload + QStringLiteral("/pages/p%1.htm").arg(i), "<p>more</p>");
    }

    QStringList Runs() const
    {
        QFile file(ExeDir.filePath(QStringLiteral("runs")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

    // How the second run ends: after Seconds, with ExitCode.
    void RestEnds(const char* Seconds, const char* ExitCode)
    {
        WriteFile(ExeDir.filePath(QStringLiteral("rest-delay")), Seconds);
        WriteFile(ExeDir.filePath(QStringLiteral("rest-exit")), ExitCode);
    }
};

TEST_F(SecondRunTest, TheStartPageShowsFromTheFirstRunWithWhatItDrawsWith)
{
    auto form = Form({DocumentNamed("a.chm")});
    ASSERT_FALSE(form->TempFolder.isEmpty());
    EXPECT_FALSE(form->HelpFileUnpacked());
    EXPECT_EQ(QString::fromStdU16String(form->Viewer->CurrentPath()), form->TempFolder + QStringLiteral("index.htm"));
    // The page, its sheet, the sheet that one imports, and the pictures of both; no page it only links to.
    EXPECT_EQ(FilesBelow(form->TempFolder), (QStringList{"css/more.css", "css/page.css", "index.htm", "pics/ground.png",
                                                         "pics/logo.gif"}));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();

    ASSERT_TRUE(form->WaitForHelpFile());
    EXPECT_TRUE(form->HelpFileUnpacked());
    EXPECT_EQ(FilesBelow(form->TempFolder), FilesBelow(Payload));
    EXPECT_EQ(Runs().first(), QStringLiteral("l"));
    EXPECT_EQ(Runs().last(), QStringLiteral("rest"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(SecondRunTest, ALinkToAPageOfTheSecondRunWaitsForIt)
{
    auto form = Form({DocumentNamed("a.chm")});
    const QString far = form->TempFolder + QStringLiteral("pages/far.htm");
    ASSERT_FALSE(QFileInfo::exists(far));
    ASSERT_FALSE(form->HelpFileUnpacked());
    bool handled = false;
    guarded(form->Messages(), [&] { form->ViewerHotSpotClick(*form->Viewer, u"pages/far.htm", handled); });
    EXPECT_TRUE(handled);
    EXPECT_TRUE(form->HelpFileUnpacked());
    EXPECT_EQ(QString::fromStdU16String(form->Viewer->CurrentPath()), far);
    EXPECT_EQ(form->SubFolder, QStringLiteral("pages/"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(SecondRunTest, ClosingDuringTheSecondRunEndsItAndRemovesTheFolder)
{
    auto form = Form({DocumentNamed("a.chm")});
    ASSERT_EQ(TempFolders().size(), 1);
    ASSERT_FALSE(form->HelpFileUnpacked());
    form->CloseDocument();
    EXPECT_TRUE(TempFolders().isEmpty());
    EXPECT_TRUE(form->HelpFileUnpacked()) << "no run is left going";
    // Past the time the run would have written the rest: nothing comes back.
    QThread::msleep(1300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(TempFolders().isEmpty());
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(SecondRunTest, ExportDuringTheSecondRunCopiesEveryFile)
{
    auto form = Form({DocumentNamed("a.chm")});
    ASSERT_FALSE(form->HelpFileUnpacked());
    QTemporaryDir to;
    Answers.Folder = to.path();
    form->ExportAsHTMLFilesMenuItemClick();
    EXPECT_EQ(FilesBelow(to.path()), FilesBelow(Payload));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(SecondRunTest, AFailedSecondRunClosesTheDocument)
{
    RestEnds("0", "2");
    auto form = Form({DocumentNamed("a.chm")});
    EXPECT_FALSE(form->WaitForHelpFile());
    EXPECT_TRUE(form->DocumentPath.isEmpty());
    EXPECT_TRUE(TempFolders().isEmpty());
    EXPECT_EQ(Log, QStringList{QStringLiteral("Error: Can not open this file.\n") + DocumentNamed("a.chm")});
}

TEST_F(SecondRunTest, TheProgressBarCountsTheFilesOfTheSecondRun)
{
    TBackgroundExtraction run;
    QList<int> seen;
    QList<TExtractResult> ends;
    QObject::connect(&run, &TBackgroundExtraction::Progress, [&](int Percent) { seen += Percent; });
    QObject::connect(&run, &TBackgroundExtraction::Finished, [&](TExtractResult Result) { ends += Result; });
    // Ten files written, a folder among them that is not counted, the last line without its end.
    ASSERT_TRUE(run.Start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"),
                           QStringLiteral("echo '- dir/'; for i in 1 2 3 4 5 6 7 8 9; do echo \"- f$i\"; done; printf -- '- last'")},
                          20));
    EXPECT_TRUE(run.Wait());
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 50);
    EXPECT_EQ(ends, QList<TExtractResult>{TExtractResult::Extracted});
}

} // namespace
