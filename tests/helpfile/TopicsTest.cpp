// Where the topic names of contents and index entries lead: a page of the unpacked folder found as a link's page
// is found, never a file outside the folder.
#include "helpfile/Topics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lantern;

namespace {

void Touch(const QString& Path)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
}

} // namespace

TEST(Topics, NamesLeadToPagesInsideTheFolderOnly)
{
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("unpacked/"));
    Touch(folder + QStringLiteral("Html/Page.htm"));
    Touch(folder + QStringLiteral("top.htm"));
    Touch(folder + QStringLiteral("a b.htm"));
    Touch(base.filePath(QStringLiteral("outside.htm")));
    Touch(base.filePath(QStringLiteral("away/x.htm")));
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("outside.htm")), folder + QStringLiteral("link.htm")));
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("away")), folder + QStringLiteral("linked")));
    QDir().mkpath(folder + QStringLiteral("folder.htm"));

    struct Case {
        const char16_t* Name;
        const char* File; // relative to the folder; nullptr: leads nowhere
        const char16_t* Anchor;
        const char* SubFolder;
    };
    const Case cases[] = {
        {u"top.htm", "top.htm", u"", ""},
        {u"html\\page.htm", "Html/Page.htm", u"", "Html/"},
        {u"/HTML/PAGE.HTM#Part", "Html/Page.htm", u"#Part", "Html/"},
        {u"  ./Html//Page.htm  ", "Html/Page.htm", u"", "Html/"},
        {u"::/top.htm", "top.htm", u"", ""},
        {u"help.chm::/top.htm#a", "top.htm", u"#a", ""},
        {u"ms-its:HELP.CHM::/html/page.htm", "Html/Page.htm", u"", "Html/"},
        {u"mk:@MSITStore:C:\\docs\\help.chm::\\top.htm", "top.htm", u"", ""},
        {u"its:C:/docs/other.chm::/top.htm", nullptr, u"", ""},
        {u"ms-its:other.chm::/top.htm", nullptr, u"", ""},
        {u"a%20b.htm", "a b.htm", u"", ""},
        {u"a b.htm", "a b.htm", u"", ""},
        {u"../outside.htm", nullptr, u"", ""},
        {u"Html/../../outside.htm", nullptr, u"", ""},
        {u"link.htm", nullptr, u"", ""},        // a symbolic link to a file outside
        {u"linked/x.htm", nullptr, u"", ""},    // a file behind a symbolic link to a folder outside
        {u"folder.htm", nullptr, u"", ""},
        {u"missing.htm", nullptr, u"", ""},
        {u"http://example.org/top.htm", nullptr, u"", ""},
        {u"#part", nullptr, u"", ""},
        {u"", nullptr, u"", ""},
    };
    TTopicResolver resolver(folder.toStdU16String(), u"help.chm");
    for (int round = 0; round < 2; ++round) // the second round answers from what the first found
        for (const Case& c : cases) {
            const std::optional<TTopicLocation> found = resolver.Locate(c.Name);
            if (!c.File) {
                EXPECT_FALSE(found) << ToUtf8(c.Name) << " -> " << (found ? ToUtf8(found->File) : "");
                continue;
            }
            ASSERT_TRUE(found) << ToUtf8(c.Name);
            EXPECT_EQ(QString::fromStdU16String(found->File), folder + QLatin1String(c.File)) << ToUtf8(c.Name);
            EXPECT_EQ(found->Anchor, c.Anchor) << ToUtf8(c.Name);
            EXPECT_EQ(ToUtf8(found->SubFolder), c.SubFolder) << ToUtf8(c.Name);
        }
}
