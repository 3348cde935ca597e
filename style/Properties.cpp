/*
 * Holds one element's style as a fixed array of PropValue cells indexed by the property table,
 * with SetFlags marking the cells set on the element itself. A set starts from the shared fresh
 * cells, inherits from its parent by each property's rule, and takes values from declarations and
 * attributes. The ...Of accessors then parse the stored text or number into codes, pixels, colours
 * or fonts. Charset and code page always change together, and link fonts follow them. CopyComputed
 * and InheritsLike list the fields that a shared computed set carries and must match.
 */
#include "style/Properties.h"

#include "common/WinMath.h"
#include "markup/CodePages.h"
#include "style/ColorParser.h"
#include "style/Fonts.h"
#include "style/Lengths.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lantern {

namespace {

int NextSerialNumber()
{
    // Each set gets the next serial from a counter that starts at 1.
    static int counter = 0;
    return ++counter;
}

std::uint64_t NextShareId()
{
    static std::uint64_t counter = 0;
    // A fresh set and each Unshare take a new id, so two sets share an id only when one was given
    // the other's, as PropStack does on a cache hit.
    return ++counter;
}

// Position of `text` in a keyword table, or -1.
template <std::size_t N>
int KeywordIndex(const std::array<std::u16string_view, N>& table, u16v text)
{
    // Linear scan; the first equal entry wins.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == text) return int(i);
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Tables

int FindPropertyIndex(u16v name)
{
    struct Key {
        u16v Name;
        int Index;
    };
    // The table is sorted by name on the first call and then searched by binary search; names
    // match exactly, case included.
    static const std::vector<Key> sorted = [] {
        std::vector<Key> v;
        for (int i = 0; i < PropCount; ++i) v.push_back({PropertyTable[std::size_t(i)].Name, i});
        std::sort(v.begin(), v.end(), [](const Key& a, const Key& b) { return a.Name < b.Name; });
        return v;
    }();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name, [](const Key& k, u16v n) { return k.Name < n; });
    // -1 when no property has the name.
    return it != sorted.end() && it->Name == name ? it->Index : -1;
}

int FindMediaType(u16v name) { return KeywordIndex(MediaTypeNames, name); }

std::optional<PropValue> DeclaredValue(int index, u16v text)
{
    // An index outside the table gives no value.
    if (index < 0 || index >= PropCount) return std::nullopt;
    Color c = 0;
    switch (PropertyTable[std::size_t(index)].Store) {
    // Text properties keep the declared text as it stands.
    case PropStore::Text: return PropValue(text);
    case PropStore::ForeColor:
    case PropStore::BorderColor:
        // A foreground or border colour that does not parse gives no value, so the caller keeps
        // the old cell; a background colour that does not parse becomes clNone instead.
        if (ParseColor(text, false, c)) return PropValue(c);
        return std::nullopt;
    case PropStore::BackColor: return PropValue(ParseColor(text, false, c) ? c : clNone);
    case PropStore::Visibility:
        if (text == u"visible") return PropValue(VisibilityVisible);
        if (text == u"hidden") return PropValue(VisibilityHidden);
        return std::nullopt;
    case PropStore::TextTransform:
        // Stored as a byte: 1 uppercase, 2 lowercase, 0 for anything else, which is never
        // rejected.
        return PropValue(std::uint8_t(text == u"uppercase" ? 1 : text == u"lowercase" ? 2 : 0));
    // Anything other than break-word is stored as normal.
    case PropStore::WordWrap: return PropValue(text == u"break-word" ? u"break-word" : u"normal");
    case PropStore::FontVariant:
        // Only small-caps and normal are accepted.
        if (text == u"small-caps" || text == u"normal") return PropValue(text);
        return std::nullopt;
    }
    return std::nullopt;
}

u16 ExtractCssUrl(u16v text)
{
    // Takes the first "url(" anywhere in the text; without one the result is empty.
    const auto start = text.find(u"url(");
    if (start == u16v::npos) return {};
    u16v s = text.substr(start + 4);
    while (!s.empty() && (s[0] == u'\n' || s[0] == u'\f' || s[0] == u'\r' || s[0] == u' ')) s.remove_prefix(1);
    if (s.empty()) return {};
    // A quoted URL runs to the matching quote, or to the end if none follows: url("a.png") gives
    // a.png.
    if (s[0] == u'"' || s[0] == u'\'') {
        const auto end = s.find(s[0], 1);
        return u16(s.substr(1, end == u16v::npos ? u16v::npos : end - 1));
    }
    // An unquoted URL ends at the first space or closing parenthesis outside nested parentheses:
    // url(a(1).png) gives a(1).png.
    int depth = 0;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'(') ++depth;
        else if (c == u')') {
            if (depth == 0) break;
            --depth;
        } else if (c == u' ' && depth == 0) break;
    }
    return u16(s.substr(0, i));
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

