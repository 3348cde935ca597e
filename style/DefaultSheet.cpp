// The built-in default style sheet, made from the viewer's font, colour and margin settings.
#include "style/StyleList.h"

#include "style/ColorParser.h"
#include "style/Lengths.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace lantern {

namespace {

using TCells = std::initializer_list<std::pair<int, PropValue>>;

// Builds the default style sheet from the viewer's font, colour and margin settings and hands it
// to a style list. BuildDefaultSheet keeps a static cache of built sheets keyed by every setting
// plus the list's Quirks flag. On a miss it fills a new sheet through FillDefaultSheet; on a hit
// it moves the found sheet to the end. Either way the list is then cleared and shares the last
// sheet's sets. FillDefaultSheet adds one property set per rule key, writing each set's slots with
// Put, and copies whole sets with AddCopy where tags share a look.
void Put(TProperties& set, TCells cells)
{
    // Each pair writes one slot of Props by property index, so a later pair with the same index
    // would replace an earlier one.
    for (const auto& [index, value] : cells)
        set.Props[std::size_t(index)] = value;
}

PropValue Text(const char16_t* text) { return PropValue(text); }
// The value is stored as an 8-bit unsigned integer, so only 0 to 255 keep their value.
PropValue Byte(int value) { return PropValue(std::uint8_t(value)); }

} // namespace

// A default sheet built for one set of settings, kept for the lists built with them.
struct TStyleList::TDefaultSheet {
    // Every argument of BuildDefaultSheet plus the list's Quirks flag. The defaulted == compares
    // all members exactly, FontSize included, so sizes 12 and 12.5 give two cached sheets.
    struct TSettings {
        u16 DefFontName, PreFontName;
        int MarginWidth, MarginHeight, Charset;
        bool LinkUnderline;
        Color HoverColor, VisitedColor, LinkColor, FontColor;
        double FontSize;
        bool Quirks;
        bool operator==(const TSettings&) const = default;
    };
    // Settings is declared before Sheet, so it is initialised first and Settings.Quirks already
    // holds the moved value when Sheet is constructed in that mode.
    explicit TDefaultSheet(TSettings settings) : Settings(std::move(settings)), Sheet(Settings.Quirks) {}

    TSettings Settings;
    THtmlStyleList Sheet;
};

void TStyleList::BuildDefaultSheet(u16v defFontName, u16v preFontName, int marginWidth, int marginHeight,
                                   int charset, bool linkUnderline, Color hoverColor, Color visitedColor,
                                   Color linkColor, Color fontColor, double fontSize)
{
    // Every page built it anew, and freed it with the page. A reader zooming makes a sheet per size: the last
    // few are kept (the lists still reading an older one keep its sets alive).
    constexpr std::size_t MostKept = 4;
    // Function-local and static, so every TStyleList shares it; the front holds the least recently
    // used sheet.
    static std::vector<std::unique_ptr<TDefaultSheet>> kept; // the most recently used last
    TDefaultSheet::TSettings settings{u16(defFontName), u16(preFontName), marginWidth, marginHeight, charset,
                                      linkUnderline, hoverColor, visitedColor, linkColor, fontColor, fontSize,
                                      Quirks};
    // A linear search, over at most MostKept entries.
    auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& sheet) { return sheet->Settings == settings; });
    if (found == kept.end()) {
        auto sheet = std::make_unique<TDefaultSheet>(std::move(settings));
        // Filled from the call's own arguments, since settings has just been moved into the sheet.
        sheet->Sheet.FillDefaultSheet(defFontName, preFontName, marginWidth, marginHeight, charset, linkUnderline,
                                      hoverColor, visitedColor, linkColor, fontColor, fontSize);
        // Drops the least recently used sheet, so the cache never exceeds MostKept: holding sizes
        // 10, 12, 14 and 16, a request for 18 evicts 10.
        if (kept.size() >= MostKept)
            kept.erase(kept.begin());
        kept.push_back(std::move(sheet));
    } else {
        // Moves the hit to the back and keeps the others in order: [A, B, C, D] with a hit on B
        // becomes [A, C, D, B].
        std::rotate(found, found + 1, kept.end());
    }
    // In both branches kept.back() is the sheet matching these settings, and the list is emptied
    // before it takes that sheet's sets.
    Clear();
    SetDocumentDefaultFontSize(fontSize);
    TakeSharedSheet(kept.back()->Sheet);
}

