/*
 * Tests folder export at two levels: ExportFolderTree copying one tree into another, and the
 * window's Export as HTML files command on a fixture whose opened help file has its pages under
 * Payload. The tree tests plant links and entries of the wrong kind in both the source and the
 * destination. They then check, through ReadAll and TreeOf, which files were replaced, what was
 * reported and that nothing outside was read or written. The command tests set the folder answer
 * and the confirm answer before each trigger, then compare the logged messages, the status text
 * and the files that arrived.
 */
#include "app/ExportFiles.h"
#include "app/ViewForm.h"
#include "tests/app/WindowFixture.h"

#include <QAction>
#include <QDirIterator>
#include <QFrame>

namespace {

// Gives "<missing>" for a file that cannot be opened, so a comparison fails with a readable value
// and an unopenable file can never equal an expected empty content.
QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below Folder, relative, sorted; links marked with "->".
QStringList TreeOf(const QString& Folder)
{
    QStringList entries;
    // Hidden and System are asked for so dot files and broken links are listed as well. Without
    // FollowSymlinks the iterator does not descend into a linked folder, so a link is listed once
    // and never entered.
    QDirIterator it(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries += QDir(Folder).relativeFilePath(info.filePath()) + (info.isSymLink() ? QStringLiteral(" ->") : QString());
    }
    // Sorting makes the comparison independent of the order the file system returns entries in.
    entries.sort();
    return entries;
}

// The source holds five regular files: index.htm, sub/deeper/page.htm, sub/linked.htm, clash and
// folder/a.htm. Three of them meet something of another kind in the destination, which leaves the
// two counted as copied.
TEST(ExportFolderTree, CopiesTheTreeWithoutFollowingOrWritingThroughLinks)
{
    QTemporaryDir from;
    QTemporaryDir to;
    QTemporaryDir outside;
    WriteFile(from.filePath(QStringLiteral("index.htm")), "new index");
    WriteFile(from.filePath(QStringLiteral("sub/deeper/page.htm")), "deep");
    WriteFile(from.filePath(QStringLiteral("sub/linked.htm")), "linked, new");
    WriteFile(from.filePath(QStringLiteral("clash")), "a file");
    WriteFile(from.filePath(QStringLiteral("folder/a.htm")));
    WriteFile(outside.filePath(QStringLiteral("secret.txt")), "secret");
    // A link from the source to the whole outside folder: a copy that followed it would bring
    // secret.txt into the destination.
    QFile::link(outside.path(), from.filePath(QStringLiteral("escape")));
    // A file link in the source: neither it nor its target may arrive, and the expected tree shows
    // it is skipped without being named as a problem.
    QFile::link(outside.filePath(QStringLiteral("secret.txt")), from.filePath(QStringLiteral("sub/secret.htm")));

    WriteFile(to.filePath(QStringLiteral("index.htm")), "old index");
    WriteFile(to.filePath(QStringLiteral("mine.txt")), "kept");
    QDir(to.path()).mkpath(QStringLiteral("clash"));
    WriteFile(to.filePath(QStringLiteral("folder")), "a file where a folder comes");
    QDir(to.path()).mkpath(QStringLiteral("sub"));
    // Links planted in the destination lead outside it.
    QFile::link(outside.filePath(QStringLiteral("secret.txt")), to.filePath(QStringLiteral("sub/linked.htm")));
    // Writing sub/deeper/page.htm through this link would put a file into outside, so it must be
    // reported and left alone.
    QFile::link(outside.path(), to.filePath(QStringLiteral("sub/deeper")));

    const TExportReport report = ExportFolderTree(from.path(), to.path());
    EXPECT_EQ(report.FilesCopied, 2); // index.htm and sub/linked.htm
    QStringList problems = report.Problems;
    problems.sort(); // in the order the folders list them
    EXPECT_EQ(problems, (QStringList{QStringLiteral("clash: a folder of that name is in the way"),
                                            QStringLiteral("folder: a file of that name is in the way"),
                                            QStringLiteral("sub/deeper: a link of that name is in the way")}));
    // sub/linked.htm now holds the new text and TreeOf lists it without " ->", so the planted link
    // was replaced rather than written through.
    EXPECT_EQ(ReadAll(to.filePath(QStringLiteral("index.htm"))), "new index");
    EXPECT_EQ(ReadAll(to.filePath(QStringLiteral("sub/linked.htm"))), "linked, new");
    // mine.txt survives because the export only adds and replaces; clash stays a folder, folder
    // stays a file and sub/deeper stays a link.
    EXPECT_EQ(TreeOf(to.path()), (QStringList{QStringLiteral("clash"), QStringLiteral("folder"),
                                              QStringLiteral("index.htm"), QStringLiteral("mine.txt"),
                                              QStringLiteral("sub"), QStringLiteral("sub/deeper ->"),
                                              QStringLiteral("sub/linked.htm")}))
        << "no temporary file is left behind, and no link is copied";
    // Outside still holds only its own file with its old text: nothing went through either link in
    // either direction.
    EXPECT_EQ(TreeOf(outside.path()), QStringList{QStringLiteral("secret.txt")});
    EXPECT_EQ(ReadAll(outside.filePath(QStringLiteral("secret.txt"))), "secret");
}

TEST(ExportFolderTree, MakesAMissingDestinationAndKeepsTheFileMode)
{
    QTemporaryDir from;
    QTemporaryDir base;
    WriteFile(from.filePath(QStringLiteral("a/b.htm")), "b");
    // Neither new nor new/folder exists yet; the export has to make both levels.
    const QString to = base.filePath(QStringLiteral("new/folder"));
    const TExportReport report = ExportFolderTree(from.path(), to);
    EXPECT_TRUE(report.Complete()) << report.Problems.join(u'\n').toStdString();
    EXPECT_EQ(ReadAll(to + QStringLiteral("/a/b.htm")), "b");
    EXPECT_TRUE(QFileInfo(to + QStringLiteral("/a/b.htm")).permissions() & QFile::ReadOther)
        << "exported pages are readable as any new file is, not private as a temporary one";
}

// The window's command: a help file unpacked into a tree with a sub-folder, exported into folders of each kind.
class ExportCommandTest : public ViewFormTest {
protected:
    // Each case in the table gets its own folder under Target, so one case's files cannot affect
    // the next.
    QTemporaryDir Target;

