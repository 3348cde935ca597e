#include "app/ViewForm.h"
#include "tests/app/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {

// A window with a help file open whose start page is a few paragraphs of text.
class ViewerCommandsTest : public ViewFormTest {
protected:
    std::unique_ptr<TViewForm> OpenForm()
    {
        WriteFile(Payload + QStringLiteral("/index.html"),
                  "<p>Index of the guide</p><p>Second paragraph of text</p><p>Third paragraph</p>");
        auto form = Form({DocumentNamed("a.chm")});
        EXPECT_FALSE(form->Viewer->CurrentPath().empty());
        return form;
    }
};

TEST_F(ViewerCommandsTest, DisplayOptionsApplyToThePageAndLastUntilTheNextOpen)
{
    const auto form = OpenForm();
    const int startHeight = form->Viewer->DocHeight();
    Answers.Font = TFontChoice{u"Arial", 16, 0x00102030};
    form->DefaultFontMenuItem->trigger();
    Answers.ChosenColor = 0x00405060;
    form->BackgroundColorMenuItem->trigger();
    Answers.ChosenColor = 0x00708090;
    form->HotSpotColorMenuItem->trigger();
    // Each dialog starts from the setting it changes.
    EXPECT_EQ(Answers.Asked, (QStringList{QStringLiteral("Font: Times New Roman 12 ff000008"),
                                          QStringLiteral("Color: ff000005"), QStringLiteral("Color: ff0000")}));
    EXPECT_EQ(form->Viewer->DefFontName(), u"Arial");
    EXPECT_EQ(form->Viewer->DefFontSize(), 16);
    EXPECT_EQ(form->Viewer->DefFontColor(), 0x00102030u);
    EXPECT_EQ(form->Viewer->DefHotSpotColor(), 0x00708090u);
    // The page on show was read again with the new defaults.
    EXPECT_EQ(form->Viewer->PaintColor(), 0x00405060u);
    EXPECT_GT(form->Viewer->DocHeight(), startHeight);

    for (int step = 0; step < 3; ++step)
        form->FontZoomInMenuItem->trigger();
    EXPECT_EQ(form->Viewer->DefFontSize(), 19);
    form->OpenDocument(DocumentNamed("b.chm"));
    EXPECT_EQ(form->Viewer->DefFontSize(), 12);
    EXPECT_EQ(form->Viewer->DefFontName(), u"Times New Roman");
    EXPECT_EQ(form->Viewer->DefBackground(), clWindow);
    EXPECT_EQ(form->Viewer->DocHeight(), startHeight) << "the new file shows at the start-up size";
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

// The dark reading mode is no display default: a close or another open leaves it as the reader set it.
TEST_F(ViewerCommandsTest, DarkReadingStaysAcrossOpensUntilTurnedOff)
{
    const auto form = OpenForm();
    EXPECT_TRUE(form->DarkModeMenuItem->isCheckable());
    EXPECT_FALSE(form->Viewer->DarkMode());
    form->DarkModeMenuItem->trigger();
    EXPECT_TRUE(form->DarkModeMenuItem->isChecked());
    EXPECT_TRUE(form->Viewer->DarkMode());
    form->OpenDocument(DocumentNamed("b.chm"));
    EXPECT_TRUE(form->Viewer->DarkMode());
    form->DarkModeMenuItem->trigger();
    EXPECT_FALSE(form->Viewer->DarkMode());
}

TEST_F(ViewerCommandsTest, CancelledDialogsChangeNothing)
{
    const auto form = OpenForm();
    form->DefaultFontMenuItem->trigger();
    form->BackgroundColorMenuItem->trigger();
    form->HotSpotColorMenuItem->trigger();
    EXPECT_EQ(Answers.Asked.size(), 3);
    EXPECT_EQ(form->Viewer->DefFontName(), u"Times New Roman");
    EXPECT_EQ(form->Viewer->DefFontSize(), 12);
    EXPECT_EQ(form->Viewer->DefFontColor(), clWindowText);
    EXPECT_EQ(form->Viewer->DefBackground(), clWindow);
    EXPECT_EQ(form->Viewer->DefHotSpotColor(), MakeColor(0, 0, 255));
}

// Keys go through the window system's path, shortcuts included, as a user's presses do.
// Ctrl with plus or minus on either keyboard, or with the wheel, zooms one step; Ctrl+0 returns to the start.
TEST_F(ViewerCommandsTest, ZoomByKeypadMainKeyboardAndWheelAndBackToTheStartSize)
{
    const auto form = OpenForm();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Viewer->setFocus();
    const int start = form->Viewer->DefFontSize();
    // The surface leaves the wheel to the viewer, where a turn of the wheel arrives (a sent event would not be
    // passed on as the window system's own is).
    const auto wheel = [&](int Delta, Qt::KeyboardModifiers Modifiers) {
        const QPointF at(20, 20);
        QWheelEvent event(at, form->Viewer->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form->Viewer, &event);
    };
    const auto key = [&](Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
        return [&form, Key, Modifiers] { QTest::keyClick(form->Viewer, Key, Modifiers); };
    };
    struct Case {
        const char* Name;
        std::function<void()> Press;
        int Step;
    };
    const Case cases[] = {
        {"Ctrl + keypad plus", key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier), +1},
        {"Ctrl + keypad minus", key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier), -1},
        {"Ctrl + main plus", key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier), +1},
        {"Ctrl + main equals", key(Qt::Key_Equal, Qt::ControlModifier), +1},
        {"Ctrl + main minus", key(Qt::Key_Minus, Qt::ControlModifier), -1},
        {"keypad plus alone", key(Qt::Key_Plus, Qt::KeypadModifier), 0},
        {"Alt + Ctrl + plus", key(Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier), 0},
        {"Ctrl + wheel away", [&] { wheel(120, Qt::ControlModifier); }, +1},
        {"Ctrl + wheel back", [&] { wheel(-120, Qt::ControlModifier); }, -1},
        {"Ctrl + two half notches", [&] { wheel(60, Qt::ControlModifier); wheel(60, Qt::ControlModifier); }, +1},
        {"Ctrl + two notches at once", [&] { wheel(-240, Qt::ControlModifier); }, -2},
        {"wheel alone scrolls", [&] { wheel(-120, Qt::NoModifier); }, 0},
    };
    for (const Case& c : cases) {
        const int before = form->Viewer->DefFontSize();
        c.Press();
        EXPECT_EQ(form->Viewer->DefFontSize(), before + c.Step) << c.Name;
    }
    form->FontZoomInMenuItem->trigger();
    form->FontZoomInMenuItem->trigger();
    ASSERT_NE(form->Viewer->DefFontSize(), start);
    QTest::keyClick(form->Viewer, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->Viewer->DefFontSize(), start);
    // The window's own key handling zooms too, one step per press, when a zoom key reaches it.
    EXPECT_TRUE(form->FormKeyDown(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_FALSE(form->FormKeyDown(Qt::Key_Plus, Qt::NoModifier));
    EXPECT_EQ(form->Viewer->DefFontSize(), start + 1);
}

// Zooming has no lower bound, but a size of 0 or below draws as 1: the text keeps its lines.
TEST_F(ViewerCommandsTest, ZoomingOutPastOneDrawsTextAtSizeOne)
{
    const auto form = OpenForm();
    form->Viewer->SetDefFontSize(2);
    form->FontZoomOutMenuItem->trigger();
    const int heightAtOne = form->Viewer->DocHeight();
    for (int size = 1; size > -2; --size) {
        EXPECT_EQ(form->Viewer->DefFontSize(), size);
        EXPECT_EQ(form->Viewer->DocHeight(), heightAtOne) << "size " << size;
        form->FontZoomOutMenuItem->trigger();
    }
    form->Viewer->SetDefFontSize(12);
    form->Viewer->RefreshDocument();
    EXPECT_GT(form->Viewer->DocHeight(), heightAtOne);
}

TEST_F(ViewerCommandsTest, AboutBoxAndProductPanelShowTheVersionAndOpenNothing)
{
    const auto form = Form();
    const QString product = QStringLiteral("Lantern ") + QStringLiteral(LANTERN_VERSION);
    form->AboutMenuItem->trigger();
    EXPECT_EQ(Log, QStringList{QStringLiteral("Information: ") + product});
    EXPECT_EQ(form->WebPanel->text(), product);
    form->show();
    QTest::mouseClick(form->WebPanel, Qt::LeftButton);
    EXPECT_TRUE(Answers.OpenedAddresses.isEmpty());
}

} // namespace

namespace {

// Confirms whichever modal dialog opens next, as a user pressing OK at once.
void AcceptNextDialog()
{
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
}

TEST(StandardDialogs, ConfirmedUnchangedTheyReturnWhatTheyWereGiven)
{
    QWidget parent;
    TStandardDialogs dialogs(&parent);
    // Times New Roman is installed under another name; the choice keeps the name the page settings use.
    AcceptNextDialog();
    EXPECT_EQ(dialogs.ChooseFont({u"Times New Roman", 14, 0x00336699}), (TFontChoice{u"Times New Roman", 14, 0x00336699}));
    AcceptNextDialog();
    EXPECT_EQ(dialogs.ChooseFont({u"DejaVu Sans", 9, clWindowText}), (TFontChoice{u"DejaVu Sans", 9, clBlack}))
        << "a system colour comes back as its colour value";
    AcceptNextDialog();
    EXPECT_EQ(dialogs.ChooseColor(0x00C0FFEE), std::optional<Color>(0x00C0FFEE));
}

} // namespace
