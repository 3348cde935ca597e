// The URL and path helpers, case by case. Paths use '/'; backslashes in links count as '/', drive letters still
// mark a path, and file URLs become absolute paths.
#include "common/UrlSubs.h"

#include <gtest/gtest.h>
#include <utility>

namespace lantern {
namespace {

std::string U8(u16v s) { return ToUtf8(s); }

TEST(UrlSubs, FilePartOfUrlLeavesOutTheQueryAndTheFragment)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"pydoctheme.css?2022.1", "pydoctheme.css"},
        {u"pic.png#x", "pic.png"},
        {u"page.htm?x=1#frag", "page.htm"},
        {u"page.htm#frag?x=1", "page.htm"},
        {u"../a/b.htm", "../a/b.htm"},
        {u"#top", ""},
        {u"a%3Fb.htm", "a%3Fb.htm"},
    };
    for (const auto& [url, file] : cases)
        EXPECT_EQ(U8(FilePartOfUrl(url)), file) << U8(url);
}

TEST(UrlSubs, SplitAnchorAndSplitAtChar)
{
    u16 name, anchor;
    SplitAnchor(u"page.htm#a#b", name, anchor);
    EXPECT_EQ(U8(name), "page.htm");
    EXPECT_EQ(U8(anchor), "#a#b");
    SplitAnchor(u"page.htm", name, anchor);
    EXPECT_EQ(U8(name), "page.htm");
    EXPECT_EQ(U8(anchor), "");
    SplitAnchor(u"#top", name, anchor);
    EXPECT_EQ(U8(name), "");
    EXPECT_EQ(U8(anchor), "#top");

    u16 s = u"a?b?c", rest = u"old";
    SplitAtChar(s, u'?', rest);
    EXPECT_EQ(U8(s), "a");
    EXPECT_EQ(U8(rest), "?b?c");
    s = u"abc";
    SplitAtChar(s, u'?', rest);
    EXPECT_EQ(U8(s), "abc");
    EXPECT_EQ(U8(rest), "");
}

