// Where a query's terms stand in a page's text: for the snippets of the result list and the marks in the opened
// page. Words compare as the word table compares them (letter case and diacritics aside, whole words, a prefix
// term's last word by its start); spaceless terms are found as typed, anywhere.
#pragma once

#include "common/Str.h"
#include "search/Query.h"

#include <vector>

namespace lantern {

struct TTextRange {
    std::size_t Start; // in UTF-16 units
    std::size_t Length;
    bool operator==(const TTextRange&) const = default;
};

// Every hit of every term, in text order; where hits overlap, the one that starts first (then the longer) stays.
std::vector<TTextRange> FindQueryHits(u16v text, const TSearchQuery& query);

// A short piece of text around its first hit (the text's start without one), cut at spaces where it can be,
// "…" where it was cut, and the hits inside it.
struct TSnippet {
    u16 Text;
    std::vector<TTextRange> Marks;
};
TSnippet MakeSnippet(u16v text, const std::vector<TTextRange>& hits, std::size_t width = 160);

// A word as the word table keeps it: case-folded, diacritics removed.
u16 FoldWord(u16v word);

} // namespace lantern
