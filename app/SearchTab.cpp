/*
 * Runs the side pane's search tab: a query field with its button, a label with the count, and a
 * list whose rows a custom delegate draws from a flat model of hits. A session handed to Start
 * builds its index on another thread. Each report is posted back as a queued call tagged with the
 * session's generation, so reports from a session that has since been stopped are dropped. A
 * search run before the index is complete is remembered, flagged as partial, and run again when a
 * report says the index is complete. Enter in the query field either lists pages or opens the
 * current row, depending on whether the query has changed since the last search.
 */
#include "app/SearchTab.h"

#include "app/SidePane.h"
#include "layout/Document.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace lantern {

namespace {

QString ToQ(u16v Text)
{
    return QString::fromUtf16(Text.data(), qsizetype(Text.size()));
}

// One found page in two parts: its title in bold on one line, and under it the snippet on at most two lines, its
// hits on the colour the page's marks have.
class TSearchHitDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Pixels kept free on every side of an item; sizeHint adds it twice, once for the top and once
    // for the bottom.
    static constexpr int Padding = 3;
    // sizeHint always reserves room for this many snippet lines, even when a snippet needs fewer.
    static constexpr int SnippetLines = 2;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QStyleOptionViewItem item(Option);
        initStyleOption(&item, Index);
        // The style draws only the item's background and selection, with its text and icon
        // cleared; the title and snippet are then painted by hand inside room.
        item.text.clear();
        item.icon = {};
        const QWidget* widget = Option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, Painter, widget);

        const QRect room = Option.rect.adjusted(Padding, Padding, -Padding, -Padding);
        const bool selected = Option.state & QStyle::State_Selected;
        const QColor text = Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        Painter->save();
        const QFont bold = BoldFont(Option.font);
        const QFontMetrics titleMetrics(bold);
        Painter->setFont(bold);
        Painter->setPen(text);
        // The title's baseline sits one ascent below the top of room, and the title is cut with a
        // trailing ellipsis when it is wider than room.
        Painter->drawText(room.left(), room.top() + titleMetrics.ascent(),
                          titleMetrics.elidedText(Index.data().toString(), Qt::ElideRight, room.width()));

        const QString snippet = Index.data(TSearchResultModel::SnippetRole).toString();
        const QList<QPoint> marks = Index.data(TSearchResultModel::SnippetMarksRole).value<QList<QPoint>>();
        // The first layout starts at offset 0 with no lead, so its character offsets are the
        // snippet's own offsets and can be compared with the marks.
        auto layout = LaidOutSnippet(snippet, marks, 0, Option.font, room.width());
        // A first hit the lines do not reach is brought up: the snippet then starts a little before it.
        if (!marks.isEmpty() && layout->lineCount() > 0 && marks.front().x() >= LaidOutLength(*layout)) {
            const QTextLine first = layout->lineAt(0);
            // Starts a third of the first line's length before the hit. For example, if the first
            // line holds 60 characters and the hit is at 200, the snippet starts at 200 - 20 =
            // 180; std::max keeps the start from going below 0.
            const int from = std::max(0, marks.front().x() - first.textLength() / 3);
            layout = LaidOutSnippet(snippet, marks, from, Option.font, room.width());
        }
        // An unselected snippet is drawn in a darkened disabled-text colour so it reads as quieter
        // than the title; a selected one keeps the highlighted-text colour.
        Painter->setPen(selected ? text : Option.palette.color(QPalette::Disabled, QPalette::Text).darker(150));
        // The snippet starts one pixel below the title's line height, which matches the + 1 in
        // sizeHint.
        layout->draw(Painter, QPointF(room.left(), room.top() + titleMetrics.height() + 1));
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override
    {
        // For example, a bold height of 16, a line spacing of 15 and padding of 3 give 16 + 1 + 2
        // × 15 + 2 × 3 = 53 pixels.
        const int height = QFontMetrics(BoldFont(Option.font)).height() + 1 +
                           SnippetLines * QFontMetrics(Option.font).lineSpacing() + 2 * Padding;
        return {1, height}; // as wide as the list: the title is elided and the snippet wraps
    }

