// The help file's #SYSTEM reader: records as they come, every malformed shape read as "not there", the
// language's code page, and topic names turned into paths that stay inside the unpacked folder.
#include "helpfile/HelpSystemFile.h"

#include "markup/CodePages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ios>
#include <optional>
#include <string>
#include <vector>

using namespace lantern;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view Text)
{
    return Bytes(Text.begin(), Text.end());
}

// Appends Value as a 16-bit little-endian word; bits above 16 are lost.
void AppendWord(Bytes& Out, unsigned Value)
{
    Out.push_back(std::uint8_t(Value & 0xFF));
    Out.push_back(std::uint8_t(Value >> 8));
}

// A record of Code whose length field says Length (the true size unless given) over Data.
Bytes Record(unsigned Code, const Bytes& Data, int Length = -1)
{
    Bytes out;
    AppendWord(out, Code);
    // A given Length lets the header disagree with its data, for lengths that run past the end or
    // past the record.
    AppendWord(out, Length < 0 ? unsigned(Data.size()) : unsigned(Length));
    out.insert(out.end(), Data.begin(), Data.end());
    return out;
}

Bytes Language(std::uint32_t Lcid)
{
    // The id fills the first four bytes, least significant first.
    Bytes data = {std::uint8_t(Lcid), std::uint8_t(Lcid >> 8), std::uint8_t(Lcid >> 16), std::uint8_t(Lcid >> 24)};
    data.resize(36); // the fields after the id that real files carry
    return Record(4, data);
}

