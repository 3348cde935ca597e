/*
 * Tests TExtractor and its helpers: where the extractor program is looked for, how a file is
 * judged a native executable, which arguments Run passes and how its outcome maps to a
 * TExtractResult, and how ListedFiles reads a listing. Most cases write a shell script named 7z
 * that saves its arguments, one per line, to an args file beside it before its body runs;
 * RecordedArguments reads them back. Tests that need the real extractor skip when SystemExtractor
 * is not a native executable.
 */
#include "app/Extractor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lantern;

namespace {

const QString SampleChm = QStringLiteral(LANTERN_SOURCE_DIR "/samples/lantern-guide.chm");
const QString SystemExtractor = QLatin1String(SystemExtractorFolder) + QLatin1String(ExtractorProgramName);

// An ASSERT inside a void helper returns only from the helper; the calling test goes on but is
// already marked failed.
void WriteFile(const QString& Path, const QByteArray& Bytes, bool Executable = false)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    file.close();
    // Only the owner's execute bit is added, which is enough for the test's own user to start the
    // file.
    if (Executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A stand-in extractor: a shell script that records its arguments and then runs Body.
QString StandIn(const QTemporaryDir& Folder, const QByteArray& Body)
{
    const QString program = Folder.filePath(QStringLiteral("7z"));
    // The arguments are written before Body runs, so they are recorded even when Body exits with
    // an error or kills the shell.
    WriteFile(program,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n" + Body + "\n",
              true);
    return program;
}

// No args file means the script never ran, giving an empty list; SkipEmptyParts drops the empty
// piece after the last newline.
QStringList RecordedArguments(const QTemporaryDir& Folder)
{
    QFile file(Folder.filePath(QStringLiteral("args")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(Extractor, InstallationCheckSearchesOwnFolderThenSystemFolder)
{
    // Bit flags, so Both is Program | Library and each flag is tested on its own in fill.
    enum Has { None = 0, Program = 1, Library = 2, Both = 3 };
    struct Case {
        int Own, System;
        bool IdentityPasses;
        const char* Expected; // "own", "system" or ""
    };
    // Worked through: {Program, Both} falls to the system folder because its own folder lacks
    // 7z.so. {Both, None, false} gives nothing, because its own folder is complete but fails the
    // identity check. {Program, Library} gives nothing because neither folder holds both files.
    const Case cases[] = {
        {Both, Both, true, "own"},     {None, Both, true, "system"}, {Program, Both, true, "system"},
        {Library, Both, true, "system"}, {Both, None, false, ""},    {Program, Library, true, ""},
        {None, None, true, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir own, system;
        const auto fill = [](const QTemporaryDir& folder, int has) {
            if (has & Program)
                WriteFile(folder.filePath(QStringLiteral("7z")), "x", true);
            if (has & Library)
                WriteFile(folder.filePath(QStringLiteral("7z.so")), "");
        };
        fill(own, c.Own);
        fill(system, c.System);
        // The second argument replaces the identity check with one answering c.IdentityPasses for
        // any path, so the one-byte "x" programs can pass.
        const TExtractor extractor({own.path() + u'/', system.path() + u'/'}, [&](const QString&) { return c.IdentityPasses; });
        const QString expected = QString::fromLatin1(c.Expected) == QLatin1String("own")      ? own.filePath(QStringLiteral("7z"))
                                 : QString::fromLatin1(c.Expected) == QLatin1String("system") ? system.filePath(QStringLiteral("7z"))
                                                                                              : QString();
        EXPECT_EQ(extractor.CheckInstallation(), expected) << c.Own << ' ' << c.System << ' ' << c.IdentityPasses;
    }
}

TEST(Extractor, IdentityCheckWantsAnExecutableElfFile)
{
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("script")), "#!/bin/sh\nexit 0\n", true);
    // The literal is split after \x7f because a following E is a hex digit and would otherwise
    // join the escape.
    WriteFile(folder.filePath(QStringLiteral("elf-not-executable")), "\x7f" "ELF\x01\x01", false);
    WriteFile(folder.filePath(QStringLiteral("elf")), "\x7f" "ELF\x01\x01", true);
    // Two bytes are too few to hold the four-byte ELF signature, even when executable.
    WriteFile(folder.filePath(QStringLiteral("short")), "\x7f" "E", true);
    EXPECT_FALSE(IsNativeExecutable(folder.filePath(QStringLiteral("script"))));
    EXPECT_FALSE(IsNativeExecutable(folder.filePath(QStringLiteral("elf-not-executable"))));
    EXPECT_TRUE(IsNativeExecutable(folder.filePath(QStringLiteral("elf"))));
    EXPECT_FALSE(IsNativeExecutable(folder.filePath(QStringLiteral("short"))));
    EXPECT_FALSE(IsNativeExecutable(folder.path()));
    EXPECT_FALSE(IsNativeExecutable(folder.filePath(QStringLiteral("missing"))));
}

TEST(Extractor, RunPassesTheArgumentsAndReadsTheExitCode)
{
    struct Case {
        QByteArray Body;
        TExtractResult Expected;
    };
    // A killed program counts as Failed just as a nonzero exit does. The last body writes
    // 3,000,000 bytes to each stream, and its cat ends only when its input does.
    const Case cases[] = {
        {"exit 0", TExtractResult::Extracted},
        {"exit 2", TExtractResult::Failed},
        {"kill -9 $$", TExtractResult::Failed},
        // Much output on both streams and a read of the input must neither block nor hang the run.
        {"head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2; cat; exit 0", TExtractResult::Extracted},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString program = StandIn(folder, c.Body);
        // An output folder with ~~1 in it and an archive name that begins with a dash and holds a
        // space and a *.
        EXPECT_EQ(TExtractor::Run(program, QStringLiteral("/tmp/~~1temp/"), QStringLiteral("-my guide*.chm")), c.Expected)
            << c.Body.toStdString();
        // The comparison is exact, order included: the output folder is joined to -o, and -- comes
        // before the archive name so its leading dash is not read as a switch.
        EXPECT_EQ(RecordedArguments(folder), QStringList({"x", "-y", "-tChm", "-spd", "-o/tmp/~~1temp/", "--", "-my guide*.chm"}));
    }
}

// NotStarted, not Failed: the program never ran, whether it lacks execute permission or is
// missing.
TEST(Extractor, RunOfAProgramThatCannotStart)
{
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("7z")), "#!/bin/sh\nexit 0\n", false); // not executable
    EXPECT_EQ(TExtractor::Run(folder.filePath(QStringLiteral("7z")), folder.path() + u'/', SampleChm),
              TExtractResult::NotStarted);
    EXPECT_EQ(TExtractor::Run(folder.filePath(QStringLiteral("missing")), folder.path() + u'/', SampleChm),
              TExtractResult::NotStarted);
}

TEST(Extractor, RealExtractorUnpacksHelpFilesAndRefusesOtherArchives)
{
    if (!IsNativeExecutable(SystemExtractor))
        GTEST_SKIP() << "no system extractor";
    QTemporaryDir out;
    // A name the extractor would otherwise read as a switch and as a wildcard.
    const QString odd = out.filePath(QStringLiteral("-guide[1]*.chm"));
    ASSERT_TRUE(QFile::copy(SampleChm, odd));
    // The x/ folder does not exist before the run; the extractor makes it.
    EXPECT_EQ(TExtractor::Run(SystemExtractor, out.filePath(QStringLiteral("x/")), odd), TExtractResult::Extracted);
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("x/index.htm"))).isFile());
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("x/topics/keys.htm"))).isFile());

    // The same extractor unpacks a zip archive of any name unless the archive type is fixed.
    const QString zip = QStringLiteral(LANTERN_TEST_DATA "/app/not-a-help-file.chm");
    ASSERT_TRUE(QFileInfo::exists(zip));
    // The archive type being fixed turns a zip under a .chm name into a failure, with nothing
    // unpacked.
    EXPECT_EQ(TExtractor::Run(SystemExtractor, out.filePath(QStringLiteral("y/")), zip), TExtractResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("y/inside.htm"))));
}

