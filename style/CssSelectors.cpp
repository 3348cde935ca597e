/*
 * Turns selector text into the key a rule is stored under, and takes such keys apart again for
 * matching. NormaliseSelector writes the subject compound first, then the ancestor count and
 * sequence digits, then the ancestors from the nearest outward, each followed by a blank.
 * SplitRuleKey reverses this into TKeyWord entries, dropping those digits from the second word.
 * Attribute values sit in keys as a backslash plus four hex digits per escaped character and are
 * decoded when a key is split, so a value cannot cut the key apart. SortQualifiers gives a
 * compound with several qualifiers one order, so equal compounds written differently share a key.
 */
#include "style/CssSelectors.h"

#include <algorithm>

namespace lantern {

namespace {

constexpr bool IsQualifier(char16_t c) { return c == u'.' || c == u'#' || c == u':'; }

// The pieces of a compound, each starting at a qualifier character, at a "[" or at the start; an attribute
// condition's piece ends with its "]".
std::vector<u16v> SplitPieces(u16v compound)
{
    // "a.x[b=c]#y" gives "a", ".x", "[b=c]" and "#y". A "]" closes its piece at once, so a
    // qualifier right after it starts the next piece without an empty one.
    std::vector<u16v> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= compound.size(); ++i) {
        const bool end = i == compound.size();
        if (end || (i > start && (IsQualifier(compound[i]) || compound[i] == u'['))) {
            if (i > start)
                pieces.push_back(compound.substr(start, i - start));
            start = i;
        }
        if (!end && compound[i] == u']') {
            pieces.push_back(compound.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Reads only lowercase letters, the form EncodeAttributeValue writes.
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// A backslash followed by four hex digits becomes that code unit, so "a\0020b" gives "a b"; a
// backslash without four digits after it stays as written.
u16 DecodeAttributeValue(u16v text)
{
    u16 value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int code = 0;
        bool escaped = text[i] == u'\\' && i + 4 < text.size();
        for (std::size_t k = 1; escaped && k <= 4; ++k) {
            const int digit = HexValue(text[i + k]);
            escaped = digit >= 0;
            code = code * 16 + digit;
        }
        if (escaped) {
            value += char16_t(code);
            i += 4;
        } else {
            value += text[i];
        }
    }
    return value;
}

// "[name]" or "[name<op>value]" as the key spells it.
TAttrCondition ParseAttributeCondition(u16v piece)
{
    // The "[" and a closing "]" are cut off first. "[lang|=en]" gives Name lang, Op "|" and Value
    // en, while "[href]" sets only Name and leaves Op at its default.
    piece = piece.substr(1, piece.size() >= 2 && piece.back() == u']' ? piece.size() - 2 : piece.size() - 1);
    TAttrCondition condition;
    const std::size_t equals = piece.find(u'=');
    if (equals == u16v::npos) {
        condition.Name = u16(piece);
        return condition;
    }
    std::size_t nameEnd = equals;
    condition.Op = u'=';
    if (equals > 0 && u16v(u"~|^$*").find(piece[equals - 1]) != u16v::npos) {
        condition.Op = piece[equals - 1];
        nameEnd = equals - 1;
    }
    condition.Name = u16(piece.substr(0, nameEnd));
    condition.Value = DecodeAttributeValue(piece.substr(equals + 1));
    return condition;
}

// Blank runs collapse and no empty word is made, so "a  b " gives "a" and "b".
std::vector<u16v> SplitAtBlanks(u16v text)
{
    std::vector<u16v> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != u' ')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

} // namespace

// Every character except ASCII letters, digits, "-" and "_" becomes a backslash and the four
// lowercase hex digits of its code unit, so "." gives \002e. Letters keep their case here.
u16 EncodeAttributeValue(u16v value)
{
    static constexpr char16_t Hex[] = u"0123456789abcdef";
    u16 out;
    for (char16_t c : value) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_') {
            out += c;
            continue;
        }
        out += u'\\';
        for (int shift = 12; shift >= 0; shift -= 4)
            out += Hex[(c >> shift) & 0xF];
    }
    return out;
}

// "a[x=1].b" gives "a.b"; values inside are encoded, so none of their characters can end a
// condition early.
u16 WithoutAttributeConditions(u16v key)
{
    u16 out;
    out.reserve(key.size());
    bool inside = false;
    for (char16_t c : key) {
        if (c == u'[')
            inside = true;
        else if (!inside)
            out += c;
        else if (c == u']')
            inside = false;
    }
    return out;
}

// The first attribute with the condition's name decides, and names compare exactly. With "|", en
// matches "en" and "en-US" but not "english". With "~", the value is cut at whitespace and one
// word must equal Value, so an empty Value or one holding a blank matches nothing. "^", "$" and
// "*" with an empty Value match nothing.
bool TAttrCondition::MatchedBy(const TAttributeValues& attributes) const
{
    for (const auto& [name, have] : attributes) {
        if (name != Name)
            continue;
        const u16v v = have;
        switch (Op) {
        case 0: return true;
        case u'=': return v == Value;
        case u'|': return v == Value || (v.starts_with(Value) && v.size() > Value.size() && v[Value.size()] == u'-');
        case u'^': return !Value.empty() && v.starts_with(Value);
        case u'$': return !Value.empty() && v.ends_with(Value);
        case u'*': return !Value.empty() && v.find(Value) != u16v::npos;
        case u'~':
            if (Value.empty() || Value.find(u' ') != u16::npos)
                return false;
            for (std::size_t start = 0; start < v.size();) {
                std::size_t end = v.find_first_of(u" \t\r\n\f", start);
                if (end == u16v::npos)
                    end = v.size();
                if (v.substr(start, end - start) == Value)
                    return true;
                start = end + 1;
            }
            return false;
        default: return false;
        }
    }
    return false;
}

// Every condition must hold; a word without conditions matches any attributes.
bool TKeyWord::AttributesMatch(const TAttributeValues& attributes) const
{
    for (const TAttrCondition& condition : Attributes)
        if (!condition.MatchedBy(attributes))
            return false;
    return true;
}

// "p::before" becomes "p:before". A match followed by more of its compound, such as ":after-x" or
// ":after.x", is left alone. Returns false for "a:hover:before", where another ":" in the same
// compound comes first; attribute values are already encoded, so a ":" inside one does not count.
bool NormalisePseudoElements(u16& selector)
{
    for (u16v name : {u16v(u":before"), u16v(u":after")}) {
        for (std::size_t at = selector.find(name); at != u16::npos; at = selector.find(name, at + 1)) {
            const std::size_t end = at + name.size();
            if (end < selector.size() && selector[end] != u' ' && selector[end] != u'>')
                continue; // a longer name (":after-x"), or more of the compound after it
            if (at > 0 && selector[at - 1] == u':')
                selector.erase(--at, 1);
            // Another pseudo-class of the same compound before it: a state this engine does not follow.
            for (std::size_t i = at; i-- > 0 && selector[i] != u' ' && selector[i] != u'>';)
                if (selector[i] == u':')
                    return false;
        }
    }
    return true;
}

// The order is tag, sorted classes, sorted attribute conditions, ids, then pseudo-classes as
// written, so "p#x.b.a" gives "p.a.b#x".
u16 SortQualifiers(u16v compound)
{
    // A child combinator's ">" belongs to the compound but is no piece of it.
    bool childMark = !compound.empty() && compound.back() == u'>';
    if (childMark)
        compound.remove_suffix(1);

    u16v tag;
    std::vector<u16v> classes, attributes, ids, pseudos;
    for (u16v piece : SplitPieces(compound)) {
        switch (piece[0]) {
        case u'.': classes.push_back(piece); break;
        case u'[': attributes.push_back(piece); break;
        case u'#': ids.push_back(piece); break;
        case u':': pseudos.push_back(piece); break;
        default: tag = piece; break;
        }
    }
    std::sort(classes.begin(), classes.end());
    std::sort(attributes.begin(), attributes.end());

    u16 out(tag);
    for (const auto* group : {&classes, &attributes, &ids, &pseudos})
        for (u16v piece : *group)
            out += piece;
    if (childMark)
        out += u'>';
    return out;
}

u16 NormaliseSelector(u16v text, bool canonical, const std::function<u16()>& nextSequence, std::size_t* sequenceAt)
{
    if (sequenceAt)
        *sequenceAt = u16::npos;
    // 1. A ">" at either end is dropped; inside, it is glued to the compound before it.
    u16 s(text);
    // "ul > li" and "ul>li" both become "ul> li": blanks before a ">" go, and one blank is put
    // after it. A leading or trailing ">" is removed.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != u'>')
            continue;
        if (i == 0 || i + 1 == s.size()) {
            s.erase(i, 1);
            --i;
            continue;
        }
        std::size_t blanks = 0;
        while (blanks < i && s[i - 1 - blanks] == u' ')
            ++blanks;
        s.erase(i - blanks, blanks);
        i -= blanks;
        if (i + 1 < s.size() && s[i + 1] != u' ')
            s.insert(i + 1, 1, u' ');
    }
    s = Trim(s);

