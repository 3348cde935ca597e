// What Lantern remembers between runs: every value comes back as it was written; a damaged, foreign or unreadable
// settings file gives the defaults value by value and never stops the window; a help file reopens at the page and
// place it was left (the start page when that page is gone or the file has changed); the File menu lists the last
// help files and opens them.
#include "app/Navigation.h"
#include "app/SidePane.h"
#include "app/ViewForm.h"
#include "tests/app/WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>

namespace {

// Cuts the unpacked folder's path off the front of the page on show, so a TempFolder of "/tmp/x/"
// and a current path of "/tmp/x/sub/long.htm" give "sub/long.htm"; it expects CurrentPath to begin
// with TempFolder.
QString Shown(const TViewForm& Form)
{
    return QString::fromStdU16String(Form.Viewer->CurrentPath()).mid(Form.TempFolder.size());
}

class SettingsTest : public ViewFormTest {
protected:
    // Declared before File because File's initializer calls Config.filePath, and members are built
    // in declaration order.
    QTemporaryDir Config;
    // The "Lantern" folder below Config need not exist yet, so writing the settings must make it.
    QString File = Config.filePath(QStringLiteral("Lantern/Lantern.conf"));

    void SetUp() override
    {
        ViewFormTest::SetUp();
        // About two hundred paragraphs make the page tall enough that a scroll position of 900 can
        // be reached and kept.
        QByteArray page = "<p>A long page</p>";
        for (int i = 0; i < 200; ++i)
            page += "<p>Paragraph " + QByteArray::number(i) + "</p>";
        // The start page links into "sub/" so that a remembered page can live in a subfolder of
        // the help file.
        WriteFile(Payload + QStringLiteral("/index.html"), "<p>start</p><p><a href=\"sub/long.htm\">long</a>");
        WriteFile(Payload + QStringLiteral("/sub/long.htm"), page);
    }

    // Builds a window from the fixture's environment with SettingsFile pointed at File, so windows
    // made one after another in a test share what the earlier ones wrote.
    std::unique_ptr<TViewForm> Remembering(const QStringList& Arguments = {})
    {
        TViewFormEnvironment environment = Environment();
        environment.SettingsFile = File;
        return std::make_unique<TViewForm>(std::move(environment), Arguments);
    }

    void WriteSettings(const QByteArray& Text) { WriteFile(File, Text); }
};

TEST_F(SettingsTest, EveryValueComesBackAsWritten)
{
    const QString a = DocumentNamed("a.chm"), b = DocumentNamed("b.chm");
    {
        // The block ends this writer before a second TSettings reads the same file back.
        TSettings settings(File);
        // The length 11 is given because the bytes hold a zero: two bytes, the eight of
        // "geometry", then a NUL.
        settings.SetWindowGeometry(QByteArray("\x01\x02geometry\x00", 11));
        settings.SetPaneShown(false);
        settings.SetPaneWidth(333);
        // A comma, quotes and an equals sign, which the settings file's text format must keep
        // inside one value.
        settings.SetFontName(u"DejaVu Sans, \"quoted\" = name");
        settings.SetFontSize(-3);
        settings.SetFontColor(0x00102030);
        settings.SetBackground(clWindow);
        settings.SetHotSpotColor(0x00FF00FF);
        settings.SetDarkMode(true);
        // The page name holds a space and the value is wider than 16 bits, so both must survive
        // being written and read.
        settings.RememberPlace(a, {QStringLiteral("sub/long page.htm"), 0x30007});
        settings.RememberPlace(b, {QStringLiteral("b.htm"), 12});
        // Trace of the list: after the loop it is file11 down to file2 (ten at most); adding a
        // gives a, file11 … file3; adding file11 again moves it to the front, giving file11, a,
        // file10 … file3.
        for (int i = 0; i < 12; ++i)
            settings.AddRecentFile(Documents.filePath(QStringLiteral("file%1.chm").arg(i)));
        settings.AddRecentFile(a);
        settings.AddRecentFile(Documents.filePath(QStringLiteral("file11.chm")));
    }
    const TSettings settings(File);
    EXPECT_EQ(settings.WindowGeometry(), QByteArray("\x01\x02geometry\x00", 11));
    EXPECT_EQ(settings.PaneShown(), false);
    EXPECT_EQ(settings.PaneWidth(), 333);
    EXPECT_EQ(settings.FontName(), u16(u"DejaVu Sans, \"quoted\" = name"));
    EXPECT_EQ(settings.FontSize(), -3);
    EXPECT_EQ(settings.FontColor(), 0x00102030u);
    EXPECT_EQ(settings.Background(), clWindow);
    EXPECT_EQ(settings.HotSpotColor(), 0x00FF00FFu);
    EXPECT_TRUE(settings.DarkMode());
    EXPECT_EQ(settings.PlaceIn(a), (TPlace{QStringLiteral("sub/long page.htm"), 0x30007}));
    EXPECT_EQ(settings.PlaceIn(b), (TPlace{QStringLiteral("b.htm"), 12}));
    // The last ten, most recent first, each once.
    const QStringList recent = settings.RecentFiles();
    // Ten entries, since the list keeps no more than ten and file11 is not held twice.
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent[0], Documents.filePath(QStringLiteral("file11.chm")));
    EXPECT_EQ(recent[1], a);
    EXPECT_EQ(recent[2], Documents.filePath(QStringLiteral("file10.chm")));
    EXPECT_EQ(recent.count(Documents.filePath(QStringLiteral("file11.chm"))), 1);
}

