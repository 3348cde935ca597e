/*
 * Keeps the tag and attribute name tables, each sorted at compile time by length and then text,
 * and finds an upper-case UTF-16 name in them by binary search. Sorted and Find order rows by the
 * same NameLess comparison, which lower_bound relies on. A pair of 256-entry arrays is built on
 * first use. They map each symbol code back to its lower-case name and to the end symbol of its
 * tag, and SymbolName and EndSymbolOf read them.
 */
#include "markup/Symbols.h"

#include <algorithm>
#include <array>

namespace lantern {

namespace {

// Shorter names first, so most probes of a lookup are settled by the length alone.
constexpr bool NameLess(std::string_view a, std::string_view b)
{
    // Length decides first, then plain byte order: "B" sorts before "EM" (1 against 2), and "EM"
    // before "TT" by text.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Sorts a copy of the rows by NameLess. std::sort is constexpr from C++20, which lets Tags and
// Attributes be built at compile time. Duplicate names, such as the two VALUE rows, end up side by
// side.
template <typename Row, std::size_t N>
constexpr std::array<Row, N> Sorted(std::array<Row, N> rows)
{
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return NameLess(a.Name, b.Name); });
    return rows;
}

// The tag table as listed; sorted at compile time for the lookup.
constexpr auto Tags = Sorted(std::array<TTagInfo, 97>{{
    {"HTML", symHtml, symEndHtml},
    {"TITLE", symTitle, symEndTitle},
    {"BODY", symBody, symEndBody},
    {"HEAD", symHead, symEndHead},
    {"B", symB, symEndB},
    {"I", symI, symEndI},
    {"H", symH, symEndH},
    {"EM", symEm, symEndEm},
    {"STRONG", symStrong, symEndStrong},
    {"U", symU, symEndU},
    {"CITE", symCite, symEndCite},
    {"VAR", symVar, symEndVar},
    {"TT", symTt, symEndTt},
    {"CODE", symCode, symEndCode},
    {"KBD", symKbd, symEndKbd},
    {"SAMP", symSamp, symEndSamp},
    {"OL", symOl, symEndOl},
    {"UL", symUl, symEndUl},
    {"DIR", symDir, symEndDir},
    {"MENU", symMenu, symEndMenu},
    {"DL", symDl, symEndDl},
    {"A", symA, symEndA},
    {"ADDRESS", symAddress, symEndAddress},
    {"BLOCKQUOTE", symBlockquote, symEndBlockquote},
    {"PRE", symPre, symEndPre},
    {"CENTER", symCenter, symEndCenter},
    {"TABLE", symTable, symEndTable},
    {"TD", symTd, symEndTd},
    {"TH", symTh, symEndTh},
    {"CAPTION", symCaption, symEndCaption},
    {"FORM", symForm, symEndForm},
    {"TEXTAREA", symTextarea, symEndTextarea},
    {"SELECT", symSelect, symEndSelect},
    {"OPTION", symOption, symEndOption},
    {"FONT", symFont, symEndFont},
    {"SUB", symSub, symEndSub},
    {"SUP", symSup, symEndSup},
    {"BIG", symBig, symEndBig},
    {"SMALL", symSmall, symEndSmall},
    {"P", symP, symEndP},
    {"MAP", symMap, symEndMap},
    {"FRAMESET", symFrameset, symEndFrameset},
    {"NOFRAMES", symNoframes, symEndNoframes},
    {"SCRIPT", symScript, symEndScript},
    {"DIV", symDiv, symEndDiv},
    {"S", symS, symEndS},
    {"STRIKE", symStrike, symEndStrike},
    {"TR", symTr, symEndTr},
    {"NOBR", symNobr, symEndNobr},
    {"STYLE", symStyle, symEndStyle},
    {"SPAN", symSpan, symEndSpan},
    {"COLGROUP", symColgroup, symEndColgroup},
    {"LABEL", symLabel, symEndLabel},
    {"THEAD", symThead, symEndThead},
    {"TBODY", symTbody, symEndTbody},
    {"TFOOT", symTfoot, symEndTfoot},
    {"OBJECT", symObject, symEndObject},
    {"DD", symDd, symEndDd},
    {"DT", symDt, symEndDt},
    {"LI", symLi, symEndLi},
    {"FIELDSET", symFieldset, symEndFieldset},
    {"LEGEND", symLegend, symEndLegend},
    {"BR", symBr, symUnknownTag},
    {"HR", symHr, symUnknownTag},
    {"IMG", symImg, symUnknownTag},
    {"BASE", symBase, symUnknownTag},
    {"BUTTON", symButton, symUnknownTag},
    {"INPUT", symInput, symUnknownTag},
    {"SELECTED", symSelected, symUnknownTag},
    {"BASEFONT", symBasefont, symUnknownTag},
    {"AREA", symArea, symUnknownTag},
    {"FRAME", symFrame, symUnknownTag},
    {"PAGE", symPage, symUnknownTag},
    {"BGSOUND", symBgsound, symUnknownTag},
    {"WRAP", symWrap, symUnknownTag},
    {"META", symMeta, symUnknownTag},
    {"PANEL", symPanel, symUnknownTag},
    {"WBR", symWbr, symUnknownTag},
    {"LINK", symLink, symUnknownTag},
    {"COL", symCol, symUnknownTag},
    {"PARAM", symParam, symUnknownTag},
    {"READONLY", symReadonly, symUnknownTag},
    {"HEADER", symHeader, symEndHeader},
    {"SECTION", symSection, symEndSection},
    {"NAV", symNav, symEndNav},
    {"ARTICLE", symArticle, symEndArticle},
    {"ASIDE", symAside, symEndAside},
    {"FOOTER", symFooter, symEndFooter},
    {"HGROUP", symHgroup, symEndHgroup},
    {"MARK", symMark, symEndMark},
    {"MAIN", symMain, symEndMain},
    {"FIGURE", symFigure, symEndFigure},
    {"FIGCAPTION", symFigcaption, symEndFigcaption},
    {"DETAILS", symDetails, symEndDetails},
    {"SUMMARY", symSummary, symEndSummary},
    {"DIALOG", symDialog, symEndDialog},
    {"IFRAME", symIframe, symUnknownTag},
}});

// VALUE is listed twice, with one code.
constexpr auto Attributes = Sorted(std::array<TAttributeInfo, 85>{{
    {"HREF", symHref},
    {"NAME", symName},
    {"SRC", symSrc},
    {"ALT", symAlt},
    {"ALIGN", symAlign},
    {"TEXT", symText},
    {"BGCOLOR", symBgcolor},
    {"LINK", symLink},
    {"BACKGROUND", symBackground},
    {"COLSPAN", symColspan},
    {"ROWSPAN", symRowspan},
    {"BORDER", symBorder},
    {"CELLPADDING", symCellpadding},
    {"CELLSPACING", symCellspacing},
    {"VALIGN", symValign},
    {"WIDTH", symWidth},
    {"START", symStart},
    {"VALUE", symValue},
    {"TYPE", symType},
    {"CHECKBOX", symCheckbox},
    {"RADIO", symRadio},
    {"METHOD", symMethod},
    {"ACTION", symAction},
    {"CHECKED", symChecked},
    {"SIZE", symSize},
    {"MAXLENGTH", symMaxlength},
    {"COLS", symCols},
    {"ROWS", symRows},
    {"MULTIPLE", symMultiple},
    {"VALUE", symValue},
    {"SELECTED", symSelected},
    {"FACE", symFace},
    {"COLOR", symColor},
    {"TRANSP", symTransp},
    {"CLEAR", symClear},
    {"ISMAP", symIsmap},
    {"BORDERCOLOR", symBordercolor},
    {"USEMAP", symUsemap},
    {"SHAPE", symShape},
    {"COORDS", symCoords},
    {"NOHREF", symNohref},
    {"HEIGHT", symHeight},
    {"PLAIN", symPlain},
    {"TARGET", symTarget},
    {"NORESIZE", symNoresize},
    {"SCROLLING", symScrolling},
    {"HSPACE", symHspace},
    {"LANGUAGE", symLanguage},
    {"FRAMEBORDER", symFrameborder},
    {"MARGINWIDTH", symMarginwidth},
    {"MARGINHEIGHT", symMarginheight},
    {"LOOP", symLoop},
    {"ONCLICK", symOnclick},
    {"WRAP", symWrap},
    {"NOSHADE", symNoshade},
    {"HTTP-EQUIV", symHttpEquiv},
    {"CONTENT", symContent},
    {"ENCTYPE", symEnctype},
    {"VLINK", symVlink},
    {"OLINK", symOlink},
    {"ACTIVE", symActive},
    {"VSPACE", symVspace},
    {"CLASS", symClass},
    {"ID", symId},
    {"STYLE", symStyle},
    {"REL", symRel},
    {"REV", symRev},
    {"NOWRAP", symNowrap},
    {"BORDERCOLORLIGHT", symBordercolorlight},
    {"BORDERCOLORDARK", symBordercolordark},
    {"CHARSET", symCharset},
    {"RATIO", symRatio},
    {"TITLE", symTitle},
    {"ONFOCUS", symOnfocus},
    {"ONBLUR", symOnblur},
    {"ONCHANGE", symOnchange},
    {"SPAN", symSpan},
    {"TABINDEX", symTabindex},
    {"BGPROPERTIES", symBgproperties},
    {"DISABLED", symDisabled},
    {"TOPMARGIN", symTopmargin},
    {"LEFTMARGIN", symLeftmargin},
    {"LABEL", symLabel},
    {"READONLY", symReadonly},
    {"MEDIA", symMedia},
}});

// Binary search for an exact name in a table produced by Sorted. It yields null for an empty name,
// a name longer than 24 units, any unit at or above 0x80, or no matching row. The longest name in
// the tables, BORDERCOLORLIGHT, has 16 letters, so the 24-unit limit turns away only names no row
// could match.
template <typename Row, std::size_t N>
const Row* Find(const std::array<Row, N>& rows, u16v name)
{
    // Names are ASCII; anything else cannot match.
    char key[24];
    if (name.empty() || name.size() > sizeof key)
        return nullptr;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] >= 0x80)
            return nullptr;
        // Every unit is below 0x80 here, so the narrowing to char keeps its value.
        key[i] = char(name[i]);
    }
    std::string_view k(key, name.size());
    // The probe must use the same NameLess order the rows were sorted by; with any other order
    // lower_bound could stop on the wrong row.
    auto it = std::lower_bound(rows.begin(), rows.end(), k, [](const Row& r, std::string_view v) { return NameLess(r.Name, v); });
    // lower_bound gives only the first row not less than the key, so the name is compared again.
    // For a duplicate such as VALUE, the first of the equal rows is returned.
    return (it != rows.end() && it->Name == k) ? &*it : nullptr;
}

