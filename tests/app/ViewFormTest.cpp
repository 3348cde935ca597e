/*
 * Drives the main window, TViewForm, through the fixture, which builds it from an environment
 * holding the extractor, the temporary base folder and the dialog answers, and gathers shown
 * messages in Log. Opening a document checks the installation, lists and unpacks the help file
 * into a fresh ~~…temp/ folder, picks a start page and shows it. Closing, reopening, destroying
 * the window or a stop signal removes that folder. Most tests use an extractor that copies the
 * Payload folder; the real-extractor tests skip when no system extractor is found.
 */
#include "app/StopSignals.h"
#include "app/ViewForm.h"
#include "markup/CodePages.h"
#include "tests/app/WindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace lantern;

TEST_F(ViewFormTest, CommandLineOpensExactlyOneExistingFile)
{
    struct Case {
        QStringList Arguments;
        bool Opens;
    };
    // Only a single argument naming an existing file opens. No arguments, two files, a missing
    // name or a folder each leave the window empty and make no temporary folder.
    const Case cases[] = {
        {{}, false},
        {{DocumentNamed("a.chm")}, true},
        {{DocumentNamed("a.chm"), DocumentNamed("b.chm")}, false},
        {{DocumentNamed("missing.chm")}, false},
        {{Documents.path()}, false}, // a folder is no file
    };
    for (const Case& c : cases) {
        Log.clear();
        const auto form = Form(c.Arguments);
        const QString what = c.Arguments.join(u' ');
        EXPECT_EQ(form->DocumentPath, c.Opens ? c.Arguments.front() : QString()) << what.toStdString();
        EXPECT_EQ(TempFolders().size(), c.Opens ? 1 : 0) << what.toStdString();
        // The title carries the full path exactly as given on the command line.
        EXPECT_EQ(form->windowTitle(), c.Opens ? QStringLiteral("Lantern - ") + c.Arguments.front() : QStringLiteral("Lantern"));
        // one argument that names no file is said so, with its name
        const QStringList said = c.Opens || c.Arguments.size() != 1
                                     ? QStringList()
                                     : QStringList{QStringLiteral("Error: Can not open this file.\n") + what};
        EXPECT_EQ(Log, said) << what.toStdString();
    }
}

TEST_F(ViewFormTest, SavedDefaultsAreTheConfiguredOnesAndEveryCloseRestoresThem)
{
    const auto form = Form({DocumentNamed("a.chm")});
    // The Saved fields hold the configured viewer defaults from start-up, not whatever the viewer
    // holds later.
    EXPECT_EQ(form->SavedBackground, clWindow);
    EXPECT_EQ(form->SavedFontColor, clWindowText);
    EXPECT_EQ(form->SavedFontName, u"Times New Roman");
    EXPECT_EQ(form->SavedFontSize, 12);
    EXPECT_EQ(form->SavedHotSpotColor, MakeColor(0, 0, 255));

    // All five defaults are moved away from their saved values, so the next open must put every
    // one of them back.
    form->Viewer->SetDefFontSize(15);
    form->Viewer->SetDefFontName(u"Arial");
    form->Viewer->SetDefFontColor(0x00112233);
    form->Viewer->SetDefBackground(0x00445566);
    form->Viewer->SetDefHotSpotColor(0x00778899);
    form->OpenDocument(DocumentNamed("b.chm"));
    EXPECT_EQ(form->Viewer->DefFontSize(), 12);
    EXPECT_EQ(form->Viewer->DefFontName(), u"Times New Roman");
    EXPECT_EQ(form->Viewer->DefFontColor(), clWindowText);
    EXPECT_EQ(form->Viewer->DefBackground(), clWindow);
    EXPECT_EQ(form->Viewer->DefHotSpotColor(), MakeColor(0, 0, 255));
}

