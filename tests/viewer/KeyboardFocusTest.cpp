// The keyboard on a shown page: Tab and Shift+Tab go from link to link and through the form controls, the focused
// link is scrolled into view and drawn with its focus rectangle, Enter follows it as a click does, and past the
// page's last place the focus goes on to the window's next widget and comes back.
#include "viewer/HtmlViewer.h"

#include "layout/Document.h"
#include "layout/FontRuns.h"
#include "layout/FormControls.h"
#include "viewer/FormWidgets.h"
#include "viewer/PaintPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lantern {
namespace {

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&Window);
        Viewer = new THtmlViewer;
        Viewer->setFocusPolicy(Qt::StrongFocus);
        Viewer->SetBorderStyle(THTMLBorderStyle::htNone);
        layout->addWidget(Viewer);
        Field = new QLineEdit;
        layout->addWidget(Field);
        Window.resize(500, 340);
        Viewer->OnHotSpotClick = [this](THtmlViewer&, const u16& Src, bool& Handled) {
            Clicked.push_back(ToUtf8(Src));
            Handled = true;
        };
        Window.show();
        QApplication::setActiveWindow(&Window);
        Viewer->ShowString(u"<p><a href=a.htm>first</a> text <input name=q> <a href=b.htm>second</a></p>"
                           u"<div style='height:2000px'></div><p>end <a href=c.htm>far <b>away</b></a></p>",
                           u"page.htm", DocType::dtHtml);
        Settle();
        Viewer->setFocus();
        Settle();
    }

    void Settle()
    {
        Viewer->PaintPanel().repaint();
        QApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        Settle();
    }
    // Where the focus is: the focused link's URL, the name of the control with the focus, "field" or "none".
    std::string Focus() const
    {
        QWidget* focused = QApplication::focusWidget();
        if (focused == Field)
            return "field";
        if (focused == Viewer && Viewer->FocusedLink() != NoLinkFocus)
            for (const TFontObj* run : Viewer->Document().LinkList)
                if (run->LinkTarget.LinkId == Viewer->FocusedLink())
                    return ToUtf8(run->LinkTarget.Url);
        for (const auto& control : Viewer->Document().FormControls)
            if (static_cast<const TQtFormWidget*>(control->PlatformControl())->Native() == focused)
                return ToUtf8(control->Name);
        return "none";
    }
    QImage Surface() { return Viewer->PaintPanel().grab().toImage(); }

    QWidget Window;
    THtmlViewer* Viewer = nullptr;
    QLineEdit* Field = nullptr;
    std::vector<std::string> Clicked;
};

TEST_F(KeyboardFocusTest, TabGoesThroughLinksAndControlsAndShiftTabComesBack)
{
    std::vector<std::string> forward;
    for (int i = 0; i < 5; ++i) {
        Key(Qt::Key_Tab);
        forward.push_back(Focus());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"a.htm", "q", "b.htm", "c.htm", "field"}));
    std::vector<std::string> back;
    for (int i = 0; i < 5; ++i) {
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        back.push_back(Focus());
    }
    EXPECT_EQ(back, (std::vector<std::string>{"c.htm", "b.htm", "q", "a.htm", "field"}));
}

TEST_F(KeyboardFocusTest, TheFocusedLinkIsScrolledIntoViewAndDrawnFocused)
{
    const QImage before = Surface();
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), "a.htm");
    EXPECT_EQ(Viewer->VScrollPos(), 0);
    EXPECT_NE(Surface(), before) << "a focus rectangle around the link";
    for (const TFontObj* run : Viewer->Document().LinkList)
        EXPECT_EQ(run->Focused, ToUtf8(run->LinkTarget.Url) == "a.htm");
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), "c.htm");
    EXPECT_GT(Viewer->VScrollPos(), 1500) << "the far link is brought into view";
    // Leaving the page hides the rectangle; coming back by Shift+Tab focuses the page's last link again.
    Key(Qt::Key_Tab);
    for (const TFontObj* run : Viewer->Document().LinkList)
        EXPECT_FALSE(run->Focused);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), "c.htm");
}

TEST_F(KeyboardFocusTest, EnterFollowsTheFocusedLinkAfterTheKey)
{
    Key(Qt::Key_Return);
    EXPECT_TRUE(Clicked.empty()) << "no link has the focus yet";
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), "b.htm");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Viewer, &enter);
    EXPECT_TRUE(Clicked.empty()) << "followed after the key, as a posted click";
    QApplication::processEvents();
    EXPECT_EQ(Clicked, (std::vector<std::string>{"b.htm"}));
    EXPECT_EQ(ToUtf8(Viewer->HotUrl()), "b.htm");
}

} // namespace
} // namespace lantern
