/*
 * Turns an index sitemap into a flat list of keywords in document order, each knowing its parent
 * and depth, so a keyword's descendants are the entries right after it at a deeper level.
 * FromSitemap picks each entry's keyword, gathers its topics through the resolver and hangs the
 * children of a dropped entry on its nearest kept ancestor. Find, TopicsOf and FullText then work
 * by index, and FoldForMatching is the one comparison rule shared by Find and the filter.
 */
#include "helpfile/KeywordIndex.h"

namespace lantern {

namespace {

// The keyword of an entry and which parameter gave it (-1 for none).
struct TKeywordText {
    u16 Text;
    int Param = -1;
};

TKeywordText KeywordTextOf(const TSitemapEntry& Entry)
{
    // Every parameter is searched for "Keyword" before any "Name" is tried, so a "Keyword" written
    // after a "Name" still wins; a value that trims to nothing is passed over.
    for (const char16_t* name : {u"Keyword", u"Name"})
        for (std::size_t i = 0; i < Entry.Params.size(); ++i)
            if (SameTextAscii(Entry.Params[i].Name, name)) {
                u16 text = Trim(Entry.Params[i].Value);
                if (!text.empty())
                    return {std::move(text), int(i)};
            }
    // Empty text with Param -1 tells FromSitemap to drop the entry.
    return {};
}

std::vector<TIndexTopic> TopicsOfEntry(const TSitemapEntry& Entry, const TKeywordText& Keyword,
                                       TTopicResolver& Resolver)
{
    std::vector<TIndexTopic> topics;
    u16 title;
    for (std::size_t i = 0; i < Entry.Params.size(); ++i) {
        const TSitemapParam& param = Entry.Params[i];
        // Skipping the parameter that gave the keyword keeps a keyword taken from the first "Name"
        // from also titling a topic.
        if (int(i) == Keyword.Param)
            continue;
        if (SameTextAscii(param.Name, u"Name")) {
            title = Trim(param.Value);
        } else if (SameTextAscii(param.Name, u"Local")) {
            u16 local = Trim(param.Value);
            if (local.empty())
                continue;
            // A page the resolver cannot find still becomes a topic, only without a Target.
            std::optional<TTopicLocation> target = Resolver.Locate(local);
            topics.push_back({title.empty() ? Keyword.Text : std::move(title), std::move(local), std::move(target)});
            // The next "Local" then falls back to the keyword unless a new "Name" comes first.
            title.clear();
        }
    }
    // A topic written before the name that titles it ("Local" then "Name") takes that name.
    if (!title.empty() && !topics.empty() && topics.back().Title == Keyword.Text)
        topics.back().Title = std::move(title);
    return topics;
}

} // namespace

TKeywordIndex TKeywordIndex::FromSitemap(const TSitemap& Map, TTopicResolver& Resolver)
{
    TKeywordIndex index;
    // Maps each sitemap entry to its keyword index, or for a dropped entry to that of its nearest
    // kept ancestor; placed[Parent] is always filled already because every entry comes after its
    // parent.
    std::vector<int> placed(Map.Entries.size(), -1);
    for (std::size_t i = 0; i < Map.Entries.size(); ++i) {
        const TSitemapEntry& source = Map.Entries[i];
        const int parent = source.Parent < 0 ? -1 : placed[std::size_t(source.Parent)];
        TKeywordText keyword = KeywordTextOf(source);
        if (keyword.Text.empty()) {
            // Example: A > B (no text) > C gives C the parent A and level 1.
            placed[i] = parent;
            continue;
        }
        placed[i] = int(index.FKeywords.size());
        TKeyword& entry = index.FKeywords.emplace_back();
        entry.Parent = parent;
        entry.Level = parent < 0 ? 0 : index.FKeywords[std::size_t(parent)].Level + 1;
        entry.Topics = TopicsOfEntry(source, keyword, Resolver);
        entry.SeeAlso = Trim(source.Param(u"See Also"));
        // Compared before Text is moved out below.
        if (FoldForMatching(entry.SeeAlso) == FoldForMatching(keyword.Text))
            entry.SeeAlso.clear();
        entry.Text = std::move(keyword.Text);
    }
    return index;
}

int TKeywordIndex::Find(u16v Text) const
{
    const u16 wanted = FoldForMatching(TrimView(Text));
    int found = -1;
    for (std::size_t i = 0; i < FKeywords.size(); ++i)
        if (FoldForMatching(FKeywords[i].Text) == wanted) {
            // A top-level match returns at once; a nested match is kept only if it is the first
            // and used when no top-level one follows.
            if (FKeywords[i].Parent < 0)
                return int(i);
            if (found < 0)
                found = int(i);
        }
    return found;
}

std::vector<TIndexTopic> TKeywordIndex::TopicsOf(int Keyword) const
{
    // Keyword must be a valid index; nothing checks it.
    const TKeyword& keyword = FKeywords[std::size_t(Keyword)];
    if (!keyword.Topics.empty())
        return keyword.Topics;
    // Its sub-keywords follow it, down to the next keyword of its level or above.
    std::vector<TIndexTopic> topics;
    // Stops at the first entry that is not deeper, so grandchildren count too: Colors(0), Red(1),
    // Dark Red(2), Shapes(0) yields Red's topics, then Dark Red's.
    for (std::size_t i = std::size_t(Keyword) + 1; i < FKeywords.size() && FKeywords[i].Level > keyword.Level; ++i)
        topics.insert(topics.end(), FKeywords[i].Topics.begin(), FKeywords[i].Topics.end());
    return topics;
}

u16 TKeywordIndex::FullText(int Keyword) const
{
    u16 text = FKeywords[std::size_t(Keyword)].Text;
    // Example: "Red" under "Colors" gives "Colors, Red".
    for (int up = FKeywords[std::size_t(Keyword)].Parent; up >= 0; up = FKeywords[std::size_t(up)].Parent)
        text = FKeywords[std::size_t(up)].Text + u", " + text;
    return text;
}

u16 FoldForMatching(u16v Text)
{
    u16 folded(Text);
    for (char16_t& c : folded) {
        // Maps FF01–FF5E onto 0x21–0x7E: U+FF21 minus 0xFEE0 is 0x41 'A', then lowered to 'a'.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c = char16_t(c - 0xFEE0); // full-width ASCII
        else if (c == 0x3000)
            c = u' '; // the ideographic space
        c = LowerUnit(c);
    }
    return folded;
}

TIndexFilter::TIndexFilter(const TKeywordIndex& Index)
{
    // FFolded[i] is Keywords()[i] folded, so Match returns indices valid for both.
    FFolded.reserve(Index.Keywords().size());
    for (const TKeyword& keyword : Index.Keywords())
        FFolded.push_back(FoldForMatching(keyword.Text));
}

std::vector<int> TIndexFilter::Match(u16v Typed) const
{
    // Only leading blanks go, so "red " matches "red apple" but not "red".
    const u16 wanted = FoldForMatching(TrimLeftView(Typed));
    std::vector<int> first, later;
    if (TrimView(wanted).empty()) {
        first.resize(FFolded.size());
        for (std::size_t i = 0; i < first.size(); ++i)
            first[i] = int(i);
        return first;
    }
    for (std::size_t i = 0; i < FFolded.size(); ++i) {
        const u16v text = FFolded[i];
        if (text.starts_with(wanted))
            first.push_back(int(i));
        else if (text.find(wanted, 1) != u16v::npos)
            later.push_back(int(i));
    }
    first.insert(first.end(), later.begin(), later.end());
    return first;
}

} // namespace lantern
