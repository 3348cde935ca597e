// How the index sees characters. Words are runs of letters and digits (and private-use characters), as the word
// table's tokenizer cuts them. Scripts written without spaces between words (Chinese, Japanese, Korean, Thai and
// their neighbours) have no such runs to offer: their text goes to the substring table instead, and is blanked
// out of the word table's text so that "Windows系统" still holds the word "windows".
#pragma once

#include "common/Str.h"

namespace lantern {

bool IsSpacelessScript(char32_t c);
// A letter, digit or private-use character: part of a word (characters of spaceless scripts never are).
bool IsWordChar(char32_t c);

// The code point starting at text[i] and how many units it takes (an unpaired surrogate stands for itself).
char32_t CodePointAt(u16v text, std::size_t i, std::size_t& units);

// The text with every character of a spaceless script replaced by a space: what the word table indexes.
u16 WithoutSpacelessScripts(u16v text);
// The runs of spaceless scripts in the text, one space between runs: what the substring table indexes.
u16 SpacelessRuns(u16v text);

} // namespace lantern