TEST(Extractor, ListedFilesAreTheFilesAfterTheArchivesOwnBlock)
{
    // The block before the dashed line describes the archive itself. html, deep and deep/er are
    // dropped because listed paths lie beneath them, while html-other.htm shares only a prefix and
    // stays. CRLF lines and entries without Size are read like the rest.
    const QByteArray listing = "7-Zip\n\nListing archive: x.chm\n--\nPath = x.chm\nType = Chm\n\n----------\n"
                               "Path = html\nSize = 0\n\n"
                               "Path = #SYSTEM\nSize = 4\n\n"
                               "Path = html/a b.htm\r\nSize = 9\r\n\r\n"
                               "Path = html-other.htm\n\n"
                               "Path = \xe5\x85\xb3\xe4\xba\x8e.htm\n\n"
                               "Path = deep/er/page.htm\n\nPath = deep\n\nPath = deep/er\n";
    // The folders go, listed before or after what they hold; the help file's own name is no file of it.
    EXPECT_EQ(ListedFiles(listing), (QStringList{"#SYSTEM", "html/a b.htm", "html-other.htm", "关于.htm", "deep/er/page.htm"}));
    // A listing holding only the archive's own block gives no files.
    EXPECT_TRUE(ListedFiles("Path = x.chm\nType = Chm\n").isEmpty());
}

TEST(Extractor, RealExtractorListsAndUnpacksNamedFilesLiterally)
{
    if (!IsNativeExecutable(SystemExtractor))
        GTEST_SKIP() << "no system extractor";
    const QString chm = QStringLiteral(LANTERN_TEST_DATA "/app/odd-names.chm");
    QStringList files;
    // A successful listing is reported as Extracted, the same result a successful unpack gives.
    ASSERT_EQ(TExtractor::List(SystemExtractor, chm, &files), TExtractResult::Extracted);
    for (const char* name : {"a[1]*?.htm", "sub dir/é ü.htm", "a1x.htm", "index.htm", "#SYSTEM"})
        EXPECT_TRUE(files.contains(QString::fromUtf8(name))) << name;
    // sub dir appears only as the folder of a listed file, so it is not among the files.
    EXPECT_FALSE(files.contains(QStringLiteral("sub dir")));

    QTemporaryDir out;
    const QString folder = out.path() + u'/';
    // RunFor unpacks just the named files; a1x.htm and index.htm stay packed.
    ASSERT_EQ(TExtractor::RunFor(SystemExtractor, folder, chm, {QStringLiteral("a[1]*?.htm"), QStringLiteral("sub dir/é ü.htm")}),
              TExtractResult::Extracted);
    QStringList unpacked;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        unpacked += QDir(folder).relativeFilePath(it.next());
    unpacked.sort();
    // The wildcard characters are taken literally: a1x.htm, which they would match, stays packed.
    EXPECT_EQ(unpacked, (QStringList{"a[1]*?.htm", "sub dir/é ü.htm"}));
}
