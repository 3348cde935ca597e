// The side pane at the left of the page: the help file's contents (目录) as a tree of books and pages, its
// keyword index (索引) with a filter field above the keywords, and the search of its pages (搜索, TSearchTab). The
// pane only shows and chooses: what a chosen entry opens is the window's business (TNavigation), told through
// OnOpen.
#pragma once

#include "helpfile/HelpFile.h"

#include <QAbstractItemModel>
#include <QTabWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;
class QVBoxLayout;

namespace lantern {

// The contents as a tree model: an index's internal id is its entry.
class TContentsModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;
    void SetContents(const TContents* Contents); // borrowed; none empties the model
    QModelIndex IndexOf(int Entry) const;
    int EntryOf(const QModelIndex& Index) const; // -1 for none
    // The view tells which books are open, so they show an open book.
    void SetOpen(const QModelIndex& Index, bool Open);

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    const TContents* FContents = nullptr;
    std::vector<bool> FOpen;
};

// The keywords the filter lets through, in its order.
class TKeywordModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void SetIndex(const TKeywordIndex* Index); // borrowed; none empties the model
    // Typed text as TIndexFilter takes it; keywords outside the tree read with the keywords above them.
    void Filter(const QString& Typed);
    int KeywordOf(int Row) const { return FRows[std::size_t(Row)]; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    const TKeywordIndex* FIndex = nullptr;
    TIndexFilter FFilter;
    std::vector<int> FRows;
    bool FFiltered = false;
};

class TSearchTab;

class TSidePane : public QTabWidget {
    Q_OBJECT

public:
    explicit TSidePane(QWidget* Parent = nullptr);

    // Borrowed until the next call; none empties the pane and shows its contents tab. The contents open one level
    // deep; the index tab is there only when the help file has keywords.
    void SetHelpFile(const THelpFile* Help);
    // Selects the entry of the page on show (TContents::EntryOfPage) and opens the books above it, without
    // opening anything; the selection stays where it was when the page has no entry.
    void FollowPage(u16v File, u16v Anchor);
    // The entry the reader is at: the one last followed or chosen; -1 before any.
    int CurrentEntry() const { return FCurrentEntry; }
    void OpenEntry(int Entry);

    // What to show for a chosen entry or topic: where it leads (none when nowhere) and the page as the help file
    // names it.
    std::function<void(const std::optional<TTopicLocation>& Target, const u16& Local)> OnOpen;
    // Which of several topics of a keyword to show; -1 for none. The window asks the reader in a small chooser.
    std::function<int(const std::vector<TIndexTopic>& Topics)> ChooseTopic;

    // The parts, for the window's layout and for tests.
    QTreeView* ContentsTree = nullptr;
    QLineEdit* IndexFilter = nullptr;
    QListView* KeywordList = nullptr;
    QPushButton* ShowButton = nullptr;
    TSearchTab* SearchTab = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* BuildIndexTab();
    void FilterKeywords(const QString& Typed);
    void OpenKeywordRow(int Row);

    const THelpFile* FHelp = nullptr;
    TContentsModel* FContentsModel = nullptr;
    TKeywordModel* FKeywordModel = nullptr;
    int FCurrentEntry = -1;
};

// The chooser a keyword with several topics offers: their titles, each with its page as the help file names it.
int ChooseTopicInDialog(QWidget* Parent, const std::vector<TIndexTopic>& Topics);

// What the index and search tabs share: a field that keeps the keyboard over a list of choices, and a 显示 button
// under the list that shows the one chosen.
QListView* AddChoiceList(QVBoxLayout* Column, QWidget* Tab, const QString& Name, QAbstractItemModel* Model);
QPushButton* AddShowButton(QVBoxLayout* Column, QWidget* Tab);
// The keys a field hands to the list under it, so the list moves while the field keeps the keyboard: the arrows
// and the page keys. True when Key was one of them.
bool PassListKey(const QKeyEvent& Key, QListView* List);

} // namespace lantern
