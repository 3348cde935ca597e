/*
 * Builds the Qt widget behind each of a page's form controls and lets the engine drive it without
 * knowing its Qt class. TQtFormWidget creates one native widget on the surface, chosen by kind,
 * and keeps it hidden and off to the side until it is placed and shown. It forwards clicks, focus
 * changes and a few keys to Events. Its value methods find the widget's class with qobject_cast
 * and quietly do nothing for classes they do not fit. MakeFormWidgetFactory hands out a factory
 * that builds these widgets on one surface for as long as that surface lives.
 */
#include "viewer/FormWidgets.h"

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "style/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace lantern {

namespace {

// Converts between the engine's UTF-16 strings and QString, in each direction.
QString Q(u16v s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
u16 U(const QString& s) { return s.toStdU16String(); }

// Any kind not listed falls through to a plain empty QWidget, so the caller always gets a widget.
QWidget* MakeNative(TWidgetKind kind, QWidget& surface)
{
    switch (kind) {
    case TWidgetKind::Edit: return new QLineEdit(&surface);
    case TWidgetKind::Password: {
        auto* edit = new QLineEdit(&surface);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case TWidgetKind::Button: return new QPushButton(&surface);
    case TWidgetKind::FocusButton: {
        auto* button = new QPushButton(&surface);
        button->setFlat(true);
        return button;
    }
    case TWidgetKind::CheckBox: return new QCheckBox(&surface);
    case TWidgetKind::RadioButton: {
        // The form keeps the groups: every radio of the page shares the surface as its parent.
        auto* radio = new QRadioButton(&surface);
        // Qt would otherwise treat every radio on the surface as one exclusive group, since they
        // all share the same parent.
        radio->setAutoExclusive(false);
        return radio;
    }
    case TWidgetKind::ListBox: return new QListWidget(&surface);
    case TWidgetKind::MultiListBox: {
        auto* list = new QListWidget(&surface);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return list;
    }
    case TWidgetKind::ComboBox: return new QComboBox(&surface);
    case TWidgetKind::Memo: {
        // Tab moves on to the page's next place, as in every other control, rather than typing a tab.
        auto* memo = new QPlainTextEdit(&surface);
        memo->setTabChangesFocus(true);
        return memo;
    }
    }
    return new QWidget(&surface);
}

// The engine's key codes for the keys it reacts to; 0 for the rest.
int EngineKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    default: return 0;
    }
}

} // namespace

// The widget starts hidden at x = OffScreen, so nothing shows until the layout places it. Only
// user actions reach Clicked: clicked, activated and itemClicked do not fire when SetChecked or
// SetItemIndex change the value from code.
TQtFormWidget::TQtFormWidget(TWidgetKind kind, QWidget& surface) : Kind(kind), FWidget(MakeNative(kind, surface))
{
    FWidget->hide();
    FWidget->move(OffScreen, 0);
    FWidget->installEventFilter(this);
    if (auto* button = qobject_cast<QAbstractButton*>(FWidget))
        connect(button, &QAbstractButton::clicked, this, &TQtFormWidget::Clicked);
    else if (auto* combo = qobject_cast<QComboBox*>(FWidget))
        connect(combo, qOverload<int>(&QComboBox::activated), this, &TQtFormWidget::Clicked);
    else if (auto* list = qobject_cast<QListWidget*>(FWidget))
        connect(list, &QListWidget::itemClicked, this, &TQtFormWidget::Clicked);
}

// If the surface has already destroyed the widget, the guarded pointer reads null and nothing is
// deleted.
TQtFormWidget::~TQtFormWidget()
{
    delete FWidget.data();
}

void TQtFormWidget::Clicked()
{
    if (Events)
        Events->WidgetClick();
}

// Only events of the own widget, and only while Events is set, are passed on. Focus events always
// go on to the widget; a key is swallowed only when the engine has handled it.
bool TQtFormWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FWidget || !Events)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: Events->WidgetEnter(); break;
    case QEvent::FocusOut: Events->WidgetExit(); break;
    case QEvent::KeyPress:
        // Only Return, Enter and the arrow keys are offered to the engine. If WidgetKey returns
        // true, the widget never sees the key, so Down in a combo then does not change its choice.
        if (const int key = EngineKey(*static_cast<QKeyEvent*>(event)); key != 0 && Events->WidgetKey(key))
            return true;
        break;
    default: break;
    }
    return false;
}

// --- geometry

