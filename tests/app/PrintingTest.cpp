// File > Print: the print dialog is set up with the viewer's margins and the page's title, the page on show is
// printed (here into a PDF file), a page range is honoured, and the status bar says how many pages went out.
#include "app/ViewForm.h"
#include "layout/Document.h"
#include "tests/app/WindowFixture.h"

#include <QAction>

namespace {

class PrintCommandTest : public ViewFormTest {
protected:
    QTemporaryDir Out;
    QString Pdf = Out.filePath(QStringLiteral("page.pdf"));

    void SetUp() override
    {
        ViewFormTest::SetUp();
        QByteArray page = "<title>Long page</title><p>";
        for (int i = 0; i < 150; ++i)
            page += "Line " + QByteArray::number(i) + "<br>";
        WriteFile(Payload + QStringLiteral("/index.html"), page);
    }

    QByteArray PdfBytes() const
    {
        QFile file(Pdf);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PrintCommandTest, ThePageOnShowIsPrintedIntoTheChosenFile)
{
    const auto form = Form({DocumentNamed("a.chm")});
    EXPECT_EQ(form->PrintMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    Answers.PrintFile = Pdf;
    form->PrintMenuItem->trigger();
    EXPECT_EQ(Answers.Asked, QStringList{QStringLiteral("Print: Long page, margins 20 20 20 20 mm")});
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    EXPECT_TRUE(PdfBytes().startsWith("%PDF")) << "a PDF file";
    EXPECT_EQ(form->StatusText(), QStringLiteral("Printed 3 pages to \"%1\".").arg(Pdf));
    EXPECT_FALSE(form->Viewer->Document().Printing) << "the window shows the page again";

    Answers.FromPage = Answers.ToPage = 2;
    form->PrintMenuItem->trigger();
    EXPECT_EQ(form->StatusText(), QStringLiteral("Printed 1 page to \"%1\".").arg(Pdf));
}

TEST_F(PrintCommandTest, NothingWithoutADocumentOrWhenTheDialogIsCancelled)
{
    const auto form = Form();
    Answers.PrintFile = Pdf;
    form->PrintMenuItem->trigger();
    EXPECT_TRUE(Answers.Asked.isEmpty()) << "no document: no dialog";

    form->OpenDocument(DocumentNamed("a.chm"));
    Answers.PrintFile.clear();
    form->PrintMenuItem->trigger();
    EXPECT_EQ(Answers.Asked.size(), 1);
    EXPECT_FALSE(QFile::exists(Pdf));
    EXPECT_TRUE(form->StatusText().isEmpty());
}

} // namespace
