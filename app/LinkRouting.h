// What a click on a link means inside an unpacked help file: an outline entry to fold or unfold, another page
// of the help file, a sound or program that is never started, a mail or web link for the system's handler, or
// nothing the window claims (the viewer then follows the link itself).
//
// RouteLink only decides; TViewForm::ViewerHotSpotClick (LinkRouting.cpp) carries the decision out, so the
// rules can be tested without a window or a help file on disk.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace lantern {

enum class TLinkAction : std::uint8_t {
    Unclaimed,     // the viewer follows the link itself
    ToggleOutline, // Key names the entry's "Minus" and "Plus" blocks
    OpenPage,      // Target is the page inside the help file; the window opens it when it exists
    Swallow,       // a sound, program or video: nothing happens
    Shell,         // Target goes to the system's handler for mail and web links
    Refuse,        // Target lies outside the unpacked folder tree and is reported as missing
};

struct TLinkRoute {
    TLinkAction Action = TLinkAction::Unclaimed;
    QString Key;
    QString Target;    // a page: its file, without query and fragment; a refused link: the link as written
    QString Anchor;    // a page: the fragment to show, '#' included, or empty
    QString SubFolder; // the session's sub-folder after the click
};

// Src is the link as written in the page; TempFolder ends in '/'; SubFolder, the folder of the page on show, is
// empty or relative and ends in '/'. Expand turns a local link into the full name the viewer would use for it.
//
// A page link is resolved as a browser resolves it: relative to the page on show, each ".." one folder up, the
// query left out; a link that climbs past the top of the help file is refused.
TLinkRoute RouteLink(const QString& Src, const QString& TempFolder, const QString& SubFolder,
                     const std::function<QString(const QString&)>& Expand);

// True when Path, with its "." and ".." segments resolved, names Folder itself or something below it.
bool IsInsideFolder(const QString& Path, const QString& Folder);

// How the help file names Path, a file of its unpacked folder TempFolder: relative to the folder's top. Messages
// name files so; the temporary folder is the window's own business.
QString NameInHelpFile(const QString& Path, const QString& TempFolder);

} // namespace lantern
