// The window's Edit menu: find with the modeless dialog, copy and select all, all on the viewer's selection.
#include "app/FindDialog.h"
#include "app/Guard.h"
#include "app/ViewForm.h"

#include <QLineEdit>

namespace lantern {

void TViewForm::FindMenuItemClick()
{
    if (!FindDialog) {
        FindDialog = new TFindDialog(this);
        FindDialog->OnFind = [this] { guarded(*FMessages, [this] { FindDialogFind(); }); };
    }
    FindDialog->show();
    FindDialog->raise();
    FindDialog->activateWindow();
}

namespace {

QString WrapNotice(bool Down)
{
    return Down ? QStringLiteral("Reached the end of the page; searched on from the top.")
                : QStringLiteral("Reached the top of the page; searched on from the end.");
}

} // namespace

// Searches from the reader's place, going round the page once; the find field keeps the focus for the next
// search, also after the not-found box.
void TViewForm::FindDialogFind()
{
    const QString text = FindDialog->FindText();
    const bool down = FindDialog->Down();
    switch (Viewer->FindText(text.toStdU16String(), FindDialog->MatchCase(), !down)) {
    case TFindResult::Found:
        if (StatusText() == WrapNotice(true) || StatusText() == WrapNotice(false))
            SetStatusText(QString());
        break;
    case TFindResult::Wrapped:
        SetStatusText(WrapNotice(down));
        break;
    case TFindResult::NotFound:
        FMessages->Notice(FindDialog->windowTitle(),
                          QStringLiteral("Search string \"") + text + QStringLiteral("\" not found."));
        break;
    }
    FindDialog->activateWindow();
    FindDialog->FindEdit->setFocus();
}

void TViewForm::CopyMenuItemClick() { Viewer->CopyToClipboard(); }

void TViewForm::SelectAllMenuItemClick() { Viewer->SelectAllText(); }

} // namespace lantern
