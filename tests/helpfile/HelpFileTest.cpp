// Which contents and index files a help file is read with: what #SYSTEM and #WINDOWS name, in their order of
// trust, and the files at the top of the folder when they name none that exists.
#include "helpfile/HelpFile.h"
#include "helpfile/StartPage.h"
#include "helpfile/WindowsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lantern;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends Value as four bytes, least significant first; e.g. 0xC4 becomes C4 00 00 00.
void Put32(Bytes& Out, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Out.push_back(std::uint8_t(Value >> (8 * i)));
}

// Creates missing parent folders first; the ASSERT only returns from this helper, so a file that
// cannot be opened fails the test while the caller carries on.
void Write(const QString& Path, const Bytes& Data)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(Data.data()), qint64(Data.size()));
}

Bytes Of(std::string_view Text)
{
    return Bytes(Text.begin(), Text.end());
}

// #STRINGS with the given strings after the leading NUL; Offsets receives where each begins.
Bytes Strings(const std::vector<std::string>& Texts, std::vector<std::uint32_t>& Offsets)
{
    // The leading NUL keeps offset 0 an empty string; e.g. {"main", "help.hhc"} gives offsets 1
    // and 6, main taking bytes 1 to 4 and its NUL byte 5.
    Bytes out = {0};
    for (const std::string& text : Texts) {
        Offsets.push_back(std::uint32_t(out.size()));
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    return out;
}

// #WINDOWS with one entry per (name, contents, index) offset triple, each EntrySize bytes long.
Bytes Windows(const std::vector<std::array<std::uint32_t, 3>>& Entries, std::uint32_t EntrySize = 0xC4,
              std::uint32_t Count = ~0u)
{
    Bytes out;
    // The header is the entry count then the entry size; a Count other than ~0u claims that many
    // entries whatever actually follows.
    Put32(out, Count == ~0u ? std::uint32_t(Entries.size()) : Count);
    Put32(out, EntrySize);
    for (const auto& [name, contents, index] : Entries) {
        Bytes entry(EntrySize);
        // Writes a little-endian field but drops bytes past the entry's end, so a small EntrySize
        // cuts off later fields: with 8, the name at 0x08 is not written at all.
        const auto at = [&](std::size_t Offset, std::uint32_t Value) {
            for (int i = 0; i < 4 && Offset + i < entry.size(); ++i)
                entry[Offset + i] = std::uint8_t(Value >> (8 * i));
        };
        // Each entry starts with its own size.
        at(0, EntrySize);
        at(0x08, name);
        at(0x60, contents);
        at(0x64, index);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

std::string Text(const Bytes& B)
{
    return std::string(B.begin(), B.end());
}

Bytes SystemFile(const std::vector<std::pair<unsigned, std::string>>& Records)
{
    // Version word 3, then per record a 16-bit code, a 16-bit length counting the closing NUL, and
    // the text; only the low byte of code and length is written, so codes must be under 256 and
    // texts under 255 bytes.
    Bytes out = {3, 0, 0, 0};
    for (const auto& [code, text] : Records) {
        out.push_back(std::uint8_t(code));
        out.push_back(0);
        out.push_back(std::uint8_t(text.size() + 1));
        out.push_back(0);
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    return out;
}

} // namespace

TEST(WindowsFile, EntriesAndTheirStringsWhereTheyAreWhole)
{
    std::vector<std::uint32_t> at;
    const Bytes strings = Strings({"main", "help.hhc", "help.hhk", "Other"}, at);
    const auto contentsOf = [&](const Bytes& Windows, std::span<const std::uint8_t> Strings) {
        std::string out;
        for (const THelpWindow& window : ReadHelpWindows(Windows, Strings))
            out += Text(window.Name) + "|" + Text(window.ContentsFile) + "|" + Text(window.IndexFile) + ";";
        return out;
    };
    struct Case {
        const char* What;
        Bytes Data;
        std::span<const std::uint8_t> Strings;
        const char* Windows;
    };
    // Two whole entries less their last byte, so the second entry is incomplete.
    Bytes cut = Windows({{at[0], at[1], at[2]}, {at[3], 0, 0}});
    cut.resize(cut.size() - 1);
    // With 0xBC the file fields at 0x60 and 0x64 still fit; with 0x40 only the name does; with 8
    // no window comes out. An incomplete last entry is dropped, an inflated count reads only the
    // entries present, and a file name whose offset lies outside the strings or lacks its NUL
    // comes back empty while the window stays. Without strings the window still counts, with empty
    // names; five bytes are too short for the eight-byte header.
    const Case cases[] = {
        {"two entries", Windows({{at[0], at[1], at[2]}, {at[3], 0, 0}}), strings, "main|help.hhc|help.hhk;Other||;"},
        {"the older, shorter entry", Windows({{at[0], at[1], at[2]}}, 0xBC), strings, "main|help.hhc|help.hhk;"},
        {"an entry too short for the files", Windows({{at[0], at[1], at[2]}}, 0x40), strings, "main||;"},
        {"an entry too short for anything", Windows({{at[0], at[1], at[2]}}, 8), strings, ""},
        {"the last entry cut short", cut, strings, "main|help.hhc|help.hhk;"},
        {"a count beyond the entries", Windows({{at[0], at[1], at[2]}}, 0xC4, 1000000), strings, "main|help.hhc|help.hhk;"},
        {"offsets outside the strings", Windows({{at[0], 5000, 0xFFFFFFFF}}), strings, "main||;"},
        {"a string without its NUL", Windows({{at[0], at[1], at[2]}}), std::span(strings).first(at[2] + 3),
         "main|help.hhc|;"},
        {"no strings", Windows({{at[0], at[1], at[2]}}), {}, "||;"},
        {"too short for a header", Bytes{1, 0, 0, 0, 0xC4}, strings, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contentsOf(c.Data, c.Strings), c.Windows) << c.What;

    // Window 0 names only a contents file and window 1 only an index file.
    const std::vector<THelpWindow> windows = ReadHelpWindows(Windows({{at[0], at[1], 0}, {at[3], 0, at[2]}}), strings);
    // The default window is found by name ignoring case, falls back to the first window when the
    // name is unknown, and is null when there are no windows.
    EXPECT_EQ(DefaultHelpWindow(windows, Of("OTHER")), &windows[1]);
    EXPECT_EQ(DefaultHelpWindow(windows, Of("missing")), &windows[0]);
    EXPECT_EQ(DefaultHelpWindow({}, Of("main")), nullptr);
}

TEST(HelpFile, TheContentsAndIndexFilesInTheirOrderOfTrust)
{
    std::vector<std::uint32_t> at;
    const Bytes strings = Strings({"main", "window.hhc", "window.hhk"}, at);
    struct Case {
        const char* What;
        std::vector<std::pair<unsigned, std::string>> System;
        bool WithWindows;
        std::vector<const char*> Files;
        const char* Contents; // "" for none
        const char* Index;
    };
    // Codes 0 and 1 of #SYSTEM win when their files exist; next the compiled file's name (code 6)
    // with .hhc or .hhk in any case; then the default window's files. When the named files are
    // missing, the largest .hhc at the top of the folder is taken, sub/deep.hhk is not, and a name
    // climbing out of the folder is ignored even though outside.hhc exists.
    const Case cases[] = {
        {"compiled in", {{0, "Table of Contents.hhc"}, {1, "keys.hhk"}, {6, "help"}, {5, "main"}}, true,
         {"Table of Contents.hhc", "keys.hhk", "help.hhc", "window.hhc", "window.hhk"}, "Table of Contents.hhc", "keys.hhk"},
        {"the compiled file's name, in any case", {{6, "Help"}, {5, "main"}}, true,
         {"help.HHC", "HELP.hhk", "window.hhc", "window.hhk"}, "help.HHC", "HELP.hhk"},
        {"the default window's", {{6, "help"}, {5, "main"}}, true, {"window.hhc", "window.hhk", "zzz.hhc"},
         "window.hhc", "window.hhk"},
        {"named but missing: the largest at the top", {{0, "gone.hhc"}}, false,
         {"small.hhc", "large.hhc", "sub/deep.hhk"}, "large.hhc", ""},
        {"nothing named", {}, false, {"a.hhk"}, "", "a.hhk"},
        {"a name that leads out of the folder", {{0, "../outside.hhc"}}, false, {}, "", ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        // The folder is a subfolder of the temporary one, so outside.hhc, written beside it, lies
        // one level above.
        const QString folder = root.filePath(QStringLiteral("unpacked/"));
        Write(root.filePath(QStringLiteral("outside.hhc")), Of("<UL>"));
        Write(folder + QStringLiteral("#SYSTEM"), SystemFile(c.System));
        if (c.WithWindows) {
            Write(folder + QStringLiteral("#WINDOWS"), Windows({{at[0], at[1], at[2]}}));
            Write(folder + QStringLiteral("#STRINGS"), strings);
        }
        for (const char* file : c.Files)
            Write(folder + QLatin1String(file), Of(std::string_view(file) == "large.hhc" ? "<UL><LI>large" : "<UL>"));
        // The #SYSTEM file is read first, since FindSitemapFiles takes its names together with a
        // resolver for the same folder.
        const THelpSystemFile system = ReadHelpSystemFile(folder);
        TTopicResolver resolver(folder.toStdU16String());
        const TSitemapFiles files = FindSitemapFiles(folder, system, resolver);
        // Gives a found path relative to the folder and an empty path as "", so expected values
        // read as bare file names.
        const auto name = [&](const u16& Path) {
            return Path.empty() ? std::string() : QDir(folder).relativeFilePath(QString::fromStdU16String(Path)).toStdString();
        };
        EXPECT_EQ(name(files.Contents), c.Contents) << c.What;
        EXPECT_EQ(name(files.Index), c.Index) << c.What;
    }
}

TEST(HelpFile, AHelpFileWithoutContentsGetsItsPagesListed)
{
    QTemporaryDir root;
    const QString folder = root.path() + u'/';
    // Two top-level pages, a text file and a page in a subfolder.
    for (const char* page : {"b.htm", "a.HTML", "notes.txt", "sub/c.htm"})
        Write(folder + QLatin1String(page), Of("<p>"));
    // A contents file whose list is empty counts as no contents.
    Write(folder + QStringLiteral("empty.hhc"), Of("<HTML><BODY><UL></UL></BODY></HTML>"));
    const THelpFile help = THelpFile::Load(folder, folder + QStringLiteral("x.chm"));
    EXPECT_TRUE(help.ContentsListed);
    // Only a.HTML and b.htm are listed, sorted by name with the extension's case ignored;
    // notes.txt and sub/c.htm are left out.
    ASSERT_EQ(help.Contents.Entries().size(), 2u);
    EXPECT_EQ(help.Contents[0].Name, u"a.HTML");
    EXPECT_EQ(help.Contents[1].Name, u"b.htm");
    // The listed page resolves to a target in the folder.
    EXPECT_TRUE(help.Contents[1].Target.has_value());
    // No index file exists, so the index is empty.
    EXPECT_TRUE(help.Index.Empty());
}
