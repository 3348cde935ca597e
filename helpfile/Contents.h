// The table of contents of a help file: its entries in the order the file gives them, nested as books and pages,
// each with the page it opens. Built from the contents sitemap, or, for a help file without one, from the pages
// the generated index page links, so that every help file has a way to every page.
#pragma once

#include "common/Str.h"
#include "helpfile/Sitemap.h"
#include "helpfile/Topics.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace lantern {

struct TContentsEntry {
    u16 Name;
    int Parent = -1; // -1 at the top
    int Level = 0;
    int Row = 0;     // its place among its parent's entries
    std::vector<int> Children;
    int ImageNumber = -1; // the icon the file asks for; -1 when it names none
    u16 Local;            // the page as the file names it; empty when it names none
    std::optional<TTopicLocation> Target; // the page it opens; none without a page, or when that page is missing
};

class TContents {
public:
    TContents() = default;
    // The entries of a contents sitemap, their pages found by Resolver. An entry without a name is named by its
    // page; one with neither stands for nothing ("Merge" entries among them) and is left out, its entries moving up
    // to its place.
    static TContents FromSitemap(const TSitemap& Map, TTopicResolver& Resolver);
    // One entry per page, named after its file, in the order given; Files are names relative to the folder.
    static TContents FromPages(const std::vector<u16>& Files, TTopicResolver& Resolver);

    const std::vector<TContentsEntry>& Entries() const { return FEntries; }
    const TContentsEntry& operator[](int Index) const { return FEntries[std::size_t(Index)]; }
    const std::vector<int>& TopLevel() const { return FTop; }
    bool Empty() const { return FEntries.empty(); }

    // The entry a page on show belongs to: the first one that opens File at Anchor (ASCII letter case ignored),
    // else the first that opens File without an anchor, else the first that opens File at all; -1 when none does.
    int EntryOfPage(u16v File, u16v Anchor) const;
    // What a click on Entry opens: the entry itself when it has a page, else the first entry under it that has
    // one; -1 when none has.
    int EntryToOpen(int Entry) const;
    // The entries before and after Entry, in contents order, that open another place than Entry does; with Entry
    // -1 (a page outside the contents) the next is the first entry with a page. -1 when there is none.
    int PreviousTopic(int Entry) const;
    int NextTopic(int Entry) const;

private:
    void Index();
    bool SamePlace(int A, int B) const;

    std::vector<TContentsEntry> FEntries;
    std::vector<int> FTop;
    std::unordered_map<u16, int> FByPlace;    // "file#anchor" (anchor lower-cased) -> first entry
    std::unordered_map<u16, int> FByFile;     // file -> first entry without an anchor
    std::unordered_map<u16, int> FAnyByFile;  // file -> first entry
};

// The place a page shows: its file and anchor as one key, the anchor's ASCII letter case ignored, as anchors are.
u16 PlaceKey(u16v File, u16v Anchor);

} // namespace lantern
