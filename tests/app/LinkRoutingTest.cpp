#include "app/LinkRouting.h"
#include "app/ViewForm.h"
#include "layout/Document.h"
#include "viewer/PaintPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <span>

using namespace lantern;

namespace {

// ---- The decision alone, in a help file unpacked to /t/ whose page on show lies in /t/sub/

struct TRouteCase {
    const char* Src;
    const char* SubFolder;
    TLinkAction Action;
    const char* Target;       // page, shell link or refused link; empty when none
    const char* NewSubFolder;
    const char* Anchor = "";
};

// The viewer's expansion: relative to the page on show, file: URLs as their paths, query and fragment left out.
QString ExpandFromSub(const QString& Name)
{
    const QString file = Name.left(Name.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    if (file.startsWith(QLatin1StringView("file://")))
        return QDir::cleanPath(file.mid(7));
    if (file.startsWith(u'/'))
        return QDir::cleanPath(file);
    return QDir::cleanPath(QStringLiteral("/t/sub/") + file);
}

const QString LongLink = QStringLiteral("http://example.org/") + QString(400, u'x');

void ExpectRoutes(std::span<const TRouteCase> Cases)
{
    for (const TRouteCase& c : Cases) {
        const TLinkRoute r = RouteLink(QString::fromUtf8(c.Src), QStringLiteral("/t/"), QString::fromUtf8(c.SubFolder),
                                       ExpandFromSub);
        const std::string where = std::string(c.Src) + " from '" + c.SubFolder + "'";
        EXPECT_EQ(int(r.Action), int(c.Action)) << where;
        EXPECT_EQ(r.Target.toStdString(), c.Target) << where;
        EXPECT_EQ(r.SubFolder.toStdString(), c.NewSubFolder) << where;
        EXPECT_EQ(r.Anchor.toStdString(), c.Anchor) << where;
    }
}

TEST(LinkRouting, RoutesEveryKindOfLink)
{
    using enum TLinkAction;
    const TRouteCase cases[] = {
        // pages relative to the page on show, and SubFolder following them
        {"sub/a.htm", "", OpenPage, "/t/sub/a.htm", "sub/"},
        {"b.htm", "sub/", OpenPage, "/t/sub/b.htm", "sub/"},
        {"sub\\d.htm", "", OpenPage, "/t/sub/d.htm", "sub/"},
        {"deeper/e.htm", "sub/", OpenPage, "/t/sub/deeper/e.htm", "sub/deeper/"},
        // a leading slash stays below the current sub-folder
        {"/top.htm", "sub/", OpenPage, "/t/sub/top.htm", "sub/"},
        // the generated index page links absolute paths inside the folder
        {"/t/p.htm", "", OpenPage, "/t/p.htm", ""},
        {"/t/a/p.htm", "", OpenPage, "/t/a/p.htm", "a/"},
        {"file:///etc/passwd", "sub/", Refuse, "file:///etc/passwd", "sub/"},
        {"../../etc/passwd.txt", "sub/", Refuse, "../../etc/passwd.txt", "sub/"},
        // outline entries, any letter case
        {"IDEXPAND_sec1", "sub/", ToggleOutline, "", "sub/"},
        {"idExpand_sec2", "", ToggleOutline, "", ""},
        // sounds, programs and videos do nothing
        {"song.mid", "sub/", Swallow, "", "sub/"},
        {"setup.EXE", "", Swallow, "", ""},
        // left to the viewer: pictures, places in the page on show, other schemes
        {"pic.gif", "sub/", Unclaimed, "", "sub/"},
        {"#part", "sub/", Unclaimed, "", "sub/"},
        {"ms-its:other.chm::/a.htm", "", Unclaimed, "", ""},
        {"javascript:open('http://example.org/')", "", Unclaimed, "", ""},
        // mail and web links, https as http
        {"mailto:someone@example.org", "sub/", Shell, "mailto:someone@example.org", "sub/"},
        {"http://example.org/a.htm", "", Shell, "http://example.org/a.htm", ""},
        {"HTTPS://example.org/", "", Shell, "HTTPS://example.org/", ""},
    };
    ExpectRoutes(cases);
    EXPECT_EQ(RouteLink(QStringLiteral("IDEXPAND_sec1"), QStringLiteral("/t/"), {}, ExpandFromSub).Key,
              QStringLiteral("sec1"));
    // a long link is handed over whole
    EXPECT_EQ(RouteLink(LongLink, QStringLiteral("/t/"), {}, ExpandFromSub).Target, LongLink);
}

// Pages one, two and three folders deep link up, across and down as a browser reads the links; a query is no
// part of the file, a fragment is the place to show, and nothing climbs past the top of the help file.
TEST(LinkRouting, RelativePageLinksResolveFromThePageOnShowAtAnyDepth)
{
    using enum TLinkAction;
    const TRouteCase cases[] = {
        // one folder deep
        {"../index.htm", "sub/", OpenPage, "/t/index.htm", ""},
        {"./c.HTML", "sub/", OpenPage, "/t/sub/c.HTML", "sub/"},
        {"x/../y.htm", "sub/", OpenPage, "/t/sub/y.htm", "sub/"},
        {"../other/z.htm#frag", "sub/", OpenPage, "/t/other/z.htm", "other/", "#frag"},
        {"../../x.htm", "sub/", Refuse, "../../x.htm", "sub/"},
        // two folders deep: the breadcrumb up one level, and a sibling tree two levels up
        {"../index.htm", "properties/layout/", OpenPage, "/t/properties/index.htm", "properties/"},
        {"../../values/length/length.htm", "properties/dimension/", OpenPage, "/t/values/length/length.htm",
         "values/length/"},
        {"./../../values/index.htm?v=2", "properties/dimension/", OpenPage, "/t/values/index.htm", "values/"},
        {"sub/../x.htm#a?b", "properties/dimension/", OpenPage, "/t/properties/dimension/x.htm",
         "properties/dimension/", "#a?b"},
        {"../../../x.htm", "properties/dimension/", Refuse, "../../../x.htm", "properties/dimension/"},
        // three folders deep
        {"../../../index.htm", "a/b/c/", OpenPage, "/t/index.htm", ""},
        {"../../d.htm?q=1#top", "a/b/c/", OpenPage, "/t/a/d.htm", "a/", "#top"},
        {"./e/./f.htm", "a/b/c/", OpenPage, "/t/a/b/c/e/f.htm", "a/b/c/e/"},
        {"../../../../etc/x.htm", "a/b/c/", Refuse, "../../../../etc/x.htm", "a/b/c/"},
        {"..\\..\\..\\..\\x.htm", "a/b/c/", Refuse, "..\\..\\..\\..\\x.htm", "a/b/c/"},
        // a query alone is left out of the page's name
        {"page.htm?x=1", "", OpenPage, "/t/page.htm", ""},
        {"page.htm#part", "sub/", OpenPage, "/t/sub/page.htm", "sub/", "#part"},
    };
    ExpectRoutes(cases);
}

TEST(LinkRouting, InsideFolderSeesThroughDotsAndLookalikePrefixes)
{
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("/t/a/../b.htm"), QStringLiteral("/t/")));
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/t/a/../../b.htm"), QStringLiteral("/t/")));
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/tother/b.htm"), QStringLiteral("/t/")));
}