// A help file is known by its full path and size: the same name with other content is another file.
TEST_F(SettingsTest, APlaceBelongsToTheFileAsItWas)
{
    const QString a = DocumentNamed("a.chm");
    TSettings settings(File);
    settings.RememberPlace(a, {QStringLiteral("x.htm"), 1});
    EXPECT_TRUE(settings.PlaceIn(a));
    EXPECT_FALSE(settings.PlaceIn(DocumentNamed("b.chm")));
    // The new content changes the file's size, so the place stored for that path no longer belongs
    // to it.
    WriteFile(a, "chm, and longer now");
    EXPECT_FALSE(settings.PlaceIn(a));
    // Remembering again for the changed file stores a place that PlaceIn now finds.
    settings.RememberPlace(a, {QStringLiteral("y.htm"), 2});
    EXPECT_EQ(settings.PlaceIn(a), (TPlace{QStringLiteral("y.htm"), 2}));
}

TEST_F(SettingsTest, ADamagedFileGivesTheDefaultsValueByValue)
{
    const struct Case {
        const char* Name;
        QByteArray Text;
    } cases[] = {
        {"binary noise", QByteArray("\x00\xff\xfe[\x01\x02=\x03\n\xc3\x28", 12)},
        {"wrong kinds",
         "[Window]\nGeometry=not bytes\nPaneShown=maybe\nPaneWidth=wide\n"
         "[Options]\nFontName=\nFontSize=12pt\nFontColor=zz\nBackground=1fffffff\nHotSpotColor=ff0000ff\n"
         "DarkMode=1\n"},
        {"out of range", "[Window]\nPaneWidth=-5\n[Options]\nFontSize=99999\nFontColor=2000000\n"},
        {"broken arrays",
         "[Places]\nsize=100000000\n1\\File=\n1\\Size=x\n2\\Page=../y.htm\n[Recent]\nsize=-4\n1\\File=\n"},
        {"half a line", "[Options\nFontSize"},
    };
    // Each case overwrites the whole file and reads it with a fresh TSettings, so no case sees
    // another's values.
    for (const Case& c : cases) {
        WriteSettings(c.Text);
        const TSettings settings(File);
        EXPECT_TRUE(settings.WindowGeometry().isEmpty()) << c.Name;
        EXPECT_FALSE(settings.PaneShown()) << c.Name;
        // EXPECT_FALSE here means zero or empty, the default each getter gives when its value is
        // missing or unusable.
        EXPECT_FALSE(settings.PaneWidth()) << c.Name;
        EXPECT_FALSE(settings.FontName()) << c.Name;
        EXPECT_FALSE(settings.FontSize()) << c.Name;
        EXPECT_FALSE(settings.FontColor()) << c.Name;
        EXPECT_FALSE(settings.Background()) << c.Name;
        EXPECT_FALSE(settings.HotSpotColor()) << c.Name;
        EXPECT_FALSE(settings.DarkMode()) << c.Name;
        // PlaceIn yields something that tests false when no place is known for that file.
        EXPECT_FALSE(settings.PlaceIn(DocumentNamed("a.chm"))) << c.Name;
        EXPECT_TRUE(settings.RecentFiles().isEmpty()) << c.Name;
    }
    // A good value beside damaged ones is kept.
    WriteSettings("[Options]\nFontSize=huge\nFontName=Arial\n");
    // FontSize is unreadable yet FontName is still taken from the same section.
    EXPECT_EQ(TSettings(File).FontName(), u16(u"Arial"));
}

