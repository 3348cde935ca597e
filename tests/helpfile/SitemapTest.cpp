// The sitemap reader: the entry tree that comes out of every shape contents and index files are found in, and the
// code page their text is decoded with.
#include "helpfile/Sitemap.h"

#include "markup/CodePages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace lantern;

namespace {

// Views the string's characters as the raw bytes that ReadSitemap reads; the span points into
// Text's storage, so the string must outlive every use of the result.
std::span<const std::uint8_t> Bytes(std::string_view Text)
{
    return {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()};
}

// Builds one closed sitemap object whose only parameter is Name, written with quoted attributes;
// Name is pasted in unescaped, so callers can pass bytes of any code page or character references.
std::string Entry(std::string_view Name)
{
    return "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + std::string(Name) + "\"></OBJECT>";
}

// The tree as text: one entry per line, two dots per level, then its name.
std::string Tree(const TSitemap& Map)
{
    // For example, an entry "A" at level 0 followed by an entry "B" at level 1 gives "A\n..B\n",
    // the form the Tree strings of the cases are written in.
    std::string out;
    for (const TSitemapEntry& entry : Map.Entries) {
        out += std::string(std::size_t(entry.Level) * 2, '.') + ToUtf8(entry.Param(u"Name")) + "\n";
        // Checks each entry's parent link while printing: a negative Parent marks a top-level
        // entry at level 0, and otherwise the level is one more than the parent's, so every tree
        // comparison also checks the parent indices.
        EXPECT_EQ(entry.Level, entry.Parent < 0 ? 0 : Map.Entries[std::size_t(entry.Parent)].Level + 1);
    }
    return out;
}

} // namespace

TEST(Sitemap, EveryShapeGivesTheTreeItMeans)
{
    const std::string a = Entry("A"), b = Entry("B"), c = Entry("C"), d = Entry("D");
    struct Case {
        const char* What;
        std::string Text;
        const char* Tree;
    };
    // Each case feeds one shape of markup found in real files, valid or broken, and names the tree
    // expected; the malformed cases expect the reader to recover rather than to drop the entries
    // around the damage.
    const Case cases[] = {
        {"lists after entries, no </LI>", "<UL><LI>" + a + "<UL><LI>" + b + "<LI>" + c + "</UL><LI>" + d + "</UL>",
         "A\n..B\n..C\nD\n"},
        {"a list after the </LI> of its entry", "<UL><LI>" + a + "</LI><UL><LI>" + b + "</LI></UL><LI>" + c + "</LI></UL>",
         "A\n..B\nC\n"},
        {"each entry in a list of its own at the top", "<UL><LI>" + a + "</UL><UL><LI>" + b + "</UL><UL><LI>" + c + "</UL>",
         "A\nB\nC\n"},
        {"each entry in a list of its own under a book",
         "<UL><LI>" + a + "<UL><LI>" + b + "</UL><UL><LI>" + c + "<UL><LI>" + d + "</UL></UL></UL>", "A\n..B\n..C\n....D\n"},
        {"no list at all", "<LI>" + a + "<LI>" + b + c, "A\nB\nC\n"},
        {"an ordered list", "<OL><LI>" + a + "<OL><LI>" + b + "</OL></OL>", "A\n..B\n"},
        {"a list inside a list without an entry", "<UL><UL><LI>" + a + "</UL><LI>" + b + "</UL>", "A\nB\n"},
        {"more lists closed than opened", "</UL></UL><UL><LI>" + a + "</UL></UL><LI>" + b, "A\nB\n"},
        {"lists never closed", "<UL><LI>" + a + "<UL><LI>" + b + "<UL><LI>" + c, "A\n..B\n....C\n"},
        {"objects never closed",
         "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\"><UL><LI><OBJECT type=text/sitemap>"
         "<param name=Name value=B><LI><OBJECT><param name=\"Name\" value=\"C\"></UL></UL>",
         "A\n..B\n..C\n"},
        {"the site properties are no entry",
         "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"X\"></OBJECT><UL><LI>" + a + "</UL>", "A\n"},
        {"an object of another type is no entry", "<UL><LI><OBJECT type=\"application/x-oleobject\"><param name=Name value=X>"
                                                  "</OBJECT><LI>" + a + "</UL>", "A\n"},
        {"a comment that never ends", "<UL><LI>" + a + "<LI>" + b + "<!-- <LI>" + c, "A\nB\n"},
        {"empty text", "", ""},
        {"no entries", "<HTML><BODY><UL></UL></BODY></HTML>", ""},
    };
    // An empty TSitemapLanguage names no language and no font, so these cases leave the code page
    // to the reader's own fallback.
    for (const Case& c : cases)
        EXPECT_EQ(Tree(ReadSitemap(Bytes(c.Text), {})), c.Tree) << c.What;
}

