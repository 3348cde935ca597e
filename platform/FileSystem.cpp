/*
 * Answers path questions for the engine with Qt, converting its UTF-16 strings to QString and back
 * at each boundary. LocateFile starts at the root and matches each segment exactly or ignoring
 * letter case. IsInsideFolder compares the cleaned paths first, then their symlink-resolved forms.
 */
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lantern::platform {

namespace {

// Both conversions count length in UTF-16 code units.
QString ToQ(u16v s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
u16 FromQ(const QString& s) { return u16(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())); }

} // namespace

u16 FullPath(u16v Name)
{
    // Relative names resolve against the process's current folder; cleanPath then resolves ".."
    // without touching the disk.
    return FromQ(QDir::cleanPath(QDir::current().absoluteFilePath(ToQ(Name))));
}

bool FileExists(u16v Path)
{
    QFileInfo info(ToQ(Path));
    return info.exists() && !info.isDir();
}

std::optional<u16> LocateFile(u16v Path)
{
    if (FileExists(Path))
        return u16(Path);
    QString path = QDir::cleanPath(ToQ(Path));
    // The segment walk starts from "/", so a relative path cannot be located.
    if (!path.startsWith(u'/'))
        return std::nullopt;

    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    QString found = QStringLiteral("/");
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        QDir dir(found);
        QString candidate = dir.filePath(segment);
        // An exact segment wins; otherwise the first case-insensitive match the listing yields is
        // taken.
        if (!QFileInfo::exists(candidate)) {
            candidate.clear();
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(segment, Qt::CaseInsensitive) == 0) {
                    candidate = dir.filePath(entry);
                    break;
                }
            }
            if (candidate.isEmpty())
                return std::nullopt;
        }
        found = candidate;
    }
    u16 result = FromQ(found);
    // The walk may end on a folder, which FileExists rejects.
    if (!FileExists(result))
        return std::nullopt;
    return result;
}

bool IsInsideFolder(u16v Path, u16v Folder)
{
    auto inside = [](const QString& path, const QString& folder) {
        // The added separator keeps "/a/bc" from counting as inside "/a/b".
        return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
    };
    const QString path = QDir::cleanPath(ToQ(Path));
    const QString folder = QDir::cleanPath(ToQ(Folder));
    if (!inside(path, folder))
        return false;
    const QString realPath = QFileInfo(path).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a missing path, so the lexical verdict stands.
    return realPath.isEmpty() || realFolder.isEmpty() || inside(realPath, realFolder);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(u16v Path)
{
    QFile file(ToQ(Path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // A read error is reported rather than returned as short content.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace lantern::platform
