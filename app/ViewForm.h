// The main window and the document session it holds: one help file at a time, unpacked by the external
// extractor into a private temporary folder and shown in the viewer control.
//
// The window owns its widgets (through Qt's parent chain), the message sink and the extractor locator.
// DocumentPath, TempFolder and SubFolder are the session; at most one temporary folder exists per window,
// and it is deleted at every close, at every open of another file and when the window is destroyed.
#pragma once

#include "app/Dialogs.h"
#include "app/Extractor.h"
#include "helpfile/HelpSystemFile.h"
#include "helpfile/ListedFiles.h"
#include "app/Messages.h"
#include "app/PictureSaving.h"
#include "app/Settings.h"
#include "app/TempFolder.h"
#include "common/Colors.h"
#include "platform/Bitmap.h"
#include "viewer/HtmlViewer.h"

#include <QMainWindow>

#include <QSet>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;

namespace lantern {

class TBackgroundExtraction;
class TFindDialog;
class TNavigation;

inline constexpr char16_t AppTitle[] = u"Lantern";

// "Lantern" and the version: the status bar's product panel and the About box show it (the project has no web
// address of its own yet, so the panel opens nothing).
QString ProductCaption();

// The hovered-link colour the window gives its viewer.
inline constexpr Color clFuchsia = MakeColor(255, 0, 255);

// Hands a mail or web link to the desktop's default handler.
void OpenWithSystemHandler(const QString& Link);

// Where the window finds its outside world; tests replace parts of it.
struct TViewFormEnvironment {
    QString ExeFolder;                 // Lantern's own folder, ending in '/'
    QStringList ExtractorFolders;      // searched in order for the extractor
    TIdentityCheck IdentityCheck = IsNativeExecutable;
    QString TempBase;                  // where session folders are made; empty: the system's, chosen at each open
    TTempNumberSource TempNumbers = RandomTempNumber;
    std::unique_ptr<TMessages> Messages; // none: modal boxes over the window
    std::unique_ptr<TDialogs> Dialogs;   // none: the real dialogs over the window
    std::function<void(const QString&)> OpenExternal = OpenWithSystemHandler; // mail and web links
    QString SettingsFile; // what the window remembers between runs; empty: it remembers nothing

    // The running program's folder, then the system's extractor folder, the system's temporary folder and the
    // user's settings file.
    static TViewFormEnvironment Default();
};

class TViewForm : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate with the command-line arguments (the program name excluded).
    TViewForm(TViewFormEnvironment Environment, const QStringList& Arguments, QWidget* Parent = nullptr);
    ~TViewForm() override;

    // ---- The document session
    void OpenDocument(const QString& Path);
    void CloseDocument();
    // The extractor program when it is installed and intact; empty otherwise.
    QString CheckInstallation() const;
    // Unpacks the document into TempFolder: what its first page needs, then the rest behind it (or all in one run
    // without a listing). Done, when given, holds the first runs already made.
    struct TFirstRuns {
        TExtractResult Result = TExtractResult::Failed;
        QSet<QString> Files; // what they unpacked, as listed; empty when all came in one run
    };
    bool ExtractDocument(const TFirstRuns* Done = nullptr);
    // The help file is unpacked in two runs: what its first page needs, then the rest behind it while the window
    // goes on. True when the rest is there (or was never split off); false while the second run is going.
    bool HelpFileUnpacked() const;
    // Waits for the second run, when it is going; true when the whole help file is then there and still open
    // (a second run that fails closes the document, as a failed extraction does).
    bool WaitForHelpFile();
    // True when File (a path inside TempFolder) can be read whole now, after waiting for the second run when
    // File is not among what the first run unpacked.
    bool WaitForFile(const QString& File);
    // The files still being unpacked, for finding pages by name before they are written; null when none are.
    const TListedFiles* FilesToCome() const;
    // The help file's own description of itself; its language sets the viewer's CharSet for the session.
    void ReadHelpSystemFile();
    bool ShowStartPage();
    void ShowMessagePanel(const QString& Text);
    void ViewerProgress(THtmlViewer& Sender, TProgressStage Stage, int PercentDone);

