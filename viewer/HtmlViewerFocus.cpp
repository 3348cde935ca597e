// The keyboard on the page: Tab and Shift+Tab go from link to link and through the form controls in the order the
// document gives, the focused link is drawn with a focus rectangle and scrolled into view, and Enter follows it
// the way a click does. Past the page's last place the focus goes on to the window's next widget.
#include "viewer/HtmlViewer.h"

#include "layout/Document.h"
#include "layout/FontRuns.h"
#include "layout/FormControls.h"
#include "layout/TextSection.h"
#include "viewer/FormWidgets.h"
#include "viewer/PaintPanel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMetaObject>

namespace lantern {

namespace {

QWidget* NativeOf(const TFormControlObj& control)
{
    const auto* widget = dynamic_cast<const TQtFormWidget*>(control.PlatformControl());
    return widget ? widget->Native() : nullptr;
}

} // namespace

bool THtmlViewer::focusNextPrevChild(bool Next)
{
    const std::vector<TFocusStop> stops = FDocument->FocusStops();
    const int count = static_cast<int>(stops.size());
    for (int i = FocusedStop(stops) + (Next ? 1 : -1); count > 0 && i >= 0 && i < count; i += Next ? 1 : -1)
        if (TakeFocusStop(stops[std::size_t(i)]))
            return true;
    // Past the page's last place: on to the window's next widget, or round to the page's first.
    SetFocusedLink(NoLinkFocus);
    return FocusOutsidePage(Next) || FocusPageEnd(Next);
}

// The place that has the focus: the focused link, else the control whose widget has it; -1 for none.
int THtmlViewer::FocusedStop(const std::vector<TFocusStop>& Stops) const
{
    for (std::size_t i = 0; i < Stops.size(); ++i) {
        const TFocusStop& stop = Stops[i];
        if (stop.Link ? FFocusedLink != NoLinkFocus && stop.Link->LinkTarget.LinkId == FFocusedLink
                      : FFocusedLink == NoLinkFocus && stop.Control->PlatformControl()->Focused())
            return static_cast<int>(i);
    }
    return -1;
}

bool THtmlViewer::TakeFocusStop(const TFocusStop& Stop)
{
    if (Stop.Link) {
        SetFocusedLink(Stop.Link->LinkTarget.LinkId);
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
        ScrollLinkIntoView(*Stop.Link);
        return true;
    }
    SetFocusedLink(NoLinkFocus);
    QWidget* native = NativeOf(*Stop.Control);
    if (!native)
        return false;
    // A control shows once a paint has placed it: scrolled to, it is painted at once and then focused.
    ScrollControlIntoView(*Stop.Control);
    FPaintPanel->repaint();
    native->setFocus(Qt::OtherFocusReason);
    return true;
}

bool THtmlViewer::FocusPageEnd(bool First)
{
    const std::vector<TFocusStop> stops = FDocument->FocusStops();
    if (First) {
        for (const TFocusStop& stop : stops)
            if (TakeFocusStop(stop))
                return true;
    } else {
        for (auto it = stops.rbegin(); it != stops.rend(); ++it)
            if (TakeFocusStop(*it))
                return true;
    }
    return false;
}

bool THtmlViewer::FocusOutsidePage(bool Next)
{
    for (QWidget* w = Next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = Next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) || w->window() != window() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
            !w->isEnabled())
            continue;
        w->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void THtmlViewer::SetFocusedLink(int LinkId)
{
    if (LinkId == FFocusedLink)
        return;
    FFocusedLink = LinkId;
    ShowLinkFocus();
}

void THtmlViewer::ShowLinkFocus()
{
    FDocument->ShowLinkFocus(hasFocus() ? FFocusedLink : NoLinkFocus);
    FPaintPanel->update();
}

// Into view as the focus reaches it: a link above the view goes to its top, one near or below its bottom to its
// middle.
void THtmlViewer::ScrollLinkIntoView(const TFontObj& Run)
{
    int x = 0, y = 0;
    if (!Run.Section || !FDocument->CaretToPoint(&FMeasureCanvas, Run.Section->FirstChar + Run.StartPos, x, y))
        return;
    const int p = VScrollPos(), height = FPaintPanel->height();
    if (y < p)
        SetVScrollPos(y);
    else if (y > p + height - 30)
        SetVScrollPos(y - height / 2);
}

void THtmlViewer::ScrollControlIntoView(const TFormControlObj& Control)
{
    const int y = Control.YValue, p = VScrollPos(), height = FPaintPanel->height();
    if (y < p || y > p + height - 20)
        SetVScrollPos(y - height / 2);
}

// As a click on the link would: its target, frame, attributes and text become the hot link's, and it is followed
// after the key.
void THtmlViewer::FollowFocusedLink()
{
    const TFontObj* run = nullptr;
    for (const TFontObj* r : FDocument->LinkList)
        if (r->LinkTarget.LinkId == FFocusedLink) {
            run = r;
            break;
        }
    if (!run)
        return;
    const TUrlTarget link = run->LinkTarget;
    FHotUrl = link.Url;
    FHotTarget = link.Target;
    FHotLinkAttributes = link.Attributes;
    FHotLinkText = LinkTextOf(link.FirstPos, link.LastPos);
    QMetaObject::invokeMethod(
        this,
        [this, link] {
            FHotUrl = link.Url;
            FHotTarget = link.Target;
            FollowLink();
        },
        Qt::QueuedConnection);
}

// ---- The viewer's own focus

void THtmlViewer::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    UpdateBorder();
    // Tabbed into from the window's other widgets: the page's first (or last) place takes the focus.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (tabbed && FocusPageEnd(event->reason() == Qt::TabFocusReason))
        return;
    ShowLinkFocus();
}

void THtmlViewer::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    UpdateBorder();
    ShowLinkFocus();
}

} // namespace lantern
