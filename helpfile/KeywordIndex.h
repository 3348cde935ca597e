// The keyword index of a help file: its keywords in the order the file gives them, sub-keywords under their
// keyword, each with the topics it leads to or the keyword it sends the reader to ("See Also"); and the filter
// that finds keywords as the reader types.
#pragma once

#include "common/Str.h"
#include "helpfile/Sitemap.h"
#include "helpfile/Topics.h"

#include <optional>
#include <vector>

namespace lantern {

struct TIndexTopic {
    u16 Title;
    u16 Local;                            // the page as the file names it
    std::optional<TTopicLocation> Target; // none when that page is missing
};

struct TKeyword {
    u16 Text;
    int Parent = -1; // the keyword this one is a sub-keyword of; -1 at the top
    int Level = 0;
    std::vector<TIndexTopic> Topics;
    u16 SeeAlso; // the keyword it sends the reader to; empty when none
};

class TKeywordIndex {
public:
    TKeywordIndex() = default;
    // An entry's keyword is its "Keyword" parameter, else its first "Name". The "Name" and "Local" pairs that
    // follow are its topics, each titled by the name before its page (the keyword when there is none), in
    // whichever order the two come. A "See Also" that names the keyword itself sends nowhere and is dropped. An
    // entry without any text is left out and its sub-keywords move up to its place.
    static TKeywordIndex FromSitemap(const TSitemap& Map, TTopicResolver& Resolver);

    const std::vector<TKeyword>& Keywords() const { return FKeywords; }
    const TKeyword& operator[](int Index) const { return FKeywords[std::size_t(Index)]; }
    bool Empty() const { return FKeywords.empty(); }

    // The keyword Text names, case and width ignored: the first at the top level, else the first at any level;
    // -1 when there is none.
    int Find(u16v Text) const;
    // What choosing Keyword offers: its own topics; for a keyword that only gathers sub-keywords, theirs, each
    // titled after its sub-keyword when it is titled after nothing else.
    std::vector<TIndexTopic> TopicsOf(int Keyword) const;
    // The keyword with the keywords above it, "Keyword, Sub-keyword": how it reads outside the tree.
    u16 FullText(int Keyword) const;

private:
    std::vector<TKeyword> FKeywords;
};

// Text as the filter compares it: letter case and the full-width forms of ASCII ignored, so Latin, Cyrillic,
// Greek and accented keywords match whatever case is typed, and full-width Latin matches half-width.
u16 FoldForMatching(u16v Text);

// Finds keywords as the reader types: fast enough for every keystroke over tens of thousands of keywords, since
// each keyword is folded once, up front.
class TIndexFilter {
public:
    TIndexFilter() = default;
    explicit TIndexFilter(const TKeywordIndex& Index);

    // The keywords that begin with Typed, then those that contain it further on, each group in index order;
    // every keyword, in order, when Typed holds nothing but blanks.
    std::vector<int> Match(u16v Typed) const;

private:
    std::vector<u16> FFolded;
};

} // namespace lantern
