/*
 * Loads what an unpacked help file holds besides its pages. FindSitemapFiles reads #WINDOWS and
 * #STRINGS to pick the contents and index files, and SitemapLanguageOf turns the language and font
 * in #SYSTEM into decoding guesses. Load ties these together with one TTopicResolver, so sitemap
 * files and sitemap entries are found by the same rules. Every read is capped in size, and a
 * missing or unreadable file reads as no bytes, so each later step sees empty input rather than an
 * error. When the contents sitemap yields no entry, the contents fall back to the pages of the
 * generated index page.
 */
#include "helpfile/HelpFile.h"

#include "helpfile/StartPage.h"
#include "helpfile/WindowsFile.h"
#include "markup/CodePages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace lantern {

namespace {

// Far above any real one: a sitemap of 50,000 entries is a few megabytes.
constexpr qint64 MaxSitemapSize = 64 << 20;
// Cap for #WINDOWS and #STRINGS; bytes past it are never read.
constexpr qint64 MaxStringsSize = 16 << 20;

std::vector<std::uint8_t> ReadBytes(const QString& Path, qint64 Limit)
{
    QFile file(Path);
    // A folder, a missing path or a file that will not open gives an empty vector. The read stops
    // at Limit, so a longer file is cut there rather than refused.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(Limit);
    return {bytes.begin(), bytes.end()};
}

std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& Bytes)
{
    return {Bytes.data(), Bytes.size()};
}

// An empty name stays empty, so without a compiled-file name there is no guessed ".hhc" or ".hhk"
// name, and the search below skips it.
std::vector<std::uint8_t> WithSuffix(std::vector<std::uint8_t> Name, std::string_view Suffix)
{
    if (!Name.empty())
        Name.insert(Name.end(), Suffix.begin(), Suffix.end());
    return Name;
}

// The largest file at the top of Folder that has the extension.
u16 LargestAtTop(const QString& Folder, const QString& Extension)
{
    // QDir::Size sorts largest first, so front() is the largest match. Hidden files count, and
    // only the top of Folder is listed.
    const QFileInfoList files =
        QDir(Folder).entryInfoList({QStringLiteral("*") + Extension}, QDir::Files | QDir::Hidden, QDir::Size);
    return files.isEmpty() ? u16() : files.front().absoluteFilePath().toStdU16String();
}

} // namespace

TSitemapFiles FindSitemapFiles(const QString& Folder, const THelpSystemFile& System, TTopicResolver& Resolver)
{
    const std::vector<std::uint8_t> windowsFile = ReadBytes(Folder + QStringLiteral("#WINDOWS"), MaxStringsSize);
    const std::vector<std::uint8_t> stringsFile = ReadBytes(Folder + QStringLiteral("#STRINGS"), MaxStringsSize);
    const std::vector<THelpWindow> windows = ReadHelpWindows(Span(windowsFile), Span(stringsFile));
    // May be null, for example when #WINDOWS is missing; the lists below then use an empty name
    // for the window's file.
    const THelpWindow* window = DefaultHelpWindow(windows, Span(System.DefaultWindow));

    // Tries the names in the order given, decoding each with the #SYSTEM code page, and returns
    // the full path of the first one the resolver finds. Only when none is found does it scan the
    // folder, which can also return an empty string.
    const auto first = [&](std::initializer_list<const std::vector<std::uint8_t>*> Names, const QString& Extension) {
        for (const std::vector<std::uint8_t>* name : Names)
            if (!name->empty())
                if (const std::optional<TTopicLocation> found = Resolver.Locate(System.Text(*name)))
                    return found->File;
        return LargestAtTop(Folder, Extension);
    };
    const std::vector<std::uint8_t> compiledContents = WithSuffix(System.CompiledFile, ".hhc");
    const std::vector<std::uint8_t> compiledIndex = WithSuffix(System.CompiledFile, ".hhk");
    // Empty, so the search skips it whenever no window was chosen.
    const std::vector<std::uint8_t> none;
    TSitemapFiles files;
    files.Contents = first({&System.ContentsFile, &compiledContents, window ? &window->ContentsFile : &none},
                           QStringLiteral(".hhc"));
    files.Index = first({&System.IndexFile, &compiledIndex, window ? &window->IndexFile : &none}, QStringLiteral(".hhk"));
    return files;
}

TSitemapLanguage SitemapLanguageOf(const THelpSystemFile& System)
{
    TSitemapLanguage language;
    // Each guess is set only when #SYSTEM supplies it; otherwise the field keeps its default.
    if (System.Language)
        language.LanguageCodePage = CodePageOfLanguage(*System.Language);
    if (const std::optional<int> charSet = System.FontCharSet()) {
        // The default, symbol, Mac and OEM charsets say nothing about the text's code page.
        const int codePage = CodePageOfCharSetOr(*charSet, CP_ACP);
        // Unknown charsets fall back to CP_ACP, which like the other values up to CP_MACCP fails
        // this test, so such a font sets no font code page.
        if (codePage > CP_MACCP)
            language.FontCodePage = codePage;
    }
    return language;
}

THelpFile THelpFile::Load(const QString& Folder, const QString& DocumentPath, const TListedFiles* Expected)
{
    THelpFile help;
    help.System = ReadHelpSystemFile(Folder);
    // A single resolver serves the sitemap search and both readers, so ExpectFiles has to come
    // before any of them. That lets entries resolve to files that are not yet unpacked.
    TTopicResolver resolver(Folder.toStdU16String(), QFileInfo(DocumentPath).fileName().toStdU16String());
    resolver.ExpectFiles(Expected);
    help.Files = FindSitemapFiles(Folder, help.System, resolver);
    const TSitemapLanguage language = SitemapLanguageOf(help.System);
    // Writes the code page the sitemap was decoded with into the caller's field. An empty path
    // returns an empty sitemap and leaves that field at 0.
    const auto read = [&](const u16& File, int& CodePage) {
        if (File.empty())
            return TSitemap();
        const std::vector<std::uint8_t> bytes = ReadBytes(QString::fromStdU16String(File), MaxSitemapSize);
        TSitemap map = ReadSitemap(Span(bytes), language);
        CodePage = map.CodePage;
        return map;
    };
    help.Contents = TContents::FromSitemap(read(help.Files.Contents, help.ContentsCodePage), resolver);
    help.Index = TKeywordIndex::FromSitemap(read(help.Files.Index, help.IndexCodePage), resolver);
    // Empty covers both a missing contents file and one whose entries were all left out. While
    // unpacking is still under way, Expected supplies the page names instead of the folder.
    if (help.Contents.Empty()) {
        std::vector<u16> pages;
        for (const QString& name : Expected ? IndexPageNames(Expected->Names()) : IndexPageNames(Folder))
            pages.push_back(name.toStdU16String());
        help.Contents = TContents::FromPages(pages, resolver);
        help.ContentsListed = true;
    }
    return help;
}

} // namespace lantern
