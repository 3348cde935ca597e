/*
 * Reads CSS generated-content values into parts and writes counter values as text. TValueReader
 * walks the value one token at a time, skipping blanks before each, and hands out quoted strings,
 * identifiers, whole numbers and skipped function arguments. ParseContent and ParseQuotes drive it
 * and give up on the whole value at the first token that does not fit; ParseCounterList instead
 * stops there and keeps the pairs already read. CounterText turns a counter's number into digits,
 * letters, roman numerals or a bullet according to its list style.
 */
#include "style/GeneratedContent.h"

#include <algorithm>
#include <array>

namespace lantern {

namespace {

// Zero, values above U+10FFFF and lone surrogates become U+FFFD. A code above U+FFFF becomes a
// surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
void AppendCodePoint(u16& out, std::uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x10000) {
        out += char16_t(code);
        return;
    }
    code -= 0x10000;
    out += char16_t(0xD800 + (code >> 10));
    out += char16_t(0xDC00 + (code & 0x3FF));
}

// Reads the parts of a value one token at a time: strings, identifiers and functions with their arguments.
class TValueReader {
public:
    explicit TValueReader(u16v text) : text_(text) {}

    bool AtEnd()
    {
        SkipBlanks();
        return at_ >= text_.size();
    }
    // Gives 0 at the end of the text. No token starts with 0, so String and Take then simply fail.
    char16_t Peek()
    {
        SkipBlanks();
        return at_ < text_.size() ? text_[at_] : 0;
    }
    bool Take(char16_t c)
    {
        if (Peek() != c)
            return false;
        ++at_;
        return true;
    }

    // A quoted string with its escapes resolved: a backslash and up to six hexadecimal digits (and one blank
    // after them) is that character, a backslash before any other character is that character.
    bool String(u16& out)
    {
        const char16_t quote = Peek();
        if (quote != u'"' && quote != u'\'')
            return false;
        out.clear();
        for (++at_; at_ < text_.size(); ++at_) {
            const char16_t c = text_[at_];
            if (c == quote) {
                ++at_;
                return true;
            }
            if (c != u'\\') {
                out += c;
                continue;
            }
            // A backslash that ends the text leaves the string unclosed, so the whole string
            // fails.
            if (++at_ >= text_.size())
                break;
            std::uint32_t code = 0;
            int digits = 0;
            for (; digits < 6 && at_ < text_.size() && HexDigit(text_[at_]) >= 0; ++digits, ++at_)
                code = code * 16 + std::uint32_t(HexDigit(text_[at_]));
            // With no hex digit the escaped character is taken as it stands, so \" inside a
            // double-quoted string gives a quote.
            if (digits == 0) {
                out += text_[at_];
                continue;
            }
            // For example "\26 B" gives "&B": the blank after 26 ends the escape and is dropped.
            // "\26B" would instead read 26B as one code.
            AppendCodePoint(out, code);
            if (at_ >= text_.size() || text_[at_] != u' ')
                --at_; // the loop steps past the last digit; a blank after them belongs to the escape
        }
        return false; // a string that never closes is no value
    }

    // An identifier in lower case (counter names keep their case: they are compared as written).
    bool Identifier(u16& out)
    {
        // Accepts hyphen, underscore, ASCII letters and digits and any character from U+0080 up.
        // Case is kept here; ParseContent lowers keywords and attribute names itself.
        SkipBlanks();
        out.clear();
        while (at_ < text_.size()) {
            const char16_t c = text_[at_];
            if (!(c == u'-' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
                  (c >= u'A' && c <= u'Z') || c >= 0x80))
                break;
            out += c;
            ++at_;
        }
        return !out.empty();
    }