int TQtFormWidget::Left() const { return FWidget ? FWidget->x() : OffScreen; }
// With the widget gone, the getters report the hidden state: x is OffScreen and the rest are 0.
int TQtFormWidget::Top() const { return FWidget ? FWidget->y() : 0; }
int TQtFormWidget::Width() const { return FWidget ? FWidget->width() : 0; }
int TQtFormWidget::Height() const { return FWidget ? FWidget->height() : 0; }

void TQtFormWidget::SetLeft(int left)
{
    // Moves only on a real change, so setting the same place again sends no move event.
    if (FWidget && FWidget->x() != left)
        FWidget->move(left, FWidget->y());
}

void TQtFormWidget::SetTop(int top)
{
    if (FWidget && FWidget->y() != top)
        FWidget->move(FWidget->x(), top);
}

void TQtFormWidget::SetWidth(int width)
{
    // A negative width becomes 0. The fixed width pins both the minimum and the maximum, so Qt
    // cannot resize the widget on its own.
    if (FWidget)
        FWidget->setFixedWidth(std::max(width, 0));
}

void TQtFormWidget::SetHeight(int height)
{
    if (FWidget)
        FWidget->setFixedHeight(std::max(height, 0));
}

bool TQtFormWidget::Visible() const { return FWidget && !FWidget->isHidden(); }

void TQtFormWidget::Show()
{
    // A FocusButton is never shown here, and PaintTo skips it too.
    if (FWidget && FWidget->isHidden() && Kind != TWidgetKind::FocusButton)
        FWidget->show();
}

void TQtFormWidget::Hide()
{
    if (FWidget && !FWidget->isHidden())
        FWidget->hide();
}

// Renders without windows draw the widget as it would look, in place.
void TQtFormWidget::PaintTo(platform::PaintCanvas& canvas, int x, int y) const
{
    // Draws the widget even while it is hidden or off-screen: ensurePolished applies its style
    // first, and render draws it and its children with the top-left corner at (x, y).
    if (!FWidget || Kind == TWidgetKind::FocusButton)
        return;
    // Rendering keeps to the widget's own rectangle.
    QPainter& painter = canvas.Native(Rect{x, y, x + FWidget->width(), y + FWidget->height()});
    painter.save();
    FWidget->ensurePolished();
    FWidget->render(&painter, QPoint(x, y), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

// --- behaviour

void TQtFormWidget::SetEnabled(bool enabled)
{
    if (FWidget)
        FWidget->setEnabled(enabled);
}

void TQtFormWidget::SetReadOnly(bool readOnly)
{
    if (auto* edit = qobject_cast<QLineEdit*>(FWidget))
        edit->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(FWidget))
        memo->setReadOnly(readOnly);
}

void TQtFormWidget::SetFont(const TMyFont& font)
{
    if (FWidget && font.Handle)
        FWidget->setFont(font.Handle->QtFont());
}

void TQtFormWidget::SetColor(Color color)
{
    // clNone leaves the palette unchanged.
    if (!FWidget || color == clNone)
        return;
    const Color rgb = ColorToRGB(color);
    QPalette palette = FWidget->palette();
    // The colour from ColorToRGB keeps red in the low byte, then green, then blue. For example,
    // 0x804020 gives QColor(0x20, 0x40, 0x80). Only the Base role changes, which is the fill
    // behind entry text and list items.
    palette.setColor(QPalette::Base, QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
    FWidget->setPalette(palette);
}

// StrongFocus includes TabFocus but ClickFocus does not, so this reads back exactly what
// SetTabStop set.
bool TQtFormWidget::TabStop() const { return FWidget && (FWidget->focusPolicy() & Qt::TabFocus); }

void TQtFormWidget::SetTabStop(bool stop)
{
    if (FWidget)
        FWidget->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TQtFormWidget::Focused() const { return FWidget && FWidget->hasFocus(); }

void TQtFormWidget::SetFocus()
{
    if (FWidget)
        FWidget->setFocus(Qt::OtherFocusReason);
}

// --- value

u16 TQtFormWidget::Text() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(FWidget))
        return U(edit->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(FWidget)) {
        // Lines end in CR LF, as the page wrote them and as forms submit them.
        QString text = memo->toPlainText();
        text.replace(u'\n', QStringLiteral("\r\n"));
        return U(text);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(FWidget))
        return U(button->text());
    return {};
}

void TQtFormWidget::SetText(u16v text)
{
    QString q = Q(text);
    if (auto* edit = qobject_cast<QLineEdit*>(FWidget)) {
        edit->setText(q);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(FWidget)) {
        // The reverse of Text: CR LF pairs become LF before the memo gets them, and a lone CR
        // stays as it is.
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memo->setPlainText(q);
    } else if (auto* button = qobject_cast<QAbstractButton*>(FWidget)) {
        button->setText(q);
    }
}

bool TQtFormWidget::Checked() const
{
    auto* button = qobject_cast<QAbstractButton*>(FWidget);
    return button && button->isChecked();
}

void TQtFormWidget::SetChecked(bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(FWidget))
        button->setChecked(checked);
}

