// Back and forward through the viewer's history: every page shown, each with the place it was left at; a move to
// an anchor in the page on show as a step of its own; a new page after going back drops the steps ahead.
#include "viewer/HtmlViewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace lantern {
namespace {

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            std::string page = "<html><body>";
            for (int i = 0; i < 150; ++i) {
                if (i == 100)
                    page += "<h2 id=\"mid\">middle</h2>";
                page += "<p>" + std::string(name) + " paragraph " + std::to_string(i) + "</p>";
            }
            QFile file(Dir.filePath(QString::fromLatin1(name) + QStringLiteral(".htm")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(page.data(), qint64(page.size()));
        }
        Viewer.resize(400, 300);
        Viewer.SetHistoryMaxCount(std::numeric_limits<int>::max());
        Viewer.OnHistoryChange = [this](THtmlViewer&) { ++Changes; };
    }

    u16 Page(const char* Name) const
    {
        return (Dir.path() + u'/' + QLatin1String(Name) + QStringLiteral(".htm")).toStdU16String();
    }

    // Where the reader is: the page's letter, its anchor and the top of the view.
    std::string Place() const
    {
        const u16& path = Viewer.CurrentPath();
        return ToUtf8(path.substr(path.size() - 5, 1)) + ToUtf8(Viewer.CurrentAnchor()) + "@" +
               std::to_string(Viewer.VScrollPos());
    }

    QTemporaryDir Dir;
    THtmlViewer Viewer;
    int Changes = 0;
};

TEST_F(HistoryTest, BackAndForwardOverFivePagesRestoreTheirPlaces)
{
    std::vector<std::string> places;
    Viewer.ShowFile(Page("a"), DocType::dtHtml);
    Viewer.VScrollTo(1000);
    places.push_back(Place());
    // The window opens a page from a link by showing an empty page first.
    Viewer.ShowString(u"", u"", DocType::dtHtml);
    Viewer.ShowFile(Page("b"), DocType::dtHtml);
    Viewer.VScrollTo(2000);
    places.push_back(Place());
    Viewer.ShowPlace(Page("c"), u"");
    Viewer.VScrollTo(500);
    places.push_back(Place());
    Viewer.ShowPlace(Page("c"), u"#mid"); // an anchor in the page on show: a step of its own
    places.push_back(Place());
    ASSERT_EQ(places.back().substr(0, 5), "c#mid");
    Viewer.ShowPlace(Page("d"), u"");
    Viewer.VScrollTo(1500);
    places.push_back(Place());
    Viewer.ShowPlace(Page("e"), u"");
    places.push_back(Place());
    ASSERT_EQ(Viewer.History().size(), 6u);
    EXPECT_FALSE(Viewer.CanGoForward());

    for (int i = int(places.size()) - 2; i >= 0; --i) {
        ASSERT_TRUE(Viewer.CanGoBack()) << i;
        Viewer.GoBack();
        EXPECT_EQ(Place(), places[std::size_t(i)]) << "back to step " << i;
    }
    EXPECT_FALSE(Viewer.CanGoBack());
    const int changesBefore = Changes;
    Viewer.GoBack(); // nowhere to go: nothing happens
    EXPECT_EQ(Changes, changesBefore);
    EXPECT_EQ(Place(), places[0]);

    // A place changed on the way back is where going back returns next time.
    Viewer.VScrollTo(300);
    places[0] = Place();
    for (std::size_t i = 1; i < places.size(); ++i) {
        ASSERT_TRUE(Viewer.CanGoForward()) << i;
        Viewer.GoForward();
        EXPECT_EQ(Place(), places[i]) << "forward to step " << i;
    }
    EXPECT_FALSE(Viewer.CanGoForward());
    for (std::size_t i = 0; i < places.size() - 1; ++i)
        Viewer.GoBack();
    EXPECT_EQ(Place(), places[0]);
    EXPECT_EQ(Viewer.History().size(), 6u) << "going back and forth keeps every entry";
}

TEST_F(HistoryTest, ANewPageAfterGoingBackDropsTheStepsAhead)
{
    Viewer.ShowFile(Page("a"), DocType::dtHtml);
    Viewer.ShowPlace(Page("b"), u"");
    Viewer.ShowPlace(Page("c"), u"");
    Viewer.GoBack();
    Viewer.GoBack();
    EXPECT_EQ(Place(), "a@0");
    // Also when the window shows an empty page before the new one.
    Viewer.ShowString(u"", u"", DocType::dtHtml);
    Viewer.ShowFile(Page("d"), DocType::dtHtml);
    ASSERT_EQ(Viewer.History().size(), 2u);
    EXPECT_EQ(Viewer.History()[0], Page("d"));
    EXPECT_EQ(Viewer.History()[1], Page("a"));
    EXPECT_FALSE(Viewer.CanGoForward());
    Viewer.GoBack();
    EXPECT_EQ(Place(), "a@0");
}

TEST_F(HistoryTest, TheSamePageWithoutAnchorIsItsTopAndAStep)
{
    Viewer.ShowFile(Page("a"), DocType::dtHtml);
    Viewer.VScrollTo(800);
    Viewer.ShowPlace(Page("a"), u"");
    EXPECT_EQ(Place(), "a@0");
    ASSERT_EQ(Viewer.History().size(), 2u);
    Viewer.GoBack();
    EXPECT_EQ(Place(), "a@800");
    Viewer.ShowPlace(Page("a"), u"#nowhere"); // no such anchor: nothing moves, nothing is recorded
    EXPECT_EQ(Place(), "a@800");
    EXPECT_EQ(Viewer.History().size(), 2u);
}

TEST_F(HistoryTest, RestartAndEmpty)
{
    Viewer.ShowFile(Page("a"), DocType::dtHtml);
    Viewer.ShowFile(Page("b"), DocType::dtHtml);
    Viewer.ShowPlace(Page("b"), u"#mid");
    Viewer.RestartHistory();
    ASSERT_EQ(Viewer.History().size(), 1u);
    EXPECT_EQ(Viewer.History()[0], Page("b"));
    EXPECT_EQ(Viewer.HistoryPositions()[0]->Anchor, u"#mid");
    EXPECT_FALSE(Viewer.CanGoBack());
    Viewer.EmptyHistory();
    EXPECT_TRUE(Viewer.History().empty());
    EXPECT_TRUE(Viewer.CurrentAnchor().empty());
    Viewer.RestartHistory(); // nothing on show: nothing to begin with
    EXPECT_TRUE(Viewer.History().empty());
}

} // namespace
} // namespace lantern
