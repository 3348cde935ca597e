// The values behind generated content: `content` read into the parts the builder fills in where it meets a
// ::before or ::after, and the counter and quote lists those parts draw on. Reading is separate from filling in,
// because counters and quote depth are the document's state at the place the content stands.
#pragma once

#include "common/Str.h"
#include "style/Properties.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace lantern {

struct TContentPart {
    enum class Kind : std::uint8_t { Text, Attr, OpenQuote, CloseQuote, NoOpenQuote, NoCloseQuote, Counter, Counters };
    Kind What = Kind::Text;
    u16 Text;      // the string (escapes resolved), the attribute's name, or the counter's name
    u16 Separator; // counters(): between the levels
    ListStyleType Style = ListStyleType::Decimal;
};

// The parts of a `content` value, or none when it generates no box: "none", "normal", nothing, or a value that
// cannot be read (as a browser drops a declaration it cannot parse). Pictures (`url()`) are passed over.
std::optional<std::vector<TContentPart>> ParseContent(u16v value);

// `quotes`: the pairs from the outermost in; none for "none" or a value that cannot be read. Nothing given
// gives the typographic double quotes outside and single quotes inside.
std::vector<std::pair<u16, u16>> ParseQuotes(const PropValue& cell);

// `counter-reset` (each name with 0 when no number follows it) or `counter-increment` (1); empty for "none".
std::vector<std::pair<u16, int>> ParseCounterList(u16v value, int byDefault);

// A counter's value in a list style: digits, letters or roman numerals; a bullet for disc, circle and square;
// nothing for none. Values letters and numerals cannot write stay digits.
u16 CounterText(int value, ListStyleType style);

} // namespace lantern
