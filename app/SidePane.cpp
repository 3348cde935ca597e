/*
 * Adapts a help file to the three tabs of the side pane: TContentsModel presents its contents
 * entries as a Qt tree, and TKeywordModel presents the keywords a TIndexFilter lets through as a
 * flat list. TSidePane keeps the borrowed THelpFile, feeds both models from it in SetHelpFile, and
 * turns clicks, Enter and the 显示 button into OnOpen calls, or into a ChooseTopic call first when a
 * keyword has several topics. FollowPage runs the other way: it moves the tree's selection to the
 * page on show without opening anything. The free helpers at the end build the list and button
 * that the index and search tabs share, and the topic chooser dialog.
 */
#include "app/SidePane.h"

#include "app/SearchTab.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace lantern {

namespace {

// The view is copied into a new QString, so the text need not outlive the view.
QString ToQ(u16v Text)
{
    return QString::fromUtf16(Text.data(), qsizetype(Text.size()));
}

// The three icons of a contents tree, drawn once: a closed book, an open book and a page.
enum class TEntryIcon { ClosedBook, OpenBook, Page };

QIcon EntryIcon(TEntryIcon Kind)
{
    static const QIcon icons[3] = {
        [] {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setPen(QColor(0x40, 0x30, 0x80));
            g.setBrush(QColor(0x58, 0x48, 0xb0));
            g.drawRect(2, 1, 11, 13);
            g.fillRect(3, 12, 10, 2, Qt::white); // the pages' edge
            g.fillRect(2, 1, 2, 14, QColor(0x30, 0x20, 0x68)); // the spine
            return QIcon(p);
        }(),
        [] {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setPen(QColor(0x40, 0x30, 0x80));
            g.setBrush(Qt::white);
            g.drawPolygon(QPolygon({{0, 3}, {7, 5}, {7, 14}, {0, 12}}));
            g.drawPolygon(QPolygon({{15, 3}, {8, 5}, {8, 14}, {15, 12}}));
            g.setPen(QColor(0xa0, 0xa0, 0xc0));
            for (int y = 7; y <= 10; y += 3) {
                g.drawLine(2, y, 5, y + 1);
                g.drawLine(10, y + 1, 13, y);
            }
            return QIcon(p);
        }(),
        [] {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setPen(QColor(0x60, 0x60, 0x60));
            g.setBrush(Qt::white);
            g.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
            g.drawLine(10, 1, 10, 4);
            g.drawLine(10, 4, 13, 4);
            g.setPen(QColor(0x50, 0x70, 0xc0));
            for (int y = 6; y <= 12; y += 2)
                g.drawLine(5, y, 11, y);
            return QIcon(p);
        }(),
    };
    return icons[int(Kind)];
}

} // namespace

// ---- Contents

void TContentsModel::SetContents(const TContents* Contents)
{
    beginResetModel();
    FContents = Contents;
    // One flag per entry, all closed, kept parallel to Entries(); SetOpen and data index it by
    // entry number, so it must be resized whenever the contents change.
    FOpen.assign(Contents ? Contents->Entries().size() : 0, false);
    endResetModel();
}

QModelIndex TContentsModel::IndexOf(int Entry) const
{
    if (!FContents || Entry < 0 || Entry >= int(FContents->Entries().size()))
        return {};
    // The row comes from the entry's own Row field, so that field must equal the entry's position
    // in its parent's Children (or in TopLevel) for index() and IndexOf to agree.
    return createIndex((*FContents)[Entry].Row, 0, quintptr(Entry));
}

int TContentsModel::EntryOf(const QModelIndex& Index) const
{
    return Index.isValid() ? int(Index.internalId()) : -1;
}

void TContentsModel::SetOpen(const QModelIndex& Index, bool Open)
{
    const int entry = EntryOf(Index);
    // Repeating the current state emits nothing; a negative entry (an invalid index) is ignored
    // before FOpen is touched.
    if (entry < 0 || FOpen[std::size_t(entry)] == Open)
        return;
    FOpen[std::size_t(entry)] = Open;
    emit dataChanged(Index, Index, {Qt::DecorationRole});
}

