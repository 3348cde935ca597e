// What a reader types into the search field, read into terms that must all appear on a page: words, "a phrase",
// prefix*, and text in scripts written without spaces, as typed (a run of such characters is one term, found
// anywhere inside the page's text). Unmatched quotes, stray stars and punctuation never make a query fail:
// what cannot be searched for is left out.
#pragma once

#include "common/Str.h"

#include <string>
#include <vector>

namespace lantern {

enum class TTermKind {
    Word,     // whole words in order (a typed "foo-bar" is the words foo and bar, next to each other)
    Prefix,   // as Word, the last word only begun
    Phrase,   // words in order, as quoted
    Spaceless // a run of characters of scripts without spaces, found as a substring
};

struct TQueryTerm {
    TTermKind Kind;
    u16 Text; // as typed; Word, Prefix and Phrase terms hold at least one word character
    bool operator==(const TQueryTerm&) const = default;
};

struct TSearchQuery {
    std::vector<TQueryTerm> Terms;
    bool Empty() const { return Terms.empty(); }
};

TSearchQuery ParseSearchQuery(u16v text);

// The word table's MATCH expression for the Word, Prefix and Phrase terms (every term quoted, so nothing typed
// is read as an operator); empty when there are none.
std::string WordMatchExpression(const TSearchQuery& query);
// The substring table's MATCH expression for the Spaceless terms of at least three characters (shorter ones
// have no trigram: they are found by scanning the stored text); empty when there are none.
std::string SpacelessMatchExpression(const TSearchQuery& query);
// Spaceless terms shorter than a trigram.
std::vector<u16> ShortSpacelessTerms(const TSearchQuery& query);
// Characters (code points) in a term: what decides whether a trigram can find it.
std::size_t CodePointCount(u16v text);

} // namespace lantern