    void SetUp() override
    {
        ViewFormTest::SetUp();
        // One page at the top and one in a sub-folder: an export must bring both, and a sub-folder
        // checks that the tree is walked.
        WriteFile(Payload + QStringLiteral("/index.html"), "<p>start</p>");
        WriteFile(Payload + QStringLiteral("/images/pic.htm"), "<p>inner</p>");
    }
};

TEST_F(ExportCommandTest, TheChosenFolderDecidesWhatIsAskedAndCopied)
{
    struct Case {
        const char* Name;
        const char* Folder; // inside Target
        const char* Present; // a file already there, or none
        bool Answer;
        QStringList Messages; // %1: the chosen folder
        bool Exported;
    };
    // Worked through: an empty folder is exported without a question; a folder with old.txt asks
    // to overwrite and exports only on yes; a missing folder gets an error and nothing.
    const Case cases[] = {
        {"empty folder", "empty", nullptr, true, {}, true},
        {"folder with one file, yes", "one-yes", "old.txt", true,
         {QStringLiteral("Confirm: The directory \"%1\" is not empty. Do you want to overwrite it?")}, true},
        {"folder with one file, no", "one-no", "old.txt", false,
         {QStringLiteral("Confirm: The directory \"%1\" is not empty. Do you want to overwrite it?")}, false},
        {"missing folder", "missing", nullptr, true, {QStringLiteral("Error: The directory \"%1\" do not exists.")},
         false},
    };
    const auto form = Form({DocumentNamed("a.chm")});
    for (const Case& c : cases) {
        const QString folder = Target.filePath(QString::fromLatin1(c.Folder));
        // Only the missing-folder case is left uncreated; every other case's folder exists before
        // the command runs.
        if (std::string_view(c.Name) != "missing folder")
            QDir().mkpath(folder);
        if (c.Present)
            WriteFile(folder + u'/' + QString::fromLatin1(c.Present), "old");
        Answers.Folder = folder;
        ConfirmAnswer = c.Answer;
        Log.clear();
        Answers.Asked.clear();
        form->ExportAsHTMLFilesMenuItem->trigger();

        // The folder question is put once per trigger, starting at the documents folder with a
        // trailing slash.
        EXPECT_EQ(Answers.Asked, QStringList{QStringLiteral("Folder: Select a folder to save the exported file. at ") +
                                             Documents.path() + u'/'})
            << c.Name;
        QStringList expected;
        for (const QString& message : c.Messages)
            expected += message.arg(folder);
        EXPECT_EQ(Log, expected) << c.Name;
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/images/pic.htm")), c.Exported) << c.Name;
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/index.html")), c.Exported) << c.Name;
        if (c.Present) {
            // The file already present survives a confirmed export: the folder is written into,
            // not emptied.
            EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QString::fromLatin1(c.Present))) << c.Name;
        }
        EXPECT_FALSE(form->MsgTabControl->isVisible()) << c.Name;
    }
}