TProperties::TProperties() { InitFresh(); }

// Owner is the stack the set belongs to; NewSet passes itself here.
TProperties::TProperties(TPropStack* owner, bool quirks) : Owner(owner), Quirks(quirks) { InitFresh(); }

TProperties::TProperties(bool quirks) : Quirks(quirks) { InitFresh(); }

TProperties::~TProperties() = default;

// The cells of a fresh set, built once: sets copy them rather than building each value anew.
static const std::array<PropValue, PropCount>& FreshCells()
{
    // Built once on first use; cells whose initial kind is Empty keep a default PropValue.
    static const std::array<PropValue, PropCount> cells = [] {
        std::array<PropValue, PropCount> c;
        for (std::size_t i = 0; i < PropCount; ++i) {
            switch (PropertyTable[i].Initial) {
            case PropInitial::Empty: break;
            case PropInitial::UnsetLength: c[i] = UnsetLength; break;
            case PropInitial::ZeroByte: c[i] = std::uint8_t(0); break;
            }
        }
        return c;
    }();
    return cells;
}

void TProperties::InitFresh()
{
    // Each fresh set gets its own serial number and share id.
    Props = FreshCells();
    SerialNumber = NextSerialNumber();
    ShareId = NextShareId();
}

// Copies only the cells, not flags, charset or any other field.
void TProperties::CopyValues(const TProperties& source) { Props = source.Props; }

void TProperties::CopyAsDefault(const TProperties& source)
{
    // Copies the cells, charset (with its derived code page) and default face, and marks the set
    // with the tag default.
    Props = source.Props;
    SetCharset(source.Charset);
    DefaultFaceName = source.DefaultFaceName;
    PropTag = u"default";
}

void TProperties::InheritFrom(u16v tag, const TProperties& parent)
{
    // An inline-block span is a box of its own: its children inherit from it as from a division.
    const bool copyAll = parent.PropTag == u"span" && parent.DisplayOf() != DisplayCode::InlineBlock;
    // Table-section parents hand down their cells and SetFlags both, so a row sees the section's
    // own values as set on itself.
    const bool copyFlags = parent.PropTag == u"thead" || parent.PropTag == u"tbody" || parent.PropTag == u"tfoot";
    const bool isTable = tag == u"table";
    for (std::size_t i = 0; i < PropCount; ++i) {
        // Copying every cell ignores each property's inherit rule.
        if (copyAll) {
            Props[i] = parent.Props[i];
        } else if (copyFlags) {
            Props[i] = parent.Props[i];
            SetFlags[i] = parent.SetFlags[i];
        } else if (isTable && i == piWordWrap) {
            static const PropValue normal(u"normal");
            Props[i] = normal;
        } else {
            // Otherwise the property table decides: Copy inherits the parent's cell, Reset takes
            // the fresh cell, Empty leaves the cell as it is.
            switch (PropertyTable[i].Inherit) {
            case PropInherit::Copy: Props[i] = parent.Props[i]; break;
            case PropInherit::Reset: Props[i] = FreshCells()[i]; break;
            case PropInherit::Empty: break;
            }
        }
    }
    DefaultFaceName = parent.DefaultFaceName;
    InlineBackground = parent.InlineBackground;
    // Both at once: one after the other, a symbol charset, which shares code page 0 with the default charset,
    // would come back from the code page as the default charset.
    SetCharsetAndCodePage(parent.Charset, parent.CodePage);
    PropTitle = parent.PropTitle;
    InLink = parent.InLink;
    // Link fonts are deep-copied only when the parent is inside a link.
    if (InLink && parent.LinkFonts) LinkFonts = std::make_unique<TFontInfoArray>(*parent.LinkFonts);
    // Em and ex sizes come from the parent, so lengths read before this set's own font is built
    // use the parent's sizes.
    EmSize = parent.EmSize;
    ExSize = parent.ExSize;
}

