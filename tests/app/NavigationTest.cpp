// The ways around a help file in the window: the contents tree that opens pages and follows the page on show, the
// index with its filter, topic chooser and See Also, back and forward with their places, home, the previous and
// next topic, the pane's toggle, and the session's end. The navigation fixture (tests/data/helpfile/nav.chm) is
// unpacked by the system's extractor.
#include "WindowFixture.h"

#include "app/Guard.h"
#include "app/Navigation.h"
#include "app/SearchTab.h"
#include "app/SidePane.h"
#include "viewer/PaintPanel.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const QString Nav = QStringLiteral(LANTERN_TEST_DATA "/helpfile/nav.chm");

class NavigationTest : public SystemWindowTest {
protected:
    std::vector<std::vector<TIndexTopic>> Offered; // what the topic chooser was asked
    int Choice = 1;

    void SetUp() override
    {
        SystemWindowTest::SetUp();
        if (IsSkipped())
            return;
        N->Pane->ChooseTopic = [this](const std::vector<TIndexTopic>& Topics) {
            Offered.push_back(Topics);
            return Choice;
        };
        Window->OpenDocument(Nav);
        N->ReadHelpFileNow();
        ASSERT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    }

    // The page on show relative to the unpacked folder, with its anchor.
    std::string Showing() const
    {
        return QString::fromStdU16String(Window->Viewer->CurrentPath()).mid(Window->TempFolder.size()).toStdString() +
               ToUtf8(Window->Viewer->CurrentAnchor());
    }

    // The name of the contents entry the tree has selected.
    std::string Selected() const { return N->Pane->ContentsTree->currentIndex().data().toString().toStdString(); }

    QModelIndex Entry(const char* Name) const
    {
        const QModelIndexList found = N->Pane->ContentsTree->model()->match(
            N->Pane->ContentsTree->model()->index(0, 0), Qt::DisplayRole, QString::fromUtf8(Name), 1,
            Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << Name;
        return found.value(0);
    }

    void Press(QWidget* Widget, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Widget, Qt::Key(Key), Modifiers);
    }

    void ClickLink(const char16_t* Link)
    {
        bool handled = false;
        guarded(Window->Messages(), [&] { Window->ViewerHotSpotClick(*Window->Viewer, Link, handled); });
    }
};

TEST_F(NavigationTest, ThePaneOpensWithTheContentsOneLevelDeep)
{
    QTreeView* tree = N->Pane->ContentsTree;
    EXPECT_FALSE(N->Pane->isHidden());
    EXPECT_TRUE(N->PaneAction->isChecked());
    EXPECT_EQ(tree->model()->rowCount(), 4);
    EXPECT_TRUE(tree->isExpanded(Entry("Guide")));
    EXPECT_TRUE(tree->isExpanded(Entry("Reference")));
    EXPECT_FALSE(tree->isExpanded(Entry("Setup")));
    EXPECT_TRUE(N->Pane->isTabVisible(1)) << "the index tab";
    EXPECT_EQ(Showing(), "intro.htm");
    EXPECT_EQ(Selected(), "Introduction") << "the start page's entry";
    EXPECT_EQ(Window->Viewer->History().size(), 1u);
    EXPECT_FALSE(N->BackAction->isEnabled());
    EXPECT_FALSE(N->ForwardAction->isEnabled());
    EXPECT_FALSE(N->PreviousTopicAction->isEnabled());
    EXPECT_TRUE(N->NextTopicAction->isEnabled());
}