// ---- The window carrying the decisions out on a real folder tree

class LinkRoutingWindowTest : public ::testing::Test {
protected:
    QTemporaryDir ExeDir;
    QTemporaryDir Unpacked;
    QStringList Log;
    QStringList Opened; // links handed to the system's handler
    std::unique_ptr<TViewForm> Form;

    struct TRecordedMessages final : TMessages {
        QStringList* Log;
        explicit TRecordedMessages(QStringList* Log) : Log(Log) {}
        void Error(const QString& Text) override { *Log += Text; }
        void Information(const QString& Text) override { *Log += Text; }
        void Notice(const QString&, const QString& Text) override { *Log += Text; }
        bool Confirm(const QString& Text) override { return !Text.isEmpty(); }
        void Failure(const QString& Text) override { *Log += Text; }
    };

    void SetUp() override
    {
        Write("index.htm", "<p><a href=\"sub/a.htm\">a</a></p>");
        Write("sub/a.htm", "<p><a href=\"b.htm\">b</a></p>");
        Write("sub/b.htm", "<p><a href=\"../index.htm\">up</a></p>");
        Write("sub/outline.htm", "<div id=\"sec1Minus\" style=\"display:none\"><p>minus</p></div>"
                                 "<div id=\"sec1Plus\"><p>plus</p></div>");
        TViewFormEnvironment environment;
        environment.ExeFolder = ExeDir.path() + u'/';
        environment.Messages = std::make_unique<TRecordedMessages>(&Log);
        environment.OpenExternal = [this](const QString& Link) { Opened += Link; };
        Form = std::make_unique<TViewForm>(std::move(environment), QStringList());
        Form->TempFolder = Unpacked.path() + u'/';
        Form->Viewer->ShowFile(Path("index.htm"), DocType::dtHtml);
    }