// The version word followed by the records.
Bytes System(std::initializer_list<Bytes> Records)
{
    // 3 as a 32-bit little-endian version word, then the records back to back.
    Bytes out = {3, 0, 0, 0};
    for (const Bytes& r : Records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::string Text(const Bytes& B)
{
    return std::string(B.begin(), B.end());
}

} // namespace

TEST(HelpSystemFile, ReadsTheRecordsThatAreWholeAndNothingPastTheData)
{
    // The explicit lengths keep the closing NUL, which a string_view built from the bare literal
    // would stop before.
    const Bytes topic = Record(2, Of(std::string_view("sub/a.htm\0", 10)));
    const Bytes title = Record(3, Of(std::string_view("Guide\0", 6)));
    struct Case {
        const char* What;
        Bytes Data;
        const char* Topic; // "" for none
        const char* Title;
        std::optional<std::uint32_t> Lcid;
    };
    // A whole topic record followed by two bytes, half of a four-byte record header.
    Bytes cutHeader = System({topic});
    cutHeader.insert(cutHeader.end(), {3, 0}); // half a record header at the end
    // The unknown code 10 record is stepped over by its length. In "a wrong length swallows" the
    // code 9 record claims 6 bytes but has 2, so it eats the topic's 4-byte header and 2 bytes of
    // its text; the rest then parses as code 0x7573 with length 0x2F62, past the end, so no topic
    // is read.
    const Case cases[] = {
        {"whole file", System({Record(10, Bytes(4)), Language(0x804), topic, title}), "sub/a.htm", "Guide", 0x804},
        {"empty", {}, "", "", std::nullopt},
        {"shorter than the version word", {3, 0, 0}, "", "", std::nullopt},
        {"version word only", System({}), "", "", std::nullopt},
        {"half a record header", cutHeader, "sub/a.htm", "", std::nullopt},
        {"length past the end", System({Record(2, Of(std::string_view("a.htm\0", 6)), 200)}), "", "", std::nullopt},
        {"records before one cut at the end stand", System({topic, Record(3, Of(std::string_view("Guide\0", 6)), 50)}),
         "sub/a.htm", "", std::nullopt},
        {"a wrong length swallows what follows", System({Record(9, Bytes(2), 6), topic}), "", "", std::nullopt},
        {"no NUL", System({Record(2, Of("a.htm")), title}), "", "Guide", std::nullopt},
        {"empty string", System({Record(2, Bytes{0})}), "", "", std::nullopt},
        {"bytes after the NUL are not the name", System({Record(2, Of(std::string_view("a.htm\0junk", 10)))}),
         "a.htm", "", std::nullopt},
        {"the first record of a code decides", System({Record(2, Of("cut")), topic}), "", "", std::nullopt},
        {"language record shorter than its id", System({Record(4, Bytes{4, 8, 0}), topic}), "sub/a.htm", "",
         std::nullopt},
        {"empty records between others", System({Record(7, {}), topic, Record(0, {})}), "sub/a.htm", "", std::nullopt},
        {"last record ends exactly at the end", System({title}), "", "Guide", std::nullopt},
    };
    // A topic without its NUL is not read, and being the first code 2 record it also blocks the
    // whole one after it; a language record under four bytes leaves Language empty.
    for (const Case& c : cases) {
        const THelpSystemFile file = THelpSystemFile::Read(c.Data);
        EXPECT_EQ(Text(file.DefaultTopic), c.Topic) << c.What;
        EXPECT_EQ(Text(file.Title), c.Title) << c.What;
        EXPECT_EQ(file.Language, c.Lcid) << c.What;
    }
}

TEST(HelpSystemFile, CodePageOfTheLanguage)
{
    struct Case {
        std::uint32_t Lcid;
        int CodePage;
    };
    const Case cases[] = {
        {0x0804, 936},  {0x1004, 936},  {0x0404, 950},  {0x0C04, 950},  {0x1404, 950},  {0x0411, 932},
        {0x0412, 949},  {0x0405, 1250}, {0x0415, 1250}, {0x081A, 1250}, {0x0C1A, 1251}, {0x0419, 1251},
        {0x0422, 1251}, {0x0408, 1253}, {0x041F, 1254}, {0x042C, 1254}, {0x082C, 1251}, {0x040D, 1255},
        {0x0401, 1256}, {0x0C01, 1256}, {0x0429, 1256}, {0x0425, 1257}, {0x0427, 1257}, {0x042A, 1258},
        {0x041E, 874},  {0x0409, 1252}, {0x0809, 1252}, {0x0407, 1252}, {0x040C, 1252}, {0x0450, 1251},
        {0x0850, 1252}, {0x0000, 1252}, {0xFFFFFFFF, 1252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePageOfLanguage(c.Lcid), c.CodePage) << std::hex << c.Lcid;
    // Every page named there has a font charset, so the viewer can be given it.
    for (const Case& c : cases)
        EXPECT_NO_THROW(CharSetOfCodePage(c.CodePage)) << c.CodePage;
}

TEST(HelpSystemFile, StringsDecodeInTheLanguagesCodePage)
{
    // The override lasts until it is set back to 0 at the end of the test, so the undeclared case
    // reads with a known code page.
    SetAnsiCodePageOverride(1252); // an English desktop
    const Bytes gbkTopic = Of("\xb9\xd8\xd3\xda\xce\xd2\xc3\xc7.htm"); // 关于我们.htm
    const Bytes utf8Topic = Of("关于我们.htm");
    // Writes the same NUL-terminated bytes as both the topic (code 2) and the title (code 3),
    // after a language record when an id is given.
    const auto read = [](const Bytes& Topic, std::optional<std::uint32_t> Lcid) {
        Bytes topic = Topic;
        topic.push_back(0);
        return THelpSystemFile::Read(Lcid ? System({Language(*Lcid), Record(2, topic), Record(3, topic)})
                                          : System({Record(2, topic), Record(3, topic)}));
    };

    const THelpSystemFile chinese = read(gbkTopic, 0x804);
    // With a language the code page follows it, and both title and topic decode with that code
    // page.
    EXPECT_EQ(chinese.CodePage(), 936);
    EXPECT_EQ(chinese.DefaultTopicNames(), std::vector<u16>{u"关于我们.htm"});
    EXPECT_EQ(chinese.TitleText(), u"关于我们.htm");

    // Without a language the strings are the user's, as any undeclared text is.
    const THelpSystemFile unnamed = read(gbkTopic, std::nullopt);
    // No language gives CP_ACP, and the names decode with the overridden 1252.
    EXPECT_EQ(unnamed.CodePage(), CP_ACP);
    EXPECT_EQ(unnamed.DefaultTopicNames(), std::vector<u16>{DecodeBytes(1252, gbkTopic)});

    // A compiler that wrote the name in UTF-8: the language's reading first, then the UTF-8 one.
    const std::vector<u16> names = read(utf8Topic, 0x804).DefaultTopicNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], DecodeBytes(936, utf8Topic));
    EXPECT_EQ(names[1], u"关于我们.htm");

    // Plain ASCII reads alike either way and gives a single name.
    EXPECT_EQ(read(Of("plain.htm"), 0x804).DefaultTopicNames(), std::vector<u16>{u"plain.htm"});
    // A default-constructed file has no topic, so no names.
    EXPECT_TRUE(THelpSystemFile().DefaultTopicNames().empty());
    SetAnsiCodePageOverride(0);
}