// The window starts as it always has on a settings file it cannot use, a folder in its place included.
TEST_F(SettingsTest, TheWindowStartsWithItsDefaultsOnAnUnusableFile)
{
    for (const char* kind : {"damaged", "folder"}) {
        // The previous round left either a file or a folder at this path; remove and rmdir each
        // clear their own kind and just return false on the other.
        QFile::remove(File);
        QDir().rmdir(File);
        if (std::string(kind) == "damaged")
            WriteSettings("[Options]\nFontSize=-77777\nFontName=\x01\nBackground=q\n[Window]\nGeometry=@ByteArray(zz)\n");
        else
            QDir().mkpath(File);
        const auto form = Remembering({DocumentNamed("a.chm")});
        // The values expected when nothing usable was read: size 12, Times New Roman, clWindow, no
        // dark mode.
        EXPECT_EQ(form->Viewer->DefFontSize(), 12) << kind;
        EXPECT_EQ(form->Viewer->DefFontName(), u"Times New Roman") << kind;
        EXPECT_EQ(form->Viewer->DefBackground(), clWindow) << kind;
        EXPECT_FALSE(form->Viewer->DarkMode()) << kind;
        // With no usable place remembered, the help file opens at its start page.
        EXPECT_EQ(Shown(*form), QStringLiteral("index.html")) << kind;
        EXPECT_TRUE(Log.isEmpty()) << kind << ": " << Log.join(u'\n').toStdString();
    }
}

