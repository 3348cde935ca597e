/*
 * Builds the table of contents in two passes. First the sitemap entries, or a plain list of pages,
 * become entries with a parent index and a located target. Then Index fills in levels, rows, child
 * lists and the look-up maps. EntryOfPage reads those maps, while EntryToOpen, NextTopic and
 * PreviousTopic walk the flat entry order, which is also tree order because each entry follows its
 * parent. PlaceKey is what both the maps and SamePlace compare, so targets that differ only in the
 * ASCII case of the anchor count as one place.
 */
#include "helpfile/Contents.h"

namespace lantern {

namespace {

// Trims the text and keeps a number TryStrToInt accepts only when it is not negative, so " 7 "
// gives 7, while "-2" or blank text gives -1.
int ImageNumberOf(u16v Text)
{
    const std::optional<int> number = TryStrToInt(TrimView(Text));
    return number && *number >= 0 ? *number : -1;
}

} // namespace

u16 PlaceKey(u16v File, u16v Anchor)
{
    // Only one leading '#' is dropped and only the anchor is lower-cased, so ("a.htm", "#Top") and
    // ("a.htm", "top") both give "a.htm#top", and an empty anchor gives "a.htm#".
    if (!Anchor.empty() && Anchor.front() == u'#')
        Anchor.remove_prefix(1);
    return u16(File) + u'#' + LowerAscii(Anchor);
}

TContents TContents::FromSitemap(const TSitemap& Map, TTopicResolver& Resolver)
{
    TContents contents;
    const std::vector<TSitemapEntry>& entries = Map.Entries;
    // Where each entry of the map went: its own index, or for one left out the place of its parent.
    std::vector<int> placed(entries.size(), -1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TSitemapEntry& source = entries[i];
        // Relies on each Parent index being smaller than the entry's own, so placed[Parent] is
        // already set. Through it, a child of a left-out entry lands under that entry's parent:
        // entries 0 (kept), 1 (blank, parent 0) and 2 (parent 1) put 2 under 0.
        const int parent = source.Parent < 0 ? -1 : placed[std::size_t(source.Parent)];
        u16 name = Trim(source.Param(u"Name"));
        u16 local = Trim(source.Param(u"Local"));
        // Local wins over URL, so an entry with only a URL still gets a page.
        if (local.empty())
            local = Trim(source.Param(u"URL"));
        if (name.empty() && local.empty()) {
            placed[i] = parent;
            continue;
        }
        if (name.empty())
            name = local;
        // Taken before emplace_back, so it equals the new entry's position.
        placed[i] = int(contents.FEntries.size());
        TContentsEntry& entry = contents.FEntries.emplace_back();
        entry.Name = std::move(name);
        entry.Parent = parent;
        entry.ImageNumber = ImageNumberOf(source.Param(u"ImageNumber"));
        // When the page cannot be located, Target stays empty, but Local is kept either way.
        if (!local.empty())
            entry.Target = Resolver.Locate(local);
        entry.Local = std::move(local);
    }
    // Must run after every entry is stored, because it appends children to parents already in
    // FEntries.
    contents.Index();
    return contents;
}

TContents TContents::FromPages(const std::vector<u16>& Files, TTopicResolver& Resolver)
{
    TContents contents;
    for (const u16& file : Files) {
        TContentsEntry& entry = contents.FEntries.emplace_back();
        entry.Name = file;
        entry.Local = file;
        entry.Target = Resolver.Locate(file);
    }
    contents.Index();
    return contents;
}

// Levels, rows, the lists of children and the look-up of pages, once the entries stand.
void TContents::Index()
{
    // One forward pass is enough because every parent precedes its children, so the parent's Level
    // is already set. Row is the number of siblings placed before this one. try_emplace keeps the
    // first entry for each key, which is what makes EntryOfPage answer with the first match.
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        TContentsEntry& entry = FEntries[i];
        std::vector<int>& siblings = entry.Parent < 0 ? FTop : FEntries[std::size_t(entry.Parent)].Children;
        entry.Level = entry.Parent < 0 ? 0 : FEntries[std::size_t(entry.Parent)].Level + 1;
        entry.Row = int(siblings.size());
        siblings.push_back(int(i));
        if (entry.Target) {
            FByPlace.try_emplace(PlaceKey(entry.Target->File, entry.Target->Anchor), int(i));
            FAnyByFile.try_emplace(entry.Target->File, int(i));
        }
    }
}

int TContents::EntryOfPage(u16v File, u16v Anchor) const
{
    // The look-ups go in this order: the exact anchor, then the anchorless key "file#", then any
    // entry of the file.
    if (!Anchor.empty())
        if (const auto exact = FByPlace.find(PlaceKey(File, Anchor)); exact != FByPlace.end())
            return exact->second;
    if (const auto page = FByPlace.find(PlaceKey(File, {})); page != FByPlace.end())
        return page->second;
    const auto any = FAnyByFile.find(u16(File));
    return any == FAnyByFile.end() ? -1 : any->second;
}

int TContents::EntryToOpen(int Entry) const
{
    if (Entry < 0 || Entry >= int(FEntries.size()))
        return -1;
    const int level = FEntries[std::size_t(Entry)].Level;
    // Descendants directly follow their ancestor, so scanning while the level stays deeper stays
    // inside Entry's subtree. The scan stops at the first entry back at Entry's level or above.
    for (int i = Entry; i < int(FEntries.size()) && (i == Entry || FEntries[std::size_t(i)].Level > level); ++i)
        if (FEntries[std::size_t(i)].Target)
            return i;
    return -1;
}

bool TContents::SamePlace(int A, int B) const
{
    // With -1 no place matches, so NextTopic(-1) takes the first entry that has a target.
    if (A < 0 || B < 0)
        return false;
    const std::optional<TTopicLocation>& a = FEntries[std::size_t(A)].Target;
    const std::optional<TTopicLocation>& b = FEntries[std::size_t(B)].Target;
    return a && b && PlaceKey(a->File, a->Anchor) == PlaceKey(b->File, b->Anchor);
}

int TContents::NextTopic(int Entry) const
{
    // max lets Entry -1 start the search at entry 0.
    for (int i = std::max(Entry + 1, 0); i < int(FEntries.size()); ++i)
        if (FEntries[std::size_t(i)].Target && !SamePlace(i, Entry))
            return i;
    return -1;
}

int TContents::PreviousTopic(int Entry) const
{
    // min keeps a too-large Entry from reading past the end. An Entry of 0 or less returns -1 at
    // once.
    for (int i = std::min(Entry, int(FEntries.size())) - 1; i >= 0; --i)
        if (FEntries[std::size_t(i)].Target && !SamePlace(i, Entry))
            return i;
    return -1;
}

} // namespace lantern
