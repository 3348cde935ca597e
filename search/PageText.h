// The text a page shows, as the index reads it: decoded as the window decodes the page (its byte-order mark or
// UTF-8, a charset it declares in a META, else the help file's language), read with the engine's own tokenizer,
// without what SCRIPT and STYLE hold, white space collapsed. Words stay apart where the page breaks a line or
// starts a block, and stay whole across inline elements ("中<b>文</b>" is one word).
#pragma once

#include "common/Str.h"

#include <cstdint>
#include <vector>

namespace lantern {

struct TPageText {
    u16 Title; // the TITLE's text, trimmed; empty without one
    u16 Body;
};

// languageCodePage: the code page of pages that declare none (the help file's language); CP_ACP for the user's.
TPageText ReadPageText(std::vector<std::uint8_t> bytes, int languageCodePage);

} // namespace lantern
