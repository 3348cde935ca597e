// The window types a help file declares in its #WINDOWS file, with their strings from #STRINGS: which contents
// and index files each window shows. #WINDOWS is an entry count and an entry size, both 32-bit little-endian,
// then that many entries; an entry names its strings by their offsets into #STRINGS, a block of NUL-terminated
// strings in the file's ANSI code page. Reading needs no platform service, so it can be tested on its own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lantern {

struct THelpWindow {
    // Strings without their NUL; empty when the entry names none.
    std::vector<std::uint8_t> Name;
    std::vector<std::uint8_t> ContentsFile;
    std::vector<std::uint8_t> IndexFile;
    std::vector<std::uint8_t> DefaultTopic;
};

// Never reads past either file. Entries that do not fit whole are left out, as are the fields an entry too
// short to hold them; an offset outside #STRINGS, or a string without its NUL, counts as no string.
std::vector<THelpWindow> ReadHelpWindows(std::span<const std::uint8_t> Windows, std::span<const std::uint8_t> Strings);

// The window the help file opens in: the one named Name (ASCII case ignored), else the first; none without any.
const THelpWindow* DefaultHelpWindow(const std::vector<THelpWindow>& Windows, std::span<const std::uint8_t> Name);

} // namespace lantern
