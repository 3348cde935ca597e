// Media queries: which style sheets and @media blocks a page's view reads. A query names a media type, features
// of the view in parentheses, or both ("screen and (max-width: 600px)"); a list of them, separated by commas,
// holds when any one does.
#pragma once

#include "common/Str.h"

namespace lantern {

// What the queries are evaluated against: the view a page is shown in, in pixels.
struct TMediaView {
    int Width = 800;
    int Height = 600;
    bool Dark = false; // the view's colours are dark
    friend bool operator==(const TMediaView&, const TMediaView&) = default;
};

// True when the query list holds for the view. An empty list holds, as does "all" and "screen"; "print" and the
// other media types do not. A query that names a feature the view does not know, or that cannot be read, is
// false, and only that query: the others of the list still count. Case is ignored.
bool MatchesMedia(u16v queries, const TMediaView& view);

} // namespace lantern
