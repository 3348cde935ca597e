// The full-text search of the open help file as the window and lantern-chm use it: what its index is built from,
// and the hits of a query marked in the page on show.
#pragma once

#include "helpfile/HelpFile.h"
#include "search/Session.h"

#include <QString>

namespace lantern {

class THtmlViewer;

// The help file's pages in Folder (ending in '/'), read in the code page its language gives undeclared pages (as
// the viewer reads them); a page without a TITLE takes the name of its contents entry.
TSearchSource SearchSourceOf(const THelpFile& Help, const QString& Folder, const QString& DocumentPath);

// Marks every hit of Query in the page on show, as the search found them, and brings the first into sight.
// Returns the number of hits.
int MarkQueryHits(THtmlViewer& Viewer, u16v Query);

} // namespace lantern
