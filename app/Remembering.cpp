// What the window remembers between runs, through TSettings: its size and place and the side pane, the display
// options the reader chose, the page and scroll position last shown in each help file, and the help files opened
// last under File > 最近打开的文件.
//
// The options a reader chooses become the defaults the next run starts with; within a run a close still returns
// to the defaults the run started with, as it always has.
#include "app/ViewForm.h"

#include "app/Guard.h"
#include "app/LinkRouting.h"
#include "app/Navigation.h"
#include "helpfile/Topics.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace lantern {

void TViewForm::RecallSettings()
{
    restoreGeometry(FSettings->WindowGeometry()); // a missing or damaged one leaves the window as it was built
    const std::optional<bool> paneShown = FSettings->PaneShown();
    const std::optional<int> paneWidth = FSettings->PaneWidth();
    if (paneShown || paneWidth)
        Navigation->RestorePane(paneShown.value_or(Navigation->PaneWanted()), paneWidth.value_or(Navigation->PaneWidth()));
    if (const auto name = FSettings->FontName())
        Viewer->SetDefFontName(*name);
    if (const auto size = FSettings->FontSize())
        Viewer->SetDefFontSize(*size);
    if (const auto color = FSettings->FontColor())
        Viewer->SetDefFontColor(*color);
    if (const auto color = FSettings->Background())
        Viewer->SetDefBackground(*color);
    if (const auto color = FSettings->HotSpotColor())
        Viewer->SetDefHotSpotColor(*color);
    DarkModeMenuItem->setChecked(FSettings->DarkMode());
    Viewer->SetDarkMode(FSettings->DarkMode());
}

void TViewForm::RememberWindow()
{
    FSettings->SetWindowGeometry(saveGeometry());
    FSettings->SetPaneShown(Navigation->PaneWanted());
    FSettings->SetPaneWidth(Navigation->PaneWidth());
}

void TViewForm::RememberOptions()
{
    FSettings->SetFontName(Viewer->DefFontName());
    FSettings->SetFontSize(Viewer->DefFontSize());
    FSettings->SetFontColor(Viewer->DefFontColor());
    FSettings->SetBackground(Viewer->DefBackground());
    FSettings->SetHotSpotColor(Viewer->DefHotSpotColor());
    FSettings->SetDarkMode(Viewer->DarkMode());
}

// The page is kept as the help file names it: the unpacked folder is another one at every open.
void TViewForm::RememberPlace()
{
    const QString showing = QString::fromStdU16String(Viewer->CurrentPath());
    if (DocumentPath.isEmpty() || TempFolder.isEmpty() || !IsInsideFolder(showing, TempFolder) ||
        !QFileInfo(showing).isFile())
        return;
    FSettings->RememberPlace(DocumentPath, {NameInHelpFile(showing, TempFolder), Viewer->ScrollPosition()});
}

// The remembered page is looked for as a contents entry is, so a settings file can name nothing outside the
// help file; when the page is gone, the start page stays.
void TViewForm::ReturnToPlace()
{
    const std::optional<TPlace> place = FSettings->PlaceIn(DocumentPath);
    if (!place)
        return;
    TTopicResolver resolver(TempFolder.toStdU16String(), QFileInfo(DocumentPath).fileName().toStdU16String());
    const std::optional<TTopicLocation> page = resolver.Locate(place->Page.toStdU16String());
    if (!page)
        return;
    if (page->File != Viewer->CurrentPath()) {
        Viewer->ShowFile(page->File, DocType::dtHtml);
        SubFolder = QString::fromStdU16String(page->SubFolder);
    }
    Viewer->SetScrollPosition(place->Position);
}

void TViewForm::RecentMenuAboutToShow()
{
    RecentMenuItem->clear();
    const QStringList files = FSettings->RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo file(files[i]);
        QAction* action = RecentMenuItem->addAction(
            QStringLiteral("&%1 %2  (%3)").arg((i + 1) % 10).arg(file.fileName(), file.absolutePath()));
        const QString path = files[i];
        connect(action, &QAction::triggered, this, [this, path] { guarded(*FMessages, [&] { OpenRecentFile(path); }); });
    }
    if (files.isEmpty())
        RecentMenuItem->addAction(QStringLiteral("(无)"))->setEnabled(false);
}

// A file that is gone leaves the list; the open says so, as it says it of any file it cannot read.
void TViewForm::OpenRecentFile(const QString& Path)
{
    if (!QFileInfo(Path).isFile())
        FSettings->ForgetRecentFile(Path);
    OpenDocument(Path);
}

} // namespace lantern
