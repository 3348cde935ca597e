// The search in the window: the side pane's third tab lists the pages found for what is typed, best first, with
// their snippets and how many were found, in part while the index is still being built; a page opened from it
// shows every hit marked on the right characters, the first in sight; F3 and Shift+F3 step through them in page
// order, Escape and a new page clear them. The fixtures (tests/data/helpfile/nav.chm and find.chm) are unpacked by
// the system's extractor.
#include "WindowFixture.h"

#include "app/Guard.h"
#include "app/Navigation.h"
#include "app/PageSearch.h"
#include "app/SearchTab.h"
#include "app/SidePane.h"
#include "layout/Document.h"
#include "viewer/PaintPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QTest>

#include <future>

namespace {

const QString Nav = QStringLiteral(LANTERN_TEST_DATA "/helpfile/nav.chm");
const QString Find = QStringLiteral(LANTERN_TEST_DATA "/helpfile/find.chm");

class SearchTabTest : public SystemWindowTest {
protected:
    TSearchTab* Tab = nullptr;

    void SetUp() override
    {
        SystemWindowTest::SetUp();
        if (!IsSkipped())
            Tab = N->Pane->SearchTab;
    }

    void Open(const QString& File)
    {
        Window->OpenDocument(File);
        // The index is built once the second run has unpacked every page.
        ASSERT_TRUE(Window->WaitForHelpFile());
        N->ReadHelpFileNow();
        ASSERT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
        ASSERT_NE(Tab->Session(), nullptr);
    }

    // Until the index is complete and its last report has reached the window.
    void WaitForIndex()
    {
        Tab->Session()->Wait();
        QCoreApplication::processEvents();
    }

    // The query in the field, then Enter, as the reader types it.
    void Search(const char* Query)
    {
        Tab->QueryField->setText(QString::fromUtf8(Query));
        QTest::keyClick(Tab->QueryField, Qt::Key_Return);
    }

    QStringList Rows() const
    {
        QStringList rows;
        const QAbstractItemModel* model = Tab->ResultList->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows += model->index(row, 0).data().toString();
        return rows;
    }

    // The page on show relative to the unpacked folder.
    std::string Showing() const
    {
        return QString::fromStdU16String(Window->Viewer->CurrentPath()).mid(Window->TempFolder.size()).toStdString();
    }

    // The characters each mark covers, as the page holds them.
    std::vector<std::string> Marked() const
    {
        std::vector<std::string> words;
        for (const TDocRange& mark : Window->Viewer->Marks()) {
            u16 word;
            for (int pos = mark.Start; pos < mark.End; ++pos) {
                char16_t c = 0;
                const TSectionBase* section = nullptr;
                EXPECT_TRUE(Window->Viewer->Document().CharAt(pos, c, section)) << pos;
                word += c;
            }
            words.push_back(ToUtf8(word));
        }
        return words;
    }

    bool CurrentMarkInSight() const
    {
        const THtmlViewer& viewer = *Window->Viewer;
        const int current = viewer.CurrentMark();
        if (current < 0)
            return false;
        int x = 0, y = 0;
        platform::Canvas canvas;
        EXPECT_TRUE(viewer.Document().CaretToPoint(&canvas, viewer.Marks()[std::size_t(current)].Start, x, y));
        return y >= viewer.VScrollPos() && y < viewer.VScrollPos() + viewer.PaintPanel().height();
    }
};

TEST_F(SearchTabTest, TheTabListsThePagesFoundBestFirstWithTheirSnippets)
{
    Open(Nav);
    EXPECT_EQ(N->Pane->tabText(2), QStringLiteral("搜索"));
    WaitForIndex();
    EXPECT_TRUE(Window->ProgressBar->isHidden()) << "the bar goes when the index is complete";

    Search("configuring");
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Setup")});
    EXPECT_EQ(Tab->CountLabel->text(), QStringLiteral("找到 1 个主题"));
    const QModelIndex first = Tab->ResultList->model()->index(0, 0);
    const QString snippet = first.data(TSearchResultModel::SnippetRole).toString();
    const QList<QPoint> marks = first.data(TSearchResultModel::SnippetMarksRole).value<QList<QPoint>>();
    ASSERT_FALSE(marks.isEmpty());
    for (const QPoint& mark : marks)
        EXPECT_EQ(snippet.mid(mark.x(), mark.y()).toLower(), QStringLiteral("configuring")) << snippet.toStdString();

    // The page whose title holds the word ranks above the one that only links to it.
    Search("usage");
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Usage"), QStringLiteral("Setup")}));
    Search("lorem ipsum");
    EXPECT_EQ(Rows().size(), 6);
    EXPECT_EQ(Tab->CountLabel->text(), QStringLiteral("找到 6 个主题"));
    Search("\"ipsum lorem\"");
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Tab->CountLabel->text(), QStringLiteral("找到 0 个主题"));

    Window->CloseDocument();
    EXPECT_EQ(Tab->Session(), nullptr);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(Tab->QueryField->text().isEmpty());
}