    // A whole number with an optional sign; none (and nothing read) when no digit follows.
    std::optional<int> Integer()
    {
        // A lone sign with no digit after it reads nothing and leaves the position where it was,
        // so the next identifier can still be read. A leading "+" is dropped before conversion.
        SkipBlanks();
        std::size_t end = at_;
        if (end < text_.size() && (text_[end] == u'-' || text_[end] == u'+'))
            ++end;
        const std::size_t digits = end;
        while (end < text_.size() && text_[end] >= u'0' && text_[end] <= u'9')
            ++end;
        if (end == digits)
            return std::nullopt;
        u16v number = text_.substr(at_, end - at_);
        if (number[0] == u'+')
            number.remove_prefix(1);
        at_ = end;
        return TryStrToInt(number);
    }

    // Past a function's arguments, to its closing parenthesis.
    bool SkipArguments()
    {
        // Counts nesting, so in url(a(b)) the first ")" only closes the inner pair and reading
        // ends after the second.
        for (int depth = 1; at_ < text_.size(); ++at_)
            if (text_[at_] == u'(')
                ++depth;
            else if (text_[at_] == u')' && --depth == 0) {
                ++at_;
                return true;
            }
        return false;
    }

private:
    // Only space, tab and newline count as blanks.
    void SkipBlanks()
    {
        while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t' || text_[at_] == u'\n'))
            ++at_;
    }

    u16v text_;
    std::size_t at_ = 0;
};

// A name's index in ListStyleTypeNames is its enum value. "lower-latin" and "upper-latin" are
// extra spellings of the alpha styles.
std::optional<ListStyleType> StyleNamed(u16v name)
{
    const u16 lower = LowerAscii(name);
    for (std::size_t i = 0; i < ListStyleTypeNames.size(); ++i)
        if (ListStyleTypeNames[i] == lower)
            return ListStyleType(i);
    if (lower == u"lower-latin")
        return ListStyleType::LowerAlpha;
    if (lower == u"upper-latin")
        return ListStyleType::UpperAlpha;
    return std::nullopt;
}

// counter(name[, style]) and counters(name, "separator"[, style]), after the "(".
bool ReadCounter(TValueReader& in, TContentPart& part)
{
    // For counters() the separator string is required before any style, as in counters(item, ".",
    // upper-roman). An unknown style name falls back to decimal rather than failing.
    if (!in.Identifier(part.Text))
        return false;
    if (part.What == TContentPart::Kind::Counters && (!in.Take(u',') || !in.String(part.Separator)))
        return false;
    if (in.Take(u',')) {
        u16 style;
        if (!in.Identifier(style))
            return false;
        const std::optional<ListStyleType> named = StyleNamed(style);
        part.Style = named ? *named : ListStyleType::Decimal;
    }
    return in.Take(u')');
}

} // namespace

// Strings become Text parts. Each identifier is then either a function, one of the four quote
// keywords, or the end of the parse.
std::optional<std::vector<TContentPart>> ParseContent(u16v value)
{
    TValueReader in(value);
    std::vector<TContentPart> parts;
    while (!in.AtEnd()) {
        TContentPart part;
        if (in.String(part.Text)) {
            parts.push_back(std::move(part));
            continue;
        }
        u16 word;
        if (!in.Identifier(word))
            return std::nullopt;
        word = LowerAscii(word);
        if (in.Take(u'(')) {
            if (word == u"attr") {
                part.What = TContentPart::Kind::Attr;
                if (!in.Identifier(part.Text) || !in.Take(u')'))
                    return std::nullopt;
                part.Text = LowerAscii(part.Text);
            } else if (word == u"counter" || word == u"counters") {
                part.What = word == u"counter" ? TContentPart::Kind::Counter : TContentPart::Kind::Counters;
                if (!ReadCounter(in, part))
                    return std::nullopt;
            } else if (in.SkipArguments()) {
                // An unknown function is dropped as a whole and adds no part.
                continue; // a picture, a gradient: nothing this engine draws as content
            } else {
                return std::nullopt;
            }
        } else if (word == u"open-quote") {
            part.What = TContentPart::Kind::OpenQuote;
        } else if (word == u"close-quote") {
            part.What = TContentPart::Kind::CloseQuote;
        } else if (word == u"no-open-quote") {
            part.What = TContentPart::Kind::NoOpenQuote;
        } else if (word == u"no-close-quote") {
            part.What = TContentPart::Kind::NoCloseQuote;
        } else {
            return std::nullopt; // "none", "normal", or a word that means nothing here
        }
        parts.push_back(std::move(part));
    }
    // Only an empty or all-blank value lands here. A value made only of dropped functions, such as
    // url(x), gives an empty list: a box with no text.
    if (parts.empty() && TrimView(value).empty())
        return std::nullopt;
    return parts;
}