TEST(Sitemap, ParametersAsWritten)
{
    // The name " Name " keeps its spaces here, but the first check below expects it to come out
    // trimmed; the quoted value holds &amp;, which is expected to come out decoded.
    const std::string text = "<UL><LI><OBJECT type=\"text/sitemap\">"
                             "<param name=\" Name \" value=\"a &amp; b\">"
                             "<param name=\"Local\">"    // no value
                             "<param value=\"orphan\">"  // no name: dropped
                             "<PARAM NAME=\"local\" VALUE=\"Sub\\Page.htm\">"
                             "<param name=\"Merge\" value=\"other.chm::/toc.hhc\">"
                             "</OBJECT></UL>";
    const TSitemap map = ReadSitemap(Bytes(text), {});
    // Exactly one entry is expected, because the one OBJECT of type text/sitemap holds all five
    // param elements.
    ASSERT_EQ(map.Entries.size(), 1u);
    const TSitemapEntry& entry = map.Entries[0];
    // Four of the five params are kept: Name, the Local without a value, the upper-case "local"
    // and Merge; only the param without a name is dropped, so Params[2] is the second Local.
    ASSERT_EQ(entry.Params.size(), 4u);
    EXPECT_EQ(entry.Params[0].Name, u"Name");
    // Asking for "name" finds the param written "Name": the lookup ignores case.
    EXPECT_EQ(entry.Param(u"name"), u"a & b");
    EXPECT_EQ(entry.Param(u"Local"), u"") << "the first Local decides, even without a value";
    EXPECT_EQ(entry.Params[2].Value, u"Sub\\Page.htm");
    EXPECT_EQ(entry.Param(u"Merge"), u"other.chm::/toc.hhc");
    // A parameter that was never written reads as an empty string, the same as one written without
    // a value.
    EXPECT_EQ(entry.Param(u"ImageNumber"), u"");
}

TEST(Sitemap, NestingAHundredThousandDeepNeedsNoStack)
{
    constexpr int Depth = 100000;
    std::string text;
    // Each repetition below is 74 bytes, so reserving 80 per level fills the string with no
    // reallocation.
    text.reserve(std::size_t(Depth) * 80);
    for (int i = 0; i < Depth; ++i)
        text += "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></OBJECT>";
    // Every <UL> opens a new level and none is closed, so each entry is the child of the one
    // before it; the reader has to hold that depth without recursion.
    const TSitemap map = ReadSitemap(Bytes(text), {});
    ASSERT_EQ(map.Entries.size(), std::size_t(Depth));
    // With 100000 levels the last entry sits at level 99999 and its parent is entry 99998, the one
    // just before it.
    EXPECT_EQ(map.Entries.back().Level, Depth - 1);
    EXPECT_EQ(map.Entries.back().Parent, Depth - 2);
}

