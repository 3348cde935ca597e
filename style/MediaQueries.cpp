/*
 * Decides whether a comma-separated media query list holds for a TMediaView. MatchesMedia
 * lowercases the list once and splits it at commas outside parentheses. It gives each query to a
 * fresh TQueryReader, which reads an optional only or not, an optional media type, and
 * parenthesised conditions joined by and. Each condition goes to PlainFeature for the
 * name-colon-value and bare-name forms, or to RangeForm for comparisons; both take the view's
 * value from RangeFeature or KeywordFeature, read the written value with RangeValue and compare
 * with Holds. Anything unreadable yields no value, which counts as false for that query alone.
 */
#include "style/MediaQueries.h"

#include "style/Lengths.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace lantern {

namespace {

constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
constexpr bool IsWordChar(char16_t c)
{
    // Only lowercase ASCII letters count, which is enough because MatchesMedia lowers the text
    // before any reader sees it; every code unit from 0x80 up is also taken as part of a word.
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c >= 0x80;
}

// The media types a screen reads.
constexpr std::array<u16v, 2> ScreenTypes = {u"all", u"screen"};

// Features compared by size, and what the view has of each. A feature the view does not know gives none.
std::optional<double> RangeFeature(u16v name, const TMediaView& view)
{
    if (name == u"width" || name == u"device-width")
        return view.Width;
    if (name == u"height" || name == u"device-height")
        return view.Height;
    if (name == u"aspect-ratio" || name == u"device-aspect-ratio")
        return view.Height > 0 ? double(view.Width) / view.Height : 0;
    if (name == u"resolution")
        return 1; // one pixel a CSS pixel
    if (name == u"color")
        return 8; // bits a colour component
    if (name == u"monochrome" || name == u"color-index" || name == u"grid")
        return 0;
    // No value here is how PlainFeature and RangeForm tell a range feature from a keyword feature
    // or an unknown name.
    return std::nullopt;
}

// Features that take a keyword, and the view's keyword.
std::optional<u16v> KeywordFeature(u16v name, const TMediaView& view)
{
    if (name == u"orientation")
        return view.Height >= view.Width ? u"portrait" : u"landscape";
    if (name == u"prefers-color-scheme")
        return view.Dark ? u"dark" : u"light";
    if (name == u"hover" || name == u"any-hover")
        return u"hover";
    if (name == u"pointer" || name == u"any-pointer")
        return u"fine";
    if (name == u"scan")
        return u"progressive";
    return std::nullopt;
}

// A value for a range feature: a length in pixels, a ratio, a resolution in dots a CSS pixel, or a number.
std::optional<double> RangeValue(u16v feature, u16v text)
{
    text = TrimView(text);
    // The feature arrives without any min- or max- prefix, so this suffix test covers aspect-ratio
    // and device-aspect-ratio alike.
    if (feature.ends_with(u"aspect-ratio")) {
        const std::size_t slash = text.find(u'/');
        // A ratio is a unitless number, optionally over a second one that must be positive: "16/9"
        // gives about 1.778, and "2" keeps h at 1 and gives 2.
        double w = 0, h = 1;
        u16 unit;
        // With no slash, substr(0, npos) is the whole text, so the lone number is the width.
        if (!SplitNumberUnit(TrimView(text.substr(0, slash)), w, unit) || !unit.empty())
            return std::nullopt;
        if (slash != u16v::npos && (!SplitNumberUnit(TrimView(text.substr(slash + 1)), h, unit) || !unit.empty() || h <= 0))
            return std::nullopt;
        return w / h;
    }
    double n = 0;
    u16 unit;
    if (!SplitNumberUnit(text, n, unit))
        return std::nullopt;
    // Resolution is in dots a CSS pixel, a CSS pixel being 1/96 inch: "192dpi" gives 2 and
    // "96dpcm" gives 96 * 2.54 / 96 = 2.54.
    if (feature == u"resolution") {
        if (unit == u"dppx" || unit == u"x")
            return n;
        if (unit == u"dpi")
            return n / 96;
        if (unit == u"dpcm")
            return n * 2.54 / 96;
        return std::nullopt;
    }
    // Covers width, height and their device- forms. A bare number is accepted only when it is
    // zero, as in "(min-width: 0)".
    if (feature.ends_with(u"width") || feature.ends_with(u"height")) {
        if (unit.empty())
            return n == 0 ? std::optional<double>(0) : std::nullopt;
        const double ppi = ScreenPixelsPerInch();
        // Ems are those of the initial font size, whatever the page's own style sheets set.
        const double em = DocumentDefaultFontSize() * ppi / 72;
        if (unit == u"px")
            return n;
        if (unit == u"em" || unit == u"rem")
            return n * em;
        // Ex and ch are both taken as half an em, so with a 16 pixel em "3ex" is 24.
        if (unit == u"ex" || unit == u"ch")
            return n * em / 2;
        // Physical units go through the screen's pixels an inch: at 96, "1in", "2.54cm" and "72pt"
        // are each 96 pixels.
        if (unit == u"in")
            return n * ppi;
        if (unit == u"cm")
            return n * ppi / 2.54;
        if (unit == u"mm")
            return n * ppi / 25.4;
        if (unit == u"pt")
            return n * ppi / 72;
        if (unit == u"pc")
            return n * ppi / 6;
        return std::nullopt;
    }
    // The range features left here (color, monochrome, grid, color-index) take only a bare number.
    if (!unit.empty())
        return std::nullopt;
    return n;
}

enum class Compare { Less, LessEqual, Equal, GreaterEqual, Greater };

// Applies op with a on the left and b on the right: Holds(5, Less, 7) is true.
bool Holds(double a, Compare op, double b)
{
    switch (op) {
    case Compare::Less: return a < b;
    case Compare::LessEqual: return a <= b;
    case Compare::Equal: return a == b;
    case Compare::GreaterEqual: return a >= b;
    case Compare::Greater: return a > b;
    }
    // Reached only for a value outside the five enumerators.
    return false;
}

// Gives the operator as seen from the other side, so "600px < width" is read as width > 600px;
// Equal mirrors to itself.
Compare Mirrored(Compare op)
{
    switch (op) {
    case Compare::Less: return Compare::Greater;
    case Compare::LessEqual: return Compare::GreaterEqual;
    case Compare::GreaterEqual: return Compare::LessEqual;
    case Compare::Greater: return Compare::Less;
    case Compare::Equal: break;
    }
    return op;
}

// "name: value" (with min- and max- prefixes for the range features) or a name alone. None when the feature or
// its value cannot be read.
std::optional<bool> PlainFeature(u16v name, std::optional<u16v> value, const TMediaView& view)
{
    Compare op = Compare::Equal;
    u16v feature = name;
    // The prefixes are stripped only when a value follows, so a bare "(min-width)" looks up the
    // name min-width, finds no feature and gives no value.
    if (value && name.starts_with(u"min-")) {
        op = Compare::GreaterEqual;
        feature = name.substr(4);
    } else if (value && name.starts_with(u"max-")) {
        op = Compare::LessEqual;
        feature = name.substr(4);
    }
    if (const std::optional<double> have = RangeFeature(feature, view)) {
        // A bare range name holds when the view's value is nonzero: "(color)" holds, since the
        // view reports 8, and "(monochrome)" does not.
        if (!value)
            return *have != 0;
        const std::optional<double> wanted = RangeValue(feature, *value);
        if (!wanted)
            return std::nullopt;
        return Holds(*have, op, *wanted);
    }
    // min- and max- apply only to range features; on a keyword feature they leave the condition
    // unreadable.
    if (op != Compare::Equal)
        return std::nullopt;
    if (const std::optional<u16v> have = KeywordFeature(feature, view)) {
        if (!value)
            return *have != u"none";
        // The value is trimmed but otherwise compared exactly, so "(orientation:landscape)" and
        // "(orientation: landscape )" read alike.
        return *have == TrimView(*value);
    }
    return std::nullopt;
}

// The range form: "width >= 600px", "600px <= width", "400px < width < 700px".
std::optional<bool> RangeForm(u16v text, const TMediaView& view)
{
    std::vector<u16v> operands;
    std::vector<Compare> ops;
    std::size_t start = 0;
    // Splits at each <, > or =, taking "<=" and ">=" as one operator: "400px < width <= 700px"
    // gives operands 400px, width, 700px and operators Less, LessEqual.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'<' && c != u'>' && c != u'=')
            continue;
        operands.push_back(TrimView(text.substr(start, i - start)));
        const bool orEqual = c != u'=' && i + 1 < text.size() && text[i + 1] == u'=';
        ops.push_back(c == u'=' ? Compare::Equal
                      : c == u'<' ? (orEqual ? Compare::LessEqual : Compare::Less)
                                  : (orEqual ? Compare::GreaterEqual : Compare::Greater));
        i += orEqual ? 1 : 0;
        start = i + 1;
    }
    operands.push_back(TrimView(text.substr(start)));
    // Text with no comparison, or with three or more comparisons, is not a range form the reader
    // knows.
    if (ops.empty() || ops.size() > 2)
        return std::nullopt;
    // The feature is the middle operand of two comparisons, else the one that names a feature.
    std::size_t at = ops.size() == 2 ? 1 : RangeFeature(operands[0], view) ? 0 : 1;
    const u16v feature = operands[at];
    const std::optional<double> have = RangeFeature(feature, view);
    if (!have)
        return std::nullopt;
    bool result = true;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        // Comparison k stands between operands k and k + 1.
        const bool featureFirst = k == at;
        const std::optional<double> value = RangeValue(feature, operands[featureFirst ? k + 1 : k]);
        if (!value)
            return std::nullopt;
        // Every comparison is read even after one fails, so an unreadable bound still makes the
        // whole condition unreadable.
        result = result && Holds(*have, featureFirst ? ops[k] : Mirrored(ops[k]), *value);
    }
    return result;
}

