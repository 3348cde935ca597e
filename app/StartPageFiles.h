// What a help file's first page needs from it, found before the rest is unpacked: the extractor's listing says
// which files there are, a few short runs unpack the help file's own description, its contents and index, the
// start page and what that page draws with, and the window shows the page while a second run unpacks the rest.
#pragma once

#include "helpfile/ListedFiles.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lantern {

// The references a page or style sheet needs to be drawn: style sheets (LINK's HREF, @import), pictures (SRC,
// BACKGROUND, url()) and frames (SRC); links to other pages (A's HREF) are not among them. A scan of the bytes,
// which reads any encoding that keeps ASCII as ASCII; a reference it misses is unpacked by the second run.
QStringList NeededReferences(const QByteArray& Bytes);

// The file Reference names inside the help file, relative to its top, when written in the file From (also
// relative to the top): '\' counts as '/', a query or fragment is dropped, "." and ".." are resolved, and a
// "file.chm::/path" reference names path. Empty for an address with a scheme, or one that leaves the help file.
QString ReferencedFile(const QString& From, const QString& Reference);

// Unpacks the named files; false when the extractor failed.
using TUnpackFiles = std::function<bool(const QStringList& Names)>;

// Unpacks into Folder (which ends in '/') what the first page needs, in a few short runs of Unpack: first #SYSTEM,
// #WINDOWS, #STRINGS, the contents and index files, the start page names present, the style sheets when there
// are few, and Extra (pages the window may show at once, as Files names them); then the default topic when no
// start page name is present, and what the pages and style sheets unpacked so far refer to, until nothing new is
// needed or a few runs have gone. The names unpacked, or none when a run failed.
std::optional<QSet<QString>> UnpackFirstPages(const TListedFiles& Files, const QString& Folder,
                                              const QStringList& Extra, const TUnpackFiles& Unpack);

} // namespace lantern