    auto shape = [canonical](u16v compound) { return canonical ? SortQualifiers(compound) : u16(compound); };

    // "*" is any element: on its own as an ancestor it stays, as one must be there ("* html p" matches nothing);
    // anywhere else it says nothing and goes.
    std::vector<u16v> compounds = SplitAtBlanks(s);
    // "*.x" gives ".x" and "* html p" keeps its leading "*". A lone "*" selector ends with no
    // compounds and so an empty key.
    for (std::size_t i = 0; i < compounds.size(); ++i) {
        u16v& c = compounds[i];
        const bool alone = c == u"*" || c == u"*>";
        if (!c.empty() && c[0] == u'*' && !(alone && i + 1 < compounds.size()))
            c.remove_prefix(1);
    }
    std::erase_if(compounds, [](u16v c) { return c.empty(); });

    // 2. A plain compound is its own key.
    if (compounds.size() <= 1)
        return shape(compounds.empty() ? u16v() : compounds[0]);

    // 3. Subject, then the count and sequence digits, then the ancestors from the nearest outward.
    std::size_t ancestors = compounds.size() - 1;
    // "div ul> li" gives "li 2", then the sequence digits, then "ul> div ". The count and digits
    // are glued to the nearest ancestor, and `sequenceAt` points just after the count.
    u16 key = shape(compounds.back());
    key += u' ';
    key += IntToStr(static_cast<long long>(ancestors));
    if (sequenceAt)
        *sequenceAt = key.size();
    key += nextSequence();
    for (std::size_t i = ancestors; i-- > 0;) {
        key += shape(compounds[i]);
        key += u' ';
    }
    return key;
}

