// The Edit menu of the window: the modeless find dialog searching the page from the caret, the not-found box,
// and Select All with Copy.
#include "app/FindDialog.h"
#include "app/ViewForm.h"

#include "layout/Document.h"
#include "platform/Canvas.h"
#include "viewer/PaintPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lantern;

namespace {

class EditMenuTest : public ::testing::Test {
protected:
    QTemporaryDir ExeDir;
    QStringList Log;
    std::unique_ptr<TViewForm> Form;

    struct TRecordedMessages final : TMessages {
        QStringList* Log;
        explicit TRecordedMessages(QStringList* Log) : Log(Log) {}
        void Error(const QString& Text) override { *Log += QStringLiteral("Error: ") + Text; }
        void Information(const QString& Text) override { *Log += QStringLiteral("Information: ") + Text; }
        void Notice(const QString& Title, const QString& Text) override
        {
            *Log += QStringLiteral("Notice ") + Title + QStringLiteral(": ") + Text;
        }
        bool Confirm(const QString&) override { return true; }
        void Failure(const QString& Text) override { *Log += QStringLiteral("Failure: ") + Text; }
    };

    void SetUp() override
    {
        TViewFormEnvironment environment;
        environment.ExeFolder = ExeDir.path() + u'/';
        environment.Messages = std::make_unique<TRecordedMessages>(&Log);
        Form = std::make_unique<TViewForm>(std::move(environment), QStringList());
        Form->Viewer->ShowString(u"<p>The Index lists the index entries.</p>", u"", DocType::dtHtml);
    }

    // Types Text into the dialog the menu opened and presses its find-next button.
    void FindNext(const QString& Text, bool Down = true, bool MatchCase = false)
    {
        TFindDialog& dialog = *Form->FindDialog;
        dialog.FindEdit->setText(Text);
        dialog.SetDown(Down);
        dialog.SetMatchCase(MatchCase);
        dialog.FindNextButton->click();
    }
    QString Selected() const { return QString::fromStdU16String(Form->Viewer->SelectionText()); }
};

TEST_F(EditMenuTest, TheFindDialogStaysOpenAndSearchesOnFromTheCaret)
{
    Form->FindMenuItem->trigger();
    ASSERT_NE(Form->FindDialog, nullptr);
    EXPECT_TRUE(Form->FindDialog->isVisible());
    EXPECT_FALSE(Form->FindDialog->isModal());
    EXPECT_TRUE(Form->FindDialog->Down());

    FindNext(QStringLiteral("index"));
    EXPECT_EQ(Form->Viewer->SelStart(), 4); // "Index": the case is not matched
    FindNext(QStringLiteral("index"));
    EXPECT_EQ(Form->Viewer->SelStart(), 20);
    EXPECT_TRUE(Form->FindDialog->isVisible());
    FindNext(QStringLiteral("Index"), false, true);
    EXPECT_EQ(Form->Viewer->SelStart(), 4);
    EXPECT_EQ(Selected(), QStringLiteral("Index"));
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

// Past the end (or the top) the search goes round once and says so; a text that is nowhere is reported in a box
// titled as the find window, and nothing moves.
TEST_F(EditMenuTest, TheSearchGoesRoundOnceAndATextNotFoundIsReported)
{
    Form->FindMenuItem->trigger();
    FindNext(QStringLiteral("Index"), false); // up from the top of the page: round to its end
    EXPECT_EQ(Form->Viewer->SelStart(), 20);
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Reached the top of the page; searched on from the end."));
    FindNext(QStringLiteral("lists"));
    EXPECT_EQ(Form->Viewer->SelStart(), 10) << "down from the caret, round past the end";
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Reached the end of the page; searched on from the top."));
    FindNext(QStringLiteral("The"));
    EXPECT_EQ(Form->StatusText(), QString()) << "a match on the way clears the notice";
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();

    const int start = Form->Viewer->SelStart();
    FindNext(QStringLiteral("nowhere"));
    EXPECT_EQ(Log, QStringList{QStringLiteral("Notice 查找: Search string \"nowhere\" not found.")});
    EXPECT_EQ(Form->Viewer->SelStart(), start);
}

// A reader who scrolled down searches from what is on screen, not from the caret left at the top.
TEST_F(EditMenuTest, TheSearchStartsFromTheFirstLineInSightWhenTheCaretIsOutOfSight)
{
    std::u16string page;
    for (int i = 0; i < 80; ++i)
        page += u"<p>line " + FromUtf8(std::to_string(i)) + u" target</p>";
    // Room below the last match, so the view can start exactly at its line whatever the window's height.
    for (int i = 0; i < 40; ++i)
        page += u"<p>filler</p>";
    Form->resize(500, 400);
    Form->show();
    Form->Viewer->ShowString(page, u"", DocType::dtHtml);
    const int last = Form->Viewer->Document().SearchBackward(1 << 20, u"line 79", false);
    int x = 0, y = 0;
    platform::Canvas canvas;
    ASSERT_TRUE(Form->Viewer->Document().CaretToPoint(&canvas, last, x, y));
    Form->Viewer->SetVScrollPos(y);
    const int top = Form->Viewer->VScrollPos();
    ASSERT_GT(top, 0);
    Form->FindMenuItem->trigger();
    FindNext(QStringLiteral("target"));
    ASSERT_TRUE(Form->Viewer->Document().CaretToPoint(&canvas, Form->Viewer->SelStart(), x, y));
    EXPECT_GE(y, top) << "the match lies in sight, not above it";
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

// After each search the find field has the focus again; Escape closes the find window.
TEST_F(EditMenuTest, TheFindFieldKeepsTheFocusAndEscapeClosesTheWindow)
{
    Form->show();
    Form->FindMenuItem->trigger();
    TFindDialog& dialog = *Form->FindDialog;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    FindNext(QStringLiteral("nowhere"));
    EXPECT_EQ(QApplication::focusWidget(), dialog.FindEdit);
    QTest::keyClick(dialog.FindEdit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EditMenuTest, SelectAllThenCopyPutsThePageOnTheClipboard)
{
    Form->SelectAllMenuItem->trigger();
    Form->CopyMenuItem->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("The Index lists the index entries."));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/html")));
}

// Where the desktop has a primary selection (X11: run with QT_QPA_PLATFORM=xcb), a copy and a selection made
// with the pointer are offered there too.
TEST_F(EditMenuTest, CopiedAndPointerSelectedTextGoesToThePrimarySelection)
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    if (!clipboard.supportsSelection())
        GTEST_SKIP() << "no primary selection on this platform";
    Form->SelectAllMenuItem->trigger();
    Form->CopyMenuItem->trigger();
    EXPECT_EQ(clipboard.text(QClipboard::Selection), QStringLiteral("The Index lists the index entries."));

    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    ThtDocument& document = Form->Viewer->Document();
    platform::Canvas canvas;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(document.CaretToPoint(&canvas, 4, x0, y0));
    ASSERT_TRUE(document.CaretToPoint(&canvas, 9, x1, y1));
    QWidget& surface = Form->Viewer->PaintPanel();
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(x0 + 1, y0 + 4));
    QTest::mouseMove(&surface, QPoint(x1, y1 + 4));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(x1, y1 + 4));
    EXPECT_EQ(clipboard.text(QClipboard::Selection), QStringLiteral("Index"));
}

} // namespace
