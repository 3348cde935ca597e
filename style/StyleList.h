// The style sheet store of one document (TStyleList, THtmlStyleList) and the cascade that applies it.
//
// Ownership: the list owns every rule set it stores, under a key (see style/CssSelectors.h for their shapes). It
// borrows the element sets the cascade works on, and the property stack they sit on, for one call only.
//
// Lookup: the cascade sees the keys sorted (case-insensitive; equal keys keep the order they were added in), so
// its exact keys are found by binary search and the descendant keys that share a subject by one forward scan
// from where their prefix would sort. A sheet being read only appends: the new entries are sorted and merged in
// once, when the cascade next asks, so loading n rules costs n log n rather than n squared; while rules come in,
// the first set stored under a key is found through a hash map. Two filters keep the cascade's work small
// without changing any answer: the list notes every tag, class, id and pseudo-class some key names, so a lookup
// for a part no key names is skipped; and each descendant key carries a small Bloom filter of the parts its
// ancestors need, so a rule is matched against the stack only when every one of those parts may occur on some
// ancestor. The element's side of that test is the running filter of its parent's set (TProperties::Lineage),
// so it costs the same at any depth.
//
// Importance: a declaration marked "!important" is stored in a set of its own under the same key, looked up
// with the normal ones and merged after them all, after the style attribute's normal declarations and before
// its important ones. Attribute conditions ("input[type=text]") make an entry of their own too, stored under
// the key without them and merged only when the element's attributes meet them; it follows the plain entries
// of its key, as its selector is the more specific.
#pragma once

#include "common/Str.h"
#include "common/Types.h"
#include "style/CssSelectors.h"
#include "style/MediaQueries.h"
#include "style/PartFilter.h"
#include "style/Properties.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lantern {

class TStyleList : public TStyleCascade {
public:
    explicit TStyleList(bool quirks);
    ~TStyleList() override;
    TStyleList(const TStyleList&) = delete;
    TStyleList& operator=(const TStyleList&) = delete;

    // --- the sorted store
    int Count() const { return int(Entries.size()); }
    const u16& Key(int index) const { return SortedEntry(index).Key; }
    TProperties& Object(int index) const { return *SortedEntry(index).Props; }
    // The first set stored under the key (its important declarations' with `important`), or null.
    TProperties* FindFirst(u16v key, bool important = false) const;
    // Stores the set under the key (after any equal keys) and writes the key into the set's tag. `words`, when
    // given, are the key's SplitRuleKey, worked out once by a caller that stores the key on many lists.
    TProperties& AddObject(u16v key, std::unique_ptr<TProperties> set, bool important = false,
                           const std::vector<TKeyWord>* words = nullptr);
    // Frees every set, empties the list and restarts the sequence counter at 10.
    void Clear();
    // The first set stored under the key, made this list's own first when it is one of the default sheet's
    // (which every list built with the same settings reads): the set to write into. Null when there is none.
    TProperties* FindWritable(u16v key, bool important = false);

    // The sequence number as decimal text; each call gives the next one.
    u16 NextSequenceNumber();

    // --- filling
    void AddRuleProperty(u16v key, u16v name, u16v value, bool important = false);
    // The same with the property found and its declared value read (DeclaredValue): how a kept sheet is replayed.
    void AddRuleValue(u16v key, int index, std::optional<PropValue> stored, bool important,
                      const std::vector<TKeyWord>* words = nullptr);
    void SetLinkStateColor(u16v state, Color color);
    void CopyBodyToTables(const TProperties& body);
    TProperties& AddCopy(u16v key, const TProperties& source);
    // Empties the list and gives it the built-in default sheet for these settings. The sheet is built once per
    // process and settings; its sets are shared read-only by every list that takes it, until a list writes
    // one (FindWritable). Lists and the sets they share belong to the user-interface thread.
    void BuildDefaultSheet(u16v defFontName, u16v preFontName, int marginWidth, int marginHeight, int charset,
                           bool linkUnderline, Color hoverColor, Color visitedColor, Color linkColor,
                           Color fontColor, double fontSize);

    // Called when a rule for a hovered element is stored.
    virtual void NoteHoverRules(bool on) = 0;

    // --- the cascade
    void ComputeElementStyle(TProperties& element, u16v tag, int parentIndex, const TProperties* styleAttr,
                             u16v title, u16v pseudo, u16v id, u16v classes) override;
    void BuildLinkFonts(TProperties& link, int stackIndex) override;
    bool MatchesAttributes() const override { return HasAttributeConditions; }
    std::uint64_t RulesVersion() const override { return Version; }
    bool TestsAttribute(u16v name) const override;
    bool NamesId(u16v id) const override { return KeyParts.contains(TPartFilter::PartHash(u'#', id)); }
    // Whether a rule for the pseudo-element ("before" or "after") may match it on this element: some rule's
    // subject names the element's tag, one of its classes or its id (or names none of them), and the parts the
    // rule's ancestors need may all be on the element's lineage. Most elements of a page with such rules match
    // none, and are spared styling one.
    bool MayStylePseudoElement(u16v pseudo, const TProperties& element) const;
    // Copies every non-empty cell of `rule` into `element` (and its link fonts when it is in a link). A relative
    // font size reaches link font i relative to linkParentSizes[i] when given, else to the entry's current size.
    static void MergeRule(const TProperties& rule, TProperties& element, const double* linkParentSizes = nullptr);