TEST_F(ViewFormTest, TemporaryFolderLivesExactlyAsLongAsTheSession)
{
    WriteFile(Payload + QStringLiteral("/index.htm"));
    auto form = Form();
    form->OpenDocument(DocumentNamed("a.chm"));
    const QString first = form->TempFolder;
    // Session folders sit directly under TempBase, start with ~~ and end in temp/ with its slash,
    // so file paths are built by plain concatenation.
    ASSERT_TRUE(first.startsWith(TempBase.path() + QStringLiteral("/~~")) && first.endsWith(QStringLiteral("temp/")))
        << first.toStdString();
    EXPECT_TRUE(QFileInfo(first + QStringLiteral("index.htm")).isFile());

    // SubFolder and the status text are set here so the next open can be seen to clear them along
    // with the old session.
    form->SubFolder = QStringLiteral("sub/");
    form->SetStatusText(QStringLiteral("link"));
    form->OpenDocument(DocumentNamed("b.chm"));
    const QString second = form->TempFolder;
    // Opening a second document replaces the session: a new folder, the old one deleted, and only
    // one left under TempBase.
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(TempFolders().size(), 1);
    EXPECT_EQ(form->SubFolder, QString());
    EXPECT_EQ(form->StatusText(), QString());

    // Close ends the session: folder removed, path cleared, title back to the bare name.
    form->CloseMenuItem->trigger();
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(form->TempFolder, QString());
    EXPECT_EQ(form->DocumentPath, QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lantern"));

    // A session is opened again so that only destroying the window is left to remove it.
    form->OpenDocument(DocumentNamed("a.chm"));
    EXPECT_EQ(TempFolders().size(), 1);
    form.reset(); // destroying the window closes the session
    EXPECT_TRUE(TempFolders().isEmpty());
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(ViewFormTest, ClosingTheWindowRemovesTheFolder)
{
    // QPointer lets the test see the window deleted; WA_DeleteOnClose makes closing it schedule
    // that deletion.
    QPointer<TViewForm> form = new TViewForm(Environment(), {DocumentNamed("a.chm")});
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    ASSERT_EQ(TempFolders().size(), 1);
    form->ExitMenuItem->trigger();
    // No event loop runs in the test, so the deferred delete posted by the close is delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(TempFolders().isEmpty());
}

TEST_F(ViewFormTest, TakenTemporaryNamesAreSkippedNotDeleted)
{
    // ~~Atemp is taken by a plain file and ~~Btemp by a folder holding someone else's page.
    WriteFile(TempBase.filePath(QStringLiteral("~~Atemp")), "a file");
    WriteFile(TempBase.filePath(QStringLiteral("~~Btemp/someone-elses.htm")));
    std::uint32_t next = 0xA;
    // The number source starts at 0xA and counts up, and names carry the number in hexadecimal.
    // The form tries ~~Atemp, then ~~Btemp, and settles on ~~Ctemp, leaving both taken names as
    // they were.
    TViewForm form(Environment([&] { return next++; }), {});
    form.OpenDocument(DocumentNamed("a.chm"));
    EXPECT_EQ(form.TempFolder, TempBase.filePath(QStringLiteral("~~Ctemp/")));
    EXPECT_TRUE(QFileInfo(TempBase.filePath(QStringLiteral("~~Atemp"))).isFile());
    EXPECT_TRUE(QFileInfo::exists(TempBase.filePath(QStringLiteral("~~Btemp/someone-elses.htm"))));
}

TEST_F(ViewFormTest, FailedInstallationCheckLeavesTheOpenDocumentAlone)
{
    struct Case {
        const char* What;
        std::function<void()> Break;
    };
    // Removing either the extractor library or its program from ExeDir must fail the check before
    // the open document is touched.
    const Case cases[] = {
        {"library missing", [&] { QFile::remove(ExeDir.filePath(QStringLiteral("7z.so"))); }},
        {"program missing", [&] { QFile::remove(ExeDir.filePath(QStringLiteral("7z"))); }},
    };
    for (const Case& c : cases) {
        // Each case restarts from the fixture's SetUp, because the previous case left the
        // installation broken.
        SetUp();
        Log.clear();
        WriteFile(Payload + QStringLiteral("/index.htm"));
        const auto form = Form({DocumentNamed("a.chm")});
        const QString folder = form->TempFolder;
        // The installation is broken only after the first document is open, so the check fails on
        // the second open.
        c.Break();
        form->OpenDocument(DocumentNamed("b.chm"));
        EXPECT_EQ(Log, QStringList({"Error: Error, please re-install this software."})) << c.What;
        EXPECT_EQ(form->DocumentPath, DocumentNamed("a.chm")) << c.What;
        EXPECT_EQ(form->TempFolder, folder) << c.What;
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("index.htm")).isFile()) << c.What;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Lantern - ") + DocumentNamed("a.chm")) << c.What;
    }

    // The identity check is the third condition.
    TViewFormEnvironment environment = Environment();
    // With the real native-executable check, the fixture's extractor is refused even with both
    // files present. The very first open fails and no folder is made.
    environment.IdentityCheck = IsNativeExecutable;
    TViewForm form(std::move(environment), {});
    Log.clear();
    form.OpenDocument(DocumentNamed("a.chm"));
    EXPECT_EQ(Log, QStringList({"Error: Error, please re-install this software."}));
    EXPECT_EQ(form.DocumentPath, QString());
    EXPECT_TRUE(TempFolders().isEmpty());
}