// Reads one query of the list, with At as the cursor into Text that each helper moves past what it
// reads; a reader serves one query and is used once.
class TQueryReader {
public:
    TQueryReader(u16v text, const TMediaView& view) : Text(text), View(view) {}

    // One query of the list; none when it cannot be read or names what the view does not know.
    std::optional<bool> Query()
    {
        bool negate = false;
        bool holds = true;
        // A query that starts with a parenthesis has no media type.
        u16v word = PeekIsParen() ? u16v() : Word();
        // only is read and dropped; not turns round the result of the whole query.
        if (word == u"only" || word == u"not") {
            negate = word == u"not";
            word = PeekIsParen() ? u16v() : Word();
        }
        bool needAnd = false;
        if (!word.empty()) {
            // Only all and screen hold. Another type makes the query false, but its conditions are
            // still read, so an unreadable one still gives no value.
            holds = std::find(ScreenTypes.begin(), ScreenTypes.end(), word) != ScreenTypes.end();
            needAnd = true;
        } else if (!PeekIsParen()) {
            return std::nullopt;
        }
        for (;;) {
            SkipBlanks();
            if (At >= Text.size())
                break;
            // After a media type or a condition, each further condition needs and in front of it.
            // Any other word, or the empty word left by a character that is no word character,
            // ends the query as unreadable, so the loop always stops.
            if (needAnd && Word() != u"and")
                return std::nullopt;
            const std::optional<bool> condition = Condition();
            if (!condition)
                return std::nullopt;
            // The condition was read before this test, so every condition is read and checked even
            // once holds is false.
            holds = holds && *condition;
            needAnd = true;
        }
        // not turns round only a readable result; an unreadable query stays without a value, which
        // MatchesMedia counts as false.
        return negate ? !holds : holds;
    }

private:
    void SkipBlanks()
    {
        while (At < Text.size() && IsBlank(Text[At]))
            ++At;
    }
    bool PeekIsParen()
    {
        SkipBlanks();
        return At < Text.size() && Text[At] == u'(';
    }
    // Returns an empty view without moving At when the next character is no word character.
    u16v Word()
    {
        SkipBlanks();
        const std::size_t start = At;
        while (At < Text.size() && IsWordChar(Text[At]))
            ++At;
        return Text.substr(start, At - start);
    }
    // "(" feature ")" with what it holds.
    std::optional<bool> Condition()
    {
        if (!PeekIsParen())
            return std::nullopt;
        // The first closing parenthesis ends the condition; a nested parenthesis is caught by the
        // check below and makes it unreadable.
        const std::size_t close = Text.find(u')', At);
        if (close == u16v::npos)
            return std::nullopt;
        const u16v inside = TrimView(Text.substr(At + 1, close - At - 1));
        At = close + 1;
        if (inside.find_first_of(u"()") != u16v::npos)
            return std::nullopt;
        // A colon means the name-value form; the value is passed untrimmed, since RangeValue and
        // the keyword comparison trim it themselves.
        if (const std::size_t colon = inside.find(u':'); colon != u16v::npos)
            return PlainFeature(TrimView(inside.substr(0, colon)), inside.substr(colon + 1), View);
        if (inside.find_first_of(u"<>=") != u16v::npos)
            return RangeForm(inside, View);
        return PlainFeature(inside, std::nullopt, View);
    }

    // A view into the lowered string that MatchesMedia owns; the reader must not outlive that
    // string.
    u16v Text;
    std::size_t At = 0;
    const TMediaView& View;
};

} // namespace

bool MatchesMedia(u16v queries, const TMediaView& view)
{
    // Lowering once here lets every comparison below use lowercase literals.
    const u16 text = LowerAscii(queries);
    // An empty or blank list holds.
    if (TrimView(text).empty())
        return true;
    std::size_t start = 0;
    int depth = 0;
    // The loop runs one past the end, so the last query is handled like those ended by a comma.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            // depth counts open parentheses, so a comma inside parentheses does not split the
            // query.
            depth += text[i] == u'(' ? 1 : text[i] == u')' ? -1 : 0;
            if (text[i] != u',' || depth > 0)
                continue;
        }
        const u16v query = TrimView(u16v(text).substr(start, i - start));
        // Empty pieces, as between the commas of "screen,,print", are skipped; the first query
        // that holds ends the search.
        if (!query.empty() && TQueryReader(query, view).Query().value_or(false))
            return true;
        start = i + 1;
    }
    return false;
}

} // namespace lantern
