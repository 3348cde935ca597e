/*
 * Reads the window entries of a #WINDOWS block, resolves each entry's four string offsets against
 * #STRINGS, then picks the window a help file opens in by its name. ReadHelpWindows walks
 * fixed-size entries that follow an eight-byte header, and both spans bound every read.
 * DefaultHelpWindow searches the vector ReadHelpWindows returned, so the pointer it gives lives
 * only as long as that vector.
 */
#include "helpfile/WindowsFile.h"

#include <algorithm>

namespace lantern {

namespace {

// Where an entry keeps the #STRINGS offsets of its strings.
constexpr std::size_t NameOffset = 0x08;
constexpr std::size_t ContentsOffset = 0x60;
constexpr std::size_t IndexOffset = 0x64;
constexpr std::size_t DefaultTopicOffset = 0x68;

std::uint32_t LittleEndian32(std::span<const std::uint8_t> Bytes)
{
    // Byte 0 is the lowest. Every caller passes a span of at least four bytes: the header check
    // and the Offset + 4 <= size test see to it.
    return std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8 | std::uint32_t(Bytes[2]) << 16 |
           std::uint32_t(Bytes[3]) << 24;
}

std::vector<std::uint8_t> StringAt(std::span<const std::uint8_t> Strings, std::uint32_t Offset)
{
    // An offset at or past the end, or a string that runs to the end without a NUL, gives an empty
    // string, the same as no string.
    if (Offset >= Strings.size())
        return {};
    const auto from = Strings.begin() + Offset;
    const auto nul = std::find(from, Strings.end(), std::uint8_t(0));
    if (nul == Strings.end())
        return {};
    return {from, nul};
}

std::uint8_t UpperAsciiByte(std::uint8_t c)
{
    return c >= 'a' && c <= 'z' ? std::uint8_t(c - 32) : c;
}

} // namespace

std::vector<THelpWindow> ReadHelpWindows(std::span<const std::uint8_t> Windows, std::span<const std::uint8_t> Strings)
{
    std::vector<THelpWindow> windows;
    if (Windows.size() < 8)
        return windows;
    const std::size_t count = LittleEndian32(Windows);
    const std::size_t size = LittleEndian32(Windows.subspan(4));
    // An entry must at least hold the name offset. This also keeps size above zero for the
    // division in the loop below.
    if (size < NameOffset + 4)
        return windows;
    const std::span<const std::uint8_t> entries = Windows.subspan(8);
    // count comes from the file, so it is also capped by how many whole entries fit; a trailing
    // partial entry is dropped.
    for (std::size_t i = 0; i < count && i < entries.size() / size; ++i) {
        const std::span<const std::uint8_t> entry = entries.subspan(i * size, size);
        const auto field = [&](std::size_t Offset) {
            return Offset + 4 <= size ? StringAt(Strings, LittleEndian32(entry.subspan(Offset)))
                                      : std::vector<std::uint8_t>();
        };
        windows.push_back({field(NameOffset), field(ContentsOffset), field(IndexOffset), field(DefaultTopicOffset)});
    }
    return windows;
}

const THelpWindow* DefaultHelpWindow(const std::vector<THelpWindow>& Windows, std::span<const std::uint8_t> Name)
{
    for (const THelpWindow& window : Windows)
        if (std::equal(window.Name.begin(), window.Name.end(), Name.begin(), Name.end(),
                       [](std::uint8_t a, std::uint8_t b) { return UpperAsciiByte(a) == UpperAsciiByte(b); }))
            return &window;
    // No name matched; an empty Name matches only an entry whose name is also empty. The first
    // entry then stands in.
    return Windows.empty() ? nullptr : &Windows.front();
}

} // namespace lantern