// A help file that fails to unpack (cut short, say) leaves no half-open document behind: no title, nothing to
// export or find, no folder.
TEST_F(ViewFormTest, AFailedExtractionLeavesNoSession)
{
    struct Case {
        int ExitCode;
        bool Executable;
        const char* Message;
    };
    // An extractor that exits with 2 is reported with the file's name; one that exits 0 but is not
    // executable gives a message without a name.
    const Case cases[] = {
        {2, true, "Error: Can not open this file.\n"},
        {0, false, "Error: Failed to open this CHM file."},
    };
    for (const Case& c : cases) {
        Log.clear();
        Answers = {};
        // A half page sits in the payload so the test can show that whatever the failed run left
        // is removed and cannot be searched.
        WriteFile(Payload + QStringLiteral("/index.htm"), "<p>half a page</p>");
        WriteStandIn(c.ExitCode, c.Executable);
        const auto form = Form();
        form->OpenDocument(DocumentNamed("a.chm"));
        const QString expected = QString::fromLatin1(c.Message) + (c.ExitCode ? DocumentNamed("a.chm") : QString());
        EXPECT_EQ(Log, QStringList({expected}));
        EXPECT_EQ(form->DocumentPath, QString());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Lantern"));
        EXPECT_EQ(form->TempFolder, QString());
        EXPECT_TRUE(TempFolders().isEmpty()) << "what was unpacked is gone";
        EXPECT_TRUE(form->Viewer->CurrentPath().empty());
        EXPECT_FALSE(form->MsgTabControl->isVisible());
        // A folder answer is ready, so only the export's own refusal can keep Asked empty.
        Answers.Folder = Documents.path();
        form->ExportAsHTMLFilesMenuItemClick();
        EXPECT_TRUE(Answers.Asked.isEmpty()) << "nothing to export";
        EXPECT_FALSE(form->Viewer->SearchText(u"half", false, false)) << "nothing to find";
    }
}

