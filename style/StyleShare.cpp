/*
 * Caches computed element styles across one rule version and quirks mode. Find builds a key from
 * the parent's ShareId, the tag, the classes, the id only when some rule names it, the pseudo, and
 * only those attributes some rule tests. It returns the stored set when the stored parent inherits
 * like this one. Store files a result under the key the last Find built, so each Store must follow
 * its own Find. The cache gives up for the current version when fewer than a quarter of the first
 * 512 lookups hit.
 */
#include "style/StyleShare.h"

#include "style/Properties.h"

namespace lantern {

namespace {

void AppendNumber(u16& key, std::uint64_t n)
{
    // The 64-bit number is appended as four 16-bit characters, lowest first, so it always takes a
    // fixed width.
    for (int shift = 0; shift < 64; shift += 16)
        key += char16_t((n >> shift) & 0xffff);
}

// Each part with its length first, so that no text can pass for another part.
void AppendPart(u16& key, u16v part)
{
    // The length prefix keeps parts apart: classes "ab" with id "c" cannot give the same key as
    // classes "a" with id "bc".
    AppendNumber(key, part.size());
    key += part;
}

} // namespace

TStyleShare::TStyleShare() = default;
TStyleShare::~TStyleShare() = default;

namespace {

constexpr int TrialLookups = 512;
// The trial needs 128 hits in 512 lookups to go on.
constexpr int LeastFoundInTrial = TrialLookups / 4;
// Bounds what a page's kept sets cost: about 3 KB each.
constexpr std::size_t MostEntries = 4096;

} // namespace

void TStyleShare::Clear()
{
    Entries.clear();
    Key.clear();
    Lookups = Found = 0;
    GaveUp = false;
}

const TProperties* TStyleShare::Find(const TStyleCascade& cascade, bool quirks, const TProperties& parent, u16v tag,
                                     u16v classes, u16v id, u16v pseudo,
                                     const TAttributeValues& attributes)
{
    // A change of rules or mode empties the cache and ends any earlier give-up.
    if (cascade.RulesVersion() != RulesVersion || quirks != Quirks) {
        Clear();
        RulesVersion = cascade.RulesVersion();
        Quirks = quirks;
    }
    if (GaveUp)
        return nullptr;
    // The check runs once, at exactly the 512th lookup since the last Clear.
    if (++Lookups == TrialLookups && Found < LeastFoundInTrial) {
        GaveUp = true;
        Entries.clear();
        return nullptr;
    }
    Key.clear();
    AppendNumber(Key, parent.ShareId);
    AppendPart(Key, tag);
    AppendPart(Key, classes);
    // An id no rule names changes nothing the cascade computes.
    AppendPart(Key, !id.empty() && cascade.NamesId(id) ? id : u16v());
    AppendPart(Key, pseudo);
    for (const auto& [name, value] : attributes) {
        if (cascade.TestsAttribute(name)) {
            AppendPart(Key, name);
            AppendPart(Key, value);
        }
    }
    auto it = Entries.find(u16v(Key));
    // A key hit whose stored parent inherits differently is a miss, and the entry is kept.
    if (it == Entries.end() || !parent.InheritsLike(*it->second.Parent))
        return nullptr;
    ++Found;
    return it->second.Computed.get();
}

void TStyleShare::Store(const TProperties& parent, const TProperties& computed)
{
    if (GaveUp)
        return;
    // At the bound the whole cache is dropped rather than evicting one entry.
    if (Entries.size() >= MostEntries)
        Entries.clear();
    TEntry& entry = Entries[Key];
    entry.Parent = std::make_unique<TProperties>();
    entry.Parent->CopyComputed(parent);
    entry.Computed = std::make_unique<TProperties>();
    entry.Computed->CopyComputed(computed);
    // ShareId is carried over so that children styled under a reused set build the same keys as
    // under the set it was copied from.
    entry.Computed->ShareId = computed.ShareId;
}

} // namespace lantern