// A field added to the set must be sorted into CopyComputed and InheritsLike (or left out of both on purpose),
// or elements sharing computed sets would lose it or share it wrongly.
#if defined(__x86_64__) && defined(__GLIBCXX__)
static_assert(sizeof(TProperties) == 1552, "a field was added to TProperties: see CopyComputed and InheritsLike");
#endif

void TProperties::CopyComputed(const TProperties& source)
{
    // SerialNumber, ShareId, PropStyle, Important and CachedFont are not copied; the caller sets
    // ShareId itself on a cache hit.
    Props = source.Props;
    SetFlags = source.SetFlags;
    InLink = source.InLink;
    DefaultFaceName = source.DefaultFaceName;
    PropTag = source.PropTag;
    PropClass = source.PropClass;
    PropID = source.PropID;
    PropPseudo = source.PropPseudo;
    PropTitle = source.PropTitle;
    Lineage = source.Lineage;
    InlineBackground = source.InlineBackground;
    Charset = source.Charset;
    CodePage = source.CodePage;
    EmSize = source.EmSize;
    ExSize = source.ExSize;
    // Link fonts are deep-copied, so the two sets never share the array.
    if (source.LinkFonts) LinkFonts = std::make_unique<TFontInfoArray>(*source.LinkFonts);
    else LinkFonts.reset();
}

bool TProperties::InheritsLike(const TProperties& other) const
{
    // Link fonts match when both are absent, or both present with equal contents.
    const bool sameLinkFonts =
        LinkFonts ? other.LinkFonts && *LinkFonts == *other.LinkFonts : !other.LinkFonts;
    // Class, id, title and Lineage are not compared, only what a child would inherit from this
    // set.
    return Props == other.Props && SetFlags == other.SetFlags && InLink == other.InLink && sameLinkFonts &&
           InlineBackground == other.InlineBackground && Charset == other.Charset && CodePage == other.CodePage &&
           EmSize == other.EmSize && ExSize == other.ExSize && PropTag == other.PropTag &&
           DefaultFaceName == other.DefaultFaceName;
}

void TProperties::Unshare() { ShareId = NextShareId(); }

