// Where a topic name of a help file leads inside its unpacked folder. Contents and index entries, the default
// topic and window files name pages as a help file's links do: relative to the top of the folder, '\' or '/'
// between folders, letter case as it may come, sometimes behind the help file's own name ("help.chm::/a.htm").
#pragma once

#include "common/Str.h"
#include "helpfile/ListedFiles.h"

#include <QHash>
#include <QString>

#include <optional>
#include <unordered_map>

namespace lantern {

struct TTopicLocation {
    u16 File;      // full path of the file as unpacked
    u16 Anchor;    // with its '#'; empty when none
    u16 SubFolder; // the file's folder relative to the unpacked folder, ending in '/'; empty for the top
};

// Resolves topic names against one unpacked folder and remembers what it found, so the thousands of entries of a
// large help file, which name far fewer files, cost one look-up per file.
class TTopicResolver {
public:
    // Folder ends in '/'. HelpFileName is the name of the help file itself (no folder): a topic inside another
    // help file ("other.chm::/a.htm") leads nowhere, even when this one has a page of that name.
    explicit TTopicResolver(u16v Folder, u16v HelpFileName = {});

    // The page Name leads to: read as TopicPathInFolder reads it, then, when that names nothing, with its
    // percent escapes decoded; found as the viewer finds a link's file (an exact name first, else letter case
    // ignored, segment by segment). None for a name that leaves the folder, a page that is missing, and a file
    // that a symbolic link places outside the folder.
    std::optional<TTopicLocation> Locate(u16v Name);

    const u16& Folder() const { return FFolder; }

    // The files the extractor is still writing into the folder: a page not yet on disk is found among them as it
    // will be found once written. Files must outlive the resolver; null for none.
    void ExpectFiles(const TListedFiles* Files) { FExpected = Files; }

private:
    bool NamesAnotherHelpFile(u16v Name) const;
    std::optional<TTopicLocation> LocatePath(const u16& Path);
    bool IsInside(const QString& File);
    bool WithinFolder(const QString& CanonicalPath) const;

    u16 FFolder;
    u16 FHelpFileName;
    QString FCanonicalFolder;
    std::unordered_map<u16, std::optional<TTopicLocation>> FFound; // by path relative to the folder
    QHash<QString, bool> FFolderInside;                           // by folder of a file found
    const TListedFiles* FExpected = nullptr;
};

} // namespace lantern