QModelIndex TContentsModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    if (!FContents || Column != 0 || Row < 0)
        return {};
    // An invalid parent means the root, whose children are the top-level entries; the child's
    // internal id is the entry number taken from that list.
    const std::vector<int>& rows = Parent.isValid() ? (*FContents)[EntryOf(Parent)].Children : FContents->TopLevel();
    return Row < int(rows.size()) ? createIndex(Row, 0, quintptr(rows[std::size_t(Row)])) : QModelIndex();
}

QModelIndex TContentsModel::parent(const QModelIndex& Child) const
{
    if (!FContents || !Child.isValid())
        return {};
    // A top-level entry's Parent is presumably outside the entry range, which IndexOf turns into
    // an invalid index, the root.
    return IndexOf((*FContents)[EntryOf(Child)].Parent);
}

int TContentsModel::rowCount(const QModelIndex& Parent) const
{
    if (!FContents || Parent.column() > 0)
        return 0;
    return int(Parent.isValid() ? (*FContents)[EntryOf(Parent)].Children.size() : FContents->TopLevel().size());
}

int TContentsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TContentsModel::data(const QModelIndex& Index, int Role) const
{
    if (!FContents || !Index.isValid())
        return {};
    const int e = EntryOf(Index);
    const TContentsEntry& entry = (*FContents)[e];
    // An entry is missing when it names a page but that page did not resolve to a target; it is
    // drawn grey and its tooltip gives the page name after "找不到此页："; an entry with no page name is
    // never missing.
    const bool missing = !entry.Local.empty() && !entry.Target;
    switch (Role) {
    case Qt::DisplayRole:
        return ToQ(entry.Name);
    case Qt::DecorationRole:
        // Only entries without children get the page icon; a book's icon follows the open flags
        // the view reports through SetOpen.
        if (entry.Children.empty())
            return EntryIcon(TEntryIcon::Page);
        return EntryIcon(FOpen[std::size_t(e)] ? TEntryIcon::OpenBook : TEntryIcon::ClosedBook);
    case Qt::ToolTipRole:
        return missing ? QStringLiteral("找不到此页：") + ToQ(entry.Local) : ToQ(entry.Name);
    case Qt::ForegroundRole:
        if (missing)
            return QColor(Qt::gray);
        return {};
    default:
        return {};
    }
}

// ---- Keywords

void TKeywordModel::SetIndex(const TKeywordIndex* Index)
{
    beginResetModel();
    FIndex = Index;
    FFilter = Index ? TIndexFilter(*Index) : TIndexFilter();
    // Matching the empty text gives the whole list in the filter's order, which is then shown
    // indented because FFiltered is false.
    FRows = FFilter.Match(u"");
    FFiltered = false;
    endResetModel();
}

void TKeywordModel::Filter(const QString& Typed)
{
    beginResetModel();
    FRows = FFilter.Match(Typed.toStdU16String());
    // Text of spaces only still goes to the filter, but the rows are shown indented as in the
    // whole list rather than as full texts.
    FFiltered = !Typed.trimmed().isEmpty();
    endResetModel();
}

int TKeywordModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FRows.size());
}

QVariant TKeywordModel::data(const QModelIndex& Index, int Role) const
{
    if (!FIndex || !Index.isValid() || Index.row() >= int(FRows.size()))
        return {};
    const int k = FRows[std::size_t(Index.row())];
    const TKeyword& keyword = (*FIndex)[k];
    switch (Role) {
    case Qt::DisplayRole:
        // In the whole list a sub-keyword stands indented under its keyword; filtered, it may stand alone.
        if (FFiltered)
            return ToQ(FIndex->FullText(k));
        // Four spaces per level: a keyword at Level 2 starts with eight spaces.
        return QString(keyword.Level * 4, u' ') + ToQ(keyword.Text);
    case Qt::ToolTipRole:
        // A see-also keyword shows the keyword it points to after "参见：" rather than its own text.
        return keyword.SeeAlso.empty() ? ToQ(FIndex->FullText(k)) : QStringLiteral("参见：") + ToQ(keyword.SeeAlso);
    default:
        return {};
    }
}

