/*
 * Turns the units of a TBuffer into HTML symbols: tags with their attributes, text runs, entities,
 * and the content of script and textarea elements. Separately, DetectQuirks decides from the
 * DOCTYPE whether a page is read in quirks mode. Reading is layered: ReadSourceChar takes units
 * from the innermost open buffer (the main one or a stack of includes) and folds line ends and
 * tabs. AdvanceChar loads the result into FLCh and, outside RawMode, passes over comments,
 * declarations and server blocks and runs include directives; NextSymbol and the script and
 * textarea readers then build FSy and FToken from the character already in FLCh. FSourcePos points
 * at an int holding the main-buffer position, and SaveState and RestoreState capture it with every
 * open include so a caller can read a stretch again.
 */
#include "markup/Tokenizer.h"

#include "common/WinMath.h"
#include "markup/Entities.h"
#include "markup/Errors.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lantern {

namespace {

constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsBlank(char16_t c) { return c == CharTab || c == CharLF || c == CharFF || c == CharCR || c == u' '; }

// Numeric value of an attribute; `previous` stays when the text is not a number.
double AttributeNumber(u16v text, double previous)
{
    u16v t = TrimView(text);
    // A trailing "%" or "*" is dropped, so "50%" gives 50 and "3*" gives 3. A lone "*" counts as
    // 1, and a lone "%" keeps the previous value.
    if (!t.empty() && (t.back() == u'%' || t.back() == u'*')) {
        if (t.size() == 1)
            return t[0] == u'*' ? 1 : previous;
        t.remove_suffix(1);
    }
    // Only a sign, a dot or a digit may start the number, so text such as "#10" or "auto" keeps
    // the previous value.
    if (t.empty() || !(t[0] == u'+' || t[0] == u'-' || t[0] == u'.' || IsDigit(t[0])))
        return previous;
    std::optional<double> v = TryStrToFloat(t);
    // *v == *v is false only for NaN, and the bounds stay just inside plus or minus 2^63 before
    // rounding.
    if (!v || !(*v == *v) || *v > 9.2e18 || *v < -9.2e18)
        return previous;
    // For "12.6%" the text "12.6" is rounded to 13.
    return double(RoundHalfEven(*v));
}

} // namespace