private:
    static QFont BoldFont(QFont Font)
    {
        Font.setBold(true);
        return Font;
    }

    // The snippet from From on ("…" before it when that is not its start), its hits marked, in at most
    // SnippetLines lines of Width.
    static std::unique_ptr<QTextLayout> LaidOutSnippet(const QString& Snippet, const QList<QPoint>& Marks, int From,
                                                       const QFont& Font, int Width)
    {
        // The ellipsis only appears when the snippet is cut at its start.
        const QString lead = From > 0 ? QStringLiteral("…") : QString();
        auto layout = std::make_unique<QTextLayout>(lead + Snippet.mid(From), Font);
        QList<QTextLayout::FormatRange> formats;
        for (const QPoint& mark : Marks) {
            // Marks before From fall outside the shown text and are skipped.
            if (mark.x() < From)
                continue;
            QTextLayout::FormatRange range;
            // Offsets shift by From and by the lead's length. For example, with From 180, a mark
            // at 200 lands at 200 - 180 + 1 = 21.
            range.start = mark.x() - From + int(lead.size());
            range.length = mark.y();
            range.format.setBackground(QColor(RedOf(MarkColor), GreenOf(MarkColor), BlueOf(MarkColor)));
            // Black text keeps a hit readable on the mark colour whatever the palette is.
            range.format.setForeground(QColor(Qt::black));
            formats.append(range);
        }
        layout->setFormats(formats);
        qreal y = 0;
        layout->beginLayout();
        // Only SnippetLines lines are created, and any text past them is left out of the layout;
        // LaidOutLength is how paint notices this.
        for (int i = 0; i < SnippetLines; ++i) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(Width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        return layout;
    }

    static int LaidOutLength(const QTextLayout& Layout)
    {
        if (Layout.lineCount() == 0)
            return 0;
        const QTextLine last = Layout.lineAt(Layout.lineCount() - 1);
        // The offset just past the last laid-out line, in the layout's own text; because paint
        // calls this only on a layout started at 0, it is also the offset in the snippet.
        return last.textStart() + last.textLength();
    }
};

} // namespace

// ---- The pages found

void TSearchResultModel::SetHits(std::vector<TSearchHit> Hits)
{
    // The whole list is replaced through a model reset, so attached views forget their rows and
    // current index.
    beginResetModel();
    FHits = std::move(Hits);
    endResetModel();
}

int TSearchResultModel::rowCount(const QModelIndex& Parent) const
{
    // A flat list: no item has children.
    return Parent.isValid() ? 0 : int(FHits.size());
}

QVariant TSearchResultModel::data(const QModelIndex& Index, int Role) const
{
    // An invalid index or a row past the end gives an empty value for every role.
    if (!Index.isValid() || Index.row() >= int(FHits.size()))
        return {};
    const TSearchHit& hit = FHits[std::size_t(Index.row())];
    switch (Role) {
    case Qt::DisplayRole:
        // A hit with an empty title is shown by its path.
        return ToQ(hit.Title.empty() ? hit.Path : hit.Title);
    case Qt::ToolTipRole:
        return ToQ(hit.Path);
    case SnippetRole:
        return ToQ(hit.Snippet.Text);
    case SnippetMarksRole: {
        QList<QPoint> marks;
        for (const TTextRange& mark : hit.Snippet.Marks)
            marks.append(QPoint(int(mark.Start), int(mark.Length)));
        return QVariant::fromValue(marks);
    }
    default:
        return {};
    }
}

// ---- The tab

TSearchTab::TSearchTab(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("SearchTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 4, 2, 2);
    column->addWidget(new QLabel(QStringLiteral("键入要搜索的字词："), this));
    QueryField = new QLineEdit(this);
    QueryField->setObjectName(QStringLiteral("SearchQuery"));
    QueryField->setClearButtonEnabled(true);
    SearchButton = new QPushButton(QStringLiteral("列出主题"), this);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(QueryField, 1);
    queryRow->addWidget(SearchButton);
    column->addLayout(queryRow);
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("SearchCount"));
    CountLabel->setWordWrap(true);
    column->addWidget(CountLabel);
    FModel = new TSearchResultModel(this);
    ResultList = AddChoiceList(column, this, QStringLiteral("SearchResults"), FModel);
    // No horizontal scroll bar is needed because the delegate fits each row to the list's width.
    ResultList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultList->setItemDelegate(new TSearchHitDelegate(ResultList));
    ShowButton = AddShowButton(column, this);

    connect(SearchButton, &QPushButton::clicked, this, &TSearchTab::Search);
    // Key presses in the query field pass through eventFilter first, which handles Enter and the
    // keys that steer the list.
    QueryField->installEventFilter(this);
    connect(ResultList, &QListView::activated, this, [this](const QModelIndex& I) { OpenRow(I.row()); });
    connect(ShowButton, &QPushButton::clicked, this, [this] { OpenRow(ResultList->currentIndex().row()); });
}