// ---- The pane

TSidePane::TSidePane(QWidget* Parent) : QTabWidget(Parent)
{
    setObjectName(QStringLiteral("SidePane"));
    ContentsTree = new QTreeView(this);
    ContentsTree->setObjectName(QStringLiteral("ContentsTree"));
    ContentsTree->setHeaderHidden(true);
    ContentsTree->setUniformRowHeights(true);
    // Double-click must not toggle a book itself, since the click that comes with it already
    // reaches OpenEntry, which toggles books that have no page.
    ContentsTree->setExpandsOnDoubleClick(false);
    FContentsModel = new TContentsModel(this);
    ContentsTree->setModel(FContentsModel);
    connect(ContentsTree, &QTreeView::expanded, this, [this](const QModelIndex& I) { FContentsModel->SetOpen(I, true); });
    connect(ContentsTree, &QTreeView::collapsed, this, [this](const QModelIndex& I) { FContentsModel->SetOpen(I, false); });
    // A click or Enter shows the entry's page; the arrows only move.
    connect(ContentsTree, &QTreeView::clicked, this, [this](const QModelIndex& I) { OpenEntry(FContentsModel->EntryOf(I)); });
    // Enter is handled in eventFilter, so the tree's own activation is not relied on.
    ContentsTree->installEventFilter(this);
    addTab(ContentsTree, QStringLiteral("目录"));
    // The tab order matters: SetHelpFile shows or hides tab 1 as the index tab.
    addTab(BuildIndexTab(), QStringLiteral("索引"));
    SearchTab = new TSearchTab(this);
    addTab(SearchTab, QStringLiteral("搜索"));
    // The default chooser; the window may replace it, for example in tests.
    ChooseTopic = [this](const std::vector<TIndexTopic>& Topics) { return ChooseTopicInDialog(this, Topics); };
    // A reader who picks the index or the search tab means to type: the tab's field takes the keyboard. Only a
    // click does this, so a tab changed by the program never takes the focus from the page.
    SearchTab->setFocusProxy(SearchTab->QueryField);
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int Tab) {
        // Tab is -1 for a click off every tab, where widget() gives null; setFocus goes to the
        // page's focus proxy, the tab's field.
        if (QWidget* page = widget(Tab))
            page->setFocus(Qt::MouseFocusReason);
    });
    // Must come last: it needs IndexFilter and both models, which exist only once BuildIndexTab
    // has run.
    SetHelpFile(nullptr);
}

QWidget* TSidePane::BuildIndexTab()
{
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(2, 4, 2, 2);
    column->addWidget(new QLabel(QStringLiteral("键入要查找的关键字："), tab));
    IndexFilter = new QLineEdit(tab);
    IndexFilter->setObjectName(QStringLiteral("IndexFilter"));
    IndexFilter->setClearButtonEnabled(true);
    column->addWidget(IndexFilter);
    tab->setFocusProxy(IndexFilter);
    // The model must exist before AddChoiceList attaches it to the list.
    FKeywordModel = new TKeywordModel(this);
    KeywordList = AddChoiceList(column, tab, QStringLiteral("KeywordList"), FKeywordModel);
    ShowButton = AddShowButton(column, tab);

    connect(IndexFilter, &QLineEdit::textChanged, this, &TSidePane::FilterKeywords);
    IndexFilter->installEventFilter(this);
    connect(KeywordList, &QListView::activated, this, [this](const QModelIndex& I) { OpenKeywordRow(I.row()); });
    connect(ShowButton, &QPushButton::clicked, this, [this] { OpenKeywordRow(KeywordList->currentIndex().row()); });
    return tab;
}

