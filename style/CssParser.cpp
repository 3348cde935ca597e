/*
 * Reads CSS text from a TBuffer one character at a time, filling a THtmlStyleList from a sheet or
 * one TProperties set from a style attribute. LCh holds the current character, with comments,
 * tabs, newlines, form feeds and carriage returns folded to blanks. Each reading step starts on
 * its first character and leaves LCh on the first one it did not take, so steps chain without
 * putting characters back. For a sheet, ReadRule fills Selectors with one key per selector; each
 * declaration then has "!important" taken off, is cleaned, and is expanded as a shorthand or
 * handed to ProcessDeclaration, which stores it under every key.
 */
#include "style/CssParser.h"

#include "markup/Attributes.h"
#include "markup/Buffer.h"
#include "style/CssSelectors.h"
#include "style/MediaQueries.h"
#include "style/Properties.h"
#include "style/SheetCache.h"
#include "style/StyleList.h"

namespace lantern {

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
constexpr bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// Identifier characters: "-", digits, letters, "_" and everything from "?" up, which takes in "@", "[", "]",
// "^", "{", "|", "}", "~", the backslash, the grave accent and all non-ASCII characters.
constexpr bool IsIdentifierChar(char16_t c) { return c == u'-' || IsDigit(c) || c == u'_' || c >= u'?'; }

// Characters a selector is collected from, besides the blank, "*", "+" and the qualifiers.
constexpr bool IsSelectorChar(char16_t c) { return c == u'-' || IsDigit(c) || c == u'>' || IsAsciiLetter(c) || c == u'_'; }

// @media blocks nest at most this deep; deeper ones are skipped.
constexpr int MaxAtRuleDepth = 32;

// Characters of an at-rule's name and an attribute selector's name.
constexpr bool IsNameChar(char16_t c) { return c == u'-' || IsDigit(c) || IsAsciiLetter(c) || c == u'_'; }

// Drops the quotes a quoted string keeps: "\"a.css\"" gives a.css, and an unterminated "'a.css"
// loses only its opening quote.
u16 Unquoted(u16v text)
{
    if (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front())
        return u16(text.substr(1, text.size() - 2));
    if (!text.empty() && IsQuote(text.front()))
        return u16(text.substr(1));
    return u16(text);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Reading characters

THtmlStyleParser::THtmlStyleParser(TBuffer& buffer, bool quirks, u16v base) : Buffer(buffer), Base(base), Quirks(quirks)
{
}

void THtmlStyleParser::ReadChar()
{
    // Taken before TakeChar so that LChPosition names the character that ends up in LCh, which
    // StopPosition reports to the caller; for a comment it is the position of its "/".
    LChPosition = Buffer.Position();
    char16_t c = Buffer.TakeChar();
    if (c == u'/' && Buffer.LookAheadChar() == u'*') {
        Buffer.TakeChar();
        SkipComment();
        c = u' '; // a comment reads as one blank
    }
    // Folding these to a blank lets SkipBlanks and every other check test for u' ' alone.
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r')
        c = u' ';
    LCh = c;
}

void THtmlStyleParser::SkipComment()
{
    char16_t previous = 0;
    for (;;) {
        char16_t c = Buffer.TakeChar();
        if (c == 0)
            throw EParseError("Unterminated comment in style file: " + ToUtf8(Buffer.Name()));
        if (previous == u'*' && c == u'/')
            return;
        previous = c;
    }
}

void THtmlStyleParser::SkipBlanks()
{
    while (LCh == u' ')
        ReadChar();
}

// Fails without taking anything on a start with a digit, or with a "-" followed by "-" or a digit,
// so "5px", "-5px" and "--x" are not read. Otherwise the run ends at the first character below "?"
// other than "-" and digits, such as a blank, ":", ";", "=" or "(".
bool THtmlStyleParser::ReadIdentifier(u16& identifier)
{
    identifier.clear();
    if (LCh == u'-') {
        char16_t next = Buffer.LookAheadChar();
        if (next == u'-' || IsDigit(next))
            return false;
    } else if (IsDigit(LCh)) {
        return false;
    }
    while (IsIdentifierChar(LCh)) {
        identifier += LCh;
        ReadChar();
    }
    return !identifier.empty();
}

// The quotes and any backslashes stay in `text`, and a backslash takes the next character with it,
// so an escaped quote does not end the string. An unterminated string runs to the end of input and
// still returns true, without a closing quote.
bool THtmlStyleParser::ReadQuotedString(u16& text)
{
    text.clear();
    if (!IsQuote(LCh))
        return false;
    const char16_t quote = LCh;
    text += quote;
    ReadChar();
    while (LCh != 0 && LCh != quote) {
        if (LCh == u'\\') {
            text += LCh;
            ReadChar();
            if (LCh == 0)
                break;
        }
        text += LCh;
        ReadChar();
    }
    if (LCh == quote) {
        text += quote;
        ReadChar();
    }
    return true;
}

// Example: "red ! IMPORTANT " trims to "red ! IMPORTANT"; its last nine characters match ignoring
// case, the blanks before them go, the "!" is found, and `raw` becomes "red " (CleanValue trims it
// later). The size check leaves room for the "!". On false, `raw` is left untouched.
bool THtmlStyleParser::TakeImportant(u16& raw)
{
    constexpr u16v Keyword = u"important";
    u16v v = TrimView(raw);
    if (v.size() < Keyword.size() + 1 || !SameTextAscii(v.substr(v.size() - Keyword.size()), Keyword))
        return false;
    v.remove_suffix(Keyword.size());
    while (!v.empty() && v.back() == u' ')
        v.remove_suffix(1);
    if (v.empty() || v.back() != u'!')
        return false;
    v.remove_suffix(1);
    raw = u16(v);
    return true;
}

// Quotes come off only as a matching pair: "'Arial'" gives arial, while "'a" and "\"a'" keep
// theirs.
u16 THtmlStyleParser::CleanValue(u16v name, u16v raw)
{
    if (name == u"content" || name == u"quotes")
        return u16(TrimView(raw));
    u16 value = LowerAscii(TrimView(raw));
    if (value.size() >= 2 && value.front() == value.back() && IsQuote(value.front()))
        value = value.substr(1, value.size() - 2);
    return value;
}

// ---------------------------------------------------------------------------------------------------------------
// Style sheets

THtmlStyleTagParser::THtmlStyleTagParser(TBuffer& buffer, THtmlStyleList& styles, bool quirks, bool external,
                                         u16v base)
    : THtmlStyleParser(buffer, quirks, base), Styles(styles), External(external)
{
}

// Unlike the External-aware checks in ParseSheet and SkipBlock, any "<" counts here, so preludes,
// selectors, declarations and statement skips stop at it in external sheets too.
bool THtmlStyleTagParser::AtStyleEnd() const { return LCh == 0 || LCh == u'<'; }

char16_t THtmlStyleTagParser::ParseSheet()
{
    // 1. Pass over blanks and the HTML comment opener that often wraps a style element's content. An end tag
    // right away means an empty element: stop on its "<" rather than read the tag as a selector.
    LCh = u' ';
    // LCh was seeded with a blank, so this loop's ReadChar fetches the sheet's first character.
    // Passing "!", "-", "<" and ">" along with blanks takes a leading "<!--" away.
    for (;;) {
        // Checked before the test below, which would otherwise pass the "<" of the end tag.
        if (LCh == u'<' && !External && Buffer.LookAheadChar() == u'/')
            break;
        if (LCh != u' ' && LCh != u'!' && LCh != u'-' && LCh != u'<' && LCh != u'>')
            break;
        ReadChar();
    }

    // 2. Rules and at-rules up to the end of the sheet.
    while (LCh != 0 && !(LCh == u'<' && !External)) {
        if (LCh == u'@') {
            ReadAtRule();
        } else if (LCh == u'<') {
            // Markup inside an external sheet: pass over the tag's first word.
            do
                ReadChar();
            while (LCh != u' ' && LCh != 0);
            SkipBlanks();
        } else {
            ReadRule();
            // Once set, later @import rules of this sheet are ignored. ReadAtRule also sets it
            // after any at-rule but @import and @charset.
            RulesRead = true;
        }
        // Passes the "-->" closing an HTML comment wrapper, whether it follows the last statement
        // or stands between two.
        while (LCh == u' ' || LCh == u'-' || LCh == u'>') // includes the comment closer
            ReadChar();
    }
    return LCh;
}

// These vectors are per rule: ProcessDeclaration stores each declaration under every key in
// Selectors, so keys left from the previous rule would take this block's values too. The recording
// gets the keys before any declaration of the block.
void THtmlStyleTagParser::ReadRule()
{
    Selectors.clear();
    SequenceAt.clear();
    SequenceLength.clear();
    ReadSelectorList();
    if (Recording)
        Recording->NoteSelectors(Selectors, SequenceAt, SequenceLength);
    ReadDeclarationBlock();
}

// The name is lower-cased, so "@IMPORT" reads as import. An @import returns before RulesRead is
// touched, so several imports in a row all count.
void THtmlStyleTagParser::ReadAtRule()
{
    ReadChar(); // the "@"
    u16 name;
    while (IsNameChar(LCh)) {
        name += LowerAscii(LCh);
        ReadChar();
    }
    if (name == u"import") {
        ReadImportRule();
        return;
    }
    // An at-rule this reader does not know ends at its ";", or with its block.
    if (name == u"media")
        ReadMediaRule();
    else
        SkipToStatementEnd(true);
    // Only a character set may stand before an import.
    RulesRead = RulesRead || name != u"charset";
}

// Blanks are kept as read, e.g. " screen " for "@media screen {"; the caller finds the stop
// character in LCh.
u16 THtmlStyleTagParser::ReadPrelude()
{
    u16 prelude;
    while (LCh != u'{' && LCh != u';' && !AtStyleEnd()) {
        prelude += LCh;
        ReadChar();
    }
    return prelude;
}

void THtmlStyleTagParser::ReadMediaRule()
{
    const u16 queries = ReadPrelude();
    // A "@media x;" without a block has nothing to apply.
    if (LCh == u';') {
        ReadChar();
        return;
    }
    // Stopped at the end of input or a "<" before any block.
    if (LCh != u'{')
        return;
    // Past the depth limit, or for queries that do not match, the whole block, nested braces
    // included, is passed unread.
    if (AtRuleDepth >= MaxAtRuleDepth || !MatchesMedia(queries)) {
        SkipBlock();
        return;
    }
    ReadChar();
    // A nested @media goes through ReadAtRule and raises the depth again, so deeper blocks meet
    // the limit above.
    ++AtRuleDepth;
    for (;;) {
        SkipBlanks();
        if (LCh == u'}') {
            ReadChar();
            break;
        }
        if (AtStyleEnd())
            break;
        if (LCh == u'@')
            ReadAtRule();
        else
            ReadRule();
    }
    --AtRuleDepth;
}

// Reads "@import "a.css" screen;", "@import url(a.css);" and "@import url("a.css");".
void THtmlStyleTagParser::ReadImportRule()
{
    // 1. The url, quoted or inside "url(...)".
    SkipBlanks();
    u16 url;
    if (IsQuote(LCh)) {
        ReadQuotedString(url);
        url = Unquoted(url);
    } else if (ReadIdentifier(url) && LowerAscii(url) == u"url" && LCh == u'(') {
        ReadChar();
        SkipBlanks();
        url.clear();
        if (ReadQuotedString(url)) {
            url = Unquoted(url);
        } else {
            while (LCh != u')' && LCh != u' ' && !AtStyleEnd()) {
                url += LCh;
                ReadChar();
            }
        }
        SkipBlanks();
        if (LCh == u')')
            ReadChar();
    } else {
        // Any other word leaves the url empty, so the rule is read to its end and imports nothing;
        // the word's characters are already taken.
        url.clear();
    }
    // 2. The media it is for, up to the end of the statement.
    const u16 queries = ReadPrelude();
    // After ReadPrelude, LCh is ";", "{" or the end; a "{" sends SkipToStatementEnd past that
    // block.
    if (LCh == u';')
        ReadChar();
    else
        SkipToStatementEnd();
    // 3. In place: its rules come before those of the sheet that imports it, and only an import that stands
    // before every rule counts.
    if (Importer && !RulesRead && AtRuleDepth == 0 && ImportDepth < MaxImportDepth && !TrimView(url).empty() &&
        MatchesMedia(queries))
        ImportSheet(Trim(url));
}

// The nested reader shares Styles, so imported rules enter the same list ahead of every rule of
// the importing sheet. It is external, so a "<" in the imported text does not end it, and its own
// RulesRead starts false, so its leading imports count one level deeper. The mark from BeginImport
// reaches EndImport even when the nested parse stops on an unterminated comment.
void THtmlStyleTagParser::ImportSheet(u16v url)
{
    std::optional<TImportedSheet> imported = Importer(url, Base);
    if (!imported || !imported->Sheet)
        return;
    THtmlStyleTagParser nested(*imported->Sheet, Styles, Quirks, true, imported->Base);
    nested.Importer = Importer;
    nested.ImportDepth = ImportDepth + 1;
    nested.Recording = Recording;
    const std::size_t mark = Recording ? Recording->BeginImport(imported->Path) : 0;
    try {
        nested.ParseSheet();
    } catch (const EParseError&) {
        // A comment the imported sheet never closes ends that sheet, not the one importing it.
    }
    if (Recording)
        Recording->EndImport(mark);
}

// The query text is noted whatever the answer, so a recording holds each media test this reading
// made.
bool THtmlStyleTagParser::MatchesMedia(u16v queries)
{
    if (Recording)
        Recording->NoteMedia(queries);
    return Styles.MatchesMedia(queries);
}

// Entered on the "{": depth reaches 1 there, and the matching "}" is passed before returning;
// "{a{b}c}" counts 1, 2, 1, 0. A "}" with no "{" before it also ends the skip.
void THtmlStyleTagParser::SkipBlock()
{
    int depth = 0;
    // A style element's end tag also ends the skip, so that a block left open cannot swallow the document.
    while (LCh != 0 && !(LCh == u'<' && !External)) {
        if (LCh == u'{') {
            ++depth;
        } else if (LCh == u'}' && --depth <= 0) {
            ReadChar();
            return;
        }
        ReadChar();
    }
}

// "@charset x;" ends after its ";" and "@font-face { a:b; }" after its "}", because a ";" inside a
// block does not end the statement. A "}" at depth 0 or 1 ends it.
void THtmlStyleTagParser::SkipToStatementEnd(bool semicolonEnds)
{
    int depth = 0;
    while (!AtStyleEnd()) {
        if (LCh == u';' && semicolonEnds && depth == 0) {
            ReadChar();
            return;
        }
        if (LCh == u'{') {
            ++depth;
        } else if (LCh == u'}') {
            if (depth <= 1) {
                ReadChar();
                return;
            }
            --depth;
        }
        ReadChar();
    }
}

void THtmlStyleTagParser::ReadSelectorList()
{
    u16 sequence;
    // Keeps the last number drawn in `sequence` so its length can be noted. NormaliseSelector
    // draws one only for a selector with ancestors.
    auto nextSequence = [this, &sequence] { return sequence = Styles.NextSequenceNumber(); };
    for (;;) {
        // 1. Collect one selector.
        SkipBlanks();
        u16 selector;
        bool canonical = false, unsupported = false;
        int qualifiers = 0;
        // The step expression reads past each character taken; a break leaves LCh on the character
        // that ended the selector.
        for (;; ReadChar()) {
            char16_t c = LCh;
            if (c == u' ') {
                if (selector.empty() || selector.back() != u' ')
                    selector += u' ';
                qualifiers = 0;
            } else if (c == u'*') {
                selector += c;
            } else if (c == u'.' || c == u'#' || c == u':') {
                selector += c;
                // A blank resets `qualifiers`, so it counts per compound. A second qualifier in
                // one compound, as in "a.x.y" or "p.x:hover", sets `canonical`, and
                // NormaliseSelector then sorts the qualifiers; "a.x b.y" does not set it.
                canonical = canonical || ++qualifiers >= 2;
            } else if (c == u'[') {
                // The condition joins the compound; it is matched against the element's attributes.
                u16 attribute;
                // ReadAttributeSelector leaves LCh on the "]", which the step expression then
                // passes.
                if (!ReadAttributeSelector(attribute)) {
                    unsupported = true;
                    break;
                }
                selector += attribute;
                // Any attribute condition makes the selector canonical, so several conditions end
                // up in sorted order.
                canonical = true;
            } else if (c == u'+') {
                // Reading goes on, so all of "a + b" is collected before the selector is dropped.
                unsupported = true; // sibling combinators are not supported
            } else if (IsSelectorChar(c)) {
                selector += c;
            } else {
                break;
            }
        }
        // 2. Its key; an unsupported selector adds nothing but leaves the others of the list.
        u16 lowered = LowerAscii(TrimView(selector));
        // NormalisePseudoElements may also rewrite "::before" to ":before" in `lowered` before the
        // key is made.
        unsupported = unsupported || !NormalisePseudoElements(lowered);
        if (!unsupported) {
            // `at` stays npos for a selector without ancestors, which draws no sequence number;
            // its length is then noted as 0.
            std::size_t at = u16::npos;
            Selectors.push_back(NormaliseSelector(lowered, canonical, nextSequence, &at));
            SequenceAt.push_back(at);
            SequenceLength.push_back(at == u16::npos ? 0 : sequence.size());
        }
        // 3. The next selector, or past what cannot be read up to the block.
        if (LCh == u',') {
            ReadChar();
            continue;
        }
        // After an unsupported selector, a "," resumes the list with the next one; otherwise
        // everything up to "{" or the end is passed.
        while (LCh != u'{' && !AtStyleEnd()) {
            if (LCh == u',' && unsupported) {
                ReadChar();
                break;
            }
            ReadChar();
        }
        // Reached only after the skip above took a ","; at a "{" the block follows, and at the end
        // nothing is left.
        if (LCh != u'{' && !AtStyleEnd())
            continue;
        return;
    }
}

// [href] gives "[href]", [type = "text" i] gives "[type=text]" and [lang|=en] gives "[lang|=en]".
// The value goes through EncodeAttributeValue so its blanks, brackets and qualifier characters
// cannot split the key: "a b" is written a\0020b. Names take only ASCII name characters; an
// unquoted value also takes non-ASCII ones.
bool THtmlStyleTagParser::ReadAttributeSelector(u16& key)
{
    // Entered on the "["; left on the "]" that closes it.
    ReadChar();
    SkipBlanks();
    u16 name;
    while (IsNameChar(LCh)) {
        name += LCh;
        ReadChar();
    }
    SkipBlanks();
    if (name.empty())
        return false;
    if (LCh == u']') {
        key = u"[" + name + u"]";
        return true;
    }
    u16 op;
    if (LCh == u'~' || LCh == u'|' || LCh == u'^' || LCh == u'$' || LCh == u'*') {
        op += LCh;
        ReadChar();
    }
    if (LCh != u'=')
        return false;
    op += LCh;
    ReadChar();
    SkipBlanks();
    u16 value;
    if (IsQuote(LCh)) {
        const char16_t quote = LCh;
        // A backslash is dropped and the character after it is taken as it is. Reaching the end or
        // a "<" before the closing quote fails the selector.
        for (ReadChar(); LCh != quote; ReadChar()) {
            if (AtStyleEnd())
                return false;
            if (LCh == u'\\')
                ReadChar();
            value += LCh;
        }
        ReadChar();
    } else {
        while (IsNameChar(LCh) || LCh >= 0x80) {
            value += LCh;
            ReadChar();
        }
        if (value.empty())
            return false;
    }
    SkipBlanks();
    if (LCh == u'i' || LCh == u'I' || LCh == u's' || LCh == u'S') { // values compare ignoring case either way
        ReadChar();
        SkipBlanks();
    }
    if (LCh != u']')
        return false;
    key = u"[" + name + op + EncodeAttributeValue(value) + u"]";
    return true;
}

// Entered on the "{" where ReadSelectorList stopped; at the end or a "<" there is no block.
// Important is set for each declaration before it is stored, and ProcessDeclaration reads it for
// every longhand that declaration produces.
void THtmlStyleTagParser::ReadDeclarationBlock()
{
    if (LCh != u'{')
        return;
    ReadChar();
    for (;;) {
        // 1. The property name.
        SkipBlanks();
        if (LCh == u'}' || AtStyleEnd())
            break;
        u16 name;
        // A name ReadIdentifier refuses, such as one starting with a digit or "*", leaves LCh in
        // place, and step 4 passes the declaration over.
        ReadIdentifier(name);
        SkipBlanks();
        // 2. and 3. Its value, stored or expanded.
        if (LCh == u':' || LCh == u'=') {
            ReadChar();
            SkipBlanks();
            u16 raw;
            // The value ends at the first ";" or "}", even inside quotes or parentheses.
            while (LCh != u';' && LCh != u'}' && !AtStyleEnd()) {
                raw += LCh;
                ReadChar();
            }
            Important = TakeImportant(raw);
            name = LowerAscii(name);
            u16 value = CleanValue(name, raw);
            TShorthand code;
            if (FindShorthand(name, code)) {
                ExpandShorthand(code, value);
            } else {
                // CleanValue has already lower-cased the value, so "URL(" is found too. Urls are
                // made absolute only when a base location is set.
                if (!Base.empty() && value.find(u"url(") != u16::npos)
                    value = RewriteCssUrl(value);
                ProcessDeclaration(name, value);
            }
        }
        // 4. Past the rest of the declaration.
        SkipToDeclarationEnd();
    }
    if (LCh == u'}')
        ReadChar();
}

// Tracks open brackets and quotes, innermost closer last, so "x(a;b); color:red" is passed up to
// just after "b);". A ";" ends the declaration only when nothing is open; a "}" or "<" with
// nothing open is left for the block reader.
void THtmlStyleTagParser::SkipToDeclarationEnd()
{
    std::u16string closers; // innermost last
    while (LCh != 0) {
        if (closers.empty()) {
            if (LCh == u';') {
                ReadChar();
                return;
            }
            if (LCh == u'}' || LCh == u'<')
                return;
        }
        char16_t c = LCh;
        if (!closers.empty() && c == closers.back())
            closers.pop_back();
        else if (IsQuote(c))
            closers += c;
        else if (c == u'(')
            closers += u')';
        else if (c == u'[')
            closers += u']';
        else if (c == u'{')
            closers += u'}';
        ReadChar();
    }
}

// Unknown property names store nothing. Every key of the rule gets the same value, so "h1, h2
// {color:red}" adds it under both keys; `stored` is passed on whether it holds a value or not.
void THtmlStyleTagParser::ProcessDeclaration(u16v name, u16v value)
{
    const int index = FindPropertyIndex(name);
    if (index < 0)
        return;
    const std::optional<PropValue> stored = DeclaredValue(index, value);
    if (Recording)
        Recording->NoteDeclaration(index, stored, Important);
    for (const u16& key : Selectors)
        Styles.AddRuleValue(key, index, stored, Important);
}

// StopPosition is read after ParseSheet, when LChPosition belongs to the stop character.
void ParseStyleSheet(THtmlStyleList& styles, char16_t& ch, TBuffer& buffer, bool quirks, bool external, u16v base,
                     int* chPosition, const TSheetImporter& importer, TSheetRecording* recording)
{
    THtmlStyleTagParser parser(buffer, styles, quirks, external, base);
    parser.Importer = importer;
    parser.Recording = recording;
    ch = parser.ParseSheet();
    if (chPosition)
        *chPosition = parser.StopPosition();
}

// ---------------------------------------------------------------------------------------------------------------
// Style attributes

THtmlStyleAttrParser::THtmlStyleAttrParser(TBuffer& buffer, TProperties& target)
    : THtmlStyleParser(buffer, target.Quirks, {}), Target(target)
{
}

// Here the value runs to ";" or the end, "}" and "<" included, and no url is rewritten. "COLOR:
// Red !important" gives the name color and raw " Red !important"; TakeImportant leaves " Red ",
// CleanValue gives red, and the value goes to the important set.
void THtmlStyleAttrParser::ParseAttribute()
{
    // Names here take no "_", unlike property names in a sheet.
    auto startsName = [](char16_t c) { return c == u'-' || IsDigit(c) || IsAsciiLetter(c); };
    // LCh starts as a blank rather than a character of the buffer, so the first one is read here.
    ReadChar();
    while (LCh != 0) {
        SkipBlanks();
        u16 name;
        while (startsName(LCh)) {
            name += LCh;
            ReadChar();
        }
        name = LowerAscii(TrimView(name));
        SkipBlanks();
        if (LCh == u':' || LCh == u'=') {
            ReadChar();
            u16 raw;
            while (LCh != u';' && LCh != 0) {
                raw += LCh;
                ReadChar();
            }
            Important = TakeImportant(raw);
            u16 value = CleanValue(name, raw);
            TShorthand code;
            if (FindShorthand(name, code))
                ExpandShorthand(code, value);
            else
                ProcessDeclaration(name, value);
        }
        SkipBlanks();
        if (LCh == u';')
            ReadChar();
        // Keeps the loop moving when no name or ":" was found: characters that cannot start a
        // name, such as a stray "!" or "_", are passed.
        while (LCh != 0 && !startsName(LCh))
            ReadChar();
    }
}

// Declarations with "!important" go to the target's important set, all others to the target
// itself.
void THtmlStyleAttrParser::ProcessDeclaration(u16v name, u16v value)
{
    TProperties& target = Important ? Target.ImportantStyle() : Target;
    target.SetPropByName(name, value);
}

void ParseStyleAttribute(u16v text, TProperties& target)
{
    // The buffer is needed only while the parser reads, and is freed when the call returns.
    std::unique_ptr<TBuffer> buffer = TBuffer::CreateFromString(text);
    THtmlStyleAttrParser parser(*buffer, target);
    parser.ParseAttribute();
}

std::unique_ptr<TProperties> GetStyle(const TAttributeList& attributes)
{
    const TAttribute* style = attributes.Find(symStyle);
    if (!style)
        return nullptr;
    auto set = std::make_unique<TProperties>();
    ParseStyleAttribute(style->Value, *set);
    return set;
}

} // namespace lantern
