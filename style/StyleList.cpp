// The sorted store of rule sets and the operations that fill it.
#include "style/StyleList.h"

#include "style/ColorParser.h"

#include <algorithm>

namespace lantern {

namespace {

// The value Clear restarts the sequence counter at. It equals the member's initial value in the
// header, so a cleared list numbers its rules as a new one does.
constexpr int FirstSequenceNumber = 10;

// The same order SortPending sorts by, so LowerBound's binary search agrees with how the entries
// are stored.
bool KeyLess(u16v a, u16v b) { return CompareTextAscii(a, b) < 0; }

} // namespace

TStyleList::TStyleList(bool quirks) : Quirks(quirks) {}

TStyleList::~TStyleList() = default;

std::size_t TStyleList::LowerBound(u16v key) const
{
    // This searches the whole vector, appended entries included, so the index it gives is
    // meaningful only once SortPending has merged them in.
    auto it = std::lower_bound(Entries.begin(), Entries.end(), key,
                               [](const TEntry& e, u16v k) { return KeyLess(e.Key, k); });
    return std::size_t(it - Entries.begin());
}

void TStyleList::SortPending() const
{
    // Nothing was appended since the last merge, so the whole vector is already in key order.
    if (SortedCount == Entries.size())
        return;
    // Both steps are stable, so equal keys keep the order they were added in, except that entries with attribute
    // conditions follow those without: their selectors are the more specific.
    auto less = [](const TEntry& a, const TEntry& b) {
        const int order = CompareTextAscii(a.Key, b.Key);
        // Keys compare first. On equal keys, fewer attribute conditions come first: "input" with 0
        // goes before the "input" entry stored for "input[type=text]", which has 1.
        return order != 0 ? order < 0 : a.AttributeConditions < b.AttributeConditions;
    };
    // Only the new tail is sorted, in k log k for k new entries. It is then merged with the sorted
    // prefix in linear time. On ties inplace_merge takes from the first range, so an older entry
    // stays ahead of a newer one with the same key and condition count.
    const auto pending = Entries.begin() + std::ptrdiff_t(SortedCount);
    std::stable_sort(pending, Entries.end(), less);
    std::inplace_merge(Entries.begin(), pending, Entries.end(), less);
    SortedCount = Entries.size();
}

bool TStyleList::MayStylePseudoElement(u16v pseudo, const TProperties& element) const
{
    // Slot 1 holds the rules whose subject pseudo is "after", and slot 0 every other one. This is
    // the same choice AddObject makes when filing them.
    const auto& byPart = PseudoSubjects[pseudo == u"after"].ByPart;
    if (byPart.empty())
        return false;
    // The element's own lineage holds its ancestors' parts and its own: enough to rule a rule out.
    auto mayMatch = [&](std::uint32_t part) {
        const auto found = byPart.find(part);
        return found != byPart.end() &&
               std::any_of(found->second.begin(), found->second.end(),
                           [&](const TPartFilter& needed) { return element.Lineage.Covers(needed); });
    };
    // Part 0 holds rules whose subject names no id, class or tag, so they are tried for every
    // element. Once `may` is true, the `||` skips the remaining map lookups.
    bool may = mayMatch(0);
    TPartFilter::ForEachPart(element.PropTag, element.PropClass, element.PropID, {},
                             [&](std::uint32_t hash) { may = may || mayMatch(hash); });
    return may;
}

TProperties* TStyleList::FindFirst(u16v key, bool important) const
{
    const TKeyMap& sets = important ? FirstImportantByKey : FirstByKey;
    // Map keys are stored lower-cased. A key with no ASCII capitals is looked up as it is, and
    // only one such as "DIV" pays for a lower-cased copy.
    const bool lower = std::none_of(key.begin(), key.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; });
    auto it = lower ? sets.find(key) : sets.find(u16v(LowerAscii(key)));
    return it != sets.end() ? it->second : nullptr;
}

