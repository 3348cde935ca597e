/*
 * Finds where a query's terms occur in a page's text and cuts a marked snippet from it. Word,
 * prefix and phrase terms split both text and term into runs of word characters and compare their
 * folded forms word by word. Spaceless terms are found by exact substring search. FindQueryHits
 * merges every term's hits into one sorted list without overlaps, which MakeSnippet expects: it
 * reads the first hit as the earliest.
 */
#include "search/Match.h"

#include "search/Scripts.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>

namespace lantern {

namespace {

struct TWord {
    std::size_t Start;
    std::size_t End;
    u16 Folded;
};

// A word is a maximal run of word characters, stepped by code point so surrogate pairs stay whole;
// Start and End are UTF-16 offsets into text.
std::vector<TWord> WordsOf(u16v text)
{
    std::vector<TWord> words;
    std::size_t i = 0, n = 0;
    while (i < text.size()) {
        if (!IsWordChar(CodePointAt(text, i, n))) {
            i += n;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsWordChar(CodePointAt(text, i, n)))
            i += n;
        words.push_back({start, i, FoldWord(text.substr(start, i - start))});
    }
    return words;
}

void AddWordHits(const std::vector<TWord>& words, const TQueryTerm& term, std::vector<TTextRange>& hits)
{
    // The term is split the same way as the text. For "foo bar", wanted is two words, and in "a
    // foo bar" they match at word 1, giving the range from the start of foo to the end of bar.
    const std::vector<TWord> wanted = WordsOf(term.Text);
    if (wanted.empty() || wanted.size() > words.size())
        return;
    for (std::size_t at = 0; at + wanted.size() <= words.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < wanted.size() && same; ++k) {
            const u16& have = words[at + k].Folded;
            const u16& want = wanted[k].Folded;
            // Only the term's last word of a prefix term may be a beginning: "foo ba*" matches
            // "foo bar" but not "fo bar".
            const bool prefix = term.Kind == TTermKind::Prefix && k + 1 == wanted.size();
            same = prefix ? have.compare(0, want.size(), want) == 0 : have == want;
        }
        if (same)
            hits.push_back({words[at].Start, words[at + wanted.size() - 1].End - words[at].Start});
    }
}

void AddSubstringHits(u16v text, u16v term, std::vector<TTextRange>& hits)
{
    // Each search resumes after the previous hit, so occurrences never overlap: "aa" is found
    // twice in "aaaa", not three times.
    for (std::size_t at = text.find(term); at != u16v::npos; at = text.find(term, at + term.size()))
        hits.push_back({at, term.size()});
}

} // namespace

u16 FoldWord(u16v word)
{
    if (std::all_of(word.begin(), word.end(), [](char16_t c) { return c < 0x80; }))
        return LowerAscii(word);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    // NFD output is usually no longer than twice the input; on overflow ICU reports the needed
    // length and the call is repeated with that size.
    u16 decomposed(word.size() * 2, u'\0');
    auto normalize = [&] {
        return unorm2_normalize(nfd, reinterpret_cast<const UChar*>(word.data()), int32_t(word.size()),
                                reinterpret_cast<UChar*>(decomposed.data()), int32_t(decomposed.size()), &status);
    };
    int32_t length = U_SUCCESS(status) ? normalize() : 0;
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        decomposed.resize(std::size_t(length));
        length = normalize();
    }
    // If normalization still fails, the word is folded undecomposed, keeping its diacritics.
    if (U_FAILURE(status))
        decomposed = word;
    else
        decomposed.resize(std::size_t(length));
    u16 folded;
    for (std::size_t i = 0, n = 0; i < decomposed.size(); i += n) {
        const char32_t c = CodePointAt(decomposed, i, n);
        if (u_charType(UChar32(c)) == U_NON_SPACING_MARK)
            continue;
        const UChar32 f = u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT);
        // A case-folded code point above the BMP is written back as a surrogate pair.
        if (f > 0xFFFF) {
            folded += char16_t(0xD800 + ((f - 0x10000) >> 10));
            folded += char16_t(0xDC00 + ((f - 0x10000) & 0x3FF));
        } else {
            folded += char16_t(f);
        }
    }
    return folded;
}

std::vector<TTextRange> FindQueryHits(u16v text, const TSearchQuery& query)
{
    std::vector<TTextRange> hits;
    std::vector<TWord> words;
    bool wordsRead = false;
    for (const TQueryTerm& term : query.Terms) {
        if (term.Kind == TTermKind::Spaceless) {
            AddSubstringHits(text, term.Text, hits);
            continue;
        }
        // The text is split into words once, and only if some term needs words.
        if (!wordsRead)
            words = WordsOf(text);
        wordsRead = true;
        AddWordHits(words, term, hits);
    }
    // By start, and at the same start the longer first, so the pass below keeps the longest; hits
    // {0,5}, {2,3}, {5,2} keep {0,5} and {5,2}.
    std::sort(hits.begin(), hits.end(), [](const TTextRange& a, const TTextRange& b) {
        return a.Start != b.Start ? a.Start < b.Start : a.Length > b.Length;
    });
    std::vector<TTextRange> kept;
    for (const TTextRange& hit : hits)
        if (kept.empty() || hit.Start >= kept.back().Start + kept.back().Length)
            kept.push_back(hit);
    return kept;
}

TSnippet MakeSnippet(u16v text, const std::vector<TTextRange>& hits, std::size_t width)
{
    // Up to a space within this many units of the cut, so the snippet starts and ends with whole words.
    constexpr std::size_t WordReach = 16;
    // The cut opens a quarter width before the first hit, at most back to 0: with width 160 and a
    // hit at 100, start is 60.
    std::size_t start = hits.empty() ? 0 : hits.front().Start - std::min(hits.front().Start, width / 4);
    if (start > 0) {
        const std::size_t space = text.find(u' ', start);
        // The start moves just past a space within reach, but never onto or past the first hit.
        if (space != u16v::npos && space < start + WordReach && (hits.empty() || space < hits.front().Start))
            start = space + 1;
    }
    std::size_t end = std::min(text.size(), start + width);
    if (end < text.size()) {
        const std::size_t space = text.rfind(u' ', end);
        // The end moves back to the last space before it when that space lies within reach and
        // after the start.
        if (space != u16v::npos && space > start && space + WordReach > end)
            end = space;
    }
    // Never split a surrogate pair at either cut.
    if (start > 0 && start < text.size() && text[start] >= 0xDC00 && text[start] <= 0xDFFF)
        --start;
    // An end on a low surrogate takes it in, keeping its pair whole.
    if (end < text.size() && end > start && text[end] >= 0xDC00 && text[end] <= 0xDFFF)
        ++end;

    TSnippet snippet;
    // The leading "…" is one UTF-16 unit, so every mark shifts by one when it is there.
    const std::size_t lead = start > 0 ? 1 : 0;
    if (lead)
        snippet.Text = u"…";
    snippet.Text.append(text.substr(start, end - start));
    if (end < text.size())
        snippet.Text += u"…";
    // Hits only partly inside the snippet get no mark.
    for (const TTextRange& hit : hits)
        if (hit.Start >= start && hit.Start + hit.Length <= end)
            snippet.Marks.push_back({hit.Start - start + lead, hit.Length});
    return snippet;
}

} // namespace lantern
