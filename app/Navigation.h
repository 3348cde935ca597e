// The ways around a help file besides its links: the side pane with its contents, index and search, back and
// forward through every page shown, home, and the previous and next topic in contents order; the toolbar, keys and
// mouse buttons that reach them. A page opened from the search shows its hits marked; F3 and Shift+F3 step
// through them, Escape clears them.
//
// The history is the viewer's (viewer/); this keeps only the help file read at open (THelpFile) and the page the
// help file opened on. It belongs to the window, which tells it when a document opens, has opened and has closed.
// The help file is read on a thread of its own while the first page is shown: the pane is filled once it is read.
#pragma once

#include "helpfile/HelpFile.h"
#include "search/Session.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QSplitter;
class QToolBar;

namespace lantern {

class THelpFileLoader;
class TSidePane;
class TViewForm;

class TNavigation : public QObject {
    Q_OBJECT

public:
    // Builds the toolbar on Form and the splitter that holds the side pane and the form's viewer.
    explicit TNavigation(TViewForm& Form);

    // Once the first unpacking runs are over, before the start page is shown: the help file's contents and index
    // are read on a thread of their own, and the pane takes its place beside the page, empty until they are read.
    void DocumentOpening();
    // After the start page is on show: begins the history at the page on show.
    void DocumentOpened();
    // Waits for the contents and index being read and fills the pane with them now; at once when they are there.
    void ReadHelpFileNow();
    // Once the whole help file is unpacked (at once, or by the second run): the search index is built.
    void HelpFileUnpacked();
    // At every close: the pane empties and hides, the history is emptied.
    void DocumentClosed();

    void GoBack();
    void GoForward();
    void GoHome();
    void TogglePane();
    void PreviousTopic();
    void NextTopic();

    // What a chosen contents entry or index topic shows: its page at its anchor, as a link to it would; a web
    // address goes to the desktop; a page that is missing is said to be, by the name the help file gives it.
    void OpenTopic(const std::optional<TTopicLocation>& Target, const u16& Local);
    // A page the search found (its path inside the unpacked folder), with every hit of Query marked and the first
    // in sight.
    void OpenSearchHit(const u16& Path, const u16& Query);
    void NextHit();
    void PreviousHit();
    void ClearHits();

    // None until the contents and index are read.
    const THelpFile* HelpFile() const { return FHelp.get(); }
    // What reads a help file for the pane, on a thread of its own (THelpFile::Load); tests put a slower one.
    std::function<THelpFile(const QString& Folder, const QString& DocumentPath, const TListedFiles* Expected)>
        LoadHelpFile = THelpFile::Load;

    // What the reader made of the pane, kept between runs: whether it shows with a help file that has something
    // to show, and its width as last shown.
    bool PaneWanted() const { return FPaneWanted; }
    int PaneWidth() const;
    void RestorePane(bool Wanted, int Width);

    QSplitter* Splitter = nullptr; // the side pane and the viewer
    TSidePane* Pane = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* BackAction = nullptr;
    QAction* ForwardAction = nullptr;
    QAction* HomeAction = nullptr;
    QAction* PaneAction = nullptr;
    QAction* PreviousTopicAction = nullptr;
    QAction* NextTopicAction = nullptr;
    QAction* NextHitAction = nullptr;     // F3
    QAction* PreviousHitAction = nullptr; // Shift+F3
    QAction* ClearHitsAction = nullptr;   // Escape

protected:
    // The mouse's back and forward buttons, anywhere in the window.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildToolBar();
    void BuildHitKeys();
    void SearchProgress(const TSearchProgress& Progress);
    void SizePaneOnce();
    // The contents and index have been read: the pane fills and follows the page on show.
    void HelpFileRead(std::unique_ptr<THelpFile> Help);
    bool PaneHasSomething() const;
    // Whenever the page on show changes: the contents follow it and the buttons say where one can go.
    void PageChanged();
    void UpdateActions();
    void ShowTopicEntry(int Entry);

    TViewForm& FForm;
    std::unique_ptr<THelpFile> FHelp;
    THelpFileLoader* FLoader = nullptr;
    bool FOpen = false;
    bool FPaneWanted = true; // the reader's choice with F9, kept for the documents opened after
    bool FPaneSized = false;
    int FPaneWidth; // the pane's first width, then its width when it was last hidden
    // Where the help file opened: its page and anchor, or none for the generated index page.
    u16 FHomeFile;
    u16 FHomeAnchor;
};

} // namespace lantern