TEST(HelpSystemFile, TopicPathsStayInsideTheFolder)
{
    struct Case {
        const char16_t* Topic;
        const char16_t* Path; // nullptr: no path
        const char16_t* Anchor;
    };
    // Accepted: a leading slash or backslash is dropped, backslashes become slashes, everything up
    // to "::" is cut, the anchor is split off with its #, surrounding spaces are trimmed, "." and
    // ".." are resolved and double slashes merged, with case kept. Rejected: a path that climbs
    // above the folder, a scheme or drive, an empty or root-only path, one that reduces to the
    // folder itself, and a bare anchor.
    const Case cases[] = {
        {u"sub/Page.htm", u"sub/Page.htm", u""},
        {u"/sub/page.htm", u"sub/page.htm", u""},
        {u"\\sub\\page.htm", u"sub/page.htm", u""},
        {u"ms-its:help.chm::/html/a.htm", u"html/a.htm", u""},
        {u"help.chm::\\a.htm", u"a.htm", u""},
        {u"a.htm#part", u"a.htm", u"#part"},
        {u"  a.htm ", u"a.htm", u""},
        {u"./x/../b.htm", u"b.htm", u""},
        {u"a//b.htm", u"a/b.htm", u""},
        {u"../a.htm", nullptr, nullptr},
        {u"sub/../../a.htm", nullptr, nullptr},
        {u"help.chm::/../a.htm", nullptr, nullptr},
        {u"http://example.org/a.htm", nullptr, nullptr},
        {u"C:\\help\\a.htm", nullptr, nullptr},
        {u"", nullptr, nullptr},
        {u"/", nullptr, nullptr},
        {u"sub/..", nullptr, nullptr},
        {u"#part", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<TTopicPath> path = TopicPathInFolder(c.Topic);
        if (!c.Path) {
            // Shows the path wrongly returned, if any.
            EXPECT_FALSE(path.has_value()) << ToUtf8(c.Topic) << " -> " << ToUtf8(path ? path->Path : u"");
            continue;
        }
        // ASSERT stops this test before path is dereferenced when it is empty.
        ASSERT_TRUE(path.has_value()) << ToUtf8(c.Topic);
        EXPECT_EQ(ToUtf8(path->Path), ToUtf8(c.Path)) << ToUtf8(c.Topic);
        EXPECT_EQ(ToUtf8(path->Anchor), ToUtf8(c.Anchor)) << ToUtf8(c.Topic);
    }
}

TEST(HelpSystemFile, NamesOfItsFilesAndWindowAndTheFontsCharset)
{
    const auto string = [](unsigned Code, std::string_view Text) {
        Bytes data = Of(Text);
        data.push_back(0);
        return Record(Code, data);
    };
    // Codes 0, 1, 5, 6 and 16 fill ContentsFile, IndexFile, DefaultWindow, CompiledFile and the
    // font string.
    const THelpSystemFile file = THelpSystemFile::Read(System({string(0, "Table of Contents.hhc"), string(1, "Index.hhk"),
                                                               string(5, "main"), string(6, "help"),
                                                               string(16, "MS Sans Serif,9,134")}));
    EXPECT_EQ(Text(file.ContentsFile), "Table of Contents.hhc");
    EXPECT_EQ(Text(file.IndexFile), "Index.hhk");
    EXPECT_EQ(Text(file.DefaultWindow), "main");
    EXPECT_EQ(Text(file.CompiledFile), "help");
    // The charset is the third comma-separated field of the code 16 string.
    EXPECT_EQ(file.FontCharSet(), 134);

    struct Case {
        const char* Font;
        std::optional<int> CharSet;
    };
    // Only the third field counts, whatever follows it; it must be a whole number in range, so a
    // missing, empty, non-numeric or overflowing field gives no charset, while an empty face name
    // is fine.
    const Case fonts[] = {
        {"Arial,10,0", 0}, {",8,204", 204}, {"Tahoma,8,1,0", 1}, {"Tahoma,8", std::nullopt}, {"Arial,10,", std::nullopt}, {"Arial", std::nullopt},
        {"Arial,10,x1", std::nullopt}, {"Arial,10,99999999999", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : fonts)
        EXPECT_EQ(THelpSystemFile::Read(System({string(16, c.Font)})).FontCharSet(), c.CharSet) << c.Font;
}