// The help file's own bookkeeping (#SYSTEM, $FIftiMain, the $WW… folders) is no part of its pages; the status
// bar says when the export is done and how many files it wrote.
TEST_F(ExportCommandTest, InternalFilesAreLeftOutAndTheCountIsShown)
{
    WriteFile(Payload + QStringLiteral("/#SYSTEM"), "sys");
    WriteFile(Payload + QStringLiteral("/#TOPICS"), "topics");
    WriteFile(Payload + QStringLiteral("/$FIftiMain"), "index");
    WriteFile(Payload + QStringLiteral("/$WWKeywordLinks/BTree"), "tree");
    // The same leading # one folder down is a page name and is kept, so the left-out names are
    // tied to the top of the tree.
    WriteFile(Payload + QStringLiteral("/images/#kept.htm"), "a page's own name, deeper down");
    const auto form = Form({DocumentNamed("a.chm")});
    Answers.Folder = Target.path();
    form->ExportAsHTMLFilesMenuItem->trigger();
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    QStringList exported;
    QDirIterator it(Target.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        exported += QDir(Target.path()).relativeFilePath(it.next());
    exported.sort();
    EXPECT_EQ(exported, (QStringList{QStringLiteral("images"), QStringLiteral("images/#kept.htm"),
                                     QStringLiteral("images/pic.htm"), QStringLiteral("index.html")}));
    // Three files: index.html, images/pic.htm and images/#kept.htm; the images folder itself is
    // not counted.
    EXPECT_EQ(form->StatusText(), QStringLiteral("Exported 3 files to \"%1\".").arg(Target.path()));
}

TEST_F(ExportCommandTest, NothingWithoutADocumentOrAChoiceAndNeverIntoItsOwnFolder)
{
    const auto form = Form();
    Answers.Folder = Target.path();
    form->ExportAsHTMLFilesMenuItem->trigger();
    EXPECT_TRUE(Answers.Asked.isEmpty()) << "no document: no dialog";

    form->OpenDocument(DocumentNamed("a.chm"));
    // An empty folder answer means the dialog was dismissed: it was asked once, yet nothing is
    // logged or exported.
    Answers.Folder.clear();
    form->ExportAsHTMLFilesMenuItem->trigger();
    EXPECT_EQ(Answers.Asked.size(), 1);
    EXPECT_TRUE(Log.isEmpty());

    // TempFolder holds the opened document's pages (images/pic.htm is found there), and a folder
    // inside it is refused with an error. The tree check shows that nothing was copied into the
    // pages' own folder.
    Answers.Folder = form->TempFolder + QStringLiteral("images");
    form->ExportAsHTMLFilesMenuItem->trigger();
    ASSERT_EQ(Log.size(), 1);
    EXPECT_TRUE(Log.front().startsWith(QStringLiteral("Error: The directory \""))) << Log.front().toStdString();
    EXPECT_EQ(TreeOf(form->TempFolder + QStringLiteral("images")), QStringList{QStringLiteral("pic.htm")});
}

TEST_F(ExportCommandTest, FilesThatCannotBeCopiedAreNamed)
{
    const auto form = Form({DocumentNamed("a.chm")});
    // A folder named index.html blocks just that one file; Target is therefore not empty, so the
    // overwrite question comes first.
    QDir(Target.path()).mkpath(QStringLiteral("index.html"));
    Answers.Folder = Target.path();
    form->ExportAsHTMLFilesMenuItem->trigger();
    EXPECT_EQ(Log, (QStringList{QStringLiteral("Confirm: The directory \"%1\" is not empty. Do you want to overwrite it?")
                                    .arg(Target.path()),
                                QStringLiteral("Error: Some files were not exported to \"%1\":\n"
                                               "index.html: a folder of that name is in the way")
                                    .arg(Target.path())}));
    // The blocked file is named in the error, yet the rest of the tree is still exported.
    EXPECT_TRUE(QFileInfo::exists(Target.filePath(QStringLiteral("images/pic.htm"))));
}

} // namespace
