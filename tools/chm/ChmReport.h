// What lantern-chm prints about a help file: one function per command, each the whole text, in UTF-8.
#pragma once

#include "helpfile/HelpFile.h"
#include "search/Index.h"

#include <QString>

#include <string>

namespace lantern {

// Title, language, start page, default topic, contents and index files, number of pages: one "name<TAB>value"
// line each. Folder is the unpacked folder (ending in '/'), DocumentPath the help file.
std::string InfoReport(const THelpFile& Help, const QString& Folder, const QString& DocumentPath);

// One line per entry: two spaces per level, the name, a tab, and the page it opens relative to the folder (with
// its anchor), or "-" when it opens none.
std::string ContentsReport(const THelpFile& Help, const QString& Folder);

// One line per keyword, sub-keywords indented two spaces per level: the keyword, a tab, and its pages separated by
// " | " ("-" for one that is missing), then "see: KEYWORD" for the keyword it sends to; "-" alone for neither.
std::string IndexReport(const THelpFile& Help, const QString& Folder);

// One line per page found, best first: its rank from 1, a tab, its path inside the unpacked folder, a tab, and its
// title ("-" for none).
std::string SearchReport(const TSearchResults& Results);

} // namespace lantern
