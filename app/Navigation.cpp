#include "app/Navigation.h"

#include "app/Guard.h"
#include "app/HelpFileLoader.h"
#include "app/LinkRouting.h"
#include "app/PageSearch.h"
#include "app/SearchTab.h"
#include "app/SidePane.h"
#include "app/ViewForm.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace lantern {

namespace {

constexpr int FirstPaneWidth = 260;

bool HasSomethingToShow(const THelpFile& Help)
{
    return !Help.Contents.Empty() || !Help.Index.Empty();
}

} // namespace

TNavigation::TNavigation(TViewForm& Form) : QObject(&Form), FForm(Form), FPaneWidth(FirstPaneWidth)
{
    Splitter = new QSplitter(Qt::Horizontal, Form.centralWidget());
    Splitter->setObjectName(QStringLiteral("NavigationSplitter"));
    Splitter->setChildrenCollapsible(false);
    Pane = new TSidePane(Splitter);
    Splitter->addWidget(Pane);
    Splitter->addWidget(Form.Viewer);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Pane->hide();
    Pane->OnOpen = [this](const std::optional<TTopicLocation>& Target, const u16& Local) {
        guarded(FForm.Messages(), [&] { OpenTopic(Target, Local); });
    };
    Pane->SearchTab->OnOpen = [this](const u16& Path, const u16& Query) {
        guarded(FForm.Messages(), [&] { OpenSearchHit(Path, Query); });
    };
    Pane->SearchTab->OnProgress = [this](const TSearchProgress& Progress) { SearchProgress(Progress); };
    BuildToolBar();
    BuildHitKeys();
    FLoader = new THelpFileLoader(this);
    FLoader->OnLoaded = [this](std::unique_ptr<THelpFile> Help) {
        guarded(FForm.Messages(), [&] { HelpFileRead(std::move(Help)); });
    };
    Form.Viewer->OnHistoryChange = [this](THtmlViewer&) { PageChanged(); };
    qApp->installEventFilter(this);
    UpdateActions();
}

void TNavigation::BuildToolBar()
{
    ToolBar = FForm.addToolBar(QStringLiteral("导航"));
    ToolBar->setObjectName(QStringLiteral("NavigationBar"));
    ToolBar->setMovable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto action = [this](QStyle::StandardPixmap Icon, const QString& Caption, const QList<QKeySequence>& Keys,
                               void (TNavigation::*Step)()) {
        QAction* a = ToolBar->addAction(FForm.style()->standardIcon(Icon), Caption);
        a->setShortcuts(Keys);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(Caption + QStringLiteral(" (") + Keys.front().toString(QKeySequence::NativeText) + u')');
        connect(a, &QAction::triggered, this, [this, Step] { guarded(FForm.Messages(), [&] { (this->*Step)(); }); });
        return a;
    };
    BackAction = action(QStyle::SP_ArrowBack, QStringLiteral("后退"),
                        {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Back)},
                        &TNavigation::GoBack);
    ForwardAction = action(QStyle::SP_ArrowForward, QStringLiteral("前进"),
                           {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)}, &TNavigation::GoForward);
    HomeAction = action(QStyle::SP_DirHomeIcon, QStringLiteral("主页"), {QKeySequence(Qt::ALT | Qt::Key_Home)},
                        &TNavigation::GoHome);
    PaneAction = action(QStyle::SP_FileDialogListView, QStringLiteral("侧栏"), {QKeySequence(Qt::Key_F9)},
                        &TNavigation::TogglePane);
    PaneAction->setCheckable(true);
    ToolBar->addSeparator();
    PreviousTopicAction = action(QStyle::SP_ArrowUp, QStringLiteral("上一主题"),
                                 {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left)}, &TNavigation::PreviousTopic);
    NextTopicAction = action(QStyle::SP_ArrowDown, QStringLiteral("下一主题"),
                             {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right)}, &TNavigation::NextTopic);
}