// A file the extractor cannot list as a help file (another archive renamed .chm, a file cut short) is refused
// before the document being read is closed.
TEST_F(ViewFormTest, AFileThatIsNoHelpFileLeavesTheOpenDocumentAsItWas)
{
    WriteFile(Payload + QStringLiteral("/index.htm"), "<p>first document</p>");
    const auto form = Form({DocumentNamed("a.chm")});
    const QString folder = form->TempFolder;
    const u16 page = form->Viewer->CurrentPath();
    ASSERT_FALSE(page.empty());
    // The file starts with a ZIP signature and must be refused at listing, before the first
    // session is closed.
    WriteFile(DocumentNamed("zip.chm"), "PK\x03\x04 not a help file");
    // The 'ran' mark is removed first, so its absence afterwards shows the extractor never
    // unpacked.
    QFile::remove(ExeDir.filePath(QStringLiteral("ran")));
    form->OpenDocument(DocumentNamed("zip.chm"));
    EXPECT_EQ(Log, QStringList{QStringLiteral("Error: Can not open this file.\n") + DocumentNamed("zip.chm")});
    EXPECT_FALSE(QFileInfo::exists(ExeDir.filePath(QStringLiteral("ran")))) << "nothing was unpacked";
    EXPECT_EQ(form->DocumentPath, DocumentNamed("a.chm"));
    EXPECT_EQ(form->TempFolder, folder);
    EXPECT_EQ(TempFolders().size(), 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lantern - ") + DocumentNamed("a.chm"));
    EXPECT_EQ(form->Viewer->CurrentPath(), page);
    EXPECT_TRUE(form->Viewer->SearchText(u"first", false, false));
}

// The real extractor: a ZIP renamed .chm and a help file cut short are refused while the guide stays open.
TEST_F(ViewFormTest, RealExtractorRefusesOtherArchivesAndCutFilesWithoutClosingTheDocument)
{
    if (!HasSystemExtractor())
        GTEST_SKIP() << "no system extractor";
    QFile sample(SampleChm);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The first 2000 bytes of the sample make a help file cut short.
    WriteFile(DocumentNamed("cut.chm"), sample.read(2000));
    // A ZIP header followed by zeros, renamed .chm.
    WriteFile(DocumentNamed("zip.chm"), QByteArray("PK\x03\x04\x14\0\0\0\0\0", 10) + QByteArray(64, '\0'));
    TViewForm form(SystemExtractorEnvironment(), {SampleChm});
    ASSERT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    const u16 page = form.Viewer->CurrentPath();
    // Both files are tried against the same open sample; after each one, the sample's path, page
    // and single folder must be unchanged.
    for (const char* name : {"cut.chm", "zip.chm"}) {
        Log.clear();
        form.OpenDocument(DocumentNamed(name));
        EXPECT_EQ(Log, QStringList{QStringLiteral("Error: Can not open this file.\n") + DocumentNamed(name)}) << name;
        EXPECT_EQ(form.DocumentPath, SampleChm) << name;
        EXPECT_EQ(form.Viewer->CurrentPath(), page) << name;
        EXPECT_EQ(TempFolders().size(), 1) << name;
    }
}

TEST_F(ViewFormTest, NoTemporaryFolderMeansNoExtraction)
{
    TViewFormEnvironment environment = Environment();
    // Two levels that do not exist: the session folder cannot be made, so the open stops before
    // the extractor runs and reports the file as unopenable.
    environment.TempBase = TempBase.filePath(QStringLiteral("missing/deeper"));
    TViewForm form(std::move(environment), {});
    form.OpenDocument(DocumentNamed("a.chm"));
    EXPECT_EQ(Log, QStringList({QStringLiteral("Error: Can not open this file.\n") + DocumentNamed("a.chm")}));
    EXPECT_EQ(form.TempFolder, QString());
    EXPECT_FALSE(QFileInfo::exists(ExeDir.filePath(QStringLiteral("ran"))));
}

TEST_F(ViewFormTest, StartPageIsTheLastExistingNameOfTheList)
{
    // With both index.htm and default.html present, default.html wins as the later of the two in
    // the start-name list.
    WriteFile(Payload + QStringLiteral("/index.htm"));
    WriteFile(Payload + QStringLiteral("/default.html"));
    WriteFile(Payload + QStringLiteral("/other.htm"));
    const auto form = Form({DocumentNamed("a.chm")});
    EXPECT_EQ(QString::fromStdU16String(form->Viewer->CurrentPath()), form->TempFolder + QStringLiteral("default.html"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(ViewFormTest, WithoutAStartPageTheGeneratedIndexIsShown)
{
    // With no start-name page in the payload, the generated index lists the .htm page but not the
    // .txt file. The viewer has no current path because the index has no file.
    WriteFile(Payload + QStringLiteral("/b.htm"));
    WriteFile(Payload + QStringLiteral("/c.txt"));
    const auto form = Form({DocumentNamed("a.chm")});
    EXPECT_TRUE(form->Viewer->CurrentPath().empty());
    const u16 source = form->Viewer->DocumentSource();
    EXPECT_NE(source.find(u"b.htm</a>"), u16::npos);
    EXPECT_EQ(source.find(u"c.txt"), u16::npos);
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(ViewFormTest, AnUnreadableStartPageIsReportedAndTheDocumentStaysOpen)
{
    WriteFile(Payload + QStringLiteral("/index.htm"));
    const auto form = Form();
    // A page that cannot be read: the load fails while the viewer takes the new page's text.
    form->Viewer->OnParseBegin = [](THtmlViewer& Sender, std::unique_ptr<TBuffer>&) {
        if (!Sender.CurrentPath().empty()) // the empty page of a close is still readable
            throw EhtException("unreadable");
    };
    // The hook throws for every page with a path, so the start page fails to load. The session,
    // its folder and its path all remain, and no message panel is left showing.
    form->OpenDocument(DocumentNamed("a.chm"));
    EXPECT_EQ(Log, QStringList({QStringLiteral("Error: Failed to read file \"%1\".").arg(DocumentNamed("a.chm"))}));
    EXPECT_EQ(form->DocumentPath, DocumentNamed("a.chm"));
    EXPECT_TRUE(QFileInfo(form->TempFolder + QStringLiteral("index.htm")).isFile());
    EXPECT_FALSE(form->MsgTabControl->isVisible());
}

TEST_F(ViewFormTest, MessagePanelAndProgressBar)
{
    const auto form = Form();
    form->show();
    // The panel is 300 by 60, centred across the client area and raised 60 above its middle; for
    // an 842 by 530 client it sits at (271, 205).
    form->ShowMessagePanel(QStringLiteral("Opening file ..."));
    const QSize client = form->centralWidget()->size();
    EXPECT_TRUE(form->MsgTabControl->isVisible());
    EXPECT_EQ(form->MsgPanel->text(), QStringLiteral("Opening file ..."));
    EXPECT_EQ(form->MsgTabControl->geometry(),
              QRect((client.width() - 300) / 2, client.height() / 2 - 60, 300, 60));
    // An empty text hides the panel.
    form->ShowMessagePanel(QString());
    EXPECT_FALSE(form->MsgTabControl->isVisible());

    struct Step {
        TProgressStage Stage;
        int Percent;
        bool Visible;
    };
    // The bar shows while a load starts and runs, hides when it ends, and takes the percent each
    // time.
    const Step steps[] = {
        {TProgressStage::psStarting, 0, true},
        {TProgressStage::psRunning, 40, true},
        {TProgressStage::psEnding, 100, false},
    };
    for (const Step& s : steps) {
        form->ViewerProgress(*form->Viewer, s.Stage, s.Percent);
        EXPECT_EQ(form->ProgressBar->value(), s.Percent);
        EXPECT_EQ(form->ProgressBar->isVisible(), s.Visible);
    }
}

TEST_F(ViewFormTest, MenusCarryTheirCaptionsAndShortcuts)
{
    const auto form = Form();
    struct Item {
        QAction* Action;
        const char* Caption;
        QKeySequence Shortcut;
    };
    // Captions are compared as UTF-8 text; items given {} must have no shortcut. The zoom keys are
    // Ctrl with the keypad plus and minus.
    const Item items[] = {
        {form->OpenMenuItem, "打开...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {form->CloseMenuItem, "最近", {}},
        {form->ExportAsHTMLFilesMenuItem, "导出为HTML...", {}},
        {form->ExitMenuItem, "退出", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {form->FindMenuItem, "查找", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {form->CopyMenuItem, "复制", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {form->SelectAllMenuItem, "全选", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {form->DefaultFontMenuItem, "默认字体", {}},
        {form->BackgroundColorMenuItem, "背景颜色", {}},
        {form->HotSpotColorMenuItem, "热点颜色", {}},
        {form->FontZoomInMenuItem, "字体放大", QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
        {form->FontZoomOutMenuItem, "字体缩小", QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))},
        {form->AboutMenuItem, "关于", {}},
        {form->CopyImageMenuItem, "Copy Image", {}},
        {form->SaveAsJPGMenuItem, "Save As JPG", {}},
        {form->SaveAsBMPMenuItem, "Save As BMP", {}},
        {form->SaveAsPNGMenuItem, "Save As PNG", {}},
        {form->SaveAsGIF1, "Save As GIF", {}},
    };
    for (const Item& item : items) {
        EXPECT_EQ(item.Action->text(), QString::fromUtf8(item.Caption));
        EXPECT_EQ(item.Action->shortcut(), item.Shortcut) << item.Caption;
    }
    QStringList menus;
    for (QAction* menu : form->menuBar()->actions())
        menus += menu->text();
    // The menu bar holds exactly these four menus, in this order.
    EXPECT_EQ(menus, QStringList({"文件", "编辑", "选项", "帮助"}));
    form->show();
    EXPECT_EQ(form->centralWidget()->size(), QSize(842, 530));
}

TEST_F(ViewFormTest, RealExtractorOpensTheBundledGuide)
{
    // The real extractor is looked for in the system folder and must be a native executable.
    const QString system = QString::fromLatin1(SystemExtractorFolder);
    if (!IsNativeExecutable(system + QLatin1String(ExtractorProgramName)))
        GTEST_SKIP() << "no system extractor";
    TViewFormEnvironment environment = Environment();
    // The first folder does not exist, so the form must fall through to the system folder. The
    // real identity check replaces the fixture's.
    environment.ExtractorFolders = {environment.ExeFolder + QStringLiteral("none/"), system};
    environment.IdentityCheck = IsNativeExecutable;
    TViewForm form(std::move(environment), {SampleChm});
    // Waits for the unpacking to finish before the unpacked files are checked.
    EXPECT_TRUE(form.WaitForHelpFile());
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(form.TempFolder + QStringLiteral("topics/keys.htm")).isFile());
    EXPECT_TRUE(QFileInfo(form.TempFolder + QStringLiteral("images/lantern.png")).isFile());
    EXPECT_EQ(QString::fromStdU16String(form.Viewer->CurrentPath()), form.TempFolder + QStringLiteral("index.htm"));
    const QString folder = form.TempFolder;
    // Closing removes the folder the real extractor filled.
    form.CloseDocument();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ViewFormTest, StopSignalsCloseTheWindowAndItsSession)
{
    // Handlers are installed once; each signal in the loop then closes one fresh window.
    InstallStopSignals();
    for (int signal : {SIGTERM, SIGQUIT, SIGINT, SIGHUP}) {
        QPointer<TViewForm> form = new TViewForm(Environment(), {DocumentNamed("a.chm")});
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        ASSERT_EQ(TempFolders().size(), 1) << signal;
        ::raise(signal);
        // The close reaches the window only through queued events, so events and deferred deletes
        // are pumped up to 100 times, 10 ms each, until the window is gone.
        for (int i = 0; i < 100 && !form.isNull(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(form.isNull()) << signal;
        EXPECT_TRUE(TempFolders().isEmpty()) << signal;
    }
    // The stop request stays recorded after the windows have closed.
    EXPECT_TRUE(StopRequested());
    ForgetStopRequest(); // the tests after this one open help files in the same process
}

TEST_F(ViewFormTest, RealHelpFilesOpenOnTheirStartPageOrTheirDefaultTopic)
{
    // The corpus sits beside the source tree; without it or the system extractor the test is
    // skipped.
    const QString corpus = QStringLiteral(LANTERN_SOURCE_DIR "/../shared/corpus/chm/");
    if (!QFileInfo(corpus).isDir() || !HasSystemExtractor())
        GTEST_SKIP() << "no corpus or no system extractor";
    struct Case {
        const char* File;
        TOpened Opened;
    };
    // Each expected TOpened gives a start page, a subfolder and the character set the session
    // reads in.
    const Case cases[] = {
        {"zh-gbk-css-handbook-2018.chm", {"index.htm", "", GB2312_CHARSET}},
        {"zh-utf8-doxygen-dcrf32-api.chm", {"index.html", "", GB2312_CHARSET}},
        {"en-innovasys-topics-classic.chm", {"default.html", "", ANSI_CHARSET}},
        {"zh-gb2312-pbootcms-tags.chm", {"关于我们.htm", "", GB2312_CHARSET}}, // named in GBK
        {"en-applewin-manual-2009.chm", {"toc.html", "", ANSI_CHARSET}},
        {"en-sandcastle-apps-test-api.chm", {"html/N_Microsoft_Windows_Apps_Test_Foundation.htm", "html/", ANSI_CHARSET}},
        {"ru-cp1251-xtreme3d-help.chm", {"xtreme3d.html", "", RUSSIAN_CHARSET}},
    };
    // One window opens every file in turn, so each open also ends the previous session; the final
    // close must leave no folder.
    TViewForm form(SystemExtractorEnvironment(), {});
    for (const Case& c : cases) {
        form.OpenDocument(corpus + QLatin1String(c.File));
        ExpectOpened(form, c.File, c.Opened);
    }
    form.CloseDocument();
    EXPECT_TRUE(TempFolders().isEmpty());
}

TEST_F(ViewFormTest, HelpFilesOpenOnTheirDefaultTopicAndReadInTheirLanguage)
{
    if (!HasSystemExtractor())
        GTEST_SKIP() << "no system extractor";
    // Pins the ANSI code page to 1252 so that pages declaring nothing are not read in the
    // machine's own code page; the override is cleared with 0 at the end.
    SetAnsiCodePageOverride(1252); // an English desktop
    const QString data = QStringLiteral(LANTERN_TEST_DATA "/app/");
    struct Case {
        const char* File;
        TOpened Opened;
        const char16_t* Source;
    };
    const Case cases[] = {
        // Named "/HTML/intro.htm#start": another letter case, a leading '/' and an anchor.
        {"default-topic.chm", {"html/Intro.htm", "html/", ANSI_CHARSET},
         u"<html><body><a href=\"next.htm\">next</a></body></html>"},
        // Named in GBK; the page is GBK and declares nothing.
        {"chinese-gbk.chm", {"关于我们.htm", "", GB2312_CHARSET},
         u"<html><body><p>中文页面</p><a href=\"second.htm\">second</a></body></html>"},
        // One of the eight names goes first.
        {"start-name-wins.chm", {"index.htm", "", ANSI_CHARSET}, u"<p>index</p>"},
    };
    // Each case checks the decoded source first, then the page, subfolder and character set that
    // were opened.
    TViewForm form(SystemExtractorEnvironment(), {});
    for (const Case& c : cases) {
        form.OpenDocument(data + QLatin1String(c.File));
        EXPECT_EQ(ToUtf8(form.Viewer->DocumentSource()), ToUtf8(c.Source)) << c.File;
        ExpectOpened(form, c.File, c.Opened);
    }

    // The language holds for every page of the session: a GBK page reads as GBK, a UTF-8 one as UTF-8.
    form.OpenDocument(data + QStringLiteral("chinese-gbk.chm"));
    ASSERT_TRUE(form.WaitForHelpFile()); // the pages are shown here without the window's link routing, which waits
    for (const char* page : {"second.htm", "utf8.htm"}) {
        form.Viewer->ShowFile((form.TempFolder + QLatin1String(page)).toStdU16String(), DocType::dtHtml);
        EXPECT_EQ(ToUtf8(form.Viewer->DocumentSource()), "<p>第二页</p>") << page;
    }
    form.CloseDocument();
    EXPECT_EQ(form.Viewer->CharSet(), DEFAULT_CHARSET) << "the language ends with its session";
    SetAnsiCodePageOverride(0);
}

TEST_F(ViewFormTest, ADefaultTopicOpensOnlyWhenItIsAFileInsideTheFolder)
{
    const QString outside = TempBase.filePath(QStringLiteral("outside.htm")); // beside the session folder
    WriteFile(outside);
    WriteFile(Payload + QStringLiteral("/top.htm"));
    WriteFile(Payload + QStringLiteral("/Html/Page.htm"));
    QDir().mkpath(Payload + QStringLiteral("/folder.htm"));
    // link.htm is a symbolic link inside the payload whose target, outside.htm, lies outside it.
    ASSERT_TRUE(QFile::link(outside, Payload + QStringLiteral("/link.htm")));
    struct Case {
        const char* Topic;
        const char* Opens; // nullptr: the generated index
    };
    // Only a regular file inside the folder opens, and it is found regardless of letter case.
    // Climbing out, a link leading out, a folder or a missing name all fall back to the generated
    // index, which lists top.htm.
    const Case cases[] = {
        {"html/page.HTM", "Html/Page.htm"},
        {"../outside.htm", nullptr},
        {"link.htm", nullptr}, // leads out of the folder
        {"folder.htm", nullptr},
        {"missing.htm", nullptr},
    };
    for (const Case& c : cases) {
        // A new window is made for each topic, so each case reads its own default topic from a
        // fresh open.
        WriteDefaultTopic(c.Topic);
        const auto form = Form({DocumentNamed("a.chm")});
        const QString expected = c.Opens ? form->TempFolder + QLatin1String(c.Opens) : QString();
        EXPECT_EQ(QString::fromStdU16String(form->Viewer->CurrentPath()), expected) << c.Topic;
        if (!c.Opens) {
            EXPECT_NE(form->Viewer->DocumentSource().find(u"top.htm</a>"), u16::npos) << c.Topic;
        }
        // SubFolder is the folder part of the name as it exists on disk, Html/, not as the topic
        // wrote it.
        EXPECT_EQ(form->SubFolder, c.Opens ? QStringLiteral("Html/") : QString()) << c.Topic;
        EXPECT_TRUE(Log.isEmpty()) << c.Topic << ": " << Log.join(u'\n').toStdString();
    }
}

TEST_F(ViewFormTest, AMissingTmpdirFolderPutsTheSessionUnderTmpNotAtTheTop)
{
    // Both the old value and whether TMPDIR was set at all are kept, so the end can restore it or
    // unset it exactly.
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray saved = qgetenv("TMPDIR");
    // Points TMPDIR at a folder that does not exist.
    qputenv("TMPDIR", QFile::encodeName(TempBase.filePath(QStringLiteral("missing"))));
    TViewFormEnvironment environment = Environment();
    environment.TempBase.clear(); // the system's
    TViewForm form(std::move(environment), {});
    form.OpenDocument(DocumentNamed("a.chm"));
    // With TMPDIR unusable, the session goes under /tmp rather than the filesystem root, and the
    // extractor still runs.
    EXPECT_TRUE(form.TempFolder.startsWith(QStringLiteral("/tmp/~~"))) << form.TempFolder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(ExeDir.filePath(QStringLiteral("ran"))));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    const QString folder = form.TempFolder;
    form.CloseDocument();
    EXPECT_FALSE(QFileInfo::exists(folder));
    if (wasSet)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
}

TEST_F(ViewFormTest, AFailureInAMenuCommandIsShownAndTheCloseStillEndsTheSession)
{
    const auto form = Form({DocumentNamed("a.chm")});
    const QString folder = form->TempFolder;
    ASSERT_FALSE(folder.isEmpty());
    // Every page load now throws, including the empty page shown on close.
    form->Viewer->OnParseBegin = [](THtmlViewer&, std::unique_ptr<TBuffer>&) { throw EhtException("Broken page."); };
    form->CloseMenuItem->trigger();
    // The hook is removed before the checks, so later closes, such as the window's destruction, do
    // not throw again.
    form->Viewer->OnParseBegin = nullptr;
    // The failure is shown with the Failure: prefix, and the session still ends: folder gone,
    // folder name and path cleared.
    EXPECT_EQ(Log, QStringList({"Failure: Broken page."}));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(form->TempFolder, QString());
    EXPECT_EQ(form->DocumentPath, QString());
}
