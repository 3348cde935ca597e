// The side pane's search tab (搜索): a query field, the pages found best first, each with its title and a snippet
// whose hits are marked, and how many pages were found. The tab holds the search of the open help file
// (TSearchSession): the index is built on a thread of its own, whose progress reaches the tab through queued calls;
// a search typed before the index is complete answers from the pages indexed so far, says so, and is run again
// once the index is complete. What a chosen page opens is the window's business, told through OnOpen.
#pragma once

#include "search/Session.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace lantern {

// The pages found, in their order: the title (else the page's path) to show, the snippet for the delegate.
class TSearchResultModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    static constexpr int SnippetRole = Qt::UserRole;      // QString
    static constexpr int SnippetMarksRole = Qt::UserRole + 1; // QList<QPoint>: (start, length) of each hit

    void SetHits(std::vector<TSearchHit> Hits);
    const TSearchHit& Hit(int Row) const { return FHits[std::size_t(Row)]; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    std::vector<TSearchHit> FHits;
};

class TSearchTab : public QWidget {
    Q_OBJECT

public:
    // The most pages the list shows; the count says how many were found in all.
    static constexpr std::size_t MaxResults = 100;

    explicit TSearchTab(QWidget* Parent = nullptr);
    ~TSearchTab() override;

    // The search of a help file that has just opened, not yet started: the tab starts it, and its index is found
    // in the cache or built. The session's own OnProgress, when it has one, is still called.
    void Start(std::unique_ptr<TSearchSession> Session);
    // The help file closes: building stops, its thread is waited for, the results and the query go.
    void Stop();
    // Searches for what the query field holds.
    void Search();
    TSearchSession* Session() const { return FSession.get(); }

    // A chosen page, by its path inside the unpacked folder, and the query that found it.
    std::function<void(const u16& Path, const u16& Query)> OnOpen;
    // The building's progress, on the window's thread.
    std::function<void(const TSearchProgress& Progress)> OnProgress;

    QLineEdit* QueryField = nullptr;
    QPushButton* SearchButton = nullptr;
    QLabel* CountLabel = nullptr;
    QListView* ResultList = nullptr;
    QPushButton* ShowButton = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Reported(int Generation, const TSearchProgress& Progress);
    void ShowResults(const TSearchResults& Results);
    void OpenRow(int Row);

    std::unique_ptr<TSearchSession> FSession;
    int FGeneration = 0; // of the session: reports of an earlier one still queued are let go
    TSearchResultModel* FModel = nullptr;
    u16 FQuery;            // what the results on show were found for
    bool FPartial = false; // they were found before the index was complete
};

} // namespace lantern