TEST(Sitemap, CodePageInTheOrderOfTrust)
{
    // Makes 1252 the system code page, the fallback that the "nothing named at all" case expects;
    // it is set back to 0 at the end of the test.
    SetAnsiCodePageOverride(1252);
    const std::string gbk = "\xb9\xd8\xd3\xda"; // 关于
    const std::string utf8 = "关于";
    const std::string cp1251 = "\xc2\xe2\xe5\xe4\xe5\xed\xe8\xe5"; // Введение
    const auto meta = [](const char* Charset) {
        return std::string("<HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + Charset +
               "\"></HEAD>";
    };
    // The cases use the first field as the code page of the file's language and the second as the
    // code page of its font's charset, with 0 meaning not named.
    const TSitemapLanguage chinese{936, 0}, russian{1251, 0}, none{0, 0}, russianFont{0, 1251}, both{936, 1251};
    struct Case {
        const char* What;
        std::string Text;
        TSitemapLanguage Language;
        int CodePage;
        const char16_t* Name;
    };
    // Read together, the cases rank the sources: a byte-order mark first, then a META before the
    // first entry (unless it claims UTF-8 over bytes that are not UTF-8), then text that decodes
    // as valid UTF-8, then the language, then the font, and last the system page.
    const Case cases[] = {
        {"GBK contents of a Chinese file", Entry(gbk), chinese, 936, u"关于"},
        {"UTF-8 contents of a Chinese file", Entry(utf8), chinese, CP_UTF8, u"关于"},
        {"cp1251 contents of a Russian file", Entry(cp1251), russian, 1251, u"Введение"},
        {"the font's charset when no language is named", Entry(cp1251), russianFont, 1251, u"Введение"},
        {"the language before the font", Entry(gbk), both, 936, u"关于"},
        {"nothing named at all", Entry("caf\xe9"), none, 1252, u"café"},
        {"a META that contradicts the language wins", meta("gb2312") + Entry(gbk), russian, 936, u"关于"},
        {"META charset attribute", "<meta charset=\"windows-1251\">" + Entry(cp1251), chinese, 1251, u"Введение"},
        {"a META claiming UTF-8 over bytes that are not", meta("utf-8") + Entry(gbk), chinese, 936, u"关于"},
        {"a META after the first entry comes too late", Entry(gbk) + meta("windows-1251"), chinese, 936, u"关于"},
        {"a byte-order mark before everything", "\xef\xbb\xbf" + meta("gb2312") + Entry(utf8), chinese, CP_UTF8, u"关于"},
        {"cp1251 letters written as Latin-1 references",
         Entry("&Acirc;&acirc;&aring;&auml;&aring;&iacute;&egrave;&aring;"), russian, 1251, u"Введение"},
        {"references of other letters stay what they are", Entry("&#1042;&lt;&amp;&mdash;&Alpha;"), russian, 1251,
         u"В<&—Α"},
        {"Latin-1 references in a windows-1252 file", Entry("caf&eacute;&nbsp;"), none, 1252, u"café\u00a0"},
        {"no bytes of a double-byte page are made of references", Entry("&nbsp;x"), chinese, 936, u"\u00a0x"},
    };
    for (const Case& c : cases) {
        const TSitemap map = ReadSitemap(Bytes(c.Text), c.Language);
        EXPECT_EQ(map.CodePage, c.CodePage) << c.What;
        ASSERT_EQ(map.Entries.size(), 1u) << c.What;
        // Names are compared as UTF-8, so a failure message prints readable text.
        EXPECT_EQ(ToUtf8(map.Entries[0].Param(u"Name")), ToUtf8(c.Name)) << c.What;
    }

    // UTF-16 with its byte-order mark.
    std::string utf16 = "\xff\xfe";
    // Each UTF-16 unit is written low byte first, after the FF FE mark, which is the little-endian
    // layout.
    for (char16_t unit : u16(u"<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"关于\"></OBJECT>")) {
        utf16 += char(unit & 0xFF);
        utf16 += char(unit >> 8);
    }
    const TSitemap wide = ReadSitemap(Bytes(utf16), chinese);
    // With the byte-order mark the reader reports the pseudo code page for UTF-16 little-endian,
    // not the Chinese page the language names.
    EXPECT_EQ(wide.CodePage, PseudoCpUtf16Le);
    ASSERT_EQ(wide.Entries.size(), 1u);
    EXPECT_EQ(ToUtf8(wide.Entries[0].Param(u"Name")), "关于");
    SetAnsiCodePageOverride(0);
}
