// Fuzz target for the search query reader. Whatever is typed, every term it keeps can be searched for, the
// expressions it hands the index never fail to parse there, and the hits and snippet marks it finds stay inside
// their texts in order. The input is the typed text, read as UTF-8.
#include "search/Index.h"
#include "search/Scripts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lantern;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

TSearchIndex& SmallIndex()
{
    static std::unique_ptr<TSearchIndex> index = [] {
        auto built = TSearchIndex::Create({}, {"fuzz", 1252}, 3);
        built->AddPages(std::vector<TIndexedPage>{
            {u"a.htm", u"Café au lait", u"A phrase of words, some-hyphenated, c++ and \"quoted\" text."},
            {u"b.htm", u"层叠样式表", u"我们用样式表来描述网页的外观 with Latin words inside 中文"},
            {u"c.htm", u"Русский", u"Текстура накладывается на модель \U00020000\U00020001\U00020002"},
        });
        built->MarkComplete();
        return built;
    }();
    return *index;
}

void CheckRanges(const std::vector<TTextRange>& ranges, std::size_t size)
{
    std::size_t end = 0;
    for (const TTextRange& r : ranges) {
        Require(r.Length > 0 && r.Start >= end && r.Start + r.Length <= size);
        end = r.Start + r.Length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const u16 typed = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const TSearchQuery query = ParseSearchQuery(typed);
    for (const TQueryTerm& term : query.Terms) {
        Require(!term.Text.empty());
        bool spaceless = true, anySpaceless = false, anyWordChar = false;
        for (std::size_t i = 0, n = 0; i < term.Text.size(); i += n) {
            const char32_t c = CodePointAt(term.Text, i, n);
            spaceless = spaceless && IsSpacelessScript(c);
            anySpaceless = anySpaceless || IsSpacelessScript(c);
            anyWordChar = anyWordChar || IsWordChar(c);
        }
        Require(term.Kind == TTermKind::Spaceless ? spaceless : anyWordChar && !anySpaceless);
    }
    try {
        const TSearchResults results = SmallIndex().Search(query, 10);
        for (const TSearchHit& hit : results.Hits)
            CheckRanges(hit.Snippet.Marks, hit.Snippet.Text.size());
    } catch (const ESearchIndexError&) {
        std::abort();
    }
    const std::vector<TTextRange> hits = FindQueryHits(typed, query);
    CheckRanges(hits, typed.size());
    const TSnippet snippet = MakeSnippet(typed, hits, 40);
    CheckRanges(snippet.Marks, snippet.Text.size());
    return 0;
}
