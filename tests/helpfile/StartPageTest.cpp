#include "helpfile/StartPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lantern;

namespace {

// A folder holding the given entries; names ending in '/' are folders.
class Unpacked {
public:
    // A path containing '/' gets its parent folders made first, so "sub/index.htm" works; a file
    // that cannot be created fails the test but the folder is still built.
    explicit Unpacked(const QStringList& Entries)
    {
        for (const QString& entry : Entries) {
            if (entry.endsWith(u'/')) {
                QDir(Root.path()).mkpath(entry);
                continue;
            }
            QDir(Root.path()).mkpath(QFileInfo(Root.filePath(entry)).path());
            QFile file(Root.filePath(entry));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // The trailing slash is the form both functions take, and it is also the prefix of every
    // expected path.
    QString Folder() const { return Root.path() + u'/'; }

private:
    // The temporary folder and everything in it are removed when the Unpacked object is destroyed,
    // so each case starts from an empty folder.
    QTemporaryDir Root;
};

} // namespace

TEST(StartPage, ExistingNamesInListOrder)
{
    struct Case {
        QStringList Entries;
        QStringList Expected; // names, in the order they are shown; the last one stays on screen
    };
    // In the second case the result follows the function's list (index.html, then welcome.htm,
    // then home.htm), not the order in which the entries were made.
    const Case cases[] = {
        {{"index.htm", "default.html"}, {"index.htm", "default.html"}},
        {{"home.htm", "index.html", "welcome.htm"}, {"index.html", "welcome.htm", "home.htm"}},
        {{"a.htm", "INDEX.HTM"}, {"INDEX.HTM"}},                  // written for a case-insensitive file system
        {{"index.htm/", "default.htm"}, {"default.htm"}},          // a folder of that name is no page
        {{"sub/index.htm", "b.htm"}, {}},                          // only the top of the folder counts
        {{}, {}},
    };
    for (const Case& c : cases) {
        const Unpacked unpacked(c.Entries);
        QStringList expected;
        for (const QString& name : c.Expected)
            expected += unpacked.Folder() + name;
        // The entry names, joined by commas, label the case that failed.
        EXPECT_EQ(ExistingStartPages(unpacked.Folder()), expected) << c.Entries.join(u',').toStdString();
    }
}

TEST(StartPage, IndexPageLinksTopLevelPagesOnly)
{
    // c.txt, e.htmx and #SYSTEM are not pages, pages.htm is a folder and sub/f.htm is not at the
    // top, so only a.html, b.htm and d.HTM are linked; the upper-case extension still counts.
    const Unpacked unpacked({"b.htm", "a.html", "c.txt", "d.HTM", "e.htmx", "pages.htm/", "sub/f.htm", "#SYSTEM"});
    const QString f = unpacked.Folder();
    // Lines end in CRLF, and each href is the full folder path followed by the file name.
    const QString expected = QStringLiteral("<html>\r\n<body>\r\n") +
                             QStringLiteral("<a href=\"%1a.html\">a.html</a><br />\r\n").arg(f) +
                             QStringLiteral("<a href=\"%1b.htm\">b.htm</a><br />\r\n").arg(f) +
                             QStringLiteral("<a href=\"%1d.HTM\">d.HTM</a><br />\r\n").arg(f) +
                             QStringLiteral("</body>\r\n</html>\r\n");
    EXPECT_EQ(BuildIndexPage(f), expected);
}

TEST(StartPage, IndexPageOfAnEmptyFolderAndOfMarkupInNames)
{
    EXPECT_EQ(BuildIndexPage(Unpacked({}).Folder()), QStringLiteral("<html>\r\n<body>\r\n</body>\r\n</html>\r\n"));

    const Unpacked unpacked({"x\"><b>&.htm"});
    const QString page = BuildIndexPage(unpacked.Folder());
    // The quote, angle brackets and ampersand in the file name are expected as entities both in
    // the href and in the link text.
    EXPECT_TRUE(page.contains(QStringLiteral("x&quot;&gt;&lt;b&gt;&amp;.htm\">x&quot;&gt;&lt;b&gt;&amp;.htm</a>")))
        << page.toStdString();
}