TSearchTab::~TSearchTab()
{
    // The session ends here, before the model and the widgets are destroyed.
    Stop();
}

void TSearchTab::Start(std::unique_ptr<TSearchSession> Session)
{
    // Stop first discards any earlier session and its results, and moves the generation on.
    Stop();
    FSession = std::move(Session);
    // The building thread only posts: the report is read on the window's thread, and one that arrives after its
    // session has ended is let go.
    const int generation = ++FGeneration;
    // The session's own handler is called directly on the reporting thread, while the tab's own
    // handling is posted to the window's thread.
    FSession->OnProgress = [this, generation, own = std::move(FSession->OnProgress)](const TSearchProgress& Progress) {
        // Progress is captured by value, so the queued call carries its own copy across threads.
        QMetaObject::invokeMethod(this, [this, generation, Progress] { Reported(generation, Progress); },
                                  Qt::QueuedConnection);
        if (own)
            own(Progress);
    };
    // The session starts only after OnProgress is wrapped, so no report goes out before it.
    FSession->Start();
}

void TSearchTab::Stop()
{
    // Reports already queued for the old session now carry an outdated generation and are ignored
    // by Reported.
    ++FGeneration;
    FSession.reset();
    FModel->SetHits({});
    FQuery.clear();
    FPartial = false;
    // With FQuery also cleared, the next Enter runs a search instead of opening a row.
    QueryField->clear();
    CountLabel->clear();
}

void TSearchTab::Search()
{
    if (!FSession)
        return;
    // Kept so that Reported can run the search again and eventFilter can tell whether the query
    // has changed.
    FQuery = QueryField->text().toStdU16String();
    ShowResults(FSession->Search(FQuery, MaxResults));
}

void TSearchTab::ShowResults(const TSearchResults& Results)
{
    FPartial = Results.Partial;
    FModel->SetHits(Results.Hits);
    // The first row is made current so that Enter or the show button opens it without a click.
    if (!Results.Hits.empty())
        ResultList->setCurrentIndex(FModel->index(0));
    // Found counts every page that matched, which can be more than the MaxResults rows listed.
    QString count = QStringLiteral("找到 %1 个主题").arg(Results.Found);
    if (Results.Partial)
        count += QStringLiteral("（索引尚未建完，只搜索了 %1/%2 页）").arg(Results.PagesIndexed).arg(Results.PagesTotal);
    CountLabel->setText(count);
}

void TSearchTab::Reported(int Generation, const TSearchProgress& Progress)
{
    // Ignores a report from a session that Stop or Start has since replaced.
    if (Generation != FGeneration)
        return;
    if (OnProgress)
        OnProgress(Progress);
    // What was found in part is found again in the whole index.
    if (Progress.Complete && FPartial && !FQuery.empty() && FSession)
        ShowResults(FSession->Search(FQuery, MaxResults));
}

void TSearchTab::OpenRow(int Row)
{
    // A row of -1 (no current row), a row out of range, or no OnOpen handler does nothing.
    if (Row < 0 || Row >= FModel->rowCount() || !OnOpen)
        return;
    OnOpen(FModel->Hit(Row).Path, FQuery);
}

bool TSearchTab::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != QueryField || Event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(Watched, Event);
    const auto* key = static_cast<QKeyEvent*>(Event);
    // A key that PassListKey reports as handled goes no further.
    if (PassListKey(*key, ResultList))
        return true;
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(Watched, Event);
    // The first Enter lists the pages; another, the query unchanged, shows the one chosen.
    if (FSession && QueryField->text().toStdU16String() == FQuery && FModel->rowCount() > 0)
        OpenRow(ResultList->currentIndex().row());
    else
        Search();
    return true;
}

} // namespace lantern
