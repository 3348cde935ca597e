// What each INPUT type, SELECT and TEXTAREA becomes, and how it takes its place in the text.
#include "layout/Document.h"
#include "layout/FormControls.h"
#include "layout/Forms.h"
#include "layout/ImageObj.h"
#include "layout/TextSection.h"
#include "markup/Attributes.h"
#include "style/Properties.h"

namespace lantern {

namespace {

// The INPUT types that each get their own kind of control; InputKindOf maps the TYPE attribute
// onto them.
enum class TInputKind : std::uint8_t { Edit, Password, File, Hidden, Submit, Reset, Button, Image, CheckBox, Radio };

// Any type not listed here is an edit field, as a newer type (date, email ...) reads best as text.
TInputKind InputKindOf(const TAttributeList& attributes)
{
    // With no TYPE attribute at all, the input is a plain edit field.
    const TAttribute* type = attributes.Find(symType);
    if (!type)
        return TInputKind::Edit;
    struct TRow {
        u16v Name;
        TInputKind Kind;
    };
    static constexpr TRow Rows[] = {
        {u"password", TInputKind::Password}, {u"file", TInputKind::File},       {u"hidden", TInputKind::Hidden},
        {u"submit", TInputKind::Submit},     {u"reset", TInputKind::Reset},     {u"button", TInputKind::Button},
        {u"image", TInputKind::Image},       {u"checkbox", TInputKind::CheckBox}, {u"radio", TInputKind::Radio},
    };
    // The match ignores ASCII case and surrounding spaces, so TYPE=" CheckBox " lowers to
    // "checkbox" and gives CheckBox; the nine rows are scanned in order.
    const u16 name = LowerAscii(Trim(type->Value));
    for (const TRow& row : Rows)
        if (row.Name == name)
            return row.Kind;
    return TInputKind::Edit;
}

// Registers a new control with its owner form, then hands ownership to the document's FormControls
// list and returns a reference to it.
template <class Control>
Control& Adopt(ThtDocument& document, std::unique_ptr<Control> control)
{
    // The reference must be taken before the move below, because the unique_ptr is empty
    // afterwards; the object itself does not move.
    Control& adopted = *control;
    adopted.OwnerForm().AddControl(adopted);
    document.FormControls.push_back(std::move(control));
    return adopted;
}

// Builds a control and adopts it. The constructor gets attributes before properties, the reverse
// of this function's own parameter order, followed by any extra arguments such as the password
// flag or button kind.
template <class Control, class... Args>
Control& Make(ThtDocument& document, ThtmlForm* form, TProperties& properties, const TAttributeList& attributes,
              Args&&... args)
{
    return Adopt(document, std::make_unique<Control>(document, form, attributes, properties,
                                                     std::forward<Args>(args)...));
}

// A file field and its browse button never part at a line end.
TFormControlObj& PlaceFileField(TSection& section, ThtDocument& document, ThtmlForm* form, TProperties& properties,
                                int position, const TAttributeList& attributes)
{
    // The browse button is given the form the edit ended up in, so the pair always belong to one
    // form.
    auto& edit = Make<TEditFormControlObj>(document, form, properties, attributes, false);
    // NoBreak is saved, forced on for both placements at the same position, then put back, so the
    // caller's setting survives.
    const bool noBreak = document.NoBreak;
    document.NoBreak = true;
    section.PlaceControl(edit, position);
    auto& browse = Make<TButtonFormControlObj>(document, &edit.OwnerForm(), properties, attributes,
                                               TButtonFormControlObj::TKind::Browse);
    browse.LinkedEdit = &edit;
    // A file field starts empty whatever VALUE said, in both the stored value and the platform
    // control's text.
    edit.Value.clear();
    edit.PlatformControl()->SetText(u"");
    section.PlaceControl(browse, position);
    document.NoBreak = noBreak;
    return edit;
}

// placed: the control took its place in the text already, or takes none.
TFormControlObj& MakeInput(TSection& section, ThtDocument& document, ThtmlForm* form, TProperties& properties,
                           int position, const TAttributeList& attributes, bool& placed)
{
    // Cleared on every call; only the hidden, file and image branches set it.
    placed = false;
    using TKind = TButtonFormControlObj::TKind;
    switch (InputKindOf(attributes)) {
    case TInputKind::Edit: return Make<TEditFormControlObj>(document, form, properties, attributes, false);
    case TInputKind::Password: return Make<TEditFormControlObj>(document, form, properties, attributes, true);
    case TInputKind::Hidden:
        // A hidden field takes no place in the text, so it counts as placed although PlaceControl
        // is never called for it.
        placed = true;
        return Make<THiddenFormControlObj>(document, form, properties, attributes);
    case TInputKind::Submit: return Make<TButtonFormControlObj>(document, form, properties, attributes, TKind::Submit);
    case TInputKind::Reset: return Make<TButtonFormControlObj>(document, form, properties, attributes, TKind::Reset);
    case TInputKind::Button: return Make<TButtonFormControlObj>(document, form, properties, attributes, TKind::Plain);
    case TInputKind::CheckBox: return Make<TCheckBoxFormControlObj>(document, form, properties, attributes);
    case TInputKind::Radio: return Make<TRadioButtonFormControlObj>(document, form, properties, attributes);
    case TInputKind::File:
        placed = true;
        return PlaceFileField(section, document, form, properties, position, attributes);
    // An image input is shown by a TImageObj placed in the text in place of the control; the
    // picture and the control point at each other.
    case TInputKind::Image: {
        auto& control = Make<TImageFormControlObj>(document, form, properties, attributes);
        auto image = std::make_unique<TImageObj>(document, attributes);
        image->SetFromProperties(properties);
        image->FormControl = &control;
        control.Image = image.get();
        section.PlaceObject(std::move(image), position);
        placed = true;
        return control;
    }
    }
    // Reached only if the kind matches none of the cases above; it falls back to a plain edit
    // field.
    return Make<TEditFormControlObj>(document, form, properties, attributes, false);
}

} // namespace

// A SELECT becomes a list box when MULTIPLE is present or SIZE is above 1, otherwise a combo box:
// SIZE=1 gives a combo, SIZE=4 a list box.
TFormControlObj& PlaceFormControl(TSection& section, THtmlSymbol symbol, ThtDocument& document, ThtmlForm* form,
                                  TProperties& properties, int position, const TAttributeList& attributes)
{
    TFormControlObj* control = nullptr;
    bool placed = false;
    if (symbol == symSelect) {
        const TAttribute* size = attributes.Find(symSize);
        if (attributes.Find(symMultiple) || (size && size->IntValue > 1))
            control = &Make<TListBoxFormControlObj>(document, form, properties, attributes);
        else
            control = &Make<TComboFormControlObj>(document, form, properties, attributes);
    } else if (symbol == symTextarea) {
        control = &Make<TTextAreaFormControlObj>(document, form, properties, attributes);
    } else {
        control = &MakeInput(section, document, form, properties, position, attributes, placed);
    }
    // Every control records its source position, including those already placed.
    control->SourcePos = position;
    if (!placed)
        section.PlaceControl(*control, position);
    // With a border style, an inline border opens at the control's position, and the control keeps
    // the properties' serial number to tie it to that border.
    if (properties.HasAnyBorderStyle()) {
        OpenInlineBorder(document, position, properties);
        control->BorderSerial = properties.SerialNumber;
    }
    return *control;
}

} // namespace lantern
