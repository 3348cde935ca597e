// The contents (.hhc) and index (.hhk) files of a help file: "sitemaps", HTML pages whose nested lists hold one
// <OBJECT type="text/sitemap"> per entry, its data in <PARAM name=… value=…> children. They are read with the
// engine's own tokenizer and code pages, so a sitemap decodes exactly as a page would.
//
// Compilers and hand edits leave them in many shapes, and the reader takes every one: </LI> never written, each
// <LI> in a list of its own, a <UL> written after the </LI> of the entry it belongs to, no list at all, objects
// never closed, parameters without a value. Nesting is kept on an explicit stack, so a file nested thousands of
// levels deep costs memory, never the call stack.
#pragma once

#include "common/Str.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lantern {

struct TSitemapParam {
    u16 Name;  // trimmed, as written
    u16 Value; // character references decoded
};

struct TSitemapEntry {
    int Parent = -1; // the entry this one is nested under; -1 at the top
    int Level = 0;   // 0 at the top
    std::vector<TSitemapParam> Params; // in the order written

    // The value of the first parameter of that name (ASCII letter case ignored); empty when there is none.
    u16v Param(u16v Name) const;
};

struct TSitemap {
    std::vector<TSitemapEntry> Entries; // as written: every entry after its parent, a parent's entries together
    int CodePage = 0;                   // what the text was decoded with
};

// What the help file says about the language of its text: the guesses a sitemap falls back on when it declares
// nothing itself.
struct TSitemapLanguage {
    int LanguageCodePage = 0; // the code page of the help file's language; 0 when it names none
    int FontCodePage = 0;     // the code page of the charset of its font; 0 when it names none
};

// The code page a sitemap's text is in: a byte-order mark; else the charset its META declares (unless it declares
// UTF-8 and the bytes are not); else UTF-8 when the bytes are well-formed UTF-8 with multi-byte sequences; else
// the language's code page, the font's, and windows-1252.
int SitemapCodePage(std::span<const std::uint8_t> Bytes, const TSitemapLanguage& Language);

// Reads every entry; never raises. The site properties object at the top is not an entry.
TSitemap ReadSitemap(std::span<const std::uint8_t> Bytes, const TSitemapLanguage& Language);

} // namespace lantern