TEST_F(NavigationTest, EntriesOpenTheirPagesAndTheTreeFollowsThePage)
{
    QTreeView* tree = N->Pane->ContentsTree;
    tree->setFocus();
    tree->setCurrentIndex(Entry("Guide"));
    Press(tree, Qt::Key_Return);
    EXPECT_EQ(Showing(), "guide/setup.htm") << "a book without a page opens its first page";
    EXPECT_EQ(Selected(), "Setup");
    EXPECT_TRUE(tree->hasFocus()) << "the tree keeps the keyboard";

    // A link in the page: the tree follows, opening the books above the entry.
    ClickLink(u"usage.htm");
    EXPECT_EQ(Showing(), "guide/usage.htm");
    EXPECT_EQ(Selected(), "Usage");
    ClickLink(u"../ref/commands.htm");
    EXPECT_EQ(Selected(), "Reference") << "the first of the page's entries";
    // Chosen in the tree, the second entry of the same page stays chosen.
    emit tree->clicked(Entry("Commands"));
    EXPECT_EQ(Showing(), "ref/commands.htm");
    EXPECT_EQ(Selected(), "Commands");

    // An anchor has an entry of its own; back and forward move the tree too.
    emit tree->clicked(Entry("Configuring"));
    EXPECT_EQ(Showing(), "guide/setup.htm#config");
    EXPECT_EQ(Selected(), "Configuring");
    EXPECT_TRUE(tree->isExpanded(Entry("Setup")));
    N->BackAction->trigger();
    EXPECT_EQ(Showing(), "ref/commands.htm");
    N->ForwardAction->trigger();
    EXPECT_EQ(Selected(), "Configuring");

    // A page the file is missing says so, and the page on show stays.
    emit tree->clicked(Entry("Gone"));
    EXPECT_EQ(Log, QStringList{QStringLiteral("Failure: Can't locate 'ref/gone.htm'.")});
    EXPECT_EQ(Showing(), "guide/setup.htm#config");
}

TEST_F(NavigationTest, BackAndForwardOverFivePagesWithTheirPlaces)
{
    std::vector<std::pair<std::string, int>> places;
    const auto here = [&] { return std::pair{Showing(), Window->Viewer->VScrollPos()}; };
    Window->Viewer->VScrollTo(400);
    places.push_back(here());
    ClickLink(u"guide/setup.htm");
    Window->Viewer->VScrollTo(250);
    places.push_back(here());
    // An anchor in the page on show: the window leaves that link to the viewer, which jumps so.
    Window->Viewer->ShowPlace(Window->Viewer->CurrentPath(), u"#install");
    places.push_back(here());
    ASSERT_EQ(places.back().first, "guide/setup.htm#install");
    ClickLink(u"usage.htm");
    Window->Viewer->VScrollTo(600);
    places.push_back(here());
    ClickLink(u"../ref/options.htm#cmdline");
    places.push_back(here());
    ASSERT_EQ(places.back().first, "ref/options.htm#cmdline");

    for (int i = int(places.size()) - 2; i >= 0; --i) {
        ASSERT_TRUE(N->BackAction->isEnabled()) << i;
        // Alt+Left, Backspace and the mouse's back button all go back.
        if (i % 3 == 0)
            Press(Window->Viewer, Qt::Key_Left, Qt::AltModifier);
        else if (i % 3 == 1)
            Press(Window->Viewer, Qt::Key_Backspace);
        else {
            QWidget& surface = Window->Viewer->PaintPanel();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), surface.mapToGlobal(QPointF(20, 20)),
                              Qt::BackButton, Qt::BackButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&surface, &press);
        }
        EXPECT_EQ(here(), places[std::size_t(i)]) << "back to step " << i;
    }
    EXPECT_FALSE(N->BackAction->isEnabled());
    for (std::size_t i = 1; i < places.size(); ++i) {
        Press(Window->Viewer, Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(here(), places[i]) << "forward to step " << i;
    }
    EXPECT_FALSE(N->ForwardAction->isEnabled());

    Press(Window->Viewer, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(here(), (std::pair<std::string, int>{"intro.htm", 0})) << "home: the page the file opened on";
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(NavigationTest, PickingTheIndexOrSearchTabGivesItsFieldTheKeyboard)
{
    Window->Viewer->setFocus();
    QTabBar* tabs = N->Pane->tabBar();
    const struct {
        int Tab;
        QWidget* Field;
    } cases[] = {{1, N->Pane->IndexFilter}, {2, N->Pane->SearchTab->QueryField}};
    for (const auto& c : cases) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.Tab).center());
        EXPECT_EQ(N->Pane->currentIndex(), c.Tab);
        EXPECT_TRUE(c.Field->hasFocus()) << "tab " << c.Tab;
    }
    N->Pane->setCurrentIndex(0);
    Window->Viewer->setFocus();
    N->Pane->setCurrentIndex(2);
    EXPECT_TRUE(Window->Viewer->hasFocus()) << "a tab the program changes leaves the focus be";
    EXPECT_FALSE(N->Pane->SearchTab->QueryField->hasFocus()) << "a tab the program changes leaves the focus be";
}