    // ---- Handlers
    void OpenMenuItemClick();
    void CloseMenuItemClick();
    // Options, Help and the status bar's address (ViewerCommands.cpp)
    void DefaultFontMenuItemClick();
    void BackgroundColorMenuItemClick();
    void HotSpotColorMenuItemClick();
    void FontZoomInMenuItemClick();
    void FontZoomOutMenuItemClick();
    void FontZoomResetClick();
    // Options > 夜间模式: pages light on dark, from the item's check mark.
    void DarkModeMenuItemClick();
    // True when the key was a zoom key and has been handled.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // True when the turn of the wheel over the page zoomed (Ctrl held) instead of scrolling.
    bool FormMouseWheel(int Delta, Qt::KeyboardModifiers Shift);
    void AboutMenuItemClick();
    // Export of the unpacked files (ExportFiles.cpp)
    void ExportAsHTMLFilesMenuItemClick();
    // Printing the page on show, on paper or into a PDF file (Printing.cpp)
    void PrintMenuItemClick();
    // File > 最近打开的文件, filled as it opens; a file no longer there is said so and dropped (Remembering.cpp)
    void RecentMenuAboutToShow();
    void OpenRecentFile(const QString& Path);
    // The picture menu and saving pictures (PictureSaving.cpp)
    void ViewerRightClick(THtmlViewer& Sender, const TRightClickParameters& Parameters);
    void CopyImageMenuItemClick();
    void SaveImageAs(const QString& Ext);
    void SaveAsJPGMenuItemClick();
    void SaveAsBMPMenuItemClick();
    void SaveAsPNGMenuItemClick();
    void SaveAsGIF1Click();
    // Link routing (LinkRouting.cpp)
    void ViewerHotSpotClick(THtmlViewer& Sender, const u16& SRC, bool& Handled);
    void ViewerHotSpotCovered(THtmlViewer& Sender, const u16& SRC);
    // Edit menu (EditMenu.cpp)
    void FindMenuItemClick();
    void FindDialogFind();
    void CopyMenuItemClick();
    void SelectAllMenuItemClick();

    // Hands a mail or web address to the desktop, as the window's link routing does.
    void OpenWebLink(const QString& Link) { FOpenExternal(Link); }

    TMessages& Messages() { return *FMessages; }
    TDialogs& Dialogs() { return *FDialogs; }
    QString StatusText() const;
    void SetStatusText(const QString& Text);

    // ---- Session state
    QString ExeFolder;
    QString DocumentPath;
    QString TempFolder; // ends in '/'; empty when there is none
    QString SubFolder;  // relative to TempFolder, ends in '/'; empty for its root
    u16 SavedFontName;
    int SavedFontSize = 0;
    Color SavedFontColor = 0;
    Color SavedBackground = 0;
    Color SavedHotSpotColor = 0;
    // The picture last right-clicked, as it showed then; a copy, so it outlives the page that held it.
    std::optional<platform::Bitmap> PickedImage;
    // The save dialog's filter and default extension, kept from one picture save to the next.
    TSaveFileRequest SaveDialog = SaveRequestFor(TPictureFormat::Jpeg);
    // The plain picture a picture object shows now; none for a placeholder. Tests replace it.
    std::function<std::optional<platform::Bitmap>(const TImageObj& Object)> PictureOfObject;

    // ---- Components
    THtmlViewer* Viewer = nullptr;
    QFrame* MsgTabControl = nullptr;
    QLabel* MsgPanel = nullptr;
    QFrame* StatusPanel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* WebPanel = nullptr;
    QLabel* Panel2 = nullptr;
    QMenu* PopupMenu = nullptr;
    TFindDialog* FindDialog = nullptr; // made at the first Edit > Find
    TNavigation* Navigation = nullptr; // side pane, toolbar, back and forward (Navigation.cpp)

