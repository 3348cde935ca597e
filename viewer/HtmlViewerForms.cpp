// The viewer's side of the page's forms: widgets on the paint surface for the controls, and the controls'
// events passed on to the host.
#include "viewer/HtmlViewer.h"

#include "layout/Document.h"
#include "viewer/FormWidgets.h"
#include "viewer/PaintPanel.h"

#include <QMetaObject>


namespace lantern {

namespace {

int QtKeyOf(int key)
{
    switch (key) {
    case VkLeft: return Qt::Key_Left;
    case VkUp: return Qt::Key_Up;
    case VkRight: return Qt::Key_Right;
    case VkDown: return Qt::Key_Down;
    default: return 0;
    }
}

} // namespace

void THtmlViewer::ConnectDocumentForms()
{
    ThtDocument& doc = *FDocument;
    doc.MakeFormWidget = MakeFormWidgetFactory(*FPaintPanel);
    TFormHost& host = doc.FormHost;
    // A submission follows the click or key that caused it: the host may load another page, which frees the
    // control that is still handling its event.
    host.OnFormSubmit = [this](const u16& action, const u16& target, const u16& encType, const u16& method,
                               const std::vector<u16>& results) {
        if (!OnFormSubmit)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, action, target, encType, method, results] {
                if (OnFormSubmit)
                    OnFormSubmit(*this, action, target, encType, method, results);
            },
            Qt::QueuedConnection);
    };
    host.Invalidate = [this] { FPaintPanel->update(); };
    host.ControlEntered = [this](TFormControlObj& control) {
        SetFocusedLink(NoLinkFocus);
        ScrollControlIntoView(control);
    };
    host.ViewerKey = [this](int key) {
        if (const int qtKey = QtKeyOf(key))
            KeyDown(qtKey, Qt::NoModifier);
    };
}

// The framework's own focus chain, which focus arriving from the window's other widgets follows, passes the page's
// controls in the order Tab takes inside the page.
void THtmlViewer::ArrangeFormTabOrder()
{
    QWidget* previous = nullptr;
    for (const TFocusStop& stop : FDocument->FocusStops()) {
        const auto* widget = stop.Control ? dynamic_cast<const TQtFormWidget*>(stop.Control->PlatformControl()) : nullptr;
        QWidget* native = widget ? widget->Native() : nullptr;
        if (!native)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, native);
        previous = native;
    }
}

} // namespace lantern