TProperties& TStyleList::AddObject(u16v key, std::unique_ptr<TProperties> set, bool important,
                                   const std::vector<TKeyWord>* given)
{
    // The set's tag keeps the full key, attribute conditions included, while the entry's sort key
    // drops them.
    set->PropTag = u16(key);
    TEntry entry{key.find(u'[') == u16v::npos ? u16(key) : WithoutAttributeConditions(key), std::move(set), {}, {},
                 important, 0};
    std::vector<TKeyWord> split;
    // `split` lives in this scope so that, when no words were given, the result can be moved into
    // the entry below rather than copied.
    const std::vector<TKeyWord>& words = given ? *given : (split = SplitRuleKey(key));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const TKeyWord& w = words[i];
        // Every part goes into KeyParts, which NamesId reads. Only words after the first are the
        // subject's ancestors, so only those go into the entry's AncestorParts filter.
        TPartFilter::ForEachPart(w.Tag, w.Classes, w.Id, w.Pseudo, [&](std::uint32_t hash) {
            KeyParts.insert(hash);
            if (i > 0)
                entry.AncestorParts.Add(hash);
        });
        entry.AttributeConditions += int(w.Attributes.size());
        // Each tested attribute name is listed once. The check is a linear scan of the names seen
        // so far.
        for (const TAttrCondition& condition : w.Attributes)
            if (!TestsAttribute(condition.Name))
                TestedAttributes.push_back(condition.Name);
    }
    // Any change to the rules moves Version on, so results cached against RulesVersion stop
    // matching.
    ++Version;
    HasAttributeConditions = HasAttributeConditions || entry.AttributeConditions > 0;
    if (!words.empty() && IsPseudoElement(words.front().Pseudo)) {
        const TKeyWord& subject = words.front();
        std::uint32_t part = 0;
        // The subject is filed by its id, else the class list up to its first dot ("a.b" files
        // under "a"), else its tag, else 0. MayStylePseudoElement looks up the same parts.
        if (!subject.Id.empty())
            part = TPartFilter::PartHash(u'#', subject.Id);
        else if (!subject.Classes.empty())
            part = TPartFilter::PartHash(u'.', u16v(subject.Classes).substr(0, subject.Classes.find(u'.')));
        else if (!subject.Tag.empty())
            part = TPartFilter::PartHash(u't', subject.Tag);
        PseudoSubjects[subject.Pseudo == u"after"].ByPart[part].push_back(entry.AncestorParts);
    }
    // Words are kept only where ancestor or attribute matching will need them. A given vector is
    // copied, and one split here is moved.
    if (words.size() > 1 || entry.AttributeConditions > 0)
        entry.Words = given ? words : std::move(split);
    // The reference is taken before the move into Entries. The set lives on the heap behind the
    // shared pointer, so it stays valid.
    TProperties& added = *entry.Props;
    (important ? FirstImportantByKey : FirstByKey).try_emplace(LowerAscii(key), &added);
    Entries.push_back(std::move(entry));
    return added;
}

bool TStyleList::TestsAttribute(u16v name) const
{
    return std::find(TestedAttributes.begin(), TestedAttributes.end(), name) != TestedAttributes.end();
}

bool TStyleList::MatchesMedia(u16v queries)
{
    // The lower-cased copy makes the "prefers-color-scheme" and "dark" tests case-insensitive.
    // HasOwnDarkColors only ever turns on: it needs a matching query that mentions dark while the
    // view is dark.
    const bool matches = lantern::MatchesMedia(queries, View);
    const u16 lower = LowerAscii(queries);
    if (lower.find(u"prefers-color-scheme") != u16::npos) {
        AsksColorScheme = true;
        HasOwnDarkColors = HasOwnDarkColors || (matches && View.Dark && lower.find(u"dark") != u16::npos);
    }
    return matches;
}

void TStyleList::Clear()
{
    Entries.clear();
    SortedCount = 0;
    FirstByKey.clear();
    FirstImportantByKey.clear();
    HasAttributeConditions = false;
    TestedAttributes.clear();
    // Version is moved on, not reset. A cleared list therefore never reports a version that a
    // cache has already seen.
    ++Version;
    AsksColorScheme = false;
    HasOwnDarkColors = false;
    KeyParts.clear();
    PseudoSubjects = {};
    DefProp = nullptr;
    SharedSets.clear();
    SequenceNumber = FirstSequenceNumber;
}

TProperties* TStyleList::FindWritable(u16v key, bool important)
{
    TProperties* set = FindFirst(key, important);
    // The binary search relies on SharedSets staying sorted. TakeSharedSheet sorts it, and the
    // erase below keeps it sorted. A set not listed is already this list's own.
    if (!set || !std::binary_search(SharedSets.begin(), SharedSets.end(), set))
        return set;
    // The shared set is replaced by a private copy everywhere this list points to it: its entries,
    // this map and DefProp. The default sheet and the other lists that share it keep the original.
    auto own = std::make_shared<TProperties>(nullptr, set->Quirks);
    own->CopyComputed(*set);
    for (TEntry& entry : Entries)
        if (entry.Props.get() == set)
            entry.Props = own;
    for (auto& [_, first] : important ? FirstImportantByKey : FirstByKey)
        if (first == set)
            first = own.get();
    if (DefProp == set)
        DefProp = own.get();
    // Once a set is unlisted, later writes to it go straight through without another copy.
    SharedSets.erase(std::lower_bound(SharedSets.begin(), SharedSets.end(), set));
    return own.get();
}

void TStyleList::TakeSharedSheet(const TStyleList& sheet)
{
    // The sheet is merged first, so the entries arrive fully sorted and SortedCount equals their
    // count.
    sheet.SortPending();
    // Copying the entries copies their shared pointers, not the sets, so the two lists point at
    // the same rule sets.
    Entries = sheet.Entries;
    SortedCount = sheet.SortedCount;
    FirstByKey = sheet.FirstByKey;
    FirstImportantByKey = sheet.FirstImportantByKey;
    HasAttributeConditions = sheet.HasAttributeConditions;
    TestedAttributes = sheet.TestedAttributes;
    ++Version;
    SequenceNumber = sheet.SequenceNumber;
    KeyParts = sheet.KeyParts;
    PseudoSubjects = sheet.PseudoSubjects;
    DefProp = sheet.DefProp;
    SharedSets.clear();
    // Every taken set is listed as shared, sorted for FindWritable's binary search.
    for (const TEntry& entry : Entries)
        SharedSets.push_back(entry.Props.get());
    std::sort(SharedSets.begin(), SharedSets.end());
}

