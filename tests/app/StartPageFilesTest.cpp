/*
 * Checks how the files unpacked before a help file's first page are chosen. NeededReferences pulls
 * out the names a page or stylesheet draws with. ReferencedFile turns one such name into a path
 * inside the unpacked folder. UnpackFirstPages runs rounds of unpacking through a callback until
 * the files already unpacked ask for nothing new.
 */
#include "app/StartPageFiles.h"
#include "tests/app/WindowFixture.h"

namespace {

TEST(StartPageFiles, NeededReferencesAreSheetsPicturesAndFramesNotLinks)
{
    struct Case {
        const char* Bytes;
        QStringList Expected;
    };
    // Only a LINK whose REL is a stylesheet counts, so rel=next and anchors do not. Img sources, a
    // body background (spaces around '=' allowed) and frame sources count; datasrc does not. CSS
    // @import counts in both forms, and url() has its quotes and padding trimmed. &amp; is decoded
    // and the repeated reference is kept once. A value whose quote never closes runs to the end of
    // the text.
    const Case cases[] = {
        {"<LINK REL=\"StyleSheet\" HREF='a.css'><link rel=next href=\"next.htm\"><a href=\"b.htm\">b</a>", {"a.css"}},
        {"<img src=pic.gif alt=x><body background = \"bg.png\"><frame src=\"left.htm\"><p datasrc=\"no\">",
         {"bg.png", "left.htm", "pic.gif"}},
        {"@import \"base.css\"; @import url(more.css); p { background: url( 'x y.png' ) }", {"base.css", "more.css", "x y.png"}},
        {"<img src=\"a.gif?v=1&amp;w=2\"><img src=\"a.gif?v=1&amp;w=2\">", {"a.gif?v=1&w=2"}},
        {"<img src=\"unterminated", {"unterminated"}},
    };
    for (const Case& c : cases) {
        QStringList found = NeededReferences(c.Bytes);
        found.sort(); // the order they are found in does not matter
        EXPECT_EQ(found, c.Expected) << c.Bytes;
    }
}

TEST(StartPageFiles, ReferencedFileResolvesAgainstTheReferringFile)
{
    struct Case {
        const char* From;
        const char* Reference;
        const char* Expected;
    };
    // Names resolve from the referring file's folder, with '/' or '\\' as separators. An anchor or
    // query is cut off, and a leading '/' or an ms-its prefix up to '::' starts from the folder's
    // top. A name that climbs above the top, carries a scheme such as http, or is empty gives an
    // empty string.
    const Case cases[] = {
        {"html/page.htm", "../styles/a.css", "styles/a.css"},
        {"html/page.htm", "pic.gif#x", "html/pic.gif"},
        {"html/page.htm", "..\\icons\\b.gif?v=2", "icons/b.gif"},
        {"html/page.htm", "/top.css", "top.css"},
        {"html/page.htm", "ms-its:help.chm::/icons/c.gif", "icons/c.gif"},
        {"page.htm", "../../outside.css", ""},
        {"page.htm", "http://example.org/a.css", ""},
        {"page.htm", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReferencedFile(QString::fromUtf8(c.From), QString::fromUtf8(c.Reference)), QString::fromUtf8(c.Expected))
            << c.From << ' ' << c.Reference;
}

// The rounds of a help file without a start page name: its default topic comes from #SYSTEM, read after the first
// round, and what the topic draws with after that; pages it links to and files of another case stay packed.
TEST(StartPageFiles, FirstPagesComeInRoundsUntilNothingNewIsNeeded)
{
    QTemporaryDir payload, folder;
    const QByteArray topic = "html/Start.htm";
    // Only the byte after the six fixed ones is computed: 15, the topic's 14 characters plus the
    // zero that ends it.
    QByteArray system("\x03\0\0\0\x02\0", 6);
    system += char(topic.size() + 1);
    system += '\0';
    WriteFile(payload.filePath(QStringLiteral("#SYSTEM")), system + topic + '\0');
    WriteFile(payload.filePath(QStringLiteral("toc.hhc")), "<ul></ul>");
    WriteFile(payload.filePath(QStringLiteral("HTML/start.htm")), "<link rel=stylesheet href=\"../s/page.css\"><a href=\"other.htm\">");
    WriteFile(payload.filePath(QStringLiteral("s/page.css")), "body { background: url(../Pics/Ground.PNG) }");
    WriteFile(payload.filePath(QStringLiteral("pics/ground.png")), "png");
    WriteFile(payload.filePath(QStringLiteral("HTML/other.htm")), "<img src=\"never.gif\">");
    const TListedFiles files({"#SYSTEM", "toc.hhc", "HTML/start.htm", "s/page.css", "pics/ground.png", "HTML/other.htm"});

    QList<QStringList> rounds;
    // Stands in for the extractor: it records each round's names and copies those files from the
    // payload into the session folder, making parent folders first, so the next round can read
    // what was copied.
    const auto unpack = [&](const QStringList& Names) {
        rounds += Names;
        for (const QString& name : Names) {
            QDir().mkpath(QFileInfo(folder.filePath(name)).path());
            QFile::copy(payload.filePath(name), folder.filePath(name));
        }
        return true;
    };
    const std::optional<QSet<QString>> unpacked = UnpackFirstPages(files, folder.path() + u'/', {}, unpack);
    ASSERT_TRUE(unpacked.has_value());
    // After round one, #SYSTEM names html/Start.htm, found as HTML/start.htm, and page.css's
    // ../Pics/Ground.PNG resolves to pics/ground.png, so round two takes both. The page then asks
    // only for page.css, which is already there, and its link to other.htm is not followed. Rounds
    // stop at two, with five files unpacked.
    EXPECT_EQ(rounds, (QList<QStringList>{{"#SYSTEM", "toc.hhc", "s/page.css"}, {"HTML/start.htm", "pics/ground.png"}}));
    EXPECT_EQ(unpacked->size(), 5);
    EXPECT_FALSE(unpacked->contains(QStringLiteral("HTML/other.htm")));

    // A failed run fails the whole.
    rounds.clear();
    // A callback that reports failure makes the whole call return no set, not a partial one.
    EXPECT_FALSE(UnpackFirstPages(files, folder.path() + u'/', {}, [&](const QStringList&) { return false; }).has_value());
}

} // namespace