    bool Quirks = false;
    TProperties* DefProp = nullptr; // the set stored under "default"
    TMediaView View;                // what media queries of the page's sheets are evaluated against
    // Evaluates a query list against the view, noting whether the page asks for the colour scheme and whether it
    // brought dark colours of its own for a dark view (the viewer then shows them as they are).
    bool MatchesMedia(u16v queries);
    bool AsksColorScheme = false;
    bool HasOwnDarkColors = false;
    // The two lookup filters (the answers are the same either way; off only to compare).
    bool UseIndex = true;

private:
    struct TEntry {
        u16 Key; // without attribute conditions
        std::shared_ptr<TProperties> Props; // shared with the default sheet while SharedSets holds it
        std::vector<TKeyWord> Words; // the key's words when it has ancestors or attribute conditions
        TPartFilter AncestorParts;   // what those ancestors name
        bool Important = false;
        int AttributeConditions = 0;
    };
    // What the cascade looks one element up with.
    struct TElementKey {
        u16v Tag, Class, Id, Pseudo;
        int ParentIndex = 0;
        TPartFilter Ancestors; // the parts of every set on the stack from the parent down to index 1
        // What relative font sizes refer to: the inherited size, taken before any rule is merged, since an element
        // with several classes runs the lookups more than once.
        double ParentSize = 0;
        std::array<double, 4> LinkParentSizes{};
        bool InLink = false;
        // The important sets that apply, in the order they are merged once every normal one is.
        std::vector<const TProperties*> Important;
    };

    struct TDefaultSheet;
    // The rules of the default sheet, built in this (empty) list.
    void FillDefaultSheet(u16v defFontName, u16v preFontName, int marginWidth, int marginHeight, int charset,
                          bool linkUnderline, Color hoverColor, Color visitedColor, Color linkColor,
                          Color fontColor, double fontSize);
    // Takes every rule and index of `sheet`, whose sets it then shares.
    void TakeSharedSheet(const TStyleList& sheet);

    // Merges the entries appended since the last lookup into key order.
    void SortPending() const;
    const TEntry& SortedEntry(int index) const
    {
        SortPending();
        return Entries[std::size_t(index)];
    }
    std::size_t LowerBound(u16v key) const; // over the sorted entries
    void ApplyMatchingRules(TProperties& element, TElementKey& el, const std::vector<u16v>& classVariants);
    void ApplyExactRules(u16v key, TProperties& element, TElementKey& el) const;
    void ApplyDescendantRules(u16v prefix, TProperties& element, TElementKey& el) const;
    // Merges a matching entry's set, or keeps it for later when it holds important declarations.
    void ApplyEntry(const TEntry& entry, TProperties& element, TElementKey& el) const;
    static bool AncestorsMatch(const std::vector<TKeyWord>& words, const TProperties& element, int parentIndex);
    // Which of the element's parts (tag, class list, id, pseudo-class) some stored key names.
    unsigned NamedParts(const TElementKey& el) const;

    // In key order up to SortedCount; the entries after it were appended since and are merged in by SortPending.
    mutable std::vector<TEntry> Entries;
    mutable std::size_t SortedCount = 0;
    // Looked up by views: keys mostly arrive in lower case already and need no copy.
    struct TKeyHash {
        using is_transparent = void;
        std::size_t operator()(u16v key) const { return std::hash<u16v>{}(key); }
    };
    using TKeyMap = std::unordered_map<u16, TProperties*, TKeyHash, std::equal_to<>>;
    TKeyMap FirstByKey; // lower-cased key -> the first set stored under it
    TKeyMap FirstImportantByKey;
    // Scratch of the element being styled, kept to save allocating them for every element.
    std::vector<u16v> ClassVariants;
    std::vector<unsigned> HaveParts, NamedPartsOf;
    bool HasAttributeConditions = false;
    std::vector<u16> TestedAttributes; // names some attribute condition tests
    std::uint64_t Version = 0;         // counts changes to the stored rules
    int SequenceNumber = 10;
    std::unordered_set<std::uint32_t> KeyParts; // hashes of every part some key names
    // For ::before and ::after: the rules by one part of their subject (its id, else a class, else its tag; 0
    // when it names none), each with what its ancestors need.
    struct TPseudoSubjects {
        std::unordered_map<std::uint32_t, std::vector<TPartFilter>> ByPart;
    };
    std::array<TPseudoSubjects, 2> PseudoSubjects;
    // The default sheet's sets this list reads but does not own alone; written ones are copied first.
    std::vector<const TProperties*> SharedSets;
};

// The style list of a document: hover rules switch the document's links to react to the pointer.
class THtmlStyleList : public TStyleList {
public:
    // `noteHoverRules` receives the document's links-react-to-hover flag.
    explicit THtmlStyleList(bool quirks, std::function<void(bool)> noteHoverRules = {});
    void NoteHoverRules(bool on) override;

private:
    std::function<void(bool)> OnHoverRules;
};

} // namespace lantern