void TProperties::Reinherit(const TProperties& parent, TStyleCascade* cascade, int stackIndex)
{
    // Only cells the element did not set itself take the new parent's values.
    for (std::size_t i = 0; i < PropCount; ++i)
        if (!SetFlags[i]) Props[i] = parent.Props[i];
    // The cached font is dropped, since the cells it was built from may have changed.
    CachedFont.reset();
    if (!LinkFonts) return;
    // Link fonts are taken from a parent inside a link; a link pseudo-element rebuilds them
    // through the cascade; otherwise the set is no longer inside a link.
    if (parent.InLink && parent.LinkFonts) {
        *LinkFonts = *parent.LinkFonts;
    } else if (PropPseudo == u"link") {
        if (cascade) cascade->BuildLinkFonts(*this, stackIndex);
    } else {
        LinkFonts.reset();
        InLink = false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Setting values

void TProperties::SetPropByName(u16v name, u16v text)
{
    // An unknown property name is ignored.
    const int index = FindPropertyIndex(name);
    if (index >= 0) SetPropByIndex(index, text);
}

void TProperties::SetPropByIndex(int index, u16v text)
{
    if (index < 0 || index >= PropCount) return;
    // A value that does not read leaves the cell as it was, except for color; SetFlags is not
    // touched here.
    if (auto v = DeclaredValue(index, text)) Props[std::size_t(index)] = std::move(*v);
    else if (index == piColor) Props[piColor] = 0; // a style attribute's bad colour still means black
}

void TProperties::SetFromAttribute(int index, const PropValue& value)
{
    // An attribute never overrides a cell already set on the element, so the first value set wins.
    if (index < 0 || index >= PropCount || SetFlags[std::size_t(index)]) return;
    Props[std::size_t(index)] = value;
    SetFlags[std::size_t(index)] = true;
    // Inside a link, the face, size or colour set here is also written into every link font.
    if (!InLink || !LinkFonts) return;
    for (ThtFontInfo& f : *LinkFonts) {
        if (index == piFontFamily) f.Face = value.Text();
        else if (index == piFontSize) f.Size = value.AsFloat();
        else if (index == piColor) f.FontColor = value.AsColor();
    }
}

// Every set inherits these two, so a value the tables have no row for must not raise: that would end the
// document at the next element.
TProperties& TProperties::ImportantStyle()
{
    // Made on first use, with no owner and the same quirks flag.
    if (!Important)
        Important = std::make_unique<TProperties>(Quirks);
    return *Important;
}

// The code page is derived from the charset, falling back to CP_ACP.
void TProperties::SetCharset(int charset) { SetCharsetAndCodePage(charset, CodePageOfCharSetOr(charset, CP_ACP)); }

// The charset is derived from the code page.
void TProperties::SetCodePage(int codePage) { SetCharsetAndCodePage(FontCharSetOfCodePage(codePage), codePage); }

void TProperties::SetCharsetAndCodePage(int charset, int codePage)
{
    // KeepCodePage keeps the current code page.
    if (codePage == KeepCodePage) codePage = CodePage;
    // Nothing changes when both already match, and the charset is then not realized again.
    if (charset == Charset && codePage == CodePage) return;
    // Charsets other than DEFAULT_CHARSET are stored in the form RealizedCharsetOf gives.
    if (charset != DEFAULT_CHARSET) charset = RealizedCharsetOf(charset);
    Charset = charset;
    // Link fonts follow the new charset.
    if (LinkFonts)
        for (ThtFontInfo& f : *LinkFonts) f.Charset = charset;
    CodePage = codePage;
}

void TProperties::TakeInlineBackground()
{
    // Taken only when the element set its own background colour.
    if (SetFlags[piBackgroundColor]) InlineBackground = Props[piBackgroundColor].AsColor();
}

// ---------------------------------------------------------------------------------------------------------------
// Reading values

const u16* TProperties::TextOf(int index) const { return Props[std::size_t(index)].TextPtr(); }

bool TProperties::BackgroundImageOf(u16& url) const
{
    const u16* t = TextOf(piBackgroundImage);
    // A cell without text gives false.
    if (!t) return false;
    // none gives true with an empty URL, which callers can tell apart from the false of an unset
    // value.
    if (*t == u"none") {
        url.clear();
        return true;
    }
    // Otherwise true only when a URL could be extracted.
    url = ExtractCssUrl(*t);
    return !url.empty();
}

bool TProperties::ListStyleImageOf(u16& url) const
{
    const u16* t = TextOf(piListStyleImage);
    // Unlike the background image, none gives false here.
    url = t ? ExtractCssUrl(*t) : u16();
    return !url.empty();
}

void TProperties::BackgroundPlacementOf(int emSize, int exSize, TBackgroundPlacement& out) const
{
    using K = BackgroundPosKind;
    auto& x = out.Axes[0];
    auto& y = out.Axes[1];
    // Both axes start from their defaults before the text is read.
    x = y = TBackgroundPlacement::Axis{};
    if (const u16* t = TextOf(piBackgroundPosition)) {
        // 1. One or two words; each sets the kind of the axis it falls on, "left"/"right"/"top"/"bottom" pick
        //    their own axis.
        const u16v s = TrimView(*t);
        const auto blank = s.find(u' ');
        // Splits at the first space; only two words are read, and any further text stays in the
        // second.
        std::array<u16, 2> words = {u16(s.substr(0, blank)), blank == u16v::npos ? u16() : Trim(s.substr(blank))};
        const int count = words[1].empty() ? 1 : 2;
        int axis = 0;
        for (int w = 0; w < count; ++w) {
            const u16& word = words[std::size_t(w)];
            auto& cur = out.Axes[std::size_t(axis)];
            // Each word first counts as a length on the current axis, and the keywords below
            // change that.
            cur.Kind = K::Length;
            bool stay = false;
            if (word == u"center") cur.Kind = K::Center;
            else if (word.find(u'%') != u16::npos) cur.Kind = K::Percent;
            else if (word == u"left" || word == u"right") {
                if (w == 1) y = x; // "center left": the first word was the vertical one
                x.Kind = word == u"left" ? K::Left : K::Right;
            } else if (word == u"top" || word == u"bottom") {
                y.Kind = word == u"top" ? K::Top : K::Bottom;
                // A first-word top or bottom keeps the axis at 0, so the next word goes to the
                // horizontal axis: "top 20%" gives a vertical Top and a horizontal percentage, and
                // "top" alone leaves the horizontal axis centred.
                stay = w == 0;
            }
            if (cur.Kind == K::Percent || cur.Kind == K::Length)
                cur.Value = ConvertLength(word, false, 100, 0, exSize, emSize);
            if (!stay) axis = 1;
        }
        // A single word leaves the other axis centred.
        if (count == 1) out.Axes[std::size_t(axis)] = {K::Center, 0, true, false};
    }
    // 2. Repeat, 3. attachment.
    if (const u16* r = TextOf(piBackgroundRepeat)) {
        // no-repeat stops both axes; repeat-x stops only the vertical and repeat-y only the
        // horizontal.
        if (*r == u"no-repeat") x.Repeat = y.Repeat = false;
        else if (*r == u"repeat-x") y.Repeat = false;
        else if (*r == u"repeat-y") x.Repeat = false;
    }
    // fixed applies to both axes.
    if (const u16* a = TextOf(piBackgroundAttachment); a && *a == u"fixed") x.Fixed = y.Fixed = true;
}

bool TProperties::VerticalAlignOf(AlignmentCode& code) const
{
    const u16* t = TextOf(piVerticalAlign);
    if (!t) return false;
    struct Row {
        u16v Name;
        AlignmentCode Code;
    };
    // text-top is taken as Top; an unknown keyword gives false and leaves code unchanged.
    static constexpr std::array<Row, 7> rows = {{{u"top", AlignmentCode::Top},
                                                 {u"text-top", AlignmentCode::Top},
                                                 {u"middle", AlignmentCode::Middle},
                                                 {u"baseline", AlignmentCode::Baseline},
                                                 {u"bottom", AlignmentCode::Bottom},
                                                 {u"sub", AlignmentCode::Sub},
                                                 {u"super", AlignmentCode::Super}}};
    for (const Row& r : rows)
        if (*t == r.Name) {
            code = r.Code;
            return true;
        }
    return false;
}

bool TProperties::HidesOverflow() const
{
    const u16* t = TextOf(piOverflow);
    return t && *t == u"hidden";
}

bool TProperties::FloatSideOf(AlignmentCode& code) const
{
    const u16* t = TextOf(piFloat);
    // An unknown keyword gives false and leaves code unchanged.
    if (!t) return false;
    if (*t == u"left") code = AlignmentCode::Left;
    else if (*t == u"right") code = AlignmentCode::Right;
    else if (*t == u"none") code = AlignmentCode::None;
    else return false;
    return true;
}

bool TProperties::ClearSideOf(ClearSide& side)
{
    const u16* t = TextOf(piClear);
    if (!t) return false;
    bool known = true;
    if (*t == u"left") side = ClearSide::Left;
    else if (*t == u"right") side = ClearSide::Right;
    else if (*t == u"both") side = ClearSide::Both;
    else if (*t == u"none") side = ClearSide::None;
    else known = false;
    // The clear cell is emptied on every read, known keyword or not, so a second call returns
    // false; this is why the method is not const.
    Props[piClear].Clear();
    return known;
}

DisplayCode TProperties::DisplayOf() const
{
    const u16* t = TextOf(piDisplay);
    const int i = t && !t->empty() ? KeywordIndex(DisplayNames, *t) : -1;
    // Both an unknown keyword and the table's entry 0 give NotGiven.
    return i > 0 ? DisplayCode(i) : DisplayCode::NotGiven;
}

ListStyleType TProperties::ListStyleTypeOf() const
{
    const u16* t = TextOf(piListStyleType);
    const int i = t ? KeywordIndex(ListStyleTypeNames, *t) : -1;
    // Both an unknown keyword and the table's entry 0 give Blank.
    return i > 0 ? ListStyleType(i) : ListStyleType::Blank;
}

Positioning TProperties::PositioningOf() const
{
    const u16* t = TextOf(piPosition);
    if (!t) return Positioning::Static;
    if (*t == u"absolute") return Positioning::Absolute;
    if (*t == u"fixed") return Positioning::Fixed;
    if (*t == u"relative") return Positioning::Relative;
    // Any other keyword is static.
    return Positioning::Static;
}

std::uint8_t TProperties::VisibilityOf() const
{
    const PropValue& v = Props[piVisibility];
    // Only a numeric hidden counts as hidden; anything else is visible.
    return v.IsNumeric() && v.AsFloat() == VisibilityHidden ? VisibilityHidden : VisibilityVisible;
}

int TProperties::ZIndexOf() const
{
    const PropValue& v = Props[piZIndex];
    if (v.IsNumeric()) return v.AsInt();
    // Text is read as an integer; text that does not parse gives 0.
    if (const u16* t = v.TextPtr()) return TryStrToInt(*t).value_or(0);
    return 0;
}

bool TProperties::HasAnyBorderWidth() const
{
    // Reads the four width cells from top to left in table order; a cell counts unless it is empty
    // or an unset length.
    for (int i = piBorderTopWidth; i <= piBorderLeftWidth; ++i) {
        const PropValue& v = Props[std::size_t(i)];
        if (!v.IsEmpty() && !IsUnsetLength(v)) return true;
    }
    return false;
}

bool TProperties::CollapsesBorders() const
{
    const u16* t = TextOf(piBorderCollapse);
    return t && *t == u"collapse";
}

bool TProperties::BorderSpacingOf(int& horizontal, int& vertical) const
{
    const u16* t = TextOf(piBorderSpacing);
    if (!t)
        return false;
    const u16v text = TrimView(*t);
    const std::size_t blank = text.find(u' ');
    const u16v first = text.substr(0, blank);
    // One value serves both directions: "2px 4px" gives 2 horizontally and 4 vertically, and "3px"
    // gives 3 for both.
    const u16v second = blank == u16v::npos ? first : TrimView(text.substr(blank + 1));
    // Negative lengths are not allowed; a value that does not read is dropped whole.
    horizontal = ConvertLength(first, false, 0, -1, ExSize, EmSize);
    vertical = ConvertLength(second, false, 0, -1, ExSize, EmSize);
    // -1 is the default for a length that does not read, so either failure makes the whole value
    // false.
    return horizontal >= 0 && vertical >= 0;
}

std::optional<bool> TProperties::CaptionOnTop() const
{
    const u16* t = TextOf(piCaptionSide);
    if (t && *t == u"top")
        return true;
    if (t && *t == u"bottom")
        return false;
    // None when the value is neither top nor bottom.
    return std::nullopt;
}

int TProperties::LineHeightOf(int fontHeight) const
{
    const u16* t = TextOf(piLineHeight);
    // -1 means no line height is given.
    if (!t) return -1;
    if (auto n = TryStrToFloat(*t)) {
        // A bare number scales the font height's magnitude, clamped to fit an int: 1.25 with a
        // height of -14 gives 17.5, which rounds half to even to 18.
        const double v = std::clamp(std::abs(fontHeight) * *n, -2e9, 2e9);
        return static_cast<int>(RoundHalfEven(v));
    }
    // Anything else is read as a length, relative to the em size, with -1 when it does not read.
    return ConvertLength(*t, true, EmSize, -1, ExSize, EmSize);
}

int TProperties::TextIndentOf(bool& isPercent) const
{
    isPercent = false;
    const u16* t = TextOf(piTextIndent);
    if (!t) return 0;
    // A percentage is reported through isPercent and converted on a base of 100.
    if (t->find(u'%') != u16::npos) {
        isPercent = true;
        return ConvertLength(*t, true, 100, 0, 0, 0);
    }
    return ConvertLength(*t, false, 0, 0, EmSize, EmSize);
}

std::uint8_t TProperties::TextTransformOf() const
{
    const PropValue& v = Props[piTextTransform];
    // The byte DeclaredValue stored; 0 when the cell holds no number.
    return v.IsNumeric() ? static_cast<std::uint8_t>(v.AsInt()) : 0;
}

u16 TProperties::FontVariantOf() const
{
    const u16* t = TextOf(piFontVariant);
    // normal when the cell holds no text.
    return t ? *t : u16(u"normal");
}

bool TProperties::KeepsLinesWhole() const
{
    const u16* t = TextOf(piWhiteSpace);
    return t && (*t == u"nowrap" || *t == u"pre");
}

void TProperties::PageBreaksOf(bool& before, bool& after, bool& inside) const
{
    const u16* b = TextOf(piPageBreakBefore);
    const u16* a = TextOf(piPageBreakAfter);
    const u16* i = TextOf(piPageBreakInside);
    // Only always counts for the breaks before and after, and only avoid for inside.
    before = b && *b == u"always";
    after = a && *a == u"always";
    inside = i && *i == u"avoid";
}

Color TProperties::BackgroundColorOf() const
{
    const PropValue& v = Props[piBackgroundColor];
    // Only a colour set on the element itself counts; an inherited cell gives clNone.
    return v.IsNumeric() && SetFlags[piBackgroundColor] ? v.AsColor() : clNone;
}

Color TProperties::GetExplicitForegroundColor() const
{
    const PropValue& v = Props[piColor];
    // Only a colour set on the element itself counts; an inherited cell gives clNone.
    return v.IsNumeric() && SetFlags[piColor] ? v.AsColor() : clNone;
}

bool TProperties::BorderStyleOf(int index, BorderStyle& style) const
{
    // index must be one of the four border-style cells.
    if (index < piBorderTopStyle || index > piBorderLeftStyle) return false;
    const PropValue& v = Props[std::size_t(index)];
    int code = -1;
    // Text is looked up among the style names; a number is taken as the code itself, unless it is
    // the unset length.
    if (const u16* t = v.TextPtr()) code = KeywordIndex(BorderStyleNames, *t);
    else if (v.IsNumeric() && !IsUnsetLength(v)) code = v.AsInt();
    // A code outside the style table gives false.
    if (code < 0 || code >= int(BorderStyleNames.size())) return false;
    style = BorderStyle(code);
    return true;
}

bool TProperties::HasAnyBorderStyle() const
{
    BorderStyle s;
    for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i)
        if (BorderStyleOf(i, s)) return true;
    return false;
}

bool TProperties::HasVisibleBorder() const
{
    BorderStyle s;
    // Unlike HasAnyBorderStyle, a style of None does not count here.
    for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i)
        if (BorderStyleOf(i, s) && s != BorderStyle::None) return true;
    return false;
}