TEST_F(NavigationTest, TheIndexFiltersChoosesAndSendsOn)
{
    QLineEdit* filter = N->Pane->IndexFilter;
    QListView* list = N->Pane->KeywordList;
    const auto rows = [&] {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts += list->model()->index(row, 0).data().toString();
        return texts;
    };
    EXPECT_EQ(rows(), (QStringList{"commands", "install", "options", "    command line", "    configuration file",
                                   "settings", "Überblick"}));
    N->Pane->setCurrentIndex(1);
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("CO"));
    EXPECT_EQ(rows(), (QStringList{"commands", "options, command line", "options, configuration file"}))
        << "beginnings first, sub-keywords with their keyword";
    EXPECT_EQ(list->currentIndex().row(), 0);
    Press(filter, Qt::Key_Down);
    Press(filter, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 2);
    EXPECT_TRUE(filter->hasFocus()) << "the field keeps the keyboard";
    Press(filter, Qt::Key_Return);
    EXPECT_EQ(Showing(), "guide/setup.htm#config");
    EXPECT_EQ(Selected(), "Configuring");

    // Several topics: the chooser is asked, and its answer shown.
    filter->setText(QStringLiteral("install"));
    Press(filter, Qt::Key_Return);
    ASSERT_EQ(Offered.size(), 1u);
    ASSERT_EQ(Offered[0].size(), 2u);
    EXPECT_EQ(Offered[0][0].Title, u"Installing");
    EXPECT_EQ(Showing(), "intro.htm");
    Choice = -1; // the reader cancels
    Press(filter, Qt::Key_Return);
    EXPECT_EQ(Showing(), "intro.htm");

    // See Also sends to the keyword it names.
    filter->setText(QStringLiteral("sett"));
    Press(filter, Qt::Key_Return);
    EXPECT_EQ(filter->text(), QStringLiteral("options"));
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("options"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(NavigationTest, PreviousAndNextTopicInContentsOrder)
{
    std::vector<std::string> seen;
    while (N->NextTopicAction->isEnabled() && seen.size() < 20) {
        Press(Window->Viewer, Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
        seen.push_back(Selected() + " " + Showing());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Überblick overview.htm", "Setup guide/setup.htm",
                                              "Installing guide/setup.htm#install", "Configuring guide/setup.htm#config",
                                              "Usage guide/usage.htm", "Reference ref/commands.htm",
                                              "Options ref/options.htm"}));
    Press(Window->Viewer, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Selected() + " " + Showing(), "Commands ref/commands.htm");
    EXPECT_TRUE(N->PreviousTopicAction->isEnabled());
}

