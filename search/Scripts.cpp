#include "search/Scripts.h"

#include <unicode/uchar.h>

namespace lantern {

namespace {

struct TRange {
    char32_t First;
    char32_t Last;
};

// Han with its extensions and compatibility forms, kana, Hangul, and the South-East Asian scripts written
// without spaces between words.
constexpr TRange SpacelessRanges[] = {
    {0x0E00, 0x0EFF},   // Thai, Lao
    {0x1000, 0x109F},   // Myanmar
    {0x1100, 0x11FF},   // Hangul jamo
    {0x1780, 0x17FF},   // Khmer
    {0x2E80, 0x2FDF},   // CJK radicals, Kangxi radicals
    {0x3005, 0x3007},   // iteration mark, closing mark, ideographic zero
    {0x3021, 0x3029},   // Hangzhou numerals
    {0x3031, 0x3035},   // kana repeat marks
    {0x3040, 0x30FF},   // Hiragana, Katakana
    {0x3130, 0x318F},   // Hangul compatibility jamo
    {0x31F0, 0x31FF},   // Katakana extensions
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA960, 0xA97F},   // Hangul jamo extended A
    {0xAC00, 0xD7FF},   // Hangul syllables, jamo extended B
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFF66, 0xFF9F},   // half-width Katakana
    {0x1B000, 0x1B16F}, // kana supplement and extensions
    {0x20000, 0x3FFFF}, // CJK extensions B and beyond
};

} // namespace

bool IsSpacelessScript(char32_t c)
{
    if (c < SpacelessRanges[0].First)
        return false;
    for (const TRange& r : SpacelessRanges)
        if (c >= r.First && c <= r.Last)
            return true;
    return false;
}

bool IsWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (IsSpacelessScript(c))
        return false;
    const std::uint32_t mask = U_GET_GC_MASK(UChar32(c));
    return (mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_CO_MASK)) != 0;
}

char32_t CodePointAt(u16v text, std::size_t i, std::size_t& units)
{
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

u16 WithoutSpacelessScripts(u16v text)
{
    u16 out(text);
    for (std::size_t i = 0, n = 0; i < out.size(); i += n)
        if (IsSpacelessScript(CodePointAt(out, i, n)))
            out.replace(i, n, n, u' ');
    return out;
}

u16 SpacelessRuns(u16v text)
{
    u16 out;
    bool inRun = false;
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
        const bool spaceless = IsSpacelessScript(CodePointAt(text, i, n));
        if (spaceless) {
            if (!inRun && !out.empty())
                out += u' ';
            out.append(text.substr(i, n));
        }
        inRun = spaceless;
    }
    return out;
}

} // namespace lantern