std::vector<std::pair<u16, u16>> ParseQuotes(const PropValue& cell)
{
    // A cell that holds no text (nothing given) yields the typographic defaults.
    if (!cell.IsText())
        return {{u"\u201C", u"\u201D"}, {u"\u2018", u"\u2019"}};
    TValueReader in(cell.Text());
    std::vector<std::pair<u16, u16>> pairs;
    while (!in.AtEnd()) {
        std::pair<u16, u16> pair;
        // An odd number of strings, or any non-string such as "none", makes the whole list empty.
        if (!in.String(pair.first) || !in.String(pair.second))
            return {};
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

std::vector<std::pair<u16, int>> ParseCounterList(u16v value, int byDefault)
{
    TValueReader in(value);
    std::vector<std::pair<u16, int>> counters;
    u16 word;
    // Reading stops at the first token that is not an identifier, keeping the pairs already read.
    while (in.Identifier(word)) {
        // "none" anywhere in the list, in any case, discards every pair.
        if (SameTextAscii(word, u"none"))
            return {};
        // "a 2 b" with a default of 1 gives (a, 2) and (b, 1).
        const std::optional<int> number = in.Integer();
        counters.emplace_back(word, number ? *number : byDefault);
    }
    return counters;
}

u16 CounterText(int value, ListStyleType style)
{
    switch (style) {
    case ListStyleType::None:
    case ListStyleType::Blank: return {};
    case ListStyleType::Disc: return u"\u2022";
    case ListStyleType::Circle: return u"\u25E6";
    case ListStyleType::Square: return u"\u25AA";
    case ListStyleType::LowerAlpha:
    case ListStyleType::UpperAlpha: {
        // Letters count without a zero digit: 26 gives "z", 27 gives "aa" and 28 gives "ab".
        // Values below 1 break out and are written as digits.
        if (value < 1)
            break;
        u16 letters;
        for (int n = value; n > 0; n = (n - 1) / 26)
            letters.insert(letters.begin(), char16_t(u'a' + (n - 1) % 26));
        return style == ListStyleType::UpperAlpha ? UpperAscii(letters) : letters;
    }
    case ListStyleType::LowerRoman:
    case ListStyleType::UpperRoman: {
        if (value < 1 || value > 3999)
            break;
        // Greedy from the largest worth, so 1994 gives m, cm, xc, iv: "mcmxciv". Values outside
        // 1..3999 are written as digits.
        static constexpr std::array<std::pair<int, u16v>, 13> Numerals = {{{1000, u"m"}, {900, u"cm"}, {500, u"d"},
            {400, u"cd"}, {100, u"c"}, {90, u"xc"}, {50, u"l"}, {40, u"xl"}, {10, u"x"}, {9, u"ix"}, {5, u"v"},
            {4, u"iv"}, {1, u"i"}}};
        u16 numeral;
        int n = value;
        for (const auto& [worth, letters] : Numerals)
            for (; n >= worth; n -= worth)
                numeral += letters;
        return style == ListStyleType::UpperRoman ? UpperAscii(numeral) : numeral;
    }
    case ListStyleType::Decimal: break;
    }
    return IntToStr(value);
}

} // namespace lantern
