// The window's Options and Help commands and the zoom keys. Each display option
// changes one of the viewer's defaults and reloads the page on show; a close restores the start-up defaults,
// so a choice lasts until the document is closed. Each choice is also remembered for the next run's start.
#include "app/ViewForm.h"

#include "app/Guard.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QWheelEvent>

#include <cstdlib>

namespace lantern {

void TViewForm::ConnectCommands()
{
    Handle(DefaultFontMenuItem, &TViewForm::DefaultFontMenuItemClick);
    Handle(BackgroundColorMenuItem, &TViewForm::BackgroundColorMenuItemClick);
    Handle(HotSpotColorMenuItem, &TViewForm::HotSpotColorMenuItemClick);
    Handle(FontZoomInMenuItem, &TViewForm::FontZoomInMenuItemClick);
    Handle(FontZoomOutMenuItem, &TViewForm::FontZoomOutMenuItemClick);
    Handle(DarkModeMenuItem, &TViewForm::DarkModeMenuItemClick);
    Handle(AboutMenuItem, &TViewForm::AboutMenuItemClick);
    Viewer->installEventFilter(this);
    Handle(ExportAsHTMLFilesMenuItem, &TViewForm::ExportAsHTMLFilesMenuItemClick);
    Handle(CopyImageMenuItem, &TViewForm::CopyImageMenuItemClick);
    Handle(SaveAsJPGMenuItem, &TViewForm::SaveAsJPGMenuItemClick);
    Handle(SaveAsBMPMenuItem, &TViewForm::SaveAsBMPMenuItemClick);
    Handle(SaveAsPNGMenuItem, &TViewForm::SaveAsPNGMenuItemClick);
    Handle(SaveAsGIF1, &TViewForm::SaveAsGIF1Click);
    Viewer->OnRightClick = [this](THtmlViewer& Sender, const TRightClickParameters& Parameters) {
        guarded(*FMessages, [&] { ViewerRightClick(Sender, Parameters); });
    };
}

// ---- Display options

void TViewForm::DefaultFontMenuItemClick()
{
    const std::optional<TFontChoice> chosen =
        FDialogs->ChooseFont({Viewer->DefFontName(), Viewer->DefFontSize(), Viewer->DefFontColor()});
    if (!chosen)
        return;
    Viewer->SetDefFontName(chosen->Name);
    Viewer->SetDefFontSize(chosen->Size);
    Viewer->SetDefFontColor(chosen->FontColor);
    RememberOptions();
    Viewer->RefreshDocument();
}

void TViewForm::BackgroundColorMenuItemClick()
{
    if (const std::optional<Color> chosen = FDialogs->ChooseColor(Viewer->DefBackground())) {
        Viewer->SetDefBackground(*chosen);
        RememberOptions();
        Viewer->RefreshDocument();
    }
}

void TViewForm::HotSpotColorMenuItemClick()
{
    if (const std::optional<Color> chosen = FDialogs->ChooseColor(Viewer->DefHotSpotColor())) {
        Viewer->SetDefHotSpotColor(*chosen);
        RememberOptions();
        Viewer->RefreshDocument();
    }
}

// One point per step and no bound: a size below 1 is kept, and the viewer draws it as 1.
void TViewForm::FontZoomInMenuItemClick()
{
    Viewer->SetDefFontSize(Viewer->DefFontSize() + 1);
    RememberOptions();
    Viewer->RefreshDocument();
}

void TViewForm::FontZoomOutMenuItemClick()
{
    Viewer->SetDefFontSize(Viewer->DefFontSize() - 1);
    RememberOptions();
    Viewer->RefreshDocument();
}

// Back to the size the session started with.
void TViewForm::FontZoomResetClick()
{
    Viewer->SetDefFontSize(SavedFontSize);
    RememberOptions();
    Viewer->RefreshDocument();
}

// Ctrl with plus or minus of the keypad or the main keyboard ('=' is plus there without Shift) zooms one step,
// Ctrl+0 returns to the start-up size. The keypad pair are also the items' shortcuts, which take them first; this
// catches them when a shortcut could not, so one press is one step either way.
bool TViewForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if ((Shift & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::ControlModifier)
        return false;
    if (Key == Qt::Key_Plus || Key == Qt::Key_Equal)
        FontZoomInMenuItem->trigger();
    else if (Key == Qt::Key_Minus)
        FontZoomOutMenuItem->trigger();
    else if (Key == Qt::Key_0)
        guarded(*FMessages, [this] { FontZoomResetClick(); });
    else
        return false;
    return true;
}

void TViewForm::keyPressEvent(QKeyEvent* Event)
{
    if (FormKeyDown(Event->key(), Event->modifiers()))
        Event->accept();
    else
        QMainWindow::keyPressEvent(Event);
}

// Ctrl with the wheel zooms one step a notch; the parts of a notch a fine wheel or a touchpad sends are gathered.
bool TViewForm::FormMouseWheel(int Delta, Qt::KeyboardModifiers Shift)
{
    constexpr int Notch = 120;
    if (!(Shift & Qt::ControlModifier))
        return false;
    if ((FZoomWheel > 0) != (Delta > 0))
        FZoomWheel = 0;
    for (FZoomWheel += Delta; std::abs(FZoomWheel) >= Notch; FZoomWheel -= FZoomWheel > 0 ? Notch : -Notch)
        (FZoomWheel > 0 ? FontZoomInMenuItem : FontZoomOutMenuItem)->trigger();
    return true;
}

bool TViewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Viewer && Event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(Event);
        if (FormMouseWheel(wheel->angleDelta().y(), wheel->modifiers()))
            return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Not one of the defaults a close restores: the reader's way of reading stays with the window.
void TViewForm::DarkModeMenuItemClick()
{
    Viewer->SetDarkMode(DarkModeMenuItem->isChecked());
    RememberOptions();
}

// ---- Help

void TViewForm::AboutMenuItemClick()
{
    FMessages->Information(ProductCaption());
}

} // namespace lantern
