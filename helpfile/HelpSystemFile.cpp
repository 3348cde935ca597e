/*
 * Parses #SYSTEM: a four-byte version followed by records, each a two-byte code, a two-byte length
 * and that many data bytes, all little-endian. The data goes into the raw byte fields of
 * THelpSystemFile, and the strings stay undecoded until asked for. They are then decoded with the
 * code page the language record implies. CodePageOfLanguage maps an LCID through two tables, whole
 * locale first and primary language second. TopicPathInFolder turns a default-topic name into a
 * relative path inside the unpacked folder and refuses any name that would leave it.
 */
#include "helpfile/HelpSystemFile.h"

#include "markup/CodePages.h"

#include <algorithm>
#include <utility>

namespace lantern {

namespace {

enum class TSystemCode : std::uint16_t {
    ContentsFile = 0,
    IndexFile = 1,
    DefaultTopic = 2,
    Title = 3,
    Language = 4, // starts with the LCID; more fields follow that nothing here needs
    DefaultWindow = 5,
    CompiledFile = 6,
    Font = 16,
};

// The records that hold one NUL-terminated string.
struct TStringRecord {
    TSystemCode Code;
    // A pointer to member, so one loop in Read can fill whichever field the code names.
    std::vector<std::uint8_t> THelpSystemFile::*Field;
};
constexpr TStringRecord StringRecords[] = {
    {TSystemCode::ContentsFile, &THelpSystemFile::ContentsFile},
    {TSystemCode::IndexFile, &THelpSystemFile::IndexFile},
    {TSystemCode::DefaultTopic, &THelpSystemFile::DefaultTopic},
    {TSystemCode::Title, &THelpSystemFile::Title},
    {TSystemCode::DefaultWindow, &THelpSystemFile::DefaultWindow},
    {TSystemCode::CompiledFile, &THelpSystemFile::CompiledFile},
    {TSystemCode::Font, &THelpSystemFile::Font},
};

struct TLanguageCodePage {
    std::uint32_t Id;
    int CodePage;
};

// Locales whose script differs from the rest of their language, by whole LCID.
constexpr TLanguageCodePage LocaleCodePages[] = {
    {0x0404, 950},  {0x0C04, 950},  {0x1404, 950},  {0x7C04, 950},  // Chinese of Taiwan, Hong Kong, Macao; traditional
    {0x0C1A, 1251}, {0x1C1A, 1251}, {0x201A, 1251}, {0x281A, 1251}, {0x301A, 1251}, // Serbian, Bosnian in Cyrillic
    {0x082C, 1251}, {0x0843, 1251}, // Azeri and Uzbek in Cyrillic
    {0x0850, 1252}, // Mongolian in its own script, which has no ANSI code page
};

// Every other locale by its primary language (the low ten bits of the LCID).
constexpr TLanguageCodePage LanguageCodePages[] = {
    {0x01, 1256}, {0x02, 1251}, {0x04, 936},  {0x05, 1250}, {0x08, 1253}, {0x0D, 1255}, {0x0E, 1250},
    {0x11, 932},  {0x12, 949},  {0x15, 1250}, {0x18, 1250}, {0x19, 1251}, {0x1A, 1250}, {0x1B, 1250},
    {0x1C, 1250}, {0x1E, 874},  {0x1F, 1254}, {0x20, 1256}, {0x22, 1251}, {0x23, 1251}, {0x24, 1250},
    {0x25, 1257}, {0x26, 1257}, {0x27, 1257}, {0x28, 1251}, {0x29, 1256}, {0x2A, 1258}, {0x2C, 1254},
    {0x2F, 1251}, {0x3F, 1251}, {0x40, 1251}, {0x42, 1250}, {0x43, 1254}, {0x44, 1251}, {0x50, 1251},
    {0x6D, 1251}, {0x80, 1256}, {0x85, 1251}, {0x8C, 1256}, {0x92, 1256},
};

// Reads Count bytes, least significant first; the caller must make sure Count bytes exist. For
// example, bytes 34 12 with Count 2 give 0x1234.
std::uint32_t LittleEndian(std::span<const std::uint8_t> Bytes, std::size_t Count)
{
    std::uint32_t value = 0;
    for (std::size_t i = Count; i-- > 0;)
        value = value << 8 | Bytes[i];
    return value;
}

// The bytes before the first NUL; none when the record has no NUL, so a cut string is never taken for whole.
std::optional<std::vector<std::uint8_t>> NulTerminated(std::span<const std::uint8_t> Data)
{
    const auto nul = std::find(Data.begin(), Data.end(), std::uint8_t(0));
    if (nul == Data.end())
        return std::nullopt;
    return std::vector<std::uint8_t>(Data.begin(), nul);
}

// Splits on '/'. Empty segments in the middle and at the front are kept ("/a//b" gives "", "a",
// "", "b"), but a trailing slash adds none, and an empty path gives no segments.
std::vector<u16v> Segments(u16v Path)
{
    std::vector<u16v> segments;
    while (!Path.empty()) {
        const std::size_t slash = Path.find(u'/');
        segments.push_back(Path.substr(0, slash));
        Path = slash == u16v::npos ? u16v() : Path.substr(slash + 1);
    }
    return segments;
}

} // namespace

int CodePageOfLanguage(std::uint32_t Lcid)
{
    // The whole-locale table is checked first, so its rows override the language rows. The second
    // table matches only the low ten bits: 0x0404 is found in the first table, while 0x0804 falls
    // through to row 0x04. Matching neither gives 1252.
    for (const TLanguageCodePage& row : LocaleCodePages)
        if (row.Id == (Lcid & 0xFFFF))
            return row.CodePage;
    for (const TLanguageCodePage& row : LanguageCodePages)
        if (row.Id == (Lcid & 0x3FF))
            return row.CodePage;
    return 1252;
}

THelpSystemFile THelpSystemFile::Read(std::span<const std::uint8_t> Bytes)
{
    THelpSystemFile file;
    std::vector<TSystemCode> seen; // the first record of each code decides
    // A file shorter than eight bytes yields no record.
    std::size_t pos = 4; // past the version word
    // The first test keeps the unsigned subtraction from wrapping when the file is shorter than
    // the version word.
    while (pos <= Bytes.size() && Bytes.size() - pos >= 4) {
        const auto code = TSystemCode(LittleEndian(Bytes.subspan(pos), 2));
        const std::size_t length = LittleEndian(Bytes.subspan(pos + 2), 2);
        pos += 4;
        // A record whose length runs past the end stops the reading; records already taken are
        // kept.
        if (length > Bytes.size() - pos)
            break;
        const std::span<const std::uint8_t> data = Bytes.subspan(pos, length);
        pos += length;
        // A repeated code is skipped even when its first copy was unusable, such as a language
        // record shorter than four bytes or a string without a NUL.
        if (std::find(seen.begin(), seen.end(), code) != seen.end())
            continue;
        seen.push_back(code);
        if (code == TSystemCode::Language) {
            if (data.size() >= 4)
                file.Language = LittleEndian(data, 4);
            continue;
        }
        // Codes that are not in StringRecords are ignored. A string record without a NUL sets its
        // field to empty rather than to the cut bytes.
        for (const TStringRecord& record : StringRecords)
            if (record.Code == code)
                file.*record.Field = NulTerminated(data).value_or(std::vector<std::uint8_t>());
    }
    return file;
}

int THelpSystemFile::CodePage() const
{
    // Text and TitleText decode through this, so every string field shares the one code page that
    // the language implies.
    return Language ? CodePageOfLanguage(*Language) : CP_ACP;
}

u16 THelpSystemFile::TitleText() const
{
    return Text(Title);
}

u16 THelpSystemFile::Text(const std::vector<std::uint8_t>& Field) const
{
    return DecodeBytes(CodePage(), Field);
}

std::optional<int> THelpSystemFile::FontCharSet() const
{
    // "face,size,charset": the third field.
    auto field = Font.begin();
    // Moves past two commas to the third field, so "Arial,10,134" and "Arial,10,134,x" give 134,
    // while "Arial,10" and "Arial,10," give none.
    for (int commas = 0; commas < 2; ++commas) {
        field = std::find(field, Font.end(), std::uint8_t(','));
        if (field == Font.end())
            return std::nullopt;
        ++field;
    }
    const auto end = std::find(field, Font.end(), std::uint8_t(','));
    if (field == end)
        return std::nullopt;
    int charSet = 0;
    for (auto digit = field; digit != end; ++digit) {
        if (*digit < '0' || *digit > '9')
            return std::nullopt;
        charSet = charSet * 10 + (*digit - '0');
        // Stopping past 255 keeps a long run of digits from overflowing and limits the result to a
        // byte value.
        if (charSet > 255)
            return std::nullopt;
    }
    return charSet;
}

std::vector<u16> THelpSystemFile::DefaultTopicNames() const
{
    std::vector<u16> names;
    if (DefaultTopic.empty())
        return names;
    names.push_back(DecodeBytes(CodePage(), DefaultTopic));
    // The code-page reading comes first. A name that is also well-formed UTF-8 and decodes
    // differently is offered second, so a caller can try both.
    if (HoldsWellFormedUtf8(DefaultTopic)) {
        u16 utf8 = DecodeUtf8(DefaultTopic);
        if (utf8 != names.front())
            names.push_back(std::move(utf8));
    }
    return names;
}

std::optional<TTopicPath> TopicPathInFolder(u16v Topic)
{
    u16 name(TrimView(Topic));
    // Backslashes count as '/', and everything up to the last "::" is dropped. So
    // "x.chm::/a\b.htm#T" becomes "/a/b.htm#T", then path "a/b.htm" with anchor "#T".
    std::replace(name.begin(), name.end(), u'\\', u'/');
    if (const std::size_t prefix = name.rfind(u"::"); prefix != u16::npos)
        name.erase(0, prefix + 2);

    TTopicPath topic;
    if (const std::size_t hash = name.find(u'#'); hash != u16::npos) {
        topic.Anchor = name.substr(hash);
        name.erase(hash);
    }
    std::vector<u16v> kept;
    for (u16v segment : Segments(name)) {
        // Empty and "." segments drop out, so a leading slash or "a//b" still names a path
        // relative to the folder.
        if (segment.empty() || segment == u".")
            continue;
        // ".." removes the last kept segment, so "a/../b" gives "b"; a ".." with nothing kept
        // before it refuses the whole name.
        if (segment == u"..") {
            if (kept.empty())
                return std::nullopt; // above the top of the folder
            kept.pop_back();
            continue;
        }
        // A colon in any segment other than "." or ".." refuses the name, which excludes drive
        // letters and schemes.
        if (segment.find(u':') != u16v::npos)
            return std::nullopt;
        kept.push_back(segment);
    }
    // A name that reduces to nothing, such as "./" or "a/..", gives none.
    if (kept.empty())
        return std::nullopt;
    for (u16v segment : kept) {
        if (!topic.Path.empty())
            topic.Path += u'/';
        topic.Path += segment;
    }
    return topic;
}

} // namespace lantern