bool TProperties::ShowsEmptyCells() const
{
    const u16* t = TextOf(piEmptyCells);
    return t && *t == u"show";
}

void TProperties::GatherBorderValues(TBoxCellArray& cells, bool useColorForBorders) const
{
    // Copies the box cells, from BoxFirst to the left position, into their slots in cells.
    for (int i = BoxFirst; i <= piLeft; ++i) cells[std::size_t(BoxSlot(i))] = Props[std::size_t(i)];
    // A border colour that is not an ordinary colour (none, transparent, a system colour) is not given.
    for (int i = piBorderTopColor; i <= piBorderLeftColor; ++i) {
        const PropValue& v = Props[std::size_t(i)];
        // Ordinary means a number that fits in 24 bits once the palette flag is masked off; none,
        // transparent and system colours do not.
        const bool ordinary = v.IsNumeric() && (v.AsColor() & ~clPaletteFlag) <= 0x00FFFFFFu;
        // Such a border colour is replaced by the text colour, or by an unset length when the text
        // colour is not used for borders.
        if (!ordinary) cells[std::size_t(BoxSlot(i))] = useColorForBorders ? Props[piColor] : PropValue(UnsetLength);
    }
    for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i) {
        BorderStyle s = BorderStyle::None;
        // Each style is stored as a byte code, with a style that does not read stored as None.
        if (!BorderStyleOf(i, s)) s = BorderStyle::None;
        cells[std::size_t(BoxSlot(i))] = std::uint8_t(s);
    }
}