TEST_F(NavigationTest, F9HidesAndShowsThePaneAndTheCloseEndsItAll)
{
    Press(Window->Viewer, Qt::Key_F9);
    EXPECT_TRUE(N->Pane->isHidden());
    EXPECT_FALSE(N->PaneAction->isChecked());
    Press(Window->Viewer, Qt::Key_F9);
    EXPECT_FALSE(N->Pane->isHidden());

    ClickLink(u"guide/setup.htm");
    EXPECT_TRUE(N->BackAction->isEnabled());
    Window->CloseDocument();
    EXPECT_TRUE(N->Pane->isHidden());
    EXPECT_TRUE(Window->Viewer->History().empty());
    for (QAction* action : N->ToolBar->actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
    EXPECT_EQ(N->Pane->ContentsTree->model()->rowCount(), 0);
    Press(Window->Viewer, Qt::Key_F9); // nothing to show
    EXPECT_TRUE(N->Pane->isHidden());
}

// The contents and index are read on a thread of their own while the first page shows; a stand-in reader holds
// them back to see the window meanwhile.
using THelpFileReader = std::function<THelpFile(const QString&, const QString&, const TListedFiles*)>;

THelpFileReader HeldBack(std::atomic<bool>& Release)
{
    return [&Release](const QString& Folder, const QString& Path, const TListedFiles* Expected) {
        for (int waited = 0; waited < 5000 && !Release; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return THelpFile::Load(Folder, Path, Expected);
    };
}

// Until the pane is filled it is there but empty, and what the reader does meanwhile does no harm; once filled, the
// tree follows the page shown by then, the index finds its keywords and the keyboard stays where it was.
TEST_F(NavigationTest, ThePaneFilledAfterTheFirstPageFollowsThePageShownByThen)
{
    Window->CloseDocument();
    std::atomic<bool> release = false;
    N->LoadHelpFile = HeldBack(release);
    Window->OpenDocument(Nav);
    QTreeView* tree = N->Pane->ContentsTree;
    EXPECT_EQ(Showing(), "intro.htm");
    EXPECT_FALSE(N->Pane->isHidden()) << "in place beside the first page";
    EXPECT_EQ(tree->model()->rowCount(), 0);
    EXPECT_FALSE(N->NextTopicAction->isEnabled());

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    N->NextTopic();
    ClickLink(u"guide/usage.htm");
    EXPECT_EQ(Showing(), "guide/usage.htm");
    Window->Viewer->setFocus();
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return N->HelpFile() != nullptr; }));
    EXPECT_EQ(Selected(), "Usage");
    EXPECT_TRUE(tree->isExpanded(Entry("Reference"))) << "the top books open";
    EXPECT_TRUE(N->Pane->isTabVisible(1));
    EXPECT_TRUE(N->PreviousTopicAction->isEnabled());
    EXPECT_TRUE(Window->Viewer->hasFocus());
    N->Pane->IndexFilter->setText(QStringLiteral("conf"));
    EXPECT_EQ(N->Pane->KeywordList->currentIndex().data().toString(), QStringLiteral("options, configuration file"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

// A help file closed, or replaced by another, while its contents are still read: the read ends before its folder
// goes, and what it read never reaches the pane.
TEST_F(NavigationTest, ClosedOrReplacedWhileThePaneIsReadLeavesNothingBehind)
{
    const QString find = QStringLiteral(LANTERN_TEST_DATA "/helpfile/find.chm");
    for (const bool replaced : {false, true}) {
        Window->CloseDocument();
        std::atomic<bool> reading = false;
        N->LoadHelpFile = [&reading](const QString& Folder, const QString& Path, const TListedFiles* Expected) {
            reading = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            THelpFile help = THelpFile::Load(Folder, Path, Expected);
            reading = false;
            return help;
        };
        Window->OpenDocument(Nav);
        const QString folder = Window->TempFolder;
        N->LoadHelpFile = THelpFile::Load;
        ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load(); }));
        if (replaced)
            Window->OpenDocument(find);
        else
            Window->CloseDocument();
        EXPECT_FALSE(reading) << replaced;
        EXPECT_FALSE(QFileInfo::exists(folder)) << replaced;
        QTest::qWait(300); // a result let go would have arrived by now
        N->ReadHelpFileNow();
        const QAbstractItemModel* contents = N->Pane->ContentsTree->model();
        if (replaced) {
            ASSERT_EQ(contents->rowCount(), 4);
            EXPECT_EQ(contents->index(0, 0).data().toString(), QStringLiteral("Start"));
            EXPECT_FALSE(N->Pane->isTabVisible(1)) << "the new file has no index";
        } else {
            EXPECT_EQ(contents->rowCount(), 0);
            EXPECT_EQ(N->HelpFile(), nullptr);
            EXPECT_TRUE(N->Pane->isHidden());
        }
    }
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

