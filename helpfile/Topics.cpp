#include "helpfile/Topics.h"

#include "common/UrlSubs.h"
#include "helpfile/HelpSystemFile.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace lantern {

namespace {

QString ToQ(u16v Text)
{
    return QString::fromUtf16(Text.data(), qsizetype(Text.size()));
}

} // namespace

TTopicResolver::TTopicResolver(u16v Folder, u16v HelpFileName)
    : FFolder(platform::FullPath(Folder)),
      FHelpFileName(LowerUnits(HelpFileName)),
      FCanonicalFolder(QFileInfo(ToQ(Folder)).canonicalFilePath())
{
    if (FFolder.empty() || FFolder.back() != u'/')
        FFolder += u'/';
}

std::optional<TTopicLocation> TTopicResolver::Locate(u16v Name)
{
    if (NamesAnotherHelpFile(Name))
        return std::nullopt;
    std::optional<TTopicPath> topic = TopicPathInFolder(Name);
    std::optional<TTopicLocation> found = topic ? LocatePath(topic->Path) : std::nullopt;
    if (!found && Name.find(u'%') != u16v::npos) {
        // Some compilers write the names of their pages as URLs ("my%20page.htm").
        topic = TopicPathInFolder(DecodePercent(Name));
        found = topic ? LocatePath(topic->Path) : std::nullopt;
    }
    if (found)
        found->Anchor = topic->Anchor;
    return found;
}

// "other.chm::/a.htm", "ms-its:other.chm::/a.htm", "mk:@MSITStore:C:\help\other.chm::/a.htm": the file before
// the last "::" is a help file, and only this one's pages are here.
bool TTopicResolver::NamesAnotherHelpFile(u16v Name) const
{
    const std::size_t prefix = Name.rfind(u"::");
    if (prefix == u16v::npos || FHelpFileName.empty())
        return false;
    u16v file = Name.substr(0, prefix);
    if (const std::size_t cut = file.find_last_of(u"/\\:"); cut != u16v::npos)
        file.remove_prefix(cut + 1);
    file = TrimView(file);
    return !file.empty() && LowerUnits(file) != FHelpFileName;
}

std::optional<TTopicLocation> TTopicResolver::LocatePath(const u16& Path)
{
    const auto known = FFound.find(Path);
    if (known != FFound.end())
        return known->second;
    std::optional<TTopicLocation> location;
    const auto at = [&](const u16& File) {
        const u16 relative = File.substr(std::min(FFolder.size(), File.size()));
        const std::size_t slash = relative.rfind(u'/');
        return TTopicLocation{File, {}, slash == u16::npos ? u16() : relative.substr(0, slash + 1)};
    };
    if (FExpected) {
        // The listing names every file the folder will hold, as it will be written: while the extractor writes
        // them, looking on disk would find some and search the whole folder for the others. What it writes stays
        // inside the folder, so no link of the file system can lead out.
        if (const std::optional<QString> listed = FExpected->Find(ToQ(Path)))
            location = at(FFolder + listed->toStdU16String());
    } else if (const std::optional<u16> file = platform::LocateFile(FFolder + Path); file && IsInside(ToQ(*file))) {
        location = at(*file);
    }
    FFound.emplace(Path, location);
    return location;
}

// The file's folder is resolved once for all its files; only a file that is itself a symbolic link needs a look
// of its own.
bool TTopicResolver::IsInside(const QString& File)
{
    const QFileInfo info(File);
    if (info.isSymLink())
        return WithinFolder(info.canonicalFilePath());
    const QString folder = info.path();
    const auto known = FFolderInside.constFind(folder);
    if (known != FFolderInside.constEnd())
        return *known;
    const bool inside = WithinFolder(QFileInfo(folder).canonicalFilePath());
    FFolderInside.insert(folder, inside);
    return inside;
}

bool TTopicResolver::WithinFolder(const QString& CanonicalPath) const
{
    if (FCanonicalFolder.isEmpty() || CanonicalPath.isEmpty())
        return false;
    return CanonicalPath == FCanonicalFolder || CanonicalPath.startsWith(FCanonicalFolder + u'/') ||
           FCanonicalFolder == QLatin1String("/");
}

} // namespace lantern