int TProperties::LengthCellToPixels(const PropValue& cell, bool relative, int base, int def, int exSize, int emSize)
{
    // Text is converted as a length; a number is taken as pixels; anything else, the unset length
    // included, gives def.
    if (const u16* t = cell.TextPtr()) return ConvertLength(*t, relative, base, def, exSize, emSize);
    if (cell.IsNumeric() && !IsUnsetLength(cell)) return cell.AsInt();
    return def;
}

// ---------------------------------------------------------------------------------------------------------------
// Fonts

std::uint8_t TProperties::FontStyleOf() const
{
    std::uint8_t style = 0;
    const PropValue& weight = Props[piFontWeight];
    if (const u16* w = weight.TextPtr()) {
        // Bold when the text contains bold (so bolder counts) or reads as an integer of 600 or
        // more, or when a numeric weight is 600 or more.
        if (w->find(u"bold") != u16::npos || TryStrToInt(*w).value_or(0) >= 600) style |= FontBold;
    } else if (weight.IsNumeric() && weight.AsInt() >= 600) {
        style |= FontBold;
    }
    if (const u16* s = TextOf(piFontStyle); s && (*s == u"italic" || *s == u"oblique")) style |= FontItalic;
    if (const u16* d = TextOf(piTextDecoration)) {
        // Only an exact underline or line-through is recognised; a list of several decorations
        // sets neither.
        if (*d == u"underline") style |= FontUnderline;
        else if (*d == u"line-through") style |= FontStrikeOut;
    }
    return style;
}

