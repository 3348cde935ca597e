// Selector text to rule keys, and rule keys back into the parts the cascade matches.
//
// A key is a compound selector in lower case ("p", ".note", "a#x:hover"), or, for a selector with ancestors, the
// subject compound, a blank, the ancestor count and a sequence number as decimal digits run straight into the
// nearest ancestor compound, then the further ancestors, each followed by a blank: "div p" becomes "p 110div ".
// A ">" closing an ancestor compound says that the word before it must be its direct child. Attribute conditions
// stand in a compound in brackets, after its classes ("input[type=text]"); the cascade looks the key up without
// them and then tests them against the element's attributes.
#pragma once

#include "common/Str.h"

#include <functional>
#include <utility>
#include <vector>

namespace lantern {

// An element's attributes as attribute conditions read them: names and values lower-cased (values compare
// without regard to ASCII case, as help files write them in any case).
using TAttributeValues = std::vector<std::pair<u16, u16>>;

// One attribute condition: "[name]" (present), or the value compared by Op: '=' equal, '~' one of its blank
// separated words, '|' equal or followed by "-", '^' starting with, '$' ending with, '*' containing.
struct TAttrCondition {
    u16 Name;
    char16_t Op = 0;
    u16 Value;
    bool MatchedBy(const TAttributeValues& attributes) const;
    friend bool operator==(const TAttrCondition&, const TAttrCondition&) = default;
};

// An attribute selector's value as a key spells it: letters, digits, "-" and "_" as they are, every other unit
// as a backslash and four hexadecimal digits, so that nothing in a value can end a compound or a key's word.
u16 EncodeAttributeValue(u16v value);

// The key with its attribute conditions taken out: what the cascade looks it up by.
u16 WithoutAttributeConditions(u16v key);

// The pseudo-elements the cascade styles: an element's generated content before and after what it holds.
inline bool IsPseudoElement(u16v pseudo) { return pseudo == u"before" || pseudo == u"after"; }

// Writes the pseudo-elements ::before and ::after with one colon, as CSS 2 wrote them, so both spellings give one
// key. False for a selector that cannot match as read: one of them after another pseudo-class of its compound
// (`li:last-child:after`, which would otherwise style every item's) or before more of the compound.
bool NormalisePseudoElements(u16& selector);

// Puts the pieces of one compound in canonical order: tag, classes sorted, attribute conditions sorted, ids,
// pseudo-classes (".b.a" gives
// ".a.b"; a bare "b.a" is tag b with class a and stays). An element's class list reaches the cascade in the
// same ascending order, sorted by the attribute list (markup/Attributes.cpp), which cannot call this.
u16 SortQualifiers(u16v compound);

// The key for one selector (already trimmed and lower-cased). `canonical` asks for SortQualifiers on every
// compound; `nextSequence` gives the sequence number text for a selector with ancestors. `sequenceAt`, when
// given, receives where that text starts in the key (npos without one).
u16 NormaliseSelector(u16v text, bool canonical, const std::function<u16()>& nextSequence,
                      std::size_t* sequenceAt = nullptr);

// One word of a key, split into its parts.
struct TKeyWord {
    u16 Tag, Classes, Id, Pseudo; // Classes: sorted, joined by "."
    std::vector<TAttrCondition> Attributes;
    bool MustBeDirectParent = false; // the word before this one must be this one's direct child

    // True when every attribute condition holds for these attributes.
    bool AttributesMatch(const TAttributeValues& attributes) const;
};

// Splits a compound ("td.a.b[x]#x:hover", a trailing ">" allowed) into its parts.
TKeyWord SplitCompound(u16v compound);

// Splits a key into at most 10 words (subject first, then ancestors from nearest to farthest), stripping the
// count and sequence digits from the second word.
std::vector<TKeyWord> SplitRuleKey(u16v key);

// True when every class of `wanted` (joined by ".") is among the classes of `have`; an empty `wanted` is true.
bool ClassListContains(u16v have, u16v wanted);

} // namespace lantern