void TQtFormWidget::SetItems(const std::vector<u16>& items)
{
    QStringList list;
    for (const u16& item : items)
        list.push_back(Q(item));
    if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
        combo->clear();
        combo->addItems(list);
        // After a fill no item is chosen, so ItemIndex returns -1 until the page or the user picks
        // one.
        combo->setCurrentIndex(-1);
    } else if (auto* box = qobject_cast<QListWidget*>(FWidget)) {
        box->clear();
        box->addItems(list);
        // The current row and the selection are cleared separately, since a multiple list can keep
        // items selected without a current row.
        box->setCurrentRow(-1);
        box->clearSelection();
    }
}

int TQtFormWidget::ItemCount() const
{
    if (auto* combo = qobject_cast<QComboBox*>(FWidget))
        return combo->count();
    if (auto* box = qobject_cast<QListWidget*>(FWidget))
        return box->count();
    return 0;
}

int TQtFormWidget::ItemIndex() const
{
    if (auto* combo = qobject_cast<QComboBox*>(FWidget))
        return combo->currentIndex();
    if (auto* box = qobject_cast<QListWidget*>(FWidget))
        return box->currentRow();
    return -1;
}

void TQtFormWidget::SetItemIndex(int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
        combo->setCurrentIndex(index);
    } else if (auto* box = qobject_cast<QListWidget*>(FWidget)) {
        // In a multiple list the current item is only where the keyboard is; in a single one it is the choice.
        if (Kind == TWidgetKind::MultiListBox)
            box->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        else
            box->setCurrentRow(index);
    }
}

bool TQtFormWidget::Selected(int index) const
{
    if (auto* box = qobject_cast<QListWidget*>(FWidget)) {
        const QListWidgetItem* item = box->item(index);
        return item && item->isSelected();
    }
    // For a combo, the only selected item is the current one; index -1 is never selected.
    return ItemIndex() == index && index >= 0;
}

void TQtFormWidget::SetSelected(int index, bool selected)
{
    if (auto* box = qobject_cast<QListWidget*>(FWidget)) {
        if (QListWidgetItem* item = box->item(index))
            item->setSelected(selected);
    } else if (selected) {
        // Deselecting in a combo does nothing, because a combo cannot be left without its choice
        // from here.
        SetItemIndex(index);
    }
}

void TQtFormWidget::ScrollToTop()
{
    if (auto* box = qobject_cast<QListWidget*>(FWidget))
        box->scrollToTop();
}

void TQtFormWidget::SetWrap(int mode)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(FWidget)) {
        // Mode 0 turns wrapping off, and any other value wraps at the widget's width. The
        // horizontal bar shows only when lines do not wrap.
        memo->setLineWrapMode(mode == 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(mode == 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

std::vector<u16> TQtFormWidget::DisplayedLines() const
{
    std::vector<u16> lines;
    auto* memo = qobject_cast<QPlainTextEdit*>(FWidget);
    if (!memo)
        return lines;
    // The wrapping shown is the layout's: make sure it was done for the memo's present width.
    memo->document()->documentLayout()->documentSize();
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        // A block with no laid-out lines still gives one entry, its whole text, so an empty
        // paragraph counts as one line. For example, "abcdef" wrapped after three characters gives
        // "abc" and "def".
        if (!layout || layout->lineCount() == 0) {
            lines.push_back(U(text));
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back(U(text.mid(line.textStart(), line.textLength())));
        }
    }
    return lines;
}

void TQtFormWidget::ClearSelection()
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(FWidget)) {
        // textCursor returns a copy, so the cleared cursor has to be set back for the change to
        // take effect.
        QTextCursor cursor = memo->textCursor();
        cursor.clearSelection();
        memo->setTextCursor(cursor);
    }
}

TFormWidgetFactory MakeFormWidgetFactory(QWidget& surface)
{
    // The factory may outlive the surface. Once the surface is gone it returns nullptr instead of
    // building a widget on a destroyed parent.
    QPointer<QWidget> guarded(&surface);
    return [guarded](TWidgetKind kind) -> std::unique_ptr<TFormWidget> {
        if (!guarded)
            return nullptr;
        return std::make_unique<TQtFormWidget>(kind, *guarded);
    };
}

} // namespace lantern