// Both arrays are indexed by symbol code, so every symbol used in the two tables must be below
// 256.
struct TDerivedTables {
    std::array<u16, 256> Names;
    std::array<THtmlSymbol, 256> Ends;

    TDerivedTables()
    {
        // Codes with no tag row, such as attribute-only symbols, keep symUnknownTag as their end
        // symbol.
        Ends.fill(symUnknownTag);
        auto lower = [](std::string_view n) {
            u16 s;
            for (char c : n)
                s.push_back(LowerAscii(char16_t(c)));
            return s;
        };
        // Attributes are written first and tags after. Where a name sits in both tables under the
        // same code (LINK, TITLE, STYLE, SPAN and others), both rows write the same lower-case
        // text.
        for (const auto& a : Attributes)
            Names[a.Symbol] = lower(a.Name);
        for (const auto& t : Tags) {
            Names[t.Start] = lower(t.Name);
            // A start symbol maps to its end symbol and an end symbol to itself, so
            // EndSymbolOf(symB) and EndSymbolOf(symEndB) both give symEndB. Tags without an end,
            // such as BR, keep symUnknownTag.
            Ends[t.Start] = t.End;
            // Without this guard, the tags that have no end would write their names into the
            // symUnknownTag slot.
            if (t.End != symUnknownTag) {
                Names[t.End] = lower(t.Name);
                Ends[t.End] = t.End;
            }
        }
    }
};

const TDerivedTables& Derived()
{
    // A function-local static is built once, on the first call, and the language makes its
    // initialisation thread-safe.
    static const TDerivedTables tables;
    return tables;
}

} // namespace

// The match is exact and case-sensitive against the upper-case table names, so the caller
// upper-cases first; "b" finds nothing.
const TTagInfo* FindTag(u16v upperName) { return Find(Tags, upperName); }
const TAttributeInfo* FindAttribute(u16v upperName) { return Find(Attributes, upperName); }
// Both spans show the rows in sorted order, not in the order they are listed above.
std::span<const TTagInfo> TagTable() { return Tags; }
std::span<const TAttributeInfo> AttributeTable() { return Attributes; }
// Returns a reference into the shared derived table; a code with no row gives a
// default-constructed name.
const u16& SymbolName(THtmlSymbol symbol) { return Derived().Names[symbol]; }
THtmlSymbol EndSymbolOf(THtmlSymbol symbol) { return Derived().Ends[symbol]; }

} // namespace lantern