void TSidePane::SetHelpFile(const THelpFile* Help)
{
    FHelp = Help;
    FCurrentEntry = -1;
    FContentsModel->SetContents(Help ? &Help->Contents : nullptr);
    FKeywordModel->SetIndex(Help && !Help->Index.Empty() ? &Help->Index : nullptr);
    // Blocked so that clearing the field does not reach FilterKeywords, which would filter the
    // freshly reset model again and select its first row.
    IndexFilter->blockSignals(true);
    IndexFilter->clear();
    IndexFilter->blockSignals(false);
    setTabVisible(1, Help && !Help->Index.Empty());
    // The pane fills after the first page shows: a tab the reader picked meanwhile stays on show.
    if (!Help) {
        setCurrentIndex(0);
        return;
    }
    // Expanding emits QTreeView::expanded, so these top-level books also get the open-book icon
    // through SetOpen.
    for (int top : Help->Contents.TopLevel())
        ContentsTree->expand(FContentsModel->IndexOf(top));
}

void TSidePane::FollowPage(u16v File, u16v Anchor)
{
    if (!FHelp)
        return;
    const TContents& contents = FHelp->Contents;
    int entry = contents.EntryOfPage(File, Anchor);
    if (entry < 0)
        return;
    // The entry chosen last stays chosen when it opens the same place as the one found (two entries for one page).
    const auto place = [&](int Entry) {
        const std::optional<TTopicLocation>& target = contents[Entry].Target;
        // Entries without a target all give an empty key.
        return target ? PlaceKey(target->File, target->Anchor) : u16();
    };
    // Example: entries 4 and 9 both lead to the same page and anchor; if the reader chose 9,
    // showing that page keeps 9 selected instead of jumping to 4, the one EntryOfPage returns.
    if (FCurrentEntry >= 0 && place(FCurrentEntry) == place(entry))
        entry = FCurrentEntry;
    FCurrentEntry = entry;
    const QModelIndex index = FContentsModel->IndexOf(entry);
    // Each ancestor is expanded so the selected row is visible; setCurrentIndex does not emit
    // clicked, so nothing is opened.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ContentsTree->expand(up);
    ContentsTree->setCurrentIndex(index);
    ContentsTree->scrollTo(index);
}

void TSidePane::OpenEntry(int Entry)
{
    if (!FHelp || Entry < 0)
        return;
    const TContents& contents = FHelp->Contents;
    // EntryToOpen gives the entry whose page the chosen one shows, which may differ from Entry;
    // that entry becomes selected and current.
    const int opens = contents.EntryToOpen(Entry);
    if (opens >= 0) {
        FCurrentEntry = opens;
        ContentsTree->setCurrentIndex(FContentsModel->IndexOf(opens));
        if (OnOpen)
            OnOpen(contents[opens].Target, contents[opens].Local);
        return;
    }
    // A book with no page in it opens and closes; an entry whose page is missing, or that leads out of the help
    // file, says so.
    const TContentsEntry& entry = contents[Entry];
    if (!entry.Local.empty()) {
        // A page name without a target is passed on with no target, so the window can report that
        // the page is missing.
        if (OnOpen)
            OnOpen(std::nullopt, entry.Local);
    } else {
        const QModelIndex index = FContentsModel->IndexOf(Entry);
        // A book with neither a page nor a page name only toggles; this also updates its icon
        // through the expanded and collapsed signals.
        ContentsTree->setExpanded(index, !ContentsTree->isExpanded(index));
    }
}

void TSidePane::FilterKeywords(const QString& Typed)
{
    FKeywordModel->Filter(Typed);
    // The first match is selected so that Enter in the field or 显示 has a row to open.
    if (FKeywordModel->rowCount() > 0)
        KeywordList->setCurrentIndex(FKeywordModel->index(0));
}

