/*
 * Implements the HTML form controls. The common constructor reads the shared attributes and
 * registers the control with its form (the document's implicit form when it has none), with the
 * TABINDEX list and with the id table. Each subclass constructor then creates a widget and sets it
 * up. ApplyStyle turns style into margins, borders and sizes, which MeasureFor turns into widget
 * dimensions; PlaceForPaint positions or draws the widget. The widget reports focus, clicks and
 * keys through the Widget* methods, which forward to the document's FormHost callbacks:
 * SnapshotValue on entry and CheckChanged on exit produce the change event. SubmitPair yields
 * name=value lines by index, and RestoreInitial and ApplyValue set the values back.
 */
#include "layout/FormControls.h"

#include "layout/Document.h"
#include "layout/Forms.h"
#include "markup/Attributes.h"
#include "platform/Canvas.h"
#include "style/BoxValues.h"
#include "style/Fonts.h"
#include "style/Properties.h"

#include <algorithm>
#include <cstdio>

namespace lantern {

namespace {

// The frame a platform edit or list draws around its client area, both sides together.
constexpr int FrameWidth = 4;

// The comparison ignores case because both sides are lowered; it matches a given value against
// check box, radio and option values.
bool SameValue(u16v a, u16v b) { return LowerUnits(a) == LowerUnits(b); }

// Builds a "name=value" line, e.g. name "q" and value "cats" give "q=cats".
u16 Pair(const u16& name, u16v value)
{
    u16 line = name;
    line += u'=';
    line += value;
    return line;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Common construction

TFormControlObj::TFormControlObj(ThtDocument& document, ThtmlForm* form, const TAttributeList& attributes,
                                 TProperties& properties)
    : Document(&document), Form(form), Font(properties.FontOf())
{
    // 1.
    if (!Form)
        Form = &document.ImplicitForm();
    // 2.
    Title = attributes.ValueOf(symTitle);
    Name = attributes.ValueOf(symName);
    Value = attributes.ValueOf(symValue);
    OnClickText = attributes.ValueOf(symOnclick);
    Id = attributes.ValueOf(symId);
    OnFocusText = attributes.ValueOf(symOnfocus);
    OnBlurText = attributes.ValueOf(symOnblur);
    OnChangeText = attributes.ValueOf(symOnchange);
    // Any value other than "no" (in any case) or "0" disables, e.g. disabled="disabled".
    if (const TAttribute* disabled = attributes.Find(symDisabled))
        Disabled = !SameTextAscii(disabled->Value, u"no") && disabled->Value != u"0";
    // READONLY only has to be present; its value is not read.
    ReadOnly = attributes.Find(symReadonly) != nullptr;
    CodePage = properties.CodePage;
    // Only a TABINDEX of 1 or more enters TabOrderList; the other controls keep the plain document
    // order.
    if (const TAttribute* tab = attributes.Find(symTabindex); tab && tab->IntValue >= 1) {
        TabIndex = tab->IntValue;
        // Equal TABINDEX values keep their document order.
        char key[32];
        // Five digits of index and then three of arrival make the string order follow the index
        // and then the arrival: TABINDEX 3 as the eighth entry gives "00003007".
        std::snprintf(key, sizeof key, "%.5d%.3d", tab->IntValue, int(document.TabOrderList.size()));
        document.TabOrderList.push_back({FromAscii(key), this});
    }
    // 3.
    if (!attributes.GetId().empty())
        document.IdTable.Add(attributes.GetId(), *this);
    AttributeStrings = attributes.ListAsNameValues();
}

// A control made this way has neither a document nor a form.
TFormControlObj::TFormControlObj() : Document(nullptr), Form(nullptr) {}

TFormControlObj::~TFormControlObj() = default;

void TFormControlObj::CreateWidget(TWidgetKind kind)
{
    // 4.
    if (Document->MakeFormWidget && !Document->IsPrintCopy)
        Widget = Document->MakeFormWidget(kind);
    if (!Widget)
        Widget = std::make_unique<TPlainWidget>(kind);
    // The widget reports its events to this control and starts off-screen until a paint places it.
    Widget->Events = this;
    Widget->SetEnabled(!Disabled);
    Widget->SetFont(*Font);
    Widget->SetLeft(TFormWidget::OffScreen);
}

// These accessors work without a widget: sizes are 0, left is OffScreen, the tab order is -1 and
// there is no tab stop.
int TFormControlObj::Height() const { return Widget ? Widget->Height() : 0; }
int TFormControlObj::Left() const { return Widget ? Widget->Left() : TFormWidget::OffScreen; }
int TFormControlObj::TabOrder() const { return Widget ? Widget->TabOrder() : -1; }
bool TFormControlObj::TabStop() const { return Widget && Widget->TabStop(); }
int TFormControlObj::Top() const { return Widget ? Widget->Top() : 0; }
int TFormControlObj::Width() const { return Widget ? Widget->Width() : 0; }

void TFormControlObj::SetHeight(int height)
{
    if (Widget)
        Widget->SetHeight(height);
}

void TFormControlObj::SetLeft(int left)
{
    if (Widget)
        Widget->SetLeft(left);
}

void TFormControlObj::SetTabOrder(int order)
{
    if (Widget)
        Widget->SetTabOrder(order);
}

void TFormControlObj::SetTabStop(bool stop)
{
    if (Widget)
        Widget->SetTabStop(stop);
}

void TFormControlObj::SetTop(int top)
{
    if (Widget)
        Widget->SetTop(top);
}

void TFormControlObj::SetWidth(int width)
{
    if (Widget)
        Widget->SetWidth(width);
}

// By default a control has nothing to submit, ignores applied values and keeps its size;
// subclasses override these.
bool TFormControlObj::SubmitPair(int, u16&) { return false; }
void TFormControlObj::ApplyValue(int, u16v) {}
void TFormControlObj::MeasureFor(platform::Canvas&) {}

void TFormControlObj::HideControl()
{
    if (Widget)
        Widget->Hide();
}

void TFormControlObj::ShowControl()
{
    if (Widget)
        Widget->Show();
}

void TFormControlObj::ApplyStyle(const TProperties& properties)
{
    TBoxCellArray cells;
    properties.GatherBorderValues(cells, true);
    TBoxValueArray marg{};
    ResolveBoxValuesForReplaced(cells, 100, marg, properties.ExSize, properties.EmSize);
    // Unset or auto margins fall back to 0 on the sides and 1 above and below.
    auto margin = [&](int index, int unset) {
        const int v = BoxValue(marg, index);
        return v == UnsetLength || v == AutoLength ? unset : v;
    };
    HSpaceL = margin(piMarginLeft, 0);
    HSpaceR = margin(piMarginRight, 0);
    VSpaceT = margin(piMarginTop, 1);
    VSpaceB = margin(piMarginBottom, 1);
    // Border widths count only when some border style is set. Negative widths clamp to 0, and the
    // widths add to the spacing on each side.
    if (properties.HasAnyBorderStyle()) {
        auto border = [&](int index) { return std::max(margin(index, 0), 0); };
        HSpaceL += border(piBorderLeftWidth);
        HSpaceR += border(piBorderRightWidth);
        BorderTop = border(piBorderTopWidth);
        BorderBottom = border(piBorderBottomWidth);
        VSpaceT += BorderTop;
        VSpaceB += BorderBottom;
    }
    // The raw text shows whether the width is a percentage: "50%" gives PercentWidth and
    // StyleWidth 50, while "150%" leaves both unset.
    if (const int w = BoxValue(marg, piWidth); w != UnsetLength && w != AutoLength && w > 0) {
        const u16* text = cells[std::size_t(BoxSlot(piWidth))].TextPtr();
        PercentWidth = text && text->find(u'%') != u16::npos;
        StyleWidth = w;
        if (PercentWidth && w > 100) {
            // A percentage above the whole is not a size.
            PercentWidth = false;
            StyleWidth = 0;
        }
    }
    // A percentage height has no height to be taken of inside a line: the control keeps its own.
    const u16* heightText = cells[std::size_t(BoxSlot(piHeight))].TextPtr();
    // The style height is taken as content height, so the borders found above are subtracted:
    // height 30 with 2-pixel top and bottom borders gives 26.
    if (const int h = BoxValue(marg, piHeight);
        h != UnsetLength && h != AutoLength && h > 0 && !(heightText && heightText->find(u'%') != u16::npos))
        StyleHeight = std::max(h - BorderTop - BorderBottom, 0);
    AlignmentCode code;
    // VertAlign codes are 1 top, 2 middle, 3 baseline and 4 bottom. Any other alignment keeps the
    // value the control already had.
    if (properties.VerticalAlignOf(code)) {
        switch (code) {
        case AlignmentCode::Top: VertAlign = 1; break;
        case AlignmentCode::Middle: VertAlign = 2; break;
        case AlignmentCode::Baseline: VertAlign = 3; break;
        case AlignmentCode::Bottom: VertAlign = 4; break;
        default: break;
        }
    }
    BackColor = properties.BackgroundColorOf();
}

void TFormControlObj::PlaceForPaint(platform::PaintCanvas& canvas, int x, int y)
{
    if (!Widget)
        return;
    // Placed marks this paint's placement. The y is stored in document coordinates by adding
    // ViewTop, so the position still holds after a scroll.
    Placed = EverPlaced = true;
    PlacedX = x;
    PlacedDocY = y + Document->ViewTop;
    // When controls render to a picture, the widget is drawn onto the canvas and its window is
    // neither moved nor shown.
    if (Document->PaintControls) {
        Widget->PaintTo(canvas, x, y);
        return;
    }
    Widget->SetLeft(x);
    Widget->SetTop(y);
    Widget->Show();
}

// The height of "A" in the control's font is the base for the heights measured below.
int TFormControlObj::TextHeightA(platform::Canvas& canvas) const
{
    Font->SelectFontInto(canvas);
    return canvas.TextExtent(u"A").cy;
}

// ---------------------------------------------------------------------------------------------------------------
// Focus and clicks

void TFormControlObj::WidgetEnter()
{
    // Print copies take no focus. When an onchange handler exists, the value is snapshotted on
    // entry so that CheckChanged on exit can compare against it.
    if (Document->IsPrintCopy)
        return;
    Active = true;
    const TFormHost& host = Document->FormHost;
    if (host.Invalidate)
        host.Invalidate();
    if (host.ControlEntered)
        host.ControlEntered(*this);
    if (!OnFocusText.empty() && host.OnObjectFocus)
        host.OnObjectFocus(*this, OnFocusText);
    if (!OnChangeText.empty())
        SnapshotValue();
}

void TFormControlObj::WidgetExit()
{
    Active = false;
    const TFormHost& host = Document->FormHost;
    // The change is reported before the blur handler runs.
    if (!OnChangeText.empty())
        CheckChanged();
    if (!OnBlurText.empty() && host.OnObjectBlur)
        host.OnObjectBlur(*this, OnBlurText);
    if (host.Invalidate)
        host.Invalidate();
}

void TFormControlObj::WidgetClick()
{
    if (Document->FormHost.OnObjectClick)
        Document->FormHost.OnObjectClick(*this, OnClickText);
}

bool TFormControlObj::WidgetKey(int) { return false; }

namespace {

void ReportChange(ThtDocument& document, TFormControlObj& control)
{
    if (document.FormHost.OnObjectChange)
        document.FormHost.OnObjectChange(control, control.OnChangeText);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Hidden fields

bool THiddenFormControlObj::SubmitPair(int index, u16& text)
{
    // A hidden field yields one pair, at index 0, from its Value.
    if (index != 0)
        return false;
    text = Pair(Name, Value);
    return true;
}

// The applied text replaces Value itself, which is what SubmitPair sends.
void THiddenFormControlObj::ApplyValue(int, u16v text) { Value = text; }

// ---------------------------------------------------------------------------------------------------------------
// Edit fields

TEditFormControlObj::TEditFormControlObj(ThtDocument& document, ThtmlForm* form, const TAttributeList& attributes,
                                         TProperties& properties, bool password)
    : TFormControlObj(document, form, attributes, properties)
{
    // SIZE counts characters and is used only when positive.
    if (const TAttribute* size = attributes.Find(symSize); size && size->IntValue > 0)
        EditSize = size->IntValue;
    CreateWidget(password ? TWidgetKind::Password : TWidgetKind::Edit);
    Widget->SetReadOnly(ReadOnly);
    Widget->SetText(Value);
}

bool TEditFormControlObj::SubmitPair(int index, u16& text)
{
    if (index != 0)
        return false;
    // The widget's current text is sent, not the initial Value, which RestoreInitial puts back.
    text = Pair(Name, Widget->Text());
    return true;
}

void TEditFormControlObj::RestoreInitial() { Widget->SetText(Value); }
void TEditFormControlObj::ApplyValue(int, u16v text) { Widget->SetText(text); }
void TEditFormControlObj::SnapshotValue() { SavedText = Widget->Text(); }

void TEditFormControlObj::CheckChanged()
{
    if (Widget->Text() != SavedText)
        ReportChange(Doc(), *this);
}

void TEditFormControlObj::ApplyStyle(const TProperties& properties)
{
    TFormControlObj::ApplyStyle(properties);
    if (BackColor != clNone)
        Widget->SetColor(BackColor);
}

void TEditFormControlObj::MeasureFor(platform::Canvas& canvas)
{
    // The text height is at least 10, and the natural height is 8 more. A style height below the
    // text height is raised to it: StyleHeight 12 with text 16 gives 16.
    const int textHeight = std::max(TextHeightA(canvas), 10);
    // An edit with its frame stands 8 pixels taller than its text.
    const int natural = StyleHeight > 0 ? StyleHeight : textHeight + 8;
    SetHeight(std::max(natural, textHeight));
    // A percentage width gets a 10-pixel placeholder and is moved off-screen.
    if (PercentWidth) {
        SetWidth(10);
        SetLeft(TFormWidget::OffScreen);
    } else if (StyleWidth >= 10) {
        SetWidth(StyleWidth);
    } else {
        // The width is the average character width times SIZE plus 23, e.g. 7 × 20 + 23 = 163.
        SetWidth(canvas.Metrics().AveCharWidth * EditSize + 23);
    }
}

// What Enter does is left to the owning form.
bool TEditFormControlObj::WidgetKey(int key) { return OwnerForm().EnterSubmits(*this, key); }

// ---------------------------------------------------------------------------------------------------------------
// Buttons

TButtonFormControlObj::TButtonFormControlObj(ThtDocument& document, ThtmlForm* form,
                                             const TAttributeList& attributes, TProperties& properties, TKind kind)
    : TFormControlObj(document, form, attributes, properties), Kind(kind)
{
    CreateWidget(TWidgetKind::Button);
    u16 caption = Value;
    // A default caption is used only when VALUE is absent, so value="" gives an empty caption.
    // Browse always reads "Browse..." and carries no name, id or value of its own.
    switch (kind) {
    case TKind::Submit:
        if (!attributes.Find(symValue))
            caption = u"Submit";
        break;
    case TKind::Reset:
        if (!attributes.Find(symValue))
            caption = u"Reset";
        break;
    case TKind::Plain:
        if (!attributes.Find(symValue))
            caption = u"Button";
        break;
    case TKind::Browse:
        caption = u"Browse...";
        Name.clear();
        Id.clear();
        Value.clear();
        break;
    }
    Widget->SetText(caption);
}

void TButtonFormControlObj::MeasureFor(platform::Canvas& canvas)
{
    const int textHeight = TextHeightA(canvas);
    // A style height below the text height is ignored: 16-pixel text gives 24. The width is a
    // non-percentage style width of at least 10, or else the caption width plus 20.
    SetHeight(StyleHeight < textHeight ? textHeight + 8 : StyleHeight);
    if (StyleWidth >= 10 && !PercentWidth)
        SetWidth(StyleWidth);
    else
        SetWidth(canvas.TextWidth(Widget->Text()) + 20);
}

void TButtonFormControlObj::WidgetClick()
{
    // The host's click handler runs before the button's own action.
    TFormControlObj::WidgetClick();
    switch (Kind) {
    case TKind::Reset: OwnerForm().ResetAll(); break;
    case TKind::Submit:
        // A named submit button adds its own "name=value" to the submission.
        if (Name.empty())
            OwnerForm().Submit();
        else
            OwnerForm().Submit(Pair(Name, Value));
        break;
    case TKind::Browse:
        // The linked edit's text goes to the host, which may change it, and the result is written
        // back into the edit.
        if (LinkedEdit && Doc().FormHost.OnFileBrowse) {
            u16 name = LinkedEdit->PlatformControl()->Text();
            Doc().FormHost.OnFileBrowse(*LinkedEdit, name);
            LinkedEdit->PlatformControl()->SetText(name);
        }
        break;
    case TKind::Plain: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Image buttons

TImageFormControlObj::TImageFormControlObj(ThtDocument& document, ThtmlForm* form, const TAttributeList& attributes,
                                           TProperties& properties)
    : TFormControlObj(document, form, attributes, properties)
{
    // A 1×1 focus button lets the picture take the keyboard focus.
    CreateWidget(TWidgetKind::FocusButton);
    Widget->SetWidth(1);
    Widget->SetHeight(1);
}

bool TImageFormControlObj::SubmitPair(int index, u16& text)
{
    // The click is sent as two pairs, x at index 0 and y at index 1, prefixed by Name and a dot:
    // Name "map" clicked at 12,34 gives "map.x=12" and "map.y=34". Without a click (ClickX < 0)
    // nothing is sent.
    if (ClickX < 0 || index > 1)
        return false;
    const u16 prefix = Name.empty() ? u16() : Name + u".";
    if (index == 0) {
        text = prefix + u"x=" + IntToStr(ClickX);
    } else {
        text = prefix + u"y=" + IntToStr(ClickY);
        // One click submits once.
        ClickX = ClickY = -1;
    }
    return true;
}

void TImageFormControlObj::ImageClicked(int x, int y)
{
    // The coordinates are stored before Submit because SubmitPair reads them while the submission
    // is collected.
    Widget->SetFocus();
    TFormControlObj::WidgetClick();
    ClickX = x;
    ClickY = y;
    if (!Disabled)
        OwnerForm().Submit();
}

// The focus button never shows: the picture is what the reader sees and clicks.
void TImageFormControlObj::PlaceForPaint(platform::PaintCanvas&, int, int) {}

// ---------------------------------------------------------------------------------------------------------------
// Check boxes

TCheckBoxFormControlObj::TCheckBoxFormControlObj(ThtDocument& document, ThtmlForm* form,
                                                 const TAttributeList& attributes, TProperties& properties)
    : TFormControlObj(document, form, attributes, properties)
{
    // Without VALUE a check box submits "on". It is 13×13 and sits on the baseline.
    if (!attributes.Find(symValue))
        Value = u"on";
    InitiallyChecked = attributes.Find(symChecked) != nullptr;
    VertAlign = 3;
    CreateWidget(TWidgetKind::CheckBox);
    Widget->SetWidth(13);
    Widget->SetHeight(13);
    Widget->SetChecked(InitiallyChecked);
}

bool TCheckBoxFormControlObj::SubmitPair(int index, u16& text)
{
    // An unchecked box adds nothing to the submission.
    if (index != 0 || !Widget->Checked())
        return false;
    text = Pair(Name, Value);
    return true;
}

void TCheckBoxFormControlObj::RestoreInitial() { Widget->SetChecked(InitiallyChecked); }

void TCheckBoxFormControlObj::ApplyValue(int, u16v text)
{
    // ApplyValue only ever checks a box; unchecking is left to ClearForApply.
    if (SameValue(text, Value))
        Widget->SetChecked(true);
}

void TCheckBoxFormControlObj::ClearForApply() { Widget->SetChecked(false); }
void TCheckBoxFormControlObj::SnapshotValue() { SavedState = Widget->Checked(); }

void TCheckBoxFormControlObj::CheckChanged()
{
    if (Widget->Checked() != SavedState)
        ReportChange(Doc(), *this);
}

// Arrow keys do not move between check boxes: the page scrolls.
bool TCheckBoxFormControlObj::WidgetKey(int key)
{
    // Only the arrow keys are taken and handed to the viewer; other keys return false.
    if (key < VkLeft || key > VkDown)
        return false;
    if (Doc().FormHost.ViewerKey)
        Doc().FormHost.ViewerKey(key);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Radio buttons

TRadioButtonFormControlObj::TRadioButtonFormControlObj(ThtDocument& document, ThtmlForm* form,
                                                       const TAttributeList& attributes, TProperties& properties)
    : TFormControlObj(document, form, attributes, properties)
{
    InitiallyChecked = attributes.Find(symChecked) != nullptr;
    VertAlign = 3;
    CreateWidget(TWidgetKind::RadioButton);
    Widget->SetWidth(13);
    Widget->SetHeight(14);
    Widget->SetChecked(InitiallyChecked);
    // The later checked radio of a group wins; an unchecked one is a tab stop only as the first of its group.
    const std::vector<TRadioButtonFormControlObj*> earlier = OwnerForm().RadioGroup(Name);
    // A checked radio unchecks every radio RadioGroup returns for its name and takes their tab
    // stops away.
    if (InitiallyChecked) {
        for (TRadioButtonFormControlObj* other : earlier) {
            other->Widget->SetChecked(false);
            other->Widget->SetTabStop(false);
        }
    } else {
        Widget->SetTabStop(earlier.empty());
    }
}

bool TRadioButtonFormControlObj::SubmitPair(int index, u16& text)
{
    if (index != 0 || !Widget->Checked())
        return false;
    text = Pair(Name, Value);
    return true;
}

void TRadioButtonFormControlObj::RestoreInitial()
{
    Widget->SetChecked(InitiallyChecked);
    // Only the initially checked radio or the first of its group stays a tab stop.
    Widget->SetTabStop(InitiallyChecked || OwnerForm().RadioGroup(Name).front() == this);
}

void TRadioButtonFormControlObj::ApplyValue(int, u16v text)
{
    if (SameValue(text, Value))
        Check();
}

void TRadioButtonFormControlObj::SnapshotValue() { SavedState = Widget->Checked(); }

void TRadioButtonFormControlObj::CheckChanged()
{
    if (Widget->Checked() != SavedState)
        ReportChange(Doc(), *this);
}

void TRadioButtonFormControlObj::Check()
{
    Widget->SetChecked(true);
    Widget->SetTabStop(true);
    // This radio becomes the tab stop, and the form clears the rest of the group.
    OwnerForm().UncheckGroup(*this);
}

void TRadioButtonFormControlObj::WidgetClick()
{
    // The radio is checked before the host's click handler runs, so the handler sees the new
    // state.
    Check();
    TFormControlObj::WidgetClick();
}

bool TRadioButtonFormControlObj::WidgetKey(int key)
{
    if (key < VkLeft || key > VkDown)
        return false;
    // The arrow keys move the choice within the group through the form.
    OwnerForm().RadioArrowKey(*this, key);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Lists

TOptionsFormControlObj::TOptionsFormControlObj(ThtDocument& document, ThtmlForm* form,
                                               const TAttributeList& attributes, TProperties& properties)
    : TFormControlObj(document, form, attributes, properties)
{
    // SIZE is kept as given; MeasureFor uses it only when positive.
    if (const TAttribute* size = attributes.Find(symSize))
        ListSize = size->IntValue;
}

void TOptionsFormControlObj::AddOption(u16v text, bool selected, std::vector<u16> attributeStrings,
                                       platform::Canvas& canvas)
{
    TOptionObj option;
    option.Text = text;
    // Characters below 33 (spaces and control characters) are trimmed from both ends, and an empty
    // text becomes a single space.
    while (!option.Text.empty() && option.Text.front() < 33)
        option.Text.erase(0, 1);
    while (!option.Text.empty() && option.Text.back() < 33)
        option.Text.pop_back();
    if (option.Text.empty())
        option.Text = u" ";
    option.Selected = selected;
    option.Value = option.Text;
    // A "VALUE=" line in any case overrides the value with the rest of the line, untrimmed, and a
    // later line wins. "VALUE=" with nothing after it keeps the text.
    for (const u16& line : attributeStrings)
        if (line.size() > 6 && SameTextAscii(u16v(line).substr(0, 6), u"VALUE="))
            option.Value = line.substr(6);
    option.AttributeStrings = std::move(attributeStrings);
    // The widest option is measured in the control's own font; the list and combo widths come from
    // it.
    ControlFont().SelectFontInto(canvas);
    WidestOption = std::max(WidestOption, canvas.TextWidth(option.Text));
    Options.push_back(std::move(option));
}

u16 TOptionsFormControlObj::OptionValue(int index) const
{
    // An index out of range gives an empty value, or false.
    return index >= 0 && index < int(Options.size()) ? Options[std::size_t(index)].Value : u16();
}

bool TOptionsFormControlObj::OptionSelected(int index) const
{
    return index >= 0 && index < int(Options.size()) && Options[std::size_t(index)].Selected;
}

void TOptionsFormControlObj::ApplyStyle(const TProperties& properties)
{
    TFormControlObj::ApplyStyle(properties);
    if (BackColor != clNone)
        Widget->SetColor(BackColor);
}

namespace {

std::vector<u16> OptionTexts(const std::vector<TOptionObj>& options)
{
    std::vector<u16> texts;
    texts.reserve(options.size());
    for (const TOptionObj& option : options)
        texts.push_back(option.Text);
    return texts;
}

} // namespace

TListBoxFormControlObj::TListBoxFormControlObj(ThtDocument& document, ThtmlForm* form,
                                               const TAttributeList& attributes, TProperties& properties)
    : TOptionsFormControlObj(document, form, attributes, properties),
      Multiple(attributes.Find(symMultiple) != nullptr)
{
    CreateWidget(Multiple ? TWidgetKind::MultiListBox : TWidgetKind::ListBox);
}

void TListBoxFormControlObj::RestoreInitial()
{
    Widget->SetItems(OptionTexts(Options));
    // In a single list a later selected option replaces an earlier one. When none is selected, the
    // first option is chosen.
    for (int i = 0; i < int(Options.size()); ++i)
        if (Options[std::size_t(i)].Selected) {
            if (Multiple)
                Widget->SetSelected(i, true);
            else
                Widget->SetItemIndex(i);
        }
    if (Widget->ItemIndex() < 0 && !Options.empty() && !Multiple)
        Widget->SetItemIndex(0);
    Widget->ScrollToTop();
}

bool TListBoxFormControlObj::SubmitPair(int index, u16& text)
{
    // There is one call per item. An unchosen item returns true with empty text, and false comes
    // only past the last item: with three items and the second chosen, the calls give "", "q=v2",
    // "" and then false.
    if (index >= Widget->ItemCount())
        return false;
    const bool chosen = Multiple ? Widget->Selected(index) : Widget->ItemIndex() == index;
    text = chosen ? Pair(Name, OptionValue(index)) : u16();
    return true;
}

void TListBoxFormControlObj::ApplyValue(int index, u16v text)
{
    // Index 0 starts a new value set: item 0 is chosen and a multiple list is cleared. Later
    // indexes add their matches, and in a single list the last match wins.
    if (index == 0) {
        Widget->SetItemIndex(0);
        if (Multiple)
            for (int i = 0; i < Widget->ItemCount(); ++i)
                Widget->SetSelected(i, false);
    }
    for (int i = 0; i < int(Options.size()); ++i)
        if (SameValue(OptionValue(i), text)) {
            if (Multiple)
                Widget->SetSelected(i, true);
            else
                Widget->SetItemIndex(i);
        }
    Widget->ScrollToTop();
}

void TListBoxFormControlObj::SnapshotValue()
{
    SavedCount = Widget->ItemCount();
    SavedSelection.clear();
    // Only the first 51 selection states are kept; CheckChanged compares those and the item count.
    for (int i = 0; i < std::min(SavedCount, 51); ++i)
        SavedSelection.push_back(Widget->Selected(i));
}

void TListBoxFormControlObj::CheckChanged()
{
    bool changed = Widget->ItemCount() != SavedCount;
    for (int i = 0; !changed && i < int(SavedSelection.size()); ++i)
        changed = Widget->Selected(i) != SavedSelection[std::size_t(i)];
    if (changed)
        ReportChange(Doc(), *this);
}

void TListBoxFormControlObj::MeasureFor(platform::Canvas& canvas)
{
    // The rows are SIZE when positive, or else the option count clamped to 1..MaxAutoRows. Three
    // options with 16-pixel text give 48 + 4 = 52.
    const int rows = ListSize > 0 ? ListSize : std::clamp(int(Options.size()), 1, MaxAutoRows);
    const int client = StyleHeight >= 10 ? StyleHeight : TextHeightA(canvas) * rows;
    SetHeight(client + FrameWidth);
    if (PercentWidth) {
        SetWidth(10);
        SetLeft(TFormWidget::OffScreen);
    } else if (StyleWidth >= 10) {
        SetWidth(StyleWidth);
    } else {
        // The width is the scroll bar plus the widest option plus 10.
        SetWidth(ScrollBarWidth + WidestOption + 10);
    }
}

TComboFormControlObj::TComboFormControlObj(ThtDocument& document, ThtmlForm* form, const TAttributeList& attributes,
                                           TProperties& properties)
    : TOptionsFormControlObj(document, form, attributes, properties)
{
    CreateWidget(TWidgetKind::ComboBox);
}

void TComboFormControlObj::RestoreInitial()
{
    Widget->SetItems(OptionTexts(Options));
    // The last selected option wins, none selected picks the first, and no options give -1.
    int current = Options.empty() ? -1 : 0;
    for (int i = 0; i < int(Options.size()); ++i)
        if (Options[std::size_t(i)].Selected)
            current = i;
    Widget->SetItemIndex(current);
}

bool TComboFormControlObj::SubmitPair(int index, u16& text)
{
    // Nothing is sent while no item is chosen.
    if (index != 0 || Widget->ItemIndex() < 0)
        return false;
    text = Pair(Name, OptionValue(Widget->ItemIndex()));
    return true;
}

void TComboFormControlObj::ApplyValue(int, u16v text)
{
    // The search runs from the end, so the last matching option is chosen, as in RestoreInitial.
    // Without a match the choice stays.
    for (int i = int(Options.size()) - 1; i >= 0; --i)
        if (SameValue(OptionValue(i), text)) {
            Widget->SetItemIndex(i);
            return;
        }
}

void TComboFormControlObj::SnapshotValue() { SavedIndex = Widget->ItemIndex(); }

void TComboFormControlObj::CheckChanged()
{
    if (Widget->ItemIndex() != SavedIndex)
        ReportChange(Doc(), *this);
}

void TComboFormControlObj::MeasureFor(platform::Canvas& canvas)
{
    const int textHeight = TextHeightA(canvas);
    // A drop-down list on its own is as tall as an edit of its font.
    SetHeight(StyleHeight > 9 ? StyleHeight : textHeight + 8);
    if (PercentWidth) {
        SetWidth(10);
        SetLeft(TFormWidget::OffScreen);
    } else if (StyleWidth >= 10) {
        SetWidth(StyleWidth);
    } else {
        SetWidth(ScrollBarWidth + WidestOption + 10);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Multi-line edits

TTextAreaFormControlObj::TTextAreaFormControlObj(ThtDocument& document, ThtmlForm* form,
                                                 const TAttributeList& attributes, TProperties& properties)
    : TFormControlObj(document, form, attributes, properties)
{
    // ROWS and COLS count only when positive. WRAP "off" gives 0, "hard" or "physical" gives 2,
    // and anything else keeps the default.
    if (const TAttribute* rows = attributes.Find(symRows); rows && rows->IntValue > 0)
        Rows = rows->IntValue;
    if (const TAttribute* cols = attributes.Find(symCols); cols && cols->IntValue > 0)
        Cols = cols->IntValue;
    if (const TAttribute* wrap = attributes.Find(symWrap)) {
        if (SameTextAscii(wrap->Value, u"off"))
            Wrap = 0;
        else if (SameTextAscii(wrap->Value, u"hard") || SameTextAscii(wrap->Value, u"physical"))
            Wrap = 2;
    }
    CreateWidget(TWidgetKind::Memo);
    Widget->SetWrap(Wrap);
    Widget->SetReadOnly(ReadOnly);
    // Only a plain widget receives the column count, for its own wrapping.
    if (auto* plain = dynamic_cast<TPlainWidget*>(Widget.get()))
        plain->WrapColumns = Cols;
}

bool TTextAreaFormControlObj::SubmitPair(int index, u16& text)
{
    if (index != 0)
        return false;
    // With hard wrap the displayed lines are joined by CRLF, so the breaks made by wrapping are
    // submitted too; otherwise the raw text is sent.
    if (Wrap != 2) {
        text = Pair(Name, Widget->Text());
        return true;
    }
    u16 joined;
    const std::vector<u16> lines = Widget->DisplayedLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += u"\r\n";
        joined += lines[i];
    }
    text = Pair(Name, joined);
    return true;
}

void TTextAreaFormControlObj::RestoreInitial()
{
    Widget->ClearSelection();
    // The initial text comes from InitialText, not from Value.
    Widget->SetText(InitialText);
}

void TTextAreaFormControlObj::ApplyValue(int, u16v text) { Widget->SetText(text); }
void TTextAreaFormControlObj::SnapshotValue() { SavedText = Widget->Text(); }

void TTextAreaFormControlObj::CheckChanged()
{
    if (Widget->Text() != SavedText)
        ReportChange(Doc(), *this);
}

void TTextAreaFormControlObj::ApplyStyle(const TProperties& properties)
{
    TFormControlObj::ApplyStyle(properties);
    if (BackColor != clNone)
        Widget->SetColor(BackColor);
}

void TTextAreaFormControlObj::MeasureFor(platform::Canvas& canvas)
{
    const int textHeight = TextHeightA(canvas);
    // The vertical bar is always there; without wrapping the horizontal one too.
    const int hBar = Wrap == 0 ? TOptionsFormControlObj::ScrollBarWidth : 0;
    // Three rows of 16-pixel text with wrap off give 48 + 5 + 4 plus the bar width.
    SetHeight(StyleHeight >= 10 ? StyleHeight : textHeight * Rows + 5 + FrameWidth + hBar);
    if (PercentWidth) {
        // A percentage width gets a 50-pixel placeholder and is moved off-screen.
        SetWidth(50);
        SetLeft(TFormWidget::OffScreen);
    } else if (StyleWidth >= 10) {
        SetWidth(StyleWidth);
    } else {
        // The width is the width of "s" times COLS, plus room for the frame and the vertical bar.
        SetWidth(canvas.TextWidth(u"s") * Cols + 5 + FrameWidth + TOptionsFormControlObj::ScrollBarWidth);
    }
}

} // namespace lantern