void TStyleList::FillDefaultSheet(u16v defFontName, u16v preFontName, int marginWidth, int marginHeight,
                                  int charset, bool linkUnderline, Color hoverColor, Color visitedColor,
                                  Color linkColor, Color fontColor, double fontSize)
{
    SetDocumentDefaultFontSize(fontSize);
    const double S = fontSize;
    // ORed into each link-state colour below.
    const Color palette = PaletteRelativeFlag();

    // Takes quirks explicitly so that a few rules ("table" and "mark") are built with false
    // whatever the list's mode; add uses the list's own Quirks. Returns the stored set, so callers
    // can pass it to AddCopy.
    auto rule = [this](u16v key, TCells cells, bool quirks) -> TProperties& {
        auto set = std::make_unique<TProperties>(nullptr, quirks);
        Put(*set, cells);
        return AddObject(key, std::move(set));
    };
    auto add = [&](u16v key, TCells cells) -> TProperties& { return rule(key, cells, Quirks); };

    // 1. The root of every cascade.
    TProperties& def = add(u"default",
                           {{piFontFamily, PropValue(defFontName)},
                            {piFontSize, PropValue(S)},
                            {piFontStyle, Text(u"none")},
                            {piFontWeight, Text(u"normal")},
                            {piTextAlign, Text(u"left")},
                            {piTextDecoration, Text(u"none")},
                            {piTextTransform, Byte(0)},
                            {piWordWrap, Text(u"normal")},
                            {piFontVariant, Text(u"normal")},
                            {piColor, PropValue(fontColor)},
                            {piMarginTop, PropValue(marginHeight)},
                            {piMarginBottom, PropValue(marginHeight)},
                            {piMarginLeft, PropValue(marginWidth)},
                            {piMarginRight, PropValue(marginWidth)},
                            {piVisibility, Byte(VisibilityVisible)},
                            {piLetterSpacing, PropValue(0)},
                            {piBoxSizing, Byte(0)}});
    def.DefaultFaceName = defFontName;
    def.SetCharset(charset);
    // The root set of the cascade, owned by the list through AddObject.
    DefProp = &def;

    // 2. Quirks mode: tables start again from the default font and colour.
    if (Quirks) {
        TProperties& td = add(u"td", {{piFontSize, PropValue(S)},
                                      {piFontStyle, Text(u"none")},
                                      {piFontWeight, Text(u"normal")},
                                      {piColor, PropValue(fontColor)}});
        // AddCopy copies the set as it stands, so th copies table's values and then overrides only
        // its weight.
        TProperties& table = AddCopy(u"table", td);
        AddCopy(u"th", table).Props[piFontWeight] = Text(u"bold");
    }

    // 3. to 6. The link states, and the empty rule.
    add(u"::link", {{piColor, PropValue(linkColor | palette)},
                    {piTextDecoration, Text(linkUnderline ? u"underline" : u"none")}});
    add(u"::visited", {{piColor, PropValue(visitedColor | palette)}});
    add(u"::hover", {{piColor, PropValue(hoverColor | palette)}});
    add(u"null", {});

    // 7. to 10. Preformatted text, paragraphs and lists.
    add(u"pre", {{piFontFamily, PropValue(preFontName)},
                 {piFontSize, PropValue(S * 10 / 12)},
                 {piFontStyle, Text(u"none")},
                 {piFontWeight, Text(u"normal")},
                 {piTextDecoration, Text(u"none")}});
    add(u"p", {{piMarginTop, PropValue(ParagraphGapMarker)}, {piMarginBottom, PropValue(ParagraphGapMarker)}});
    // A key with one ancestor, in the form the selector keys use: subject "p", a blank, ancestor
    // count 1, sequence 1, then the ancestor "pre".
    add(u"p 11pre", {{piMarginTop, PropValue(0)}}); // a p inside a pre gets no top gap
    // Each list tag gets its own set with the same four values.
    for (u16v list : {u"ul", u"ol", u"menu", u"dir"})
        add(list, {{piListStyleType, Text(u"blank")},
                   {piMarginTop, PropValue(ParagraphGapMarker)},
                   {piMarginBottom, PropValue(ParagraphGapMarker)},
                   {piPaddingLeft, PropValue(UnsetLength)}});
    add(u"dl", {{piListStyleType, Text(u"none")},
                {piMarginLeft, PropValue(0)},
                {piMarginTop, PropValue(0)},
                {piMarginBottom, PropValue(0)},
                {piPaddingLeft, PropValue(0)}});
    add(u"dd", {{piMarginTop, PropValue(0)}, {piMarginBottom, PropValue(0)}, {piPaddingLeft, PropValue(40)}});
    add(u"blockquote", {{piMarginTop, PropValue(ParagraphGapMarker)},
                        {piMarginBottom, PropValue(14)},
                        {piPaddingLeft, PropValue(40)}});

    // 11. to 13. Code, bold, and the standards-mode table rules.
    TProperties& code = add(u"code", {{piFontFamily, PropValue(preFontName)}, {piFontSize, Text(u"0.83em")}});
    for (u16v tag : {u"tt", u"kbd", u"samp"})
        AddCopy(tag, code);
    TProperties& bold = add(u"b", {{piFontWeight, Text(u"bold")}});
    AddCopy(u"strong", bold);
    if (!Quirks) {
        // In standards mode th is bold through a copy of b; in quirks mode it was made bold from
        // the table copy above.
        AddCopy(u"th", bold);
        rule(u"table", {{piTextAlign, Text(u"none")}}, false);
    }

    // 14. to 17. Sizes, styles and alignment of phrase elements.
    add(u"sup", {{piFontSize, Text(u"0.83em")}, {piVerticalAlign, Text(u"super")}});
    add(u"sub", {{piFontSize, Text(u"0.83em")}, {piVerticalAlign, Text(u"sub")}});
    add(u"big", {{piFontSize, Text(u"1.17em")}});
    add(u"small", {{piFontSize, Text(u"0.83em")}});
    TProperties& italic = add(u"i", {{piFontStyle, Text(u"italic")}});
    for (u16v tag : {u"em", u"cite", u"var", u"address"})
        AddCopy(tag, italic);
    add(u"u", {{piTextDecoration, Text(u"underline")}});
    // add returns the new s set, which is copied into strike at once; caption copies center the
    // same way.
    AddCopy(u"strike", add(u"s", {{piTextDecoration, Text(u"line-through")}}));
    AddCopy(u"caption", add(u"center", {{piTextAlign, Text(u"center")}}));

    // 18. Form controls; the text area writes in the preformatted face.
    TProperties& input = add(u"input", {{piFontFamily, Text(u"Arial Unicode MS, Arial")},
                                        {piFontSize, Text(u"10pt")},
                                        {piFontStyle, Text(u"none")},
                                        {piFontWeight, Text(u"normal")},
                                        {piTextAlign, Text(u"left")},
                                        {piTextDecoration, Text(u"none")},
                                        {piColor, PropValue(fontColor)}});
    AddCopy(u"select", input);
    // Only the textarea copy takes the preformatted face; input and select keep the Arial family.
    AddCopy(u"textarea", input).Props[piFontFamily] = PropValue(preFontName);

    // 19. to 21. Rules, headings and marked text.
    add(u"hr", {{piMarginLeft, PropValue(0)},
                {piMarginRight, PropValue(0)},
                {piMarginTop, PropValue(10)},
                {piMarginBottom, PropValue(10)}});
    static constexpr double HeadingPoints[6] = {24, 18, 14, 12, 10, 8};
    static constexpr const char16_t* HeadingTags[6] = {u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"};
    // Sizes scale with the base size: with S at 12 the h1 size is 24, with S at 9 it is 18.
    for (int level = 0; level < 6; ++level)
        add(HeadingTags[level], {{piFontSize, PropValue(S / 12 * HeadingPoints[level])},
                                 {piMarginTop, PropValue(19)},
                                 {piMarginBottom, PropValue(19)},
                                 {piFontWeight, Text(u"bold")}});
    // Gives marked text fixed background and text colours, with neither colour combined with the
    // palette flag.
    rule(u"mark", {{piFontStyle, Text(u"none")}, {piBackgroundColor, PropValue(Color(0x0000FFFF))},
                   {piColor, PropValue(Color(0))}},
         false);
}

} // namespace lantern