// Converts a reference's code point to UTF-16 text. A tab becomes a space and every other value
// below 32 a "?". Values above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
// whose top ten bits 0x3D and low ten bits 0x200 give 0xD83D 0xDE00. Anything past 0x10FFFF
// becomes U+FFFD.
u16 CharForCodePoint(std::uint32_t v, bool numeric, int codePage)
{
    if (v == 9)
        return u" ";
    if (v < 32)
        return u"?";
    // Only numeric references are remapped, and only for a non-UTF-8 code page; a negative
    // codePage skips the table.
    if (numeric && v >= 127 && v <= 159 && codePage >= 0 && codePage != CP_UTF8) {
        // Pages written on Windows use these numbers for the code page's own characters (&#150; is a dash).
        const TCodePageTable& t = CodePageTable(codePage);
        char16_t c = t.Single[v];
        // A lead byte, or a byte the page maps to its replacement character, has no single-byte
        // meaning, so the number is used as it stands.
        if (!t.Lead[v] && c != t.Replacement)
            return u16(1, c);
        return u16(1, char16_t(v));
    }
    if (v <= 0xFFFF)
        return u16(1, char16_t(v));
    if (v <= 0x10FFFF) {
        v -= 0x10000;
        return u16{char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
    }
    return u"\uFFFD";
}

THtmlTokenizer::THtmlTokenizer(TBuffer& buffer) : FBuffer(buffer), FCurrent(&buffer) {}

THtmlTokenizer::~THtmlTokenizer() = default;

// Drops every open include and moves the main buffer to state. FLCh becomes 0, so a character must
// be loaded again before NextSymbol, which would otherwise report symEndOfFile at once; FSourcePos
// stays -1 until that read.
void THtmlTokenizer::Restart(const TBuffer::TReadState& state)
{
    FIncluded.clear();
    FCurrent = &FBuffer;
    FBuffer.RestoreState(state);
    FLCh = 0;
    FLineEnd = 0;
    *FSourcePos = -1;
    FSy = symEndOfFile;
    InComment = false;
    IncludesRun = 0;
    FToken.Clear();
    FAttributes.Clear();
}

// Each open include is stored with its own read state, outermost first, so RestoreState can reopen
// the same buffers in the same nesting.
THtmlTokenizer::TReadingState THtmlTokenizer::SaveState() const
{
    TReadingState state{FLCh, FLineEnd, *FSourcePos, FBuffer.SaveState(), {}};
    state.Includes.reserve(FIncluded.size());
    for (const auto& included : FIncluded)
        state.Includes.emplace_back(included, included->SaveState());
    return state;
}

void THtmlTokenizer::RestoreState(const TReadingState& state)
{
    FBuffer.RestoreState(state.Main);
    FIncluded.clear();
    for (const auto& [included, readState] : state.Includes) {
        included->RestoreState(readState);
        FIncluded.push_back(included);
    }
    // The last include pushed is the innermost, and reads come from it.
    FCurrent = FIncluded.empty() ? &FBuffer : FIncluded.back().get();
    FLCh = state.LCh;
    FLineEnd = state.LineEnd;
    *FSourcePos = state.SourcePos;
    // A restore never resumes inside a comment; FSy and FToken are left as they were.
    InComment = false;
}

// Works only in the main buffer, with a character loaded at a known position. It seeks back to
// where FLCh was taken and reads it again through AdvanceChar, under the current RawMode and
// KeepTabs.
void THtmlTokenizer::RereadCurrentChar()
{
    if (IncludeDepth() == 0 && FLCh != 0 && *FSourcePos >= 0) {
        FBuffer.SetPosition(*FSourcePos);
        AdvanceChar();
    }
}

void THtmlTokenizer::SetLCh(char16_t ch, int position)
{
    // A 0 from inside an include only means that include ran out, so it is closed and the next
    // character comes from the buffer beneath it.
    if (ch == 0 && !FIncluded.empty()) {
        PopInclude();
        AdvanceChar();
        return;
    }
    // Positions are kept only for the main buffer; while an include is read, FSourcePos keeps the
    // last main position.
    if (FIncluded.empty())
        *FSourcePos = position;
    FLCh = ch;
    FLineEnd = 0;
}

// From here on every position is written into field, which must outlive the reading; the current
// position is carried over first.
void THtmlTokenizer::ShareSourcePos(int& field)
{
    field = *FSourcePos;
    FSourcePos = &field;
}

// --- Characters --------------------------------------------------------------------------------------

char16_t THtmlTokenizer::ReadSourceChar()
{
    for (;;) {
        // 1.-2. The next unit; an exhausted include gives way to the buffer it interrupted.
        const bool inMain = FIncluded.empty();
        // The position is taken before the unit, so FSourcePos names the unit about to be
        // returned.
        if (inMain)
            *FSourcePos = FCurrent->Position();
        char16_t c = FCurrent->TakeChar();
        // In the main buffer a 0 is the end of the text and is returned; an include's 0 never
        // reaches the reader.
        if (c == 0 && !inMain) {
            PopInclude();
            continue;
        }
        // 3. Progress, at most once per 4096 characters.
        if (!ParseOnly) {
            ++FCharCount;
            // On every 4096th character, and once at the end, the host hears Position *
            // ProgressBase / Size, computed in 64 bits. An empty buffer gives no report, which
            // also avoids a division by zero.
            if ((c == 0 || (FCharCount & 0xFFF) == 0) && OnProgress && FBuffer.Size() > 0)
                OnProgress(int(std::int64_t(FBuffer.Position()) * ProgressBase / FBuffer.Size()));
        }
        // 4.-5. CR LF, LF CR, CR and LF each reach the reader as one CR; TAB as a space (unless kept).
        if ((c == CharLF && FLineEnd == 1) || (c == CharCR && FLineEnd == 2)) {
            FLineEnd = 0;
            continue;
        }
        if (c == CharTab && !KeepTabs)
            c = u' ';
        else if (c == CharLF) {
            c = CharCR;
            FLineEnd = 2;
        } else if (c == CharCR)
            FLineEnd = 1;
        else
            FLineEnd = 0;
        // 6.
        if (c == 0 && InComment)
            throw EParseError("Open Comment at End of HTML File");
        return c;
    }
}

void THtmlTokenizer::PopInclude()
{
    FIncluded.pop_back();
    FCurrent = FIncluded.empty() ? &FBuffer : FIncluded.back().get();
}

// Looks at the next unit without taking it and without line-end or tab folding, closing exhausted
// includes on the way.
char16_t THtmlTokenizer::PeekChar()
{
    for (;;) {
        char16_t c = FCurrent->LookAheadChar();
        if (c != 0 || FIncluded.empty())
            return c;
        PopInclude();
    }
}

// Takes a unit from the current buffer with no folding and no position, progress or include
// handling.
char16_t THtmlTokenizer::ReadRawChar() { return FCurrent->TakeChar(); }

// Loads the next reader-visible character into FLCh. Outside RawMode, a "<" followed by "!" or "%"
// is swallowed with what it opens and the loop reads on, so for "<!-- x -->a" FLCh ends as "a".
// "<!--" goes to SkipComment or an include directive, any other "<!" to SkipDeclaration, and "<%"
// to SkipServerBlock.
void THtmlTokenizer::AdvanceChar()
{
    for (;;) {
        FLCh = ReadSourceChar();
        if (RawMode || FLCh != u'<')
            return;
        switch (PeekChar()) {
        case u'!':
            FLCh = ReadSourceChar();
            // While InComment is set, a text that ends before the closing ">" raises an error, for
            // comments, declarations and include directives alike.
            InComment = true;
            FLCh = ReadSourceChar();
            if (FLCh == u'-' && PeekChar() == u'-') {
                ReadSourceChar();
                FLCh = ReadSourceChar();
                // A directive runs only when an OnInclude handler is set, the comment starts
                // "<!--#", fewer includes are open than MaxIncludeDepth and fewer than MaxIncludes
                // have run. Otherwise it is skipped as a comment.
                if (OnInclude && FLCh == u'#' && FIncluded.size() < MaxIncludeDepth && IncludesRun < MaxIncludes)
                    RunIncludeDirective();
                else
                    SkipComment();
            } else
                SkipDeclaration();
            InComment = false;
            break; // the next read fetches the character after the ">"
        case u'%':
            // Server blocks leave InComment unset, so an unclosed one ends quietly at the end of
            // text.
            FLCh = ReadSourceChar();
            SkipServerBlock();
            break;
        default:
            return;
        }
    }
}

// Reads through AdvanceChar, so comments between the blanks are passed over too.
void THtmlTokenizer::SkipBlanks()
{
    while (IsBlank(FLCh))
        AdvanceChar();
}

void THtmlTokenizer::SkipDeclaration()
{
    while (FLCh != u'>')
        FLCh = ReadSourceChar(); // raises at the end, as InComment is set
}

// From the first character after "<!--": "--" then any further "-", blanks and one "!" before ">" close
// it, so "-->", "-- >", "--->" and "--!>" all end a comment, and "<!-->" does not.
void THtmlTokenizer::SkipComment()
{
    for (;;) {
        while (FLCh != u'-')
            FLCh = ReadSourceChar();
        FLCh = ReadSourceChar();
        // A single "-" is not a close, and the search resumes from the character after it.
        if (FLCh != u'-')
            continue;
        while (FLCh == u'-')
            FLCh = ReadSourceChar();
        while (FLCh == u' ' || FLCh == CharCR)
            FLCh = ReadSourceChar();
        if (FLCh == u'!')
            FLCh = ReadSourceChar();
        // For "-- x -->" the blanks are passed but "x" is not ">", so the search goes on to the
        // later "-->".
        if (FLCh == u'>')
            return;
    }
}

// "<%" ... "%>" blocks of server code; the end of the text ends them quietly.
void THtmlTokenizer::SkipServerBlock()
{
    while (FLCh != 0 && !(FLCh == u'%' && PeekChar() == u'>'))
        FLCh = ReadSourceChar();
    // This takes the ">" into FLCh, and the AdvanceChar loop then reads past it.
    FLCh = ReadSourceChar();
}

// Keeps the case as written. It yields nothing, and leaves FLCh where it is, unless the first
// character is a letter or "_".
u16 THtmlTokenizer::ReadIdentifier()
{
    u16 id;
    if (!(IsAsciiLetter(FLCh) || FLCh == u'_'))
        return id;
    while (IsAsciiLetter(FLCh) || IsDigit(FLCh) || FLCh == u'-' || FLCh == u'_') {
        id.push_back(FLCh);
        AdvanceChar();
    }
    return id;
}

// "<!--#command name=value ... -->": the host may hand back a buffer that is read in its place.
void THtmlTokenizer::RunIncludeDirective()
{
    // Called with FLCh on "#". The token being built when the directive was met is set aside and
    // put back, so the directive leaves it unchanged.
    TokenObj saved = std::move(FToken);
    FToken = TokenObj();
    const bool savedRaw = RawMode;
    RawMode = true; // inside the directive a "<" is an ordinary character
    // Steps past "#" to the command name.
    AdvanceChar();
    u16 command = ReadIdentifier();
    std::vector<u16> params;
    for (;;) {
        SkipBlanks();
        u16 name = ReadIdentifier();
        if (name.empty())
            break;
        SkipBlanks();
        u16 value;
        if (FLCh == u'=') {
            AdvanceChar();
            SkipBlanks();
            if (FLCh == u'"' || FLCh == u'\'') {
                const char16_t quote = FLCh;
                AdvanceChar();
                while (FLCh != quote && FLCh != 0) {
                    if (FLCh == u'&') {
                        value += ReadEntity(CodePageNow());
                        continue;
                    }
                    // A line end inside quotes becomes a space; entities are decoded with the
                    // current code page.
                    value.push_back(FLCh == CharCR ? u' ' : FLCh);
                    AdvanceChar();
                }
                if (FLCh == quote)
                    AdvanceChar();
            } else {
                // An unquoted value stops at a blank, a line end, a "-" or a ">", so a "-->" right
                // after it ends the value.
                while (FLCh != 0 && FLCh != u' ' && FLCh != CharCR && FLCh != u'-' && FLCh != u'>') {
                    if (FLCh == u'&') {
                        value += ReadEntity(CodePageNow());
                        continue;
                    }
                    value.push_back(FLCh);
                    AdvanceChar();
                }
            }
        }
        // A name without "=" is passed as "name=" with an empty value.
        params.push_back(name + u"=" + value);
    }
    // Reads on to the closing "-->", whatever follows the last parameter.
    SkipComment();
    RawMode = savedRaw;
    FToken = std::move(saved);
    // Counted whether or not the host returns a buffer.
    ++IncludesRun;
    // The returned buffer becomes the current one, so the next read comes from it. When it runs
    // out, reading resumes after the directive's "-->".
    if (std::unique_ptr<TBuffer> included = OnInclude(command, params)) {
        FCurrent = included.get();
        FIncluded.push_back(std::move(included));
    }
}

// --- Symbols -----------------------------------------------------------------------------------------

void THtmlTokenizer::NextSymbol()
{
    FToken.Clear();
    if (FLCh == 0) {
        FSy = symEndOfFile;
    } else if (FLCh <= 8) {
        // Control characters read as an empty text symbol, then as a "?".
        FSy = symText;
        FLCh = u'?';
    } else if (FLCh == u'<') {
        ReadTag();
    } else {
        FSy = symText;
        ReadTextRun();
    }
}

// Called with FLCh on "<". It leaves FSy as the tag's start or end symbol, or symUnknownTag, with
// FName, FHeadingLevel and FAttributes filled and FTagPos at the "<".
void THtmlTokenizer::ReadTag()
{
    // 1.-2.
    FTagPos = *FSourcePos;
    AdvanceChar();
    bool endTag = false;
    if (FLCh == u'/') {
        endTag = true;
        AdvanceChar();
    } else if (!(FLCh == u'?' || IsAsciiLetter(FLCh))) {
        // Anything but "/", "?" or a letter after "<" makes the "<" plain text, as in "a < b".
        // FLCh is already the character after it, so the next symbol starts there.
        FSy = symText;
        FToken.AddChar(u'<', FTagPos);
        return;
    }
    // 3. The name; a digit after a lone H is the heading level, not part of the name.
    FSy = symUnknownTag;
    FName.clear();
    for (;;) {
        const char16_t c = FLCh;
        // For "<H2>" the name stops at "H" and 2 becomes the level, while "<B2>" reads as the
        // unknown name "B2". A "/" counts only as the first character, and "?" is never taken, so
        // "<?xml" ends up an unknown tag.
        const bool take = IsAsciiLetter(c) || c == u'_' || (c == u'/' && FName.empty()) ||
                          (IsDigit(c) && !(FName.size() == 1 && UpperAscii(FName[0]) == u'H'));
        if (!take)
            break;
        FName.push_back(UpperAscii(c));
        AdvanceChar();
    }
    // 4.
    if (const TTagInfo* tag = FindTag(FName))
        FSy = endTag ? tag->End : tag->Start;
    // 5.
    SkipBlanks();
    FHeadingLevel = 0;
    // Blanks may come between H and the digit, so "<H 3>" is level 3; any other tag keeps level 0.
    if ((FSy == symH || FSy == symEndH) && FLCh >= u'1' && FLCh <= u'6') {
        FHeadingLevel = FLCh - u'0';
        AdvanceChar();
    }
    // 6.
    FAttributes.Clear();
    while (ReadAttribute()) {
    }
    // The host may refuse start tags. A refused one has already had its attributes read, and any
    // id registered, before it turns unknown.
    if (!endTag && FSy != symUnknownTag && MayOpen && !MayOpen(FSy))
        FSy = symUnknownTag;
    // 7. Script and style content readers start at the ">". Textarea content is raw text from the character
    // after it: a declaration or a comment there is its text, not markup to pass over.
    while (FLCh != u'>' && FLCh != 0)
        AdvanceChar();
    // Whatever did not read as an attribute, such as the "/" in "/>", has been passed over up to
    // the ">". RawMode is set for this one read only and put back at once.
    if (FLCh == u'>' && !(!endTag && (FSy == symScript || FSy == symStyle))) {
        const bool raw = RawMode;
        RawMode = raw || (!endTag && FSy == symTextarea);
        AdvanceChar();
        RawMode = raw;
    }
}

// Reads one attribute and adds it to FAttributes. It returns false when no name starts here, which
// ends the list.
bool THtmlTokenizer::ReadAttribute()
{
    // 1. A name of "$", "-", digits and letters; anything else ends the attribute list.
    SkipBlanks();
    FName.clear();
    while (FLCh == u'$' || FLCh == u'-' || IsDigit(FLCh) || IsAsciiLetter(FLCh)) {
        FName.push_back(UpperAscii(FLCh));
        AdvanceChar();
    }
    if (FName.empty())
        return false;
    // 2.-3.
    const TAttributeInfo* info = FindAttribute(FName);
    const THtmlSymbol symbol = info ? info->Symbol : symOtherAttribute;
    SkipBlanks();
    u16 value;
    // A bare BORDER counts as 1 and any other bare attribute as 0. A value that is not a number
    // keeps that default, so border="x" is 1.
    double number = symbol == symBorder ? 1 : 0;
    // The code page is taken once, before the value, and stored with the attribute.
    const int codePage = CodePageNow();
    // 4.
    if (FLCh == u'=') {
        AdvanceChar();
        SkipBlanks();
        ReadAttributeValue(symbol, value, codePage);
        number = AttributeNumber(value, number);
    }
    // 5.
    if (symbol == symId && !value.empty() && !ParseOnly && OnRegisterId)
        OnRegisterId(value, *FSourcePos);
    FAttributes.Add(std::make_unique<TAttribute>(symbol, number, FName, std::move(value), codePage));
    return true;
}

// A quoted value runs to the matching quote or the end of text; its line ends are dropped, except
// in TITLE and ALT, where each becomes CR LF. An unquoted value stops at a ">", a blank, a line
// end or a tab. Entities in both are decoded with codePage.
void THtmlTokenizer::ReadAttributeValue(THtmlSymbol symbol, u16& value, int codePage)
{
    if (FLCh == u'"' || FLCh == u'\'') {
        const char16_t quote = FLCh;
        const bool keepLineEnds = symbol == symTitle || symbol == symAlt;
        AdvanceChar();
        while (FLCh != quote && FLCh != 0) {
            if (FLCh == u'&') {
                value += ReadEntity(codePage);
                continue;
            }
            if (FLCh == CharCR) {
                if (keepLineEnds)
                    value += u"\r\n";
            } else
                value.push_back(FLCh);
            AdvanceChar();
        }
        if (FLCh == quote)
            AdvanceChar();
        return;
    }
    while (FLCh != 0 && FLCh != u'>' && FLCh != u' ' && FLCh != CharCR && FLCh != CharTab) {
        if (FLCh == u'&') {
            value += ReadEntity(codePage);
            continue;
        }
        value.push_back(FLCh);
        AdvanceChar();
    }
}

// Each run of white space becomes one space; collapsing across tags is the text section's business.
void THtmlTokenizer::ReadTextRun()
{
    const int codePage = CodePageNow();
    // Blanks are kept as written only when the host asks for it and the run is not ParseOnly.
    const bool keepBlanks = !ParseOnly && KeepsWhiteSpace && KeepsWhiteSpace();
    // Tabs inside the run reach it as tabs, to be moved to their stops.
    const bool keptTabs = KeepTabs;
    // KeepTabs is widened for the run and put back at its end.
    KeepTabs = KeepTabs || keepBlanks;
    while (FLCh > 8 && FLCh != u'<') {
        if (keepBlanks && (FLCh == u' ' || FLCh == CharCR || FLCh == CharLF || FLCh == CharTab)) {
            // Line ends are stored in the token as LF.
            FToken.AddChar(FLCh == CharCR ? CharLF : FLCh, *FSourcePos); // every line end reads as one CR
            AdvanceChar();
        } else if (FLCh == u' ' || FLCh == CharCR || FLCh == CharLF || FLCh == CharTab) {
            // With ParseOnly the text is still consumed, but the token stays empty.
            if (!ParseOnly)
                FToken.AddChar(u' ', *FSourcePos);
            AdvanceChar();
            // SkipBlanks goes through AdvanceChar, so a comment inside a run of blanks is
            // swallowed too and the whole run still gives one space.
            SkipBlanks();
        } else if (FLCh == u'&') {
            // The text of an entity is placed at the position of its "&".
            const int pos = *FSourcePos;
            u16 text = ReadEntity(codePage);
            if (!ParseOnly)
                FToken.AddString(text, pos);
        } else {
            if (!ParseOnly)
                FToken.AddChar(FLCh, *FSourcePos);
            AdvanceChar();
        }
    }
    KeepTabs = keptTabs;
}

// Reads from "&" and returns the decoded text, leaving FLCh after what it took. When the
// characters are not a reference they come back raw, as "&#x" does.
u16 THtmlTokenizer::ReadEntity(int codePage)
{
    u16 raw = u"&";
    AdvanceChar();
    // 1. Numeric: decimal or hexadecimal, any number of digits, wrapping in 32 bits.
    if (FLCh == u'#') {
        raw.push_back(FLCh);
        AdvanceChar();
        const bool hex = FLCh == u'x' || FLCh == u'X';
        if (hex) {
            raw.push_back(FLCh);
            AdvanceChar();
        }
        std::uint32_t v = 0;
        bool any = false;
        for (;;) {
            int d = hex ? HexDigit(FLCh) : (IsDigit(FLCh) ? FLCh - u'0' : -1);
            if (d < 0)
                break;
            // The value wraps modulo 2^32, so "&#4294967361;" becomes 65, an "A".
            v = v * (hex ? 16u : 10u) + std::uint32_t(d);
            any = true;
            AdvanceChar();
        }
        if (!any)
            return raw;
        // The ";" is optional for numeric references.
        if (FLCh == u';')
            AdvanceChar();
        return CharForCodePoint(v, true, codePage);
    }
    // 2. Named: up to 11 letters and digits; without ";" only the Latin-1 names count.
    u16 name;
    // Only the first 11 letters and digits are taken; any more stay to be read as text.
    while (name.size() < 11 && (IsAsciiLetter(FLCh) || IsDigit(FLCh))) {
        name.push_back(FLCh);
        AdvanceChar();
    }
    raw += name;
    // A 0 from FindEntity means no such name, and the text is returned as typed.
    const char16_t code = FindEntity(name);
    if (code == 0)
        return raw;
    if (FLCh == u';') {
        AdvanceChar();
        return CharForCodePoint(code, false, codePage);
    }
    // Without ";" only codes up to 255 are decoded; a name with a higher code is returned as
    // typed.
    return code <= 255 ? CharForCodePoint(code, false, codePage) : raw;
}

// --- Script and textarea content ---------------------------------------------------------------------

void THtmlTokenizer::ReadScriptSymbol()
{
    FToken.Clear();
    auto take = [this](char16_t c) {
        FToken.AddChar(c, *FSourcePos);
        AdvanceChar();
    };
    if (FLCh == 0) {
        FSy = symEndOfFile;
        return;
    }
    // Each line end is its own symLineEnd symbol with an empty token.
    if (FLCh == CharCR) {
        FSy = symLineEnd;
        AdvanceChar();
        return;
    }
    // Text runs up to a line end or a "<".
    if (FLCh != u'<') {
        FSy = symText;
        while (FLCh != 0 && FLCh != CharCR && FLCh != u'<')
            take(FLCh);
        return;
    }
    take(u'<');
    // A "<" not followed by "/" or a letter is a one-character text symbol.
    if (!(FLCh == u'/' || IsAsciiLetter(FLCh))) {
        FSy = symText;
        return;
    }
    while (FLCh == u'/' || IsAsciiLetter(FLCh))
        take(FLCh);
    // Compared without regard to case, so "</SCRIPT" ends the script and "</scripts" does not.
    FSy = SameTextAscii(FToken.AsString(), u"</script") ? symEndScript : symUnknownTag;
    // At most six further characters are taken before the ">", with tabs and line ends as spaces,
    // so "</script  >" still gets its ">" into the token.
    for (int i = 0; i < 6 && FLCh != u'>' && FLCh != 0; ++i)
        take(FLCh == CharTab || FLCh == CharCR ? u' ' : FLCh);
    if (FLCh == u'>') {
        FToken.AddChar(u'>', *FSourcePos);
        if (FSy == symEndScript)
            RawMode = false; // so a comment right after the script is skipped again
        AdvanceChar();
    }
}

void THtmlTokenizer::ReadTextAreaSymbol()
{
    FToken.Clear();
    switch (FLCh) {
    case 0:
        FSy = symEndOfFile;
        return;
    case CharCR:
        FSy = symLineEnd;
        AdvanceChar();
        return;
    // An entity comes back decoded under symUnknownTag, which sets it apart from symText runs.
    case u'&': {
        const int pos = *FSourcePos;
        FSy = symUnknownTag;
        FToken.AddString(ReadEntity(CodePageNow()), pos);
        return;
    }
    case u'<':
        // The run starts with the "<" and stops before a blank or ">", which stays in FLCh.
        while (FLCh != 0 && FLCh != CharTab && FLCh != CharCR && FLCh != u' ' && FLCh != u'>') {
            FToken.AddChar(FLCh, *FSourcePos);
            AdvanceChar();
        }
        // Compared without regard to case, so "</TEXTAREA" ends the content as well.
        FSy = SameTextAscii(FToken.AsString(), u"</textarea") ? symEndTextarea : symUnknownTag;
        return;
    default:
        FSy = symText;
        // Text comes in pieces of at most 100 units, so a long line gives several symText symbols.
        while (FToken.Count() < 100 && FLCh != 0 && FLCh != CharCR && FLCh != u'&' && FLCh != u'<') {
            FToken.AddChar(FLCh, *FSourcePos);
            AdvanceChar();
        }
    }
}

// --- Quirks detection --------------------------------------------------------------------------------

namespace {

// "-//W3C//DTD <language> <version> ...//<language code>": HTML 4.01 (strict, transitional or frameset),
// XHTML 1.0 and 1.1, and XHTML Basic 1.1 ask for standards mode; every other identifier for quirks.
bool IsStandardsIdentifier(u16v identifier)
{
    constexpr u16v Owner = u"-//W3C//DTD ";
    // The identifier arrives upper-cased. "-//W3C//DTD HTML 4.01 TRANSITIONAL//EN" leaves the
    // words HTML and 4.01 and is standards, while "-//W3C//DTD HTML 4.0//EN" is not.
    if (identifier.substr(0, Owner.size()) != Owner)
        return false;
    u16v rest = identifier.substr(Owner.size());
    rest = rest.substr(0, rest.find(u"//"));
    std::vector<u16v> words;
    // Splits on spaces, skipping the empty words that doubled spaces leave.
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t end = std::min(rest.find(u' ', at), rest.size());
        if (end > at)
            words.push_back(rest.substr(at, end - at));
        at = end + 1;
    }
    if (words.size() < 2)
        return false;
    if (words[0] == u"HTML")
        return words[1] == u"4.01";
    if (words[0] != u"XHTML")
        return false;
    if (words[1] == u"BASIC")
        return words.size() > 2 && words[2] == u"1.1";
    return words[1] == u"1.0" || words[1] == u"1.1";
}

// Reads the buffer unit by unit with no translation at all.
class TQuirksScanner {
public:
    // Ch holds the unit not yet consumed, and the constructor loads the first one. No line-end or
    // tab folding happens, so IsBlank must cover CR, LF and tab itself.
    explicit TQuirksScanner(TBuffer& b) : FBuffer(b) { Next(); }

    char16_t Ch = 0;
    void Next() { Ch = FBuffer.TakeChar(); }
    void SkipBlanks()
    {
        while (IsBlank(Ch))
            Next();
    }
    u16 Identifier()
    {
        u16 id;
        if (!(IsAsciiLetter(Ch) || Ch == u'_'))
            return id;
        while (IsAsciiLetter(Ch) || IsDigit(Ch) || Ch == u'-' || Ch == u'_') {
            id.push_back(UpperAscii(Ch));
            Next();
        }
        return id;
    }
    // A DOCTYPE keyword, upper-cased, after any blanks.
    u16 Word()
    {
        SkipBlanks();
        u16 w;
        while (IsAsciiLetter(Ch) || IsDigit(Ch) || Ch == u'-' || Ch == u'_') {
            w.push_back(UpperAscii(Ch));
            Next();
        }
        return w;
    }
    // A quoted identifier whole, upper-cased; none when no quote opens it or none closes it.
    std::optional<u16> Quoted()
    {
        SkipBlanks();
        if (Ch != u'"' && Ch != u'\'')
            return std::nullopt;
        const char16_t quote = Ch;
        u16 text;
        for (Next(); Ch != quote; Next()) {
            if (Ch == 0 || Ch == u'>')
                return std::nullopt;
            text.push_back(UpperAscii(Ch));
        }
        Next();
        return text;
    }

    // After "<!DOCTYPE": true for the declarations that ask for standards mode. The public identifier is read
    // whole, as browsers read it, and looked up by its language and version.
    bool DoctypeIsStandards()
    {
        // "<!DOCTYPE html>" is standards, and so is a SYSTEM "about:legacy-compat" identifier. A
        // keyword other than PUBLIC or SYSTEM is quirks, and after PUBLIC only the public
        // identifier is looked at.
        if (Word() != u"HTML")
            return false;
        SkipBlanks();
        if (Ch == u'>')
            return true;
        const u16 keyword = Word();
        const std::optional<u16> identifier = Quoted();
        if (!identifier)
            return false;
        if (keyword == u"SYSTEM")
            return *identifier == u"ABOUT:LEGACY-COMPAT";
        return keyword == u"PUBLIC" && IsStandardsIdentifier(*identifier);
    }

private:
    TBuffer& FBuffer;
};

} // namespace

