/*
 * Finds the page an unpacked help file opens on: the top-level files named in StartPageNames, else
 * the first default-topic name from #SYSTEM that the topic resolver locates. It also reads #SYSTEM
 * from disk and lists the top-level .htm and .html pages, from the folder or from the extractor's
 * listing, as a plain linking page. Folder is joined to names by plain concatenation, so it must
 * end with a separator.
 */
#include "helpfile/StartPage.h"

#include "helpfile/HelpSystemFile.h"
#include "helpfile/Topics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lantern {

namespace {

// The file of Folder named Name, compared case-insensitively when the exact name is missing; empty when none.
QString FindTopLevelFile(const QDir& Folder, const QString& Name)
{
    // The exact name goes first, so a file differing only in case never shadows it.
    if (QFileInfo(Folder.filePath(Name)).isFile())
        return Folder.filePath(Name);
    // Hidden and system files count too; the first case-insensitive match in name order wins.
    const QFileInfoList files = Folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files)
        if (file.fileName().compare(Name, Qt::CaseInsensitive) == 0)
            return file.filePath();
    return {};
}

// The listing keeps entries whose extension, lower-cased, is exactly ".htm" or ".html".
bool IsPageName(const QString& Name)
{
    // Only the last extension counts: "a.htm.bak" fails, "A.HTML" passes.
    const qsizetype dot = Name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString ext = Name.mid(dot).toLower();
    return ext == QLatin1String(".htm") || ext == QLatin1String(".html");
}

} // namespace

QStringList ExistingStartPages(const QString& Folder)
{
    const QDir folder(Folder);
    QStringList pages;
    // Each name that exists is kept, in StartPageNames order.
    for (std::u16string_view name : StartPageNames) {
        const QString path = FindTopLevelFile(folder, QString::fromUtf16(name.data(), qsizetype(name.size())));
        if (!path.isEmpty())
            pages += path;
    }
    return pages;
}

std::optional<TDefaultTopic> LocateDefaultTopic(const QString& Folder, const THelpSystemFile& System,
                                                const QString& HelpFileName)
{
    TTopicResolver resolver(Folder.toStdU16String(), HelpFileName.toStdU16String());
    // The names come in CodePage() decoding first, then the UTF-8 reading; the first one located
    // wins.
    for (const u16& name : System.DefaultTopicNames())
        if (const std::optional<TTopicLocation> topic = resolver.Locate(name))
            return TDefaultTopic{QString::fromStdU16String(topic->File), QString::fromStdU16String(topic->Anchor),
                                 QString::fromStdU16String(topic->SubFolder)};
    return std::nullopt;
}

THelpSystemFile ReadHelpSystemFile(const QString& Folder)
{
    constexpr qint64 MaxHelpSystemFileSize = 1 << 20;
    QFile file(Folder + QStringLiteral("#SYSTEM"));
    // A missing or unreadable file gives an empty THelpSystemFile, with no language and no default
    // topic.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // At most 1 MiB (1,048,576 bytes); from a longer file Read keeps the records before the one
    // the cut runs through.
    const QByteArray bytes = file.read(MaxHelpSystemFileSize);
    return THelpSystemFile::Read(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

std::vector<TStartPage> StartPagesOf(const QString& Folder, const THelpSystemFile& System)
{
    std::vector<TStartPage> pages;
    for (const QString& page : ExistingStartPages(Folder))
        pages.push_back({page, QString()});
    if (pages.empty())
        // A help file without any of those names names its first page itself; its links are relative to its
        // folder, as for a page opened through a link.
        if (const std::optional<TDefaultTopic> topic = LocateDefaultTopic(Folder, System))
            pages.push_back({topic->Path + topic->Anchor, topic->SubFolder});
    return pages;
}

QStringList IndexPageNames(const QString& Folder)
{
    QDir folder(Folder);
    // "*.htm*" also lets through names such as "x.htmx"; IsPageName narrows to .htm and .html.
    // Order ignores case.
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral("*.htm*")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // Directories are skipped unless their name begins with '.'.
        if (entry.isDir() && !name.startsWith(u'.'))
            continue;
        if (IsPageName(name))
            names += name;
    }
    return names;
}

QStringList IndexPageNames(const QStringList& Files)
{
    QStringList names;
    for (const QString& name : Files)
        if (!name.contains(u'/') && IsPageName(name))
            names += name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString BuildIndexPage(const QString& Folder)
{
    QStringList lines = {QStringLiteral("<html>"), QStringLiteral("<body>")};
    for (const QString& name : IndexPageNames(Folder))
        lines += QStringLiteral("<a href=\"") + (Folder + name).toHtmlEscaped() + QStringLiteral("\">") + name.toHtmlEscaped() +
                 QStringLiteral("</a><br />");
    lines += QStringLiteral("</body>");
    lines += QStringLiteral("</html>");
    // CRLF between lines and after the last; with no pages only the four html and body lines
    // remain.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace lantern