double TProperties::FontPointsOf() const
{
    const PropValue& size = Props[piFontSize];
    // Text that does not parse as a number gives 0 points.
    return size.IsText() ? TryStrToFloat(size.Text()).value_or(0) : size.AsFloat();
}

u16v TProperties::FontFaceOf() const
{
    // The resolved family, or the set's default face when it resolves to nothing.
    const u16& face = ResolveFontFamily(Props[piFontFamily].Text());
    return face.empty() ? u16v(DefaultFaceName) : u16v(face);
}

void TProperties::FontInfoOf(ThtFontInfo& info) const
{
    info.BackColor = InlineBackground;
    info.FontColor = Props[piColor].AsColor();
    info.Style = FontStyleOf();
    info.Size = FontPointsOf();
    info.Charset = Charset;
    info.LetterSpacing = Props[piLetterSpacing];
    info.Face = FontFaceOf();
}

std::unique_ptr<TMyFont> TProperties::FontOf()
{
    // Built once per set from the shared font cache and kept until Reinherit drops it.
    if (!CachedFont) {
        const TMyFont& shared = TMyFontCache::Instance().GetFont(FontFaceOf(), FontHeightOfPoints(FontPointsOf()),
                                                                 FontStyleOf(), Charset);
        CachedFont = std::make_unique<TMyFont>(shared);
        CachedFont->BackColor = InlineBackground;
        CachedFont->FontColor = Props[piColor].AsColor();
        // The set's em and ex sizes are updated from the font, so later em and ex lengths use this
        // font.
        EmSize = CachedFont->EmSize;
        ExSize = CachedFont->ExSize;
        const PropValue& spacing = Props[piLetterSpacing];
        // A numeric spacing is taken as pixels; text other than normal is converted as a length on
        // the em size; normal or anything else gives 0.
        if (spacing.IsNumeric()) CachedFont->LetterSpacing = spacing.AsInt();
        else if (const u16* t = spacing.TextPtr(); t && *t != u"normal")
            CachedFont->LetterSpacing = ConvertLength(*t, false, EmSize, 0, ExSize, EmSize);
        else CachedFont->LetterSpacing = 0;
    }
    // Each call returns a fresh copy the caller owns, so changes to it reach neither the cached
    // font nor the shared one.
    return std::make_unique<TMyFont>(*CachedFont);
}

void TProperties::CopyLinkFonts(TFontInfoArray& out) const
{
    // out is left untouched when the set has no link fonts.
    if (LinkFonts) out = *LinkFonts;
}

} // namespace lantern