// A window whose stand-in extractor unpacks what the test writes.
class NavigationStandInTest : public ViewFormTest {};

// A help file without a contents file lists the generated index page's pages as its contents.
TEST_F(NavigationStandInTest, AHelpFileWithoutContentsListsItsPages)
{
    WriteFile(Payload + QStringLiteral("/b.htm"));
    WriteFile(Payload + QStringLiteral("/a.htm"));
    WriteFile(Payload + QStringLiteral("/sub/c.htm"));
    const auto form = Form({DocumentNamed("a.chm")});
    form->Navigation->ReadHelpFileNow();
    TSidePane* pane = form->Navigation->Pane;
    EXPECT_FALSE(pane->isHidden());
    ASSERT_EQ(pane->ContentsTree->model()->rowCount(), 2);
    EXPECT_EQ(pane->ContentsTree->model()->index(1, 0).data().toString(), QStringLiteral("b.htm"));
    EXPECT_FALSE(pane->isTabVisible(1));
    pane->OpenEntry(1);
    EXPECT_EQ(QString::fromStdU16String(form->Viewer->CurrentPath()), form->TempFolder + QStringLiteral("b.htm"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

} // namespace

namespace {

// The three corpus files whose start page links to no other page: from the contents, the next-topic step reaches
// every page the contents name, in their order, each shown.
class NavigationCorpusTest : public ViewFormTest {};

TEST_F(NavigationCorpusTest, TheNextTopicReachesEveryPageOfTheDeadEndFiles)
{
    const QString corpus = QStringLiteral(LANTERN_SOURCE_DIR "/../shared/corpus/chm/");
    if (!QFileInfo(corpus).isDir() || !HasSystemExtractor())
        GTEST_SKIP() << "no corpus or no system extractor";
    struct Case {
        const char* File;
        int Pages; // the pages the contents name
    };
    const Case cases[] = {
        {"ru-cp1251-xtreme3d-help.chm", 84},
        {"zh-gb2312-pbootcms-tags.chm", 29},
        {"zh-utf8-doxygen-dcrf32-api.chm", 17},
    };
    TViewForm form(SystemExtractorEnvironment(), {});
    for (const Case& c : cases) {
        form.OpenDocument(corpus + QLatin1String(c.File));
        TNavigation& navigation = *form.Navigation;
        navigation.ReadHelpFileNow();
        EXPECT_FALSE(navigation.BackAction->isEnabled()) << c.File;
        EXPECT_FALSE(navigation.ForwardAction->isEnabled()) << c.File;
        EXPECT_FALSE(navigation.PreviousTopicAction->isEnabled()) << c.File;
        QSet<QString> shown{QString::fromStdU16String(form.Viewer->CurrentPath())};
        for (int step = 0; step < 1000 && navigation.NextTopicAction->isEnabled(); ++step) {
            navigation.NextTopicAction->trigger();
            shown += QString::fromStdU16String(form.Viewer->CurrentPath());
        }
        EXPECT_EQ(shown.size(), c.Pages) << c.File;
        EXPECT_FALSE(form.Viewer->DocumentSource().empty()) << c.File << ": the last page is read";
        EXPECT_TRUE(Log.isEmpty()) << c.File << ": " << Log.join(u'\n').toStdString();
        Log.clear();
    }
}

} // namespace