// The counter is post-incremented: after Clear the first call gives "10" and the next "11".
u16 TStyleList::NextSequenceNumber() { return IntToStr(SequenceNumber++); }

TProperties& TStyleList::AddCopy(u16v key, const TProperties& source)
{
    auto set = std::make_unique<TProperties>(nullptr, Quirks);
    set->CopyValues(source);
    return AddObject(key, std::move(set));
}

void TStyleList::AddRuleProperty(u16v key, u16v name, u16v value, bool important)
{
    // 1. Only known properties.
    const int index = FindPropertyIndex(name);
    // An unknown property name stores nothing and creates no entry.
    if (index < 0)
        return;
    AddRuleValue(key, index, DeclaredValue(index, value), important);
}

void TStyleList::AddRuleValue(u16v key, int index, std::optional<PropValue> stored, bool important,
                              const std::vector<TKeyWord>* words)
{
    ++Version;
    // 2. The set already stored under the key, or a fresh one.
    TProperties* set = FindWritable(key, important);
    std::unique_ptr<TProperties> fresh;
    if (!set) {
        fresh = std::make_unique<TProperties>(false);
        set = fresh.get();
    }

    // 3. and 4. Store the value; a later declaration replaces an earlier one. A link colour also becomes the
    // colour of the link states that follow it, until rules of their own say otherwise.
    if (stored) {
        // A normal colour for ":link" is also written into the "::hover" and "::visited" sets, and
        // one for ":visited" into "::hover". Each copy happens only if that set already exists.
        if (index == piColor && !important) {
            auto copyTo = [this, &stored](u16v stateKey) {
                if (TProperties* state = FindWritable(stateKey))
                    state->Props[piColor] = *stored;
            };
            if (key == u":link") {
                copyTo(u"::hover");
                copyTo(u"::visited");
            } else if (key == u":visited") {
                copyTo(u"::hover");
            }
        }
        // For "a" the value is copied rather than moved, because it is passed on to "::link"
        // below.
        set->Props[std::size_t(index)] = key == u"a" ? *stored : std::move(*stored);
    }

    // 5. to 8.
    if (fresh)
        AddObject(key, std::move(fresh), important, words);
    // Any key containing ":hover" reports that hover rules exist.
    if (key.find(u":hover") != u16v::npos)
        NoteHoverRules(true);
    // Rules for "a" are repeated under "::link" with the same property and importance. The
    // recursion is one level deep, as "::link" is not "a".
    if (key == u"a")
        AddRuleValue(u"::link", index, std::move(stored), important);
    // In quirks mode, each normal colour declared for body re-copies body's cells into the table
    // and cell sets.
    if (Quirks && !important && key == u"body" && index == piColor)
        if (TProperties* body = FindFirst(u"body"))
            CopyBodyToTables(*body);
}

void TStyleList::SetLinkStateColor(u16v state, Color color)
{
    ++Version;
    // A state such as "hover" is written under "::hover", and only when that set exists.
    if (TProperties* set = FindWritable(u"::" + u16(state)))
        set->Props[piColor] = PropValue(color);
}

void TStyleList::CopyBodyToTables(const TProperties& body)
{
    static constexpr int BorderColors[] = {piBorderTopColor, piBorderRightColor, piBorderBottomColor,
                                           piBorderLeftColor};
    ++Version;
    // Tables take body's font size, style, weight, variant, colour and border colours.
    // FindWritable copies a shared default set before it is written.
    if (TProperties* table = FindWritable(u"table")) {
        for (int index : {piFontSize, piFontStyle, piFontWeight, piFontVariant, piColor})
            table->Props[std::size_t(index)] = body.Props[std::size_t(index)];
        for (int index : BorderColors)
            table->Props[std::size_t(index)] = body.Props[std::size_t(index)];
    }
    // The td and th sets take only the colour and border colours.
    for (u16v cellTag : {u16v(u"td"), u16v(u"th")}) {
        if (TProperties* cell = FindWritable(cellTag)) {
            cell->Props[piColor] = body.Props[piColor];
            for (int index : BorderColors)
                cell->Props[std::size_t(index)] = body.Props[std::size_t(index)];
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------

THtmlStyleList::THtmlStyleList(bool quirks, std::function<void(bool)> noteHoverRules)
    : TStyleList(quirks), OnHoverRules(std::move(noteHoverRules))
{
}

void THtmlStyleList::NoteHoverRules(bool on)
{
    // An empty callback is skipped, so a list built without one ignores hover rules.
    if (OnHoverRules)
        OnHoverRules(on);
}

} // namespace lantern