    QMenu* FileMenuItem = nullptr;
    QAction* OpenMenuItem = nullptr;
    QMenu* RecentMenuItem = nullptr;
    QAction* CloseMenuItem = nullptr;
    QAction* ExportAsHTMLFilesMenuItem = nullptr;
    QAction* PrintMenuItem = nullptr;
    QAction* ExitMenuItem = nullptr;
    QMenu* EditMenuItem = nullptr;
    QAction* FindMenuItem = nullptr;
    QAction* CopyMenuItem = nullptr;
    QAction* SelectAllMenuItem = nullptr;
    QMenu* OptionMenuItem = nullptr;
    QAction* DefaultFontMenuItem = nullptr;
    QAction* BackgroundColorMenuItem = nullptr;
    QAction* HotSpotColorMenuItem = nullptr;
    QAction* FontZoomInMenuItem = nullptr;
    QAction* FontZoomOutMenuItem = nullptr;
    QAction* DarkModeMenuItem = nullptr; // checkable
    QMenu* HelpMenuItem = nullptr;
    QAction* AboutMenuItem = nullptr;
    QAction* CopyImageMenuItem = nullptr;
    QAction* SaveAsJPGMenuItem = nullptr;
    QAction* SaveAsBMPMenuItem = nullptr;
    QAction* SaveAsPNGMenuItem = nullptr;
    QAction* SaveAsGIF1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildViewer();
    void BuildStatusBar(QWidget* Client);
    void BuildMessagePanel(QWidget* Client);
    void BuildMenus();
    void Handle(QAction* Action, void (TViewForm::*Handler)());
    void ConnectCommands();
    void FormCreate(const QStringList& Arguments);
    void FormDestroy();
    void PlaceMessagePanel();
    void RestoreViewerDefaults();
    void ToggleOutline(const u16& Key);
    void FollowPageOnShow();
    // What is remembered between runs (Remembering.cpp): read at start, written as it changes or at the end.
    void RecallSettings();
    void RememberWindow();
    void RememberOptions();
    void RememberPlace();
    void ReturnToPlace();

    // The pages besides the start page that the first runs unpack: the one the help file was left at last time.
    QStringList PagesToUnpackFirst(const QString& Path) const;
    // The help file named on the command line is listed and its first pages unpacked on a thread of their own while
    // the window is built; OpenDocument takes what they did.
    struct TEarlyOpen {
        QString Path;
        QString Program;
        TExtractResult Listed = TExtractResult::Failed;
        TListedFiles Listing;
        QString TempFolder;
        TFirstRuns Runs;
    };
    void StartEarlyOpen(const QString& Path);
    std::optional<TEarlyOpen> TakeEarlyOpen(const QString& Path);
    void RestProgress(int Percent);
    void RestFinished(TExtractResult Result);

    TExtractor FExtractor;
    TListedFiles FListing;              // of the document being opened or open; empty: unpacked in one run
    QSet<QString> FFirstFiles;          // what the first run unpacked, as listed
    TBackgroundExtraction* FRest = nullptr; // the second run
    QString FTempBase;
    THelpSystemFile FHelpSystem; // of the open document
    TTempNumberSource FTempNumbers;
    std::unique_ptr<TMessages> FMessages;
    std::unique_ptr<TDialogs> FDialogs;
    std::unique_ptr<TSettings> FSettings;
    QLabel* FStatusCaption = nullptr;
    std::function<void(const QString&)> FOpenExternal;
    QString FProgram; // the extractor that passed the installation check of the open in progress
    int FZoomWheel = 0; // the part of a wheel notch turned with Ctrl so far
    // Last, so that it is waited for before the members its thread reads go.
    std::future<TEarlyOpen> FEarlyOpen;
};

} // namespace lantern