// Keys of the whole window that no toolbar button shows.
void TNavigation::BuildHitKeys()
{
    const auto key = [this](const QKeySequence& Key, void (TNavigation::*Step)()) {
        auto* a = new QAction(&FForm);
        a->setShortcut(Key);
        a->setShortcutContext(Qt::WindowShortcut);
        FForm.addAction(a);
        connect(a, &QAction::triggered, this, [this, Step] { guarded(FForm.Messages(), [&] { (this->*Step)(); }); });
        return a;
    };
    NextHitAction = key(QKeySequence(Qt::Key_F3), &TNavigation::NextHit);
    PreviousHitAction = key(QKeySequence(Qt::SHIFT | Qt::Key_F3), &TNavigation::PreviousHit);
    ClearHitsAction = key(QKeySequence(Qt::Key_Escape), &TNavigation::ClearHits);
}

// ---- The document

void TNavigation::DocumentOpening()
{
    // The contents and index lead to the pages still being unpacked as to those already there. The thread keeps
    // its own copy of the listing, which the window lets go at close.
    std::optional<TListedFiles> toCome;
    if (const TListedFiles* files = FForm.FilesToCome())
        toCome = *files;
    FLoader->Start([Load = LoadHelpFile, Folder = FForm.TempFolder, Path = FForm.DocumentPath, toCome] {
        return Load(Folder, Path, toCome ? &*toCome : nullptr);
    });
    FOpen = true;
    // The pane is in place before the page is laid out, which is then not laid out again narrower. Nearly every
    // help file has something to show in it (its pages at least); one that has not hides it again once read.
    Pane->setVisible(FPaneWanted);
    PaneAction->setChecked(FPaneWanted);
    SizePaneOnce();
    UpdateActions();
}

void TNavigation::DocumentOpened()
{
    FHomeFile = FForm.Viewer->CurrentPath();
    FHomeAnchor = FForm.Viewer->CurrentAnchor();
    // The start pages shown on the way to the one that stays are no steps to go back to.
    FForm.Viewer->RestartHistory();
    UpdateActions();
}

void TNavigation::ReadHelpFileNow()
{
    if (std::unique_ptr<THelpFile> help = FLoader->Wait())
        HelpFileRead(std::move(help));
}

void TNavigation::HelpFileRead(std::unique_ptr<THelpFile> Help)
{
    if (!FOpen)
        return;
    FHelp = std::move(Help);
    Pane->SetHelpFile(FHelp.get());
    if (!HasSomethingToShow(*FHelp)) {
        Pane->hide();
        PaneAction->setChecked(false);
    }
    if (FForm.HelpFileUnpacked())
        HelpFileUnpacked();
    PageChanged();
}

// The index reads every page, so it is built once all are there.
void TNavigation::HelpFileUnpacked()
{
    if (FOpen && FHelp)
        Pane->SearchTab->Start(std::make_unique<TSearchSession>(SearchSourceOf(*FHelp, FForm.TempFolder, FForm.DocumentPath),
                                                                TSearchSession::TOptions{}));
}

void TNavigation::DocumentClosed()
{
    FOpen = false;
    // The help file is no longer read from the folder that is about to go.
    FLoader->Cancel();
    // The index stops building before the folder it reads goes.
    Pane->SearchTab->Stop();
    FForm.ProgressBar->hide();
    if (Pane->isVisible())
        FPaneWidth = Pane->width();
    Pane->SetHelpFile(nullptr);
    Pane->hide();
    FHelp.reset();
    FHomeFile.clear();
    FHomeAnchor.clear();
    FForm.Viewer->EmptyHistory();
    UpdateActions();
}

// The pane's first width; afterwards the splitter keeps what the reader makes of it. A splitter not on screen
// would squeeze the viewer into its own default size.
void TNavigation::SizePaneOnce()
{
    if (FPaneSized || !Pane->isVisible() || !Splitter->isVisible())
        return;
    Splitter->setSizes({FPaneWidth, std::max(Splitter->width() - FPaneWidth, FPaneWidth)});
    FPaneSized = true;
}

int TNavigation::PaneWidth() const
{
    return Pane->isVisible() ? Pane->width() : FPaneWidth;
}

void TNavigation::RestorePane(bool Wanted, int Width)
{
    FPaneWanted = Wanted;
    FPaneWidth = Width;
    FPaneSized = false;
}

// ---- Steps

void TNavigation::GoBack()
{
    FForm.Viewer->GoBack();
}

void TNavigation::GoForward()
{
    FForm.Viewer->GoForward();
}