// Opened from the list, the page shows each hit marked, the first in sight; F3 and Shift+F3 step in page order and
// round; Escape clears the marks, and so does the next page.
TEST_F(SearchTabTest, AHitOpensMarkedAndF3StepsThroughItsHits)
{
    Open(Nav);
    WaitForIndex();
    Search("installing");
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("Setup")});
    QTest::keyClick(Tab->QueryField, Qt::Key_Return); // a second Enter shows the page chosen
    EXPECT_EQ(Showing(), "guide/setup.htm");
    // The heading and the thirty paragraphs of its section.
    EXPECT_EQ(Marked(), std::vector<std::string>(31, "Installing"));
    EXPECT_EQ(Window->Viewer->CurrentMark(), 0);
    EXPECT_GT(Window->Viewer->VScrollPos(), 0);
    EXPECT_TRUE(CurrentMarkInSight());

    const struct {
        Qt::KeyboardModifiers Modifiers;
        int Current;
    } steps[] = {{Qt::NoModifier, 1}, {Qt::NoModifier, 2}, {Qt::ShiftModifier, 1},
                 {Qt::ShiftModifier, 0}, {Qt::ShiftModifier, 30}, {Qt::NoModifier, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(Window->Viewer, Qt::Key_F3, step.Modifiers);
        EXPECT_EQ(Window->Viewer->CurrentMark(), step.Current);
        EXPECT_TRUE(CurrentMarkInSight()) << step.Current;
    }
    for (std::size_t i = 1; i < Window->Viewer->Marks().size(); ++i)
        EXPECT_LT(Window->Viewer->Marks()[i - 1].End, Window->Viewer->Marks()[i].Start);

    QTest::keyClick(Window->Viewer, Qt::Key_Escape);
    EXPECT_TRUE(Window->Viewer->Marks().empty());
    QTest::keyClick(Window->Viewer, Qt::Key_F3); // nothing to step through
    EXPECT_EQ(Window->Viewer->CurrentMark(), -1);

    // Opened again, then left by a link: the new page has no marks.
    emit Tab->ResultList->activated(Tab->ResultList->model()->index(0, 0));
    EXPECT_EQ(Window->Viewer->Marks().size(), 31u);
    bool handled = false;
    guarded(Window->Messages(), [&] { Window->ViewerHotSpotClick(*Window->Viewer, u"usage.htm", handled); });
    EXPECT_EQ(Showing(), "guide/usage.htm");
    EXPECT_TRUE(Window->Viewer->Marks().empty());
}

// A page without a title is listed by its contents entry's name; Chinese typed in the window finds the words of a
// GBK page inside its sentence, and the marks fall on exactly those characters; a word only scripts hold is not found.
TEST_F(SearchTabTest, ContentsNamesChineseInAGbkPageAndNothingFromScripts)
{
    Open(Find);
    WaitForIndex();
    Search("lantern");
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Lantern search fixture"), QStringLiteral("Named by the contents")}));

    struct TCase {
        const char* Query;
        std::vector<std::string> Marked;
    };
    const TCase cases[] = {
        {"样式表", {"样式表"}},   // the title is not the page's text
        {"选择", {"选择"}},       // two characters: no trigram
        {"层叠 选择器", {"层叠", "选择器"}},
    };
    for (const TCase& c : cases) {
        Search(c.Query);
        ASSERT_EQ(Rows(), QStringList{QStringLiteral("层叠样式表")}) << c.Query;
        emit Tab->ResultList->activated(Tab->ResultList->model()->index(0, 0));
        EXPECT_EQ(Showing(), "gbk.htm");
        EXPECT_EQ(Marked(), c.Marked) << c.Query;
    }
    Search("hiddenword");
    EXPECT_TRUE(Rows().isEmpty());
}

// Holds the building thread after its first batch until Resume; resumes it at the end whatever happened.
class TPauseAfterFirstBatch {
public:
    std::function<void(const TSearchProgress&)> Hook()
    {
        return [this](const TSearchProgress& p) {
            if (p.Done == 1 && !p.Complete) {
                FPaused.set_value();
                FResumed.wait();
            }
        };
    }
    void WaitUntilPaused() { FPaused.get_future().wait(); }
    void Resume()
    {
        if (!FResumedOnce)
            FResume.set_value();
        FResumedOnce = true;
    }
    ~TPauseAfterFirstBatch() { Resume(); }

private:
    std::promise<void> FPaused;
    std::promise<void> FResume;
    std::shared_future<void> FResumed = FResume.get_future().share();
    bool FResumedOnce = false;
};

// A search typed while the index is being built answers from the pages indexed so far and says so, the progress
// bar shows the building, and the search is run again once the index is complete.
TEST_F(SearchTabTest, ASearchDuringBuildingSaysItIsPartialAndIsRunAgainAtTheEnd)
{
    Open(Nav);
    WaitForIndex();
    TPauseAfterFirstBatch pause;
    TSearchSession::TOptions options;
    options.CacheFolder.clear(); // in memory, so nothing stored is found
    options.BatchPages = 1;
    auto session = std::make_unique<TSearchSession>(
        SearchSourceOf(*N->HelpFile(), Window->TempFolder, Window->DocumentPath), options);
    session->OnProgress = pause.Hook();
    Tab->Start(std::move(session));
    pause.WaitUntilPaused();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window->ProgressBar->isVisible());
    EXPECT_EQ(Window->ProgressBar->value(), 100 / 6);

    Search("lorem");
    EXPECT_EQ(Rows().size(), 1) << "one page indexed";
    EXPECT_EQ(Tab->CountLabel->text(), QStringLiteral("找到 1 个主题（索引尚未建完，只搜索了 1/6 页）"));

    pause.Resume();
    WaitForIndex();
    EXPECT_EQ(Rows().size(), 6);
    EXPECT_EQ(Tab->CountLabel->text(), QStringLiteral("找到 6 个主题"));
    EXPECT_TRUE(Window->ProgressBar->isHidden());
}

} // namespace
