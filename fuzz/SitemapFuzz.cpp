// Fuzz target for the contents and index readers: the first byte picks the help file's language and font code
// pages, the rest is the sitemap. Whatever it holds, the tree comes out well formed (each entry after its parent,
// one level below it), and the contents, the index and its filter built from it keep to their own invariants.
#include "helpfile/Contents.h"
#include "helpfile/KeywordIndex.h"
#include "helpfile/Sitemap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

using namespace lantern;

namespace {

constexpr int CodePages[] = {0, 936, 950, 932, 949, 1250, 1251, 1252, 1253, 1255, 1256, 874, 65001};

void Require(bool Holds)
{
    if (!Holds)
        __builtin_trap();
}

// An empty folder to find pages in: every target is looked up, and none is found.
const u16& EmptyFolder()
{
    static const u16 folder = [] {
        char name[] = "/tmp/sitemap-fuzz-XXXXXX";
        return FromUtf8(std::string(mkdtemp(name)) + "/");
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const TSitemapLanguage language{CodePages[data[0] % std::size(CodePages)],
                                    CodePages[(data[0] >> 4) % std::size(CodePages)]};
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const TSitemap map = ReadSitemap(bytes, language);
    for (std::size_t i = 0; i < map.Entries.size(); ++i) {
        const TSitemapEntry& entry = map.Entries[i];
        Require(entry.Parent < int(i) && entry.Parent >= -1);
        Require(entry.Level == (entry.Parent < 0 ? 0 : map.Entries[std::size_t(entry.Parent)].Level + 1));
        for (const TSitemapParam& param : entry.Params)
            Require(!param.Name.empty());
    }

    TTopicResolver resolver(EmptyFolder());
    const TContents contents = TContents::FromSitemap(map, resolver);
    Require(contents.Entries().size() <= map.Entries.size());
    for (std::size_t i = 0; i < contents.Entries().size(); ++i) {
        const TContentsEntry& entry = contents.Entries()[i];
        Require(!entry.Target);
        const std::vector<int>& siblings = entry.Parent < 0 ? contents.TopLevel() : contents[entry.Parent].Children;
        Require(entry.Row < int(siblings.size()) && siblings[std::size_t(entry.Row)] == int(i));
        Require(contents.EntryToOpen(int(i)) == -1);
    }
    Require(contents.NextTopic(-1) == -1);

    const TKeywordIndex index = TKeywordIndex::FromSitemap(map, resolver);
    const TIndexFilter filter(index);
    for (int k = 0; k < int(index.Keywords().size()); ++k) {
        Require(!index[k].Text.empty());
        (void)index.TopicsOf(k);
        (void)index.FullText(k);
    }
    const std::vector<int> all = filter.Match(u"");
    Require(all.size() == index.Keywords().size());
    if (!index.Empty()) {
        // A keyword is found by its own text, and no match lists a keyword twice.
        const int middle = int(index.Keywords().size()) / 2;
        std::vector<bool> seen(index.Keywords().size());
        for (int k : filter.Match(index[middle].Text)) {
            Require(!seen[std::size_t(k)]);
            seen[std::size_t(k)] = true;
        }
        Require(seen[std::size_t(middle)]);
    }
    return 0;
}