TEST(UrlSubs, PosN)
{
    struct Case {
        const char16_t* Sub;
        const char16_t* S;
        int N;
        int Expected;
    } cases[] = {
        {u"a", u"banana", 1, 2},  {u"a", u"banana", 3, 6},  {u"a", u"banana", 4, 7}, // fewer: Length + 1
        {u"a", u"banana", -1, 6}, {u"a", u"banana", -3, 2}, {u"a", u"banana", -4, 0}, // fewer from the end: 0
        {u"a", u"banana", 0, 0},  {u"aa", u"aaaa", 2, 2},   {u"aa", u"aaaa", -2, 2},  // overlapping occurrences
        {u"x", u"", 1, 1},        {u"x", u"", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosN(c.Sub, c.S, c.N), c.Expected) << U8(c.Sub) << " in " << U8(c.S) << " #" << c.N;
}

TEST(UrlSubs, SplitUrl)
{
    struct Case {
        const char16_t* Url;
        const char* Scheme;
        const char* User;
        const char* Password;
        const char* Host;
        const char* Port;
        const char* Path;
    } cases[] = {
        {u"http://me:secret@example.org:8080/dir/a.htm", "http", "me", "secret", "example.org", "8080", "/dir/a.htm"},
        {u"ftp://me@host/x", "ftp", "me", "", "host", "", "/x"},
        {u"/dir/x", "http", "", "", "", "", "/dir/x"},
        {u"//h/x", "http", "", "", "h", "", "/x"},
        {u"http:/dir/x", "http", "", "", "", "", "/dir/x"},
        {u"HTTP:x", "http", "", "", "", "", ""},
        {u"mailto:someone@example.org", "mailto", "someone", "", "example.org", "", ""},
        {u"Data:image/png;base64,AAAA", "data", "", "", "image", "", "/png;base64,AAAA"},
        {u"host:81/p", "", "", "", "host", "81", "/p"},
        {u"a@b:c@d", "", "a@b", "c", "d", "", ""}, // the last "@" ends the user information
        {u"", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        TUrlParts p = SplitUrl(c.Url);
        SCOPED_TRACE(U8(c.Url));
        EXPECT_EQ(U8(p.Scheme), c.Scheme);
        EXPECT_EQ(U8(p.User), c.User);
        EXPECT_EQ(U8(p.Password), c.Password);
        EXPECT_EQ(U8(p.Host), c.Host);
        EXPECT_EQ(U8(p.Port), c.Port);
        EXPECT_EQ(U8(p.Path), c.Path);
    }
    EXPECT_EQ(U8(UrlScheme(u"HTTPS://h/x?y=ftp://z")), "https");
}

TEST(UrlSubs, IsAbsoluteUrl)
{
    struct Case {
        const char16_t* Url;
        bool Expected;
    } cases[] = {
        {u"mailto:a", true},  {u"DATA:x", true},           {u"http://h/x", true},    {u"ms-its:a.chm::/x.htm", false},
        {u"dir/a.htm", false}, {u"a/b://c", false},        {u"x.htm?u=http://h", false}, {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsoluteUrl(c.Url), c.Expected) << U8(c.Url);
}

TEST(UrlSubs, UrlDirectory)
{
    struct Case {
        const char16_t* Url;
        const char* Expected;
    } cases[] = {
        {u"http://h/a/b.htm?q=/z", "http://h/a/"},
        {u"http://h", "http://"},
        {u"  dir/a.htm ", "dir/"},
        {u"a.htm", "a.htm/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(UrlDirectory(c.Url)), c.Expected) << U8(c.Url);
}

TEST(UrlSubs, JoinUrl)
{
    struct Case {
        const char16_t* Base;
        const char16_t* Rel;
        const char* Expected;
    } cases[] = {
        {u"http://h/a/b/", u"../c.htm", "http://h/a/c.htm"},
        {u"http://h/a/", u"/x.htm", "http://h/x.htm"},
        {u"http://h/a/", u"./x.htm", "http://h/a/x.htm"},
        {u"http://h/a/", u"b/././c.htm", "http://h/a/b/c.htm"},
        {u"http://h/a/", u"../../../x.htm", "http://h/x.htm"}, // never climbs above the host
        {u"http://h", u"x.htm", "http://h/x.htm"},
        {u" http://h/a ", u" b.htm ", "http://h/a/b.htm"},
        {u"https://h/a/", u"//cdn/x.css", "https://cdn/x.css"},
        {u"file:///C|/doc/sub/", u"../x.htm", "file:///C|/doc/x.htm"},
        {u"file:///C|/doc/", u"/top.htm", "file:///C|/top.htm"},
        {u"dir/sub/", u"../x.htm", "dir/x.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(JoinUrl(c.Base, c.Rel)), c.Expected) << U8(c.Base) << " + " << U8(c.Rel);
}

TEST(UrlSubs, JoinDosPath)
{
    EXPECT_EQ(U8(JoinDosPath(u"C:/a/", u"/b")), "C:/a/b");
    EXPECT_EQ(U8(JoinDosPath(u"C:/a", u"b")), "C:/a/b");
    EXPECT_EQ(U8(JoinDosPath(u"/x/", u"y")), "/x/y");
    EXPECT_EQ(U8(JoinDosPath(u"/x", u"/y")), "/x/y");
}

TEST(UrlSubs, HexDigitValue)
{
    EXPECT_EQ(HexDigitValue(u'7'), 7);
    EXPECT_EQ(HexDigitValue(u'a'), 10);
    EXPECT_EQ(HexDigitValue(u'F'), 15);
    try {
        HexDigitValue(u'g');
        ADD_FAILURE() << "no error for 'g'";
    } catch (const EEscapeError& e) {
        EXPECT_STREQ(e.what(), "Invalid escape character: 'g'");
    }
}

TEST(UrlSubs, DecodePercent)
{
    struct Case {
        const char16_t* In;
        const char16_t* Expected;
    } cases[] = {
        {u"a%20b", u"a b"},
        {u"%E4%B8%AD", u"\u4E2D"},
        {u"caf%C3%A9.htm", u"caf\u00E9.htm"},
        {u"100%", u"100%"},
        {u"%zz", u"%zz"},
        {u"%41%zz%42", u"A%zzB"},   // a bad escape is left and decoding goes on after it
        {u"%E4%B8", u"%E4%B8"},     // a sequence cut short stays as written
        {u"%C3%41", u"%C3%41"},     // a last byte that does not continue the sequence
        {u"%E4%41%AD", u"%E4%41%AD"}, // nor does a middle one
        {u"%%41", u"%A"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(DecodePercent(c.In)), U8(c.Expected)) << U8(c.In);
}

TEST(UrlSubs, UrlToDosPath)
{
    struct Case {
        const char16_t* Url;
        const char* Expected;
    } cases[] = {
        {u"file:///C|/dir/a%20b.htm", "C:/dir/a b.htm"}, // a drive stays a drive
        {u"FILE:///D:/x.htm", "D:/x.htm"},
        {u"file:///home/u/a.htm", "/home/u/a.htm"}, // file URLs name absolute paths
        {u"file://server/share/x", "/server/share/x"},
        {u"file:/tmp/a.htm", "/tmp/a.htm"},
        {u"sub\\page.htm", "sub/page.htm"}, // backslashes are folder separators
        {u"..\\up%20one.htm", "../up one.htm"},
        {u"a%20b.htm", "a b.htm"},
        {u"a|b", "a|b"}, // without any separator only the decoding applies
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(UrlToDosPath(c.Url)), c.Expected) << U8(c.Url);
}

TEST(UrlSubs, UrlToDosPathWithRoot)
{
    struct Case {
        const char16_t* Url;
        const char16_t* Root;
        const char* Expected;
    } cases[] = {
        {u"/x/y.htm", u"/srv/web", "/srv/web/x/y.htm"},
        {u"\\x\\y.htm", u"/srv/web", "/srv/web/x/y.htm"},
        {u"C:/x", u"/srv/web", "C:/x"},
        {u"//net/x", u"/srv/web", "//net/x"},
        {u"rel/x.htm", u"/srv/web", "rel/x.htm"},
        {u" /x.htm ", u"", "/x.htm"},
        {u"file:///home/u/a.htm", u"/srv/web", "/home/u/a.htm"}, // a file URL is absolute, not under the root
        {u"FILE:/tmp/a.htm", u"/srv/web", "/tmp/a.htm"},
        {u"file:\\tmp\\a.htm", u"/srv/web", "/tmp/a.htm"},
        {u"file:///C|/x.htm", u"/srv/web", "C:/x.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(UrlToDosPathWithRoot(c.Url, c.Root)), c.Expected) << U8(c.Url) << " under " << U8(c.Root);
}

} // namespace
} // namespace lantern