void TNavigation::GoHome()
{
    if (!FOpen)
        return;
    if (FHomeFile.empty())
        FForm.ShowStartPage(); // the generated index page, which is no file to go back to
    else
        FForm.Viewer->ShowPlace(FHomeFile, FHomeAnchor);
}

void TNavigation::TogglePane()
{
    if (!PaneHasSomething())
        return;
    FPaneWanted = !Pane->isVisible();
    if (!FPaneWanted)
        FPaneWidth = Pane->width();
    Pane->setVisible(FPaneWanted);
    PaneAction->setChecked(FPaneWanted);
    SizePaneOnce();
}

void TNavigation::PreviousTopic()
{
    if (FHelp)
        ShowTopicEntry(FHelp->Contents.PreviousTopic(Pane->CurrentEntry()));
}

void TNavigation::NextTopic()
{
    if (FHelp)
        ShowTopicEntry(FHelp->Contents.NextTopic(Pane->CurrentEntry()));
}

void TNavigation::ShowTopicEntry(int Entry)
{
    if (Entry >= 0)
        Pane->OpenEntry(Entry);
}

void TNavigation::OpenTopic(const std::optional<TTopicLocation>& Target, const u16& Local)
{
    if (Target) {
        if (FForm.WaitForFile(QString::fromStdU16String(Target->File)))
            FForm.Viewer->ShowPlace(Target->File, Target->Anchor);
        return;
    }
    // The window's own rule says which addresses leave for the desktop.
    const TLinkRoute route = RouteLink(QString::fromStdU16String(Local), FForm.TempFolder, QString(),
                                       [](const QString& Name) { return Name; });
    if (route.Action == TLinkAction::Shell) {
        FForm.OpenWebLink(route.Target);
        return;
    }
    throw EhtLoadError::CantLocate(Local);
}

// ---- Search

void TNavigation::OpenSearchHit(const u16& Path, const u16& Query)
{
    if (!FOpen)
        return;
    FForm.Viewer->ShowPlace(FForm.TempFolder.toStdU16String() + Path, u"");
    MarkQueryHits(*FForm.Viewer, Query);
}

void TNavigation::NextHit()
{
    FForm.Viewer->ShowNextMark(false);
}

void TNavigation::PreviousHit()
{
    FForm.Viewer->ShowNextMark(true);
}

void TNavigation::ClearHits()
{
    FForm.Viewer->ClearMarks();
}

// The index being built shares the status bar's progress bar with the pages being loaded.
void TNavigation::SearchProgress(const TSearchProgress& Progress)
{
    QProgressBar* bar = FForm.ProgressBar;
    if (Progress.Complete || Progress.Total <= 0) {
        bar->hide();
        return;
    }
    bar->setValue(int(qint64(Progress.Done) * 100 / Progress.Total));
    bar->show();
}

// ---- Following the reader

void TNavigation::PageChanged()
{
    if (FHelp)
        Pane->FollowPage(FForm.Viewer->CurrentPath(), FForm.Viewer->CurrentAnchor());
    UpdateActions();
}

void TNavigation::UpdateActions()
{
    BackAction->setEnabled(FForm.Viewer->CanGoBack());
    ForwardAction->setEnabled(FForm.Viewer->CanGoForward());
    HomeAction->setEnabled(FOpen);
    PaneAction->setEnabled(PaneHasSomething());
    const int entry = Pane->CurrentEntry();
    PreviousTopicAction->setEnabled(FHelp && FHelp->Contents.PreviousTopic(entry) >= 0);
    NextTopicAction->setEnabled(FHelp && FHelp->Contents.NextTopic(entry) >= 0);
}

// While the help file is read, the pane is taken to have something.
bool TNavigation::PaneHasSomething() const
{
    return FOpen && (FHelp ? HasSomethingToShow(*FHelp) : FLoader->Loading());
}

bool TNavigation::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(Event)->button();
        const auto* widget = qobject_cast<QWidget*>(Watched);
        if ((button == Qt::BackButton || button == Qt::ForwardButton) && widget && widget->window() == &FForm) {
            guarded(FForm.Messages(), [&] { button == Qt::BackButton ? GoBack() : GoForward(); });
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace lantern