// Returns true for quirks mode. It scans raw units from "<" to "<": a DOCTYPE asking for standards
// gives false, while an HTML, HEAD or BODY tag or the end of text met first gives true. Other
// tags, comments and non-standards DOCTYPEs are passed over, and the scan goes on.
bool DetectQuirks(TBuffer& buffer)
{
    // The destructor restores the buffer on every return, so the scan leaves the caller's reading
    // position as it was.
    struct TRestore {
        TBuffer& B;
        TBuffer::TReadState State;
        ~TRestore() { B.RestoreState(State); }
    } restore{buffer, buffer.SaveState()};
    TQuirksScanner s(buffer);
    for (;;) {
        while (s.Ch != 0 && s.Ch != u'<')
            s.Next();
        if (s.Ch == 0)
            return true;
        s.Next();
        if (s.Ch == 0)
            return true;
        if (s.Ch == u'!') {
            s.Next();
            // Identifier upper-cases, so "<!doctype" matches too. A "<!--" gives no name and is
            // skipped to its first ">".
            if (s.Identifier() == u"DOCTYPE") {
                if (s.DoctypeIsStandards())
                    return false;
            } else
                while (s.Ch != 0 && s.Ch != u'>')
                    s.Next();
            continue;
        }
        u16 name = s.Identifier();
        if (name == u"HTML" || name == u"HEAD" || name == u"BODY")
            return true;
    }
}

} // namespace lantern