void TSidePane::OpenKeywordRow(int Row)
{
    if (!FHelp || Row < 0 || Row >= FKeywordModel->rowCount())
        return;
    const TKeywordIndex& index = FHelp->Index;
    const int k = FKeywordModel->KeywordOf(Row);
    if (!index[k].SeeAlso.empty()) {
        // The keyword it names is looked up as the reader would type it.
        IndexFilter->setText(ToQ(index[k].SeeAlso));
        const int named = index.Find(index[k].SeeAlso);
        // When the named keyword is not found (-1), or is not among the filtered rows, the first
        // row stays selected; nothing is opened for a see-also keyword.
        for (int row = 0; named >= 0 && row < FKeywordModel->rowCount(); ++row)
            if (FKeywordModel->KeywordOf(row) == named)
                KeywordList->setCurrentIndex(FKeywordModel->index(row));
        return;
    }
    const std::vector<TIndexTopic> topics = index.TopicsOf(k);
    // No topics gives -1 and opens nothing; only two or more go to the chooser, whose answer is
    // range-checked before use.
    int chosen = topics.size() == 1 ? 0 : -1;
    if (topics.size() > 1 && ChooseTopic)
        chosen = ChooseTopic(topics);
    if (chosen >= 0 && chosen < int(topics.size()) && OnOpen)
        OnOpen(topics[std::size_t(chosen)].Target, topics[std::size_t(chosen)].Local);
}

bool TSidePane::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress)
        return QTabWidget::eventFilter(Watched, Event);
    // Only key presses reach this cast; every other event goes to the base class above.
    const auto* key = static_cast<QKeyEvent*>(Event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter is consumed here so the tree does not also act on it.
    if (Watched == ContentsTree && enter) {
        OpenEntry(FContentsModel->EntryOf(ContentsTree->currentIndex()));
        return true;
    }
    if (Watched == IndexFilter) {
        // Arrows and page keys move the keyword list while the field keeps the caret and the
        // focus.
        if (PassListKey(*key, KeywordList))
            return true;
        if (enter) {
            OpenKeywordRow(KeywordList->currentIndex().row());
            return true;
        }
    }
    return QTabWidget::eventFilter(Watched, Event);
}

QListView* AddChoiceList(QVBoxLayout* Column, QWidget* Tab, const QString& Name, QAbstractItemModel* Model)
{
    auto* list = new QListView(Tab);
    list->setObjectName(Name);
    list->setUniformItemSizes(true);
    // No editing, so a double-click or a key on a row never opens an editor over it.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setModel(Model);
    // Stretch factor 1: the list takes the spare height of the column.
    Column->addWidget(list, 1);
    return list;
}

QPushButton* AddShowButton(QVBoxLayout* Column, QWidget* Tab)
{
    auto* button = new QPushButton(QStringLiteral("显示"), Tab);
    auto* row = new QHBoxLayout;
    // The stretch pushes the button to the right end of its row; the row layout is reparented to
    // Column by addLayout.
    row->addStretch(1);
    row->addWidget(button);
    Column->addLayout(row);
    return button;
}

bool PassListKey(const QKeyEvent& Key, QListView* List)
{
    switch (Key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A copy is sent, carrying only the type, key and modifiers, not the original's text;
        // returning true makes the caller swallow the original.
        QKeyEvent copy(Key.type(), Key.key(), Key.modifiers());
        QCoreApplication::sendEvent(List, &copy);
        return true;
    }
    default:
        return false;
    }
}

int ChooseTopicInDialog(QWidget* Parent, const std::vector<TIndexTopic>& Topics)
{
    // The dialog lives on the stack; the layout, label, list and buttons are its children and go
    // with it when the function returns.
    QDialog dialog(Parent);
    dialog.setWindowTitle(QStringLiteral("选择主题"));
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(QStringLiteral("请选择要显示的主题："), &dialog));
    auto* list = new QListWidget(&dialog);
    for (const TIndexTopic& topic : Topics)
        list->addItem(ToQ(topic.Title) + QStringLiteral("    (") + ToQ(topic.Local) + u')');
    // Row 0 is preselected so that pressing 显示 at once shows the first topic.
    list->setCurrentRow(0);
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("显示"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-click or Enter on a row accepts like 显示.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    dialog.resize(420, 240);
    // Cancel or closing gives -1; with an empty Topics the current row is -1 too, so the caller's
    // range check covers both.
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace lantern