// "ul.x.y#i:hover>" gives Tag ul, Classes "x.y", Id i, Pseudo hover and MustBeDirectParent. A
// later "#" or ":" piece replaces an earlier one, and a "*" tag becomes empty.
TKeyWord SplitCompound(u16v compound)
{
    TKeyWord word;
    if (!compound.empty() && compound.back() == u'>') {
        word.MustBeDirectParent = true;
        compound.remove_suffix(1);
    }
    for (u16v piece : SplitPieces(compound)) {
        switch (piece[0]) {
        case u'.':
            if (!word.Classes.empty())
                word.Classes += u'.';
            word.Classes += piece.substr(1);
            break;
        case u'[': word.Attributes.push_back(ParseAttributeCondition(piece)); break;
        case u'#': word.Id = u16(piece.substr(1)); break;
        case u':': word.Pseudo = u16(piece.substr(1)); break;
        default: word.Tag = piece == u"*" ? u16() : u16(piece); break;
        }
    }
    return word;
}

// "li 2<digits>ul> div " splits into li, ul> and div: the second word loses its leading digits,
// which are the count and the sequence number. Words past the tenth are dropped.
std::vector<TKeyWord> SplitRuleKey(u16v key)
{
    constexpr std::size_t MaxWords = 10;
    std::vector<TKeyWord> words;
    for (u16v text : SplitAtBlanks(key)) {
        if (words.size() == MaxWords)
            break;
        if (words.size() == 1) {
            std::size_t digits = 0;
            while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
                ++digits;
            text.remove_prefix(digits);
        }
        words.push_back(SplitCompound(text));
    }
    return words;
}

// Both sides are "."-joined class lists like those SplitCompound builds. Every class of `wanted`
// must be among those of `have`, in any order: "a.b.c" contains "c.a" but not "a.d". Empty entries
// of `wanted` are ignored.
bool ClassListContains(u16v have, u16v wanted)
{
    if (wanted.empty() || wanted == have)
        return true;
    // Runs once per rule and ancestor during the cascade: compare in place, without splitting into lists.
    auto hasClass = [have](u16v cls) {
        for (std::size_t start = 0; start <= have.size();) {
            std::size_t dot = have.find(u'.', start);
            std::size_t end = dot == u16v::npos ? have.size() : dot;
            if (have.substr(start, end - start) == cls)
                return true;
            start = end + 1;
        }
        return false;
    };
    for (std::size_t start = 0; start <= wanted.size();) {
        std::size_t dot = wanted.find(u'.', start);
        std::size_t end = dot == u16v::npos ? wanted.size() : dot;
        if (end > start && !hasClass(wanted.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace lantern