TEST_F(SettingsTest, TheReadersChoicesAndTheWindowComeBackAtTheNextStart)
{
    {
        const auto form = Remembering();
        form->resize(700, 450);
        // Answers stands in for the font dialog's reply; the menu item applies it.
        Answers.Font = TFontChoice{u"Arial", 14, 0x00102030};
        form->DefaultFontMenuItem->trigger();
        Answers.ChosenColor = 0x00E0F0F0;
        form->BackgroundColorMenuItem->trigger();
        // Zooming in after choosing size 14 leaves 15, the size expected at the next start.
        form->FontZoomInMenuItem->trigger();
        form->DarkModeMenuItem->trigger();
    }
    const auto form = Remembering();
    EXPECT_EQ(form->size(), QSize(700, 450));
    EXPECT_EQ(form->Viewer->DefFontName(), u"Arial");
    EXPECT_EQ(form->Viewer->DefFontSize(), 15);
    EXPECT_EQ(form->Viewer->DefFontColor(), 0x00102030u);
    EXPECT_EQ(form->Viewer->DefBackground(), 0x00E0F0F0u);
    EXPECT_TRUE(form->Viewer->DarkMode());
    EXPECT_TRUE(form->DarkModeMenuItem->isChecked());
    // Within the run a close still returns to the defaults it started with: the remembered ones.
    form->FontZoomInMenuItem->trigger();
    form->OpenDocument(DocumentNamed("a.chm"));
    EXPECT_EQ(form->Viewer->DefFontSize(), 15);
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(SettingsTest, TheSidePaneComesBackAsItWasLeft)
{
    {
        const auto form = Remembering();
        form->resize(900, 600);
        form->show();
        form->OpenDocument(DocumentNamed("a.chm"));
        ASSERT_FALSE(form->Navigation->Pane->isHidden());
        // The first size goes to the side pane, so 310 is the width expected back.
        form->Navigation->Splitter->setSizes({310, 590});
    }
    {
        const auto form = Remembering();
        form->show();
        form->OpenDocument(DocumentNamed("a.chm"));
        ASSERT_FALSE(form->Navigation->Pane->isHidden());
        EXPECT_EQ(form->Navigation->Pane->width(), 310);
        // Hiding the pane here is what the next window must find at its start.
        form->Navigation->TogglePane();
    }
    const auto form = Remembering();
    form->show();
    form->OpenDocument(DocumentNamed("a.chm"));
    EXPECT_TRUE(form->Navigation->Pane->isHidden()) << "hidden when the last run ended";
    form->Navigation->TogglePane();
    // Shown again, the pane takes the width remembered before it was hidden, not a default.
    EXPECT_EQ(form->Navigation->Pane->width(), 310);
}

TEST_F(SettingsTest, AHelpFileReopensWhereItWasLeft)
{
    {
        const auto form = Remembering({DocumentNamed("a.chm")});
        // Shows the long page directly and scrolls it, so the place to remember is a page other
        // than the start one at a nonzero position.
        form->Viewer->ShowFile((form->TempFolder + QStringLiteral("sub/long.htm")).toStdU16String(), DocType::dtHtml);
        form->Viewer->VScrollTo(900);
        ASSERT_EQ(form->Viewer->VScrollPos(), 900);
        // Leaving a.chm for another help file is the moment its place is stored.
        form->OpenDocument(DocumentNamed("b.chm")); // leaving a.chm remembers its place
    }
    {
        const auto form = Remembering({DocumentNamed("a.chm")});
        EXPECT_EQ(Shown(*form), QStringLiteral("sub/long.htm"));
        EXPECT_EQ(form->Viewer->VScrollPos(), 900);
        EXPECT_EQ(form->SubFolder, QStringLiteral("sub/")) << "its links resolve from its own folder";
        // The history of the reopened file starts at the start page, with the remembered page
        // after it.
        form->Navigation->GoBack();
        EXPECT_EQ(Shown(*form), QStringLiteral("index.html")) << "back leads to the start page";
        form->Navigation->GoForward();
    }
    // The page is gone from the help file: the start page.
    QFile::remove(Payload + QStringLiteral("/sub/long.htm"));
    {
        const auto form = Remembering({DocumentNamed("a.chm")});
        EXPECT_EQ(Shown(*form), QStringLiteral("index.html"));
        EXPECT_EQ(form->Viewer->VScrollPos(), 0);
    }
    // A place that names a file outside the help file is not followed.
    {
        TSettings settings(File);
        settings.RememberPlace(DocumentNamed("b.chm"), {QStringLiteral("../outside.htm"), 0});
    }
    // The outside file really exists, so only the refusal of a path leaving the help file can keep
    // it from showing.
    WriteFile(TempBase.filePath(QStringLiteral("outside.htm")));
    const auto form = Remembering({DocumentNamed("b.chm")});
    EXPECT_EQ(Shown(*form), QStringLiteral("index.html"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(SettingsTest, TheFileMenuListsTheLastHelpFilesAndOpensThem)
{
    const auto form = Remembering();
    // Rebuilds the Recent submenu; with no files yet it holds one disabled item.
    form->RecentMenuAboutToShow();
    ASSERT_EQ(form->RecentMenuItem->actions().size(), 1);
    EXPECT_FALSE(form->RecentMenuItem->actions().front()->isEnabled()) << "none yet";

    form->OpenDocument(DocumentNamed("a.chm"));
    form->OpenDocument(DocumentNamed("b.chm"));
    form->RecentMenuAboutToShow();
    QList<QAction*> items = form->RecentMenuItem->actions();
    ASSERT_EQ(items.size(), 2);
    // Most recent first, each with an "&n " prefix that gives its menu accelerator.
    EXPECT_TRUE(items[0]->text().startsWith(QStringLiteral("&1 b.chm"))) << items[0]->text().toStdString();
    EXPECT_TRUE(items[1]->text().startsWith(QStringLiteral("&2 a.chm"))) << items[1]->text().toStdString();
    items[1]->trigger();
    EXPECT_EQ(form->DocumentPath, DocumentNamed("a.chm"));

    // A file that is gone is said so and leaves the list.
    QFile::remove(DocumentNamed("b.chm"));
    form->RecentMenuAboutToShow();
    items = form->RecentMenuItem->actions();
    ASSERT_EQ(items.size(), 2);
    // Opening a.chm from the menu made it the most recent, so the second item is now b.chm, which
    // is gone.
    items[1]->trigger();
    ASSERT_EQ(Log.size(), 1);
    EXPECT_TRUE(Log.front().startsWith(QStringLiteral("Error: Can not open this file."))) << Log.front().toStdString();
    EXPECT_EQ(form->DocumentPath, DocumentNamed("a.chm")) << "the open document stays";
    form->RecentMenuAboutToShow();
    // The missing file was dropped, leaving only a.chm in the menu.
    EXPECT_EQ(form->RecentMenuItem->actions().size(), 1);
}

} // namespace