    void Write(const char* Name, const QByteArray& Bytes)
    {
        const QString path = Unpacked.filePath(QString::fromLatin1(Name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }
    u16 Path(const char* Name) const { return Unpacked.filePath(QString::fromLatin1(Name)).toStdU16String(); }

    // What the viewer raises before it follows a link itself.
    bool Click(const char16_t* Src)
    {
        bool handled = false;
        Form->Viewer->OnHotSpotClick(*Form->Viewer, Src, handled);
        return handled;
    }
    u16 Showing() const { return Form->Viewer->CurrentPath(); }
};

TEST_F(LinkRoutingWindowTest, PagesOpenIntoTheSubFolderAndBackUp)
{
    EXPECT_TRUE(Click(u"sub/a.htm"));
    EXPECT_EQ(Showing(), Path("sub/a.htm"));
    EXPECT_EQ(Form->SubFolder, QStringLiteral("sub/"));
    EXPECT_TRUE(Click(u"b.htm"));
    EXPECT_EQ(Showing(), Path("sub/b.htm"));
    EXPECT_TRUE(Click(u"../index.htm"));
    EXPECT_EQ(Showing(), Path("index.htm"));
    EXPECT_TRUE(Form->SubFolder.isEmpty());
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

// The message names the page as the help file does; where the help file was unpacked is nobody's business.
std::string LoadErrorOf(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const EhtLoadError& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(LinkRoutingWindowTest, MissingPagesAreNamedAsTheHelpFileNamesThem)
{
    EXPECT_EQ(LoadErrorOf([&] { Click(u"other/none.htm"); }), "Can't locate 'other/none.htm'.");
    EXPECT_EQ(Showing(), Path("index.htm"));
    EXPECT_TRUE(Form->SubFolder.isEmpty());
    Write("page.htm", "<p>the page</p>");
    EXPECT_TRUE(Click(u"page.htm?x=1"));
    EXPECT_EQ(Showing(), Path("page.htm"));
}

TEST_F(LinkRoutingWindowTest, LinksOutOfTheFolderAreReportedAsMissing)
{
    Write("sub/a.htm", "<p>a</p>");
    ASSERT_TRUE(Click(u"sub/a.htm"));
    EXPECT_EQ(LoadErrorOf([&] { Click(u"../../x.htm"); }), "Can't locate '../../x.htm'.");
    EXPECT_EQ(Showing(), Path("sub/a.htm"));
    EXPECT_EQ(Form->SubFolder, QStringLiteral("sub/"));
    EXPECT_THROW(Click(u"file:///etc/hostname"), EhtLoadError);
    // a missing page the viewer would look for at the root of the file system
    EXPECT_THROW(Click(u"/nothere.htm"), EhtLoadError);
    EXPECT_TRUE(Opened.isEmpty());
}

// Pages reached by any road (here the viewer's own ShowFile, as the contents or the history would) link from
// where they are: up one and two folders, across, and to a place in another page.
TEST_F(LinkRoutingWindowTest, DeepPagesLinkUpAndAcrossFromWhereTheyAre)
{
    Write("properties/index.htm", "<p>properties</p>");
    Write("properties/layout/display.htm", "<p>display</p>");
    Write("properties/dimension/width.htm", "<p>width</p>");
    Write("values/length/length.htm", "<p>length</p><p id=\"units\">units</p>");
    Write("pydoc/a/b/page.htm", "<p>deep</p>");
    Form->Viewer->ShowFile(Path("properties/layout/display.htm"), DocType::dtHtml);
    EXPECT_TRUE(Click(u"../index.htm"));
    EXPECT_EQ(Showing(), Path("properties/index.htm"));
    EXPECT_EQ(Form->SubFolder, QStringLiteral("properties/"));

    Form->Viewer->ShowFile(Path("properties/dimension/width.htm"), DocType::dtHtml);
    EXPECT_TRUE(Click(u"../../values/length/length.htm#units"));
    EXPECT_EQ(Showing(), Path("values/length/length.htm"));
    EXPECT_EQ(Form->SubFolder, QStringLiteral("values/length/"));
    // a place in the page on show is the viewer's to jump to
    EXPECT_FALSE(Click(u"length.htm#units"));

    Form->Viewer->ShowFile(Path("pydoc/a/b/page.htm"), DocType::dtHtml);
    EXPECT_TRUE(Click(u"../../../properties/dimension/../layout/display.htm?v=1"));
    EXPECT_EQ(Showing(), Path("properties/layout/display.htm"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

// The viewer's own following of a link it was left names the link as written, too.
TEST_F(LinkRoutingWindowTest, TheViewersOwnMissingFileNamesTheLinkAsWritten)
{
    Form->Viewer->ShowString(u"<p><a href=\"sub/missing.gif\">pic</a></p>", u"", DocType::dtHtml);
    ThtDocument& document = Form->Viewer->Document();
    platform::Canvas canvas;
    int x = 0, y = 0;
    ASSERT_TRUE(document.CaretToPoint(&canvas, document.SearchForward(0, u"pic", true) + 1, x, y));
    QWidget& surface = Form->Viewer->PaintPanel();
    const QPointF at(x, y + 4);
    const auto send = [&](QEvent::Type Type, Qt::MouseButtons Held) {
        QMouseEvent event(Type, at, surface.mapToGlobal(at), Qt::LeftButton, Held, Qt::NoModifier);
        QCoreApplication::sendEvent(&surface, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(LoadErrorOf([&] { send(QEvent::MouseButtonRelease, Qt::NoButton); }), "Can't locate 'sub/missing.gif'.");
}

TEST_F(LinkRoutingWindowTest, OutlineEntriesToggleBothBlocks)
{
    ASSERT_TRUE(Click(u"sub/outline.htm"));
    THtmlViewer& viewer = *Form->Viewer;
    ASSERT_EQ(viewer.ElementDisplay(u"sec1Minus"), 6);
    ASSERT_LT(viewer.Document().SearchForward(0, u"minus", true), 0); // hidden text is not there to find
    EXPECT_TRUE(Click(u"IDEXPAND_sec1"));
    EXPECT_EQ(viewer.ElementDisplay(u"sec1Minus"), 0);
    EXPECT_EQ(viewer.ElementDisplay(u"sec1Plus"), 0);
    EXPECT_GE(viewer.Document().SearchForward(0, u"minus", true), 0);
    EXPECT_TRUE(Click(u"idexpand_sec1"));
    EXPECT_EQ(viewer.ElementDisplay(u"sec1Minus"), 1);
    EXPECT_EQ(viewer.ElementDisplay(u"sec1Plus"), 1);
}

TEST_F(LinkRoutingWindowTest, OnlyMailAndWebLinksReachTheSystemHandler)
{
    EXPECT_TRUE(Click(u"mailto:someone@example.org"));
    EXPECT_TRUE(Click(u"https://example.org/a"));
    EXPECT_TRUE(Click(LongLink.toStdU16String().c_str()));
    EXPECT_FALSE(Click(u"javascript:open('http://example.org/')"));
    EXPECT_FALSE(Click(u"ms-its:x.chm::/a.htm"));
    EXPECT_TRUE(Click(u"tune.mid"));
    EXPECT_EQ(Opened, (QStringList{QStringLiteral("mailto:someone@example.org"), QStringLiteral("https://example.org/a"),
                                   LongLink}));
    EXPECT_EQ(Showing(), Path("index.htm"));
}

TEST_F(LinkRoutingWindowTest, TheLinkUnderThePointerAndItsTitleShowInTheStatusBar)
{
    Form->Viewer->ShowString(u"<p>see <a href=\"sub/a.htm\" title=\"Page A\">page a</a></p>", u"", DocType::dtHtml);
    ThtDocument& document = Form->Viewer->Document();
    platform::Canvas canvas;
    int x = 0, y = 0;
    ASSERT_TRUE(document.CaretToPoint(&canvas, document.SearchForward(0, u"page", true) + 1, x, y));
    QWidget& surface = Form->Viewer->PaintPanel();
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y + 4), surface.mapToGlobal(QPointF(x, y + 4)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&surface, &move);
    EXPECT_EQ(Form->StatusText(), QStringLiteral("sub/a.htm     Title: Page A"));
    // every new page starts with nothing under the pointer
    Form->Viewer->ShowFile(Path("sub/b.htm"), DocType::dtHtml);
    EXPECT_EQ(Form->StatusText(), QString());
    EXPECT_TRUE(Form->Viewer->HotUrl().empty());
}

TEST_F(LinkRoutingWindowTest, CoveredLinkAndTitleShowInTheStatusBar)
{
    Form->Viewer->OnHotSpotCovered(*Form->Viewer, u"sub/a.htm");
    EXPECT_EQ(Form->StatusText(), QStringLiteral("sub/a.htm     "));
    Form->Viewer->OnHotSpotCovered(*Form->Viewer, u"");
    EXPECT_EQ(Form->StatusText(), QString());
}

} // namespace
