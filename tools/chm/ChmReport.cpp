/*
 * Builds the text lantern-chm prints for each command from a loaded help file, one function per
 * command, each returning the whole text in UTF-8 for the caller to print. Names, pages and titles
 * pass through Line, which blanks control characters so each entry keeps to one line, and PageOf
 * shows page targets relative to the unpacked folder. InfoReport also walks the folder on disk to
 * count pages and asks the start-page helpers what the window would open first.
 */
#include "tools/chm/ChmReport.h"

#include "helpfile/StartPage.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>

namespace lantern {

namespace {

// One entry, one line: the line ends and tabs a name may hold become blanks.
std::string Line(u16v Text)
{
    u16 text(Text);
    // Every UTF-16 unit below the space character, tab and line ends included, becomes a blank, so
    // "a\tb" prints as "a b" and cannot split the tab-separated columns.
    for (char16_t& c : text)
        if (c < u' ')
            c = u' ';
    return ToUtf8(text);
}

std::string Indent(int Level)
{
    // Two spaces per level: level 3 gives six.
    return std::string(std::size_t(Level) * 2, ' ');
}

// The page relative to the unpacked folder, with its anchor; "-" for none.
std::string PageOf(const std::optional<TTopicLocation>& Target, const QString& Folder)
{
    if (!Target)
        return "-";
    const u16 folder = Folder.toStdU16String();
    const u16v file = Target->File;
    // The folder prefix is cut only when the file starts with it exactly; otherwise the whole path
    // is shown. With folder "/tmp/x/" and file "/tmp/x/sub/p.htm", the result is "sub/p.htm"
    // followed by the anchor as stored.
    return Line(file.starts_with(folder) ? file.substr(folder.size()) : file) + Line(Target->Anchor);
}

std::string FileName(const u16& Path)
{
    // An empty path prints "-"; any other keeps only its last component, so "/tmp/x/toc.hhc" gives
    // "toc.hhc".
    return Path.empty() ? std::string("-") : Line(QFileInfo(QString::fromStdU16String(Path)).fileName().toStdU16String());
}

int CountPages(const QString& Folder)
{
    int pages = 0;
    // Counts .htm and .html files on disk in every subfolder, hidden ones included, so pages the
    // contents never name are counted too.
    QDirIterator files(Folder, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++pages;
    }
    return pages;
}

std::string Printf(const char* Format, auto... Values)
{
    char text[256];
    // snprintf cuts text longer than 255 bytes and always ends the buffer with a terminator.
    std::snprintf(text, sizeof text, Format, Values...);
    return text;
}

} // namespace

std::string InfoReport(const THelpFile& Help, const QString& Folder, const QString& DocumentPath)
{
    const THelpSystemFile& system = Help.System;
    std::string out = "title\t" + Line(system.TitleText()) + "\n";
    // Printed as four hex digits and the code page, in the form "0x0409 (code page N)"; "-" when
    // the help file names no language.
    out += "language\t" +
           (system.Language ? Printf("0x%04X (code page %d)", *system.Language, system.CodePage()) : std::string("-")) +
           "\n";

    const std::vector<TStartPage> starts = StartPagesOf(Folder, system);
    const auto relative = [&](const QString& Path) { return Line(QDir(Folder).relativeFilePath(Path).toStdU16String()); };
    // Of several start pages the last is reported, as RenderInput opens pages.back(); none means
    // the generated index page is shown.
    out += "start page\t" + (starts.empty() ? std::string("(generated index page)") : relative(starts.back().File)) + "\n";
    const std::vector<u16> topicNames = system.DefaultTopicNames();
    // The first default topic name is reported with " (missing)" unless LocateDefaultTopic finds a
    // topic on disk, whose path and anchor then replace it; with no names and nothing found it is
    // "-".
    std::string topic = topicNames.empty() ? std::string("-") : Line(topicNames.front()) + " (missing)";
    if (const std::optional<TDefaultTopic> found =
            LocateDefaultTopic(Folder, system, QFileInfo(DocumentPath).fileName()))
        topic = relative(found->Path) + Line(found->Anchor.toStdU16String());
    out += "default topic\t" + topic + "\n";

    int missing = 0;
    // An entry counts as missing when it names a local page but no target was resolved; entries
    // naming no page are not counted.
    for (const TContentsEntry& entry : Help.Contents.Entries())
        missing += !entry.Local.empty() && !entry.Target;
    // When ContentsListed is set, no contents file is named and the count is of the generated
    // index page's entries.
    out += "contents\t" +
           (Help.ContentsListed ? std::string("- (the generated index page's ") +
                                      std::to_string(Help.Contents.Entries().size()) + " pages)"
                                : FileName(Help.Files.Contents) +
                                      Printf(" (%zu entries, %d missing pages, code page %d)",
                                             Help.Contents.Entries().size(), missing, Help.ContentsCodePage)) +
           "\n";
    out += "index\t" +
           (Help.Files.Index.empty() ? std::string("-")
                                     : FileName(Help.Files.Index) + Printf(" (%zu keywords, code page %d)",
                                                                           Help.Index.Keywords().size(),
                                                                           Help.IndexCodePage)) +
           "\n";
    out += "pages\t" + std::to_string(CountPages(Folder)) + "\n";
    return out;
}

std::string ContentsReport(const THelpFile& Help, const QString& Folder)
{
    std::string out;
    for (const TContentsEntry& entry : Help.Contents.Entries())
        out += Indent(entry.Level) + Line(entry.Name) + "\t" + PageOf(entry.Target, Folder) + "\n";
    return out;
}

std::string IndexReport(const THelpFile& Help, const QString& Folder)
{
    std::string out;
    for (const TKeyword& keyword : Help.Index.Keywords()) {
        std::string pages;
        for (const TIndexTopic& topic : keyword.Topics)
            pages += (pages.empty() ? "" : " | ") + PageOf(topic.Target, Folder);
        if (!keyword.SeeAlso.empty())
            pages += (pages.empty() ? "see: " : " | see: ") + Line(keyword.SeeAlso);
        out += Indent(keyword.Level) + Line(keyword.Text) + "\t" + (pages.empty() ? std::string("-") : pages);
        out += "\n";
    }
    return out;
}

std::string SearchReport(const TSearchResults& Results)
{
    std::string out;
    int rank = 0;
    // Ranks count from 1 in the order the hits arrive, so the report keeps the search's ordering.
    for (const TSearchHit& hit : Results.Hits)
        out += std::to_string(++rank) + "\t" + Line(hit.Path) + "\t" + (hit.Title.empty() ? "-" : Line(hit.Title)) + "\n";
    return out;
}

} // namespace lantern
