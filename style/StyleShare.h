// Computed sets shared between the elements of a page that the cascade cannot tell apart (TStyleShare).
//
// Generated documentation repeats a handful of elements thousands of times, each with the same tag and classes
// under the same parents: the cascade, the link state fonts included, runs once for such an element and the
// ones after it take what it computed.
//
// The key is everything the cascade tests: the parent (by its ShareId, which is equal only for sets computed
// alike over alike ancestors, so the ancestors descendant rules look at are alike too), the tag, the class list,
// the id when some rule names it, the pseudo-class the builder gave and the values of the attributes some rule
// tests. The id and the title, which no rule reads, are the element's own after the copy. An element with a style attribute shares nothing, nor does one pushed for a pseudo-element
// (any pseudo-class but a link's). A stored set is used only while its parent still holds what it held when the
// set was computed (the builder writes into sets after pushing them: alignment hints, a consumed clear, the
// font's em size) and while the rules are unchanged (a style element in the body adds rules).
//
// An element takes a copy of the shared set, never the shared set itself: what is written into its set later
// stays its own. A selector that would tell siblings apart by their place (a sibling combinator, :first-child)
// must add that place to the key before the cascade matches it; the cascade matches no such selector.
//
// Ownership: the share owns its stored sets; the sets it reads and fills belong to the property stack.
#pragma once

#include "common/Str.h"
#include "style/CssSelectors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace lantern {

class TProperties;
class TStyleCascade;

class TStyleShare {
public:
    TStyleShare();
    ~TStyleShare();

    // The set computed for an element with these parts over `parent`, or null. Keeps the key for Store.
    const TProperties* Find(const TStyleCascade& cascade, bool quirks, const TProperties& parent, u16v tag,
                            u16v classes, u16v id, u16v pseudo, const TAttributeValues& attributes);
    // Keeps `computed`, just computed over `parent`, under the key of the last Find that found nothing.
    void Store(const TProperties& parent, const TProperties& computed);
    // Forgets every kept set and starts a fresh trial: a new page, or new rules.
    void Clear();

private:
    struct TEntry {
        std::unique_ptr<TProperties> Parent;   // what the parent held
        std::unique_ptr<TProperties> Computed; // what the element got
    };
    struct TKeyHash {
        using is_transparent = void;
        std::size_t operator()(u16v key) const { return std::hash<u16v>{}(key); }
    };

    std::unordered_map<u16, TEntry, TKeyHash, std::equal_to<>> Entries;
    u16 Key; // the last Find's, built in place to spare an allocation per element
    std::uint64_t RulesVersion = 0;
    bool Quirks = false;
    // A page whose elements seldom meet their like (thousands of nested spans) pays for every set kept and
    // gains nothing: after a trial of lookups with few found, the page shares no more.
    int Lookups = 0;
    int Found = 0;
    bool GaveUp = false;
};

} // namespace lantern
