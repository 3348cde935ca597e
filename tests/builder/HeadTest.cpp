// Head elements and what the builder hands to its host: the title, the base, charset declarations, linked and
// embedded style sheets, scripts and sounds.
#include "tests/builder/BuilderFixture.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace lantern::testbuilder {
namespace {

// The colour of the first font run in the section holding `text`.
Color TextColor(const TBuiltPage& page, u16v text) { return page.Text(text).Fonts[0].Font->FontColor; }

// Colours are stored so that #00ff00 reads 0x0000FF00 and red reads 0x0000FF, as
// EachSheetOncePerPage shows.
constexpr Color Green = 0x0000FF00;

TEST(Head, TitleAndBase)
{
    const TBuiltPage page("<head><title>\n  Tips &amp; tricks &#8212; </title>"
                          "<base href=\"http://example.org/docs/\" target=main></head><body>text");
    EXPECT_EQ(ToUtf8(page.Title), "Tips & tricks \u2014") << "references decoded, white space as in text";
    EXPECT_EQ(ToUtf8(page.BaseUrl), "http://example.org/docs/");
    // Title and base add nothing to the body, whose tree holds only the text.
    EXPECT_EQ(page.BodyTree(), "text \"text \"\n");
}

struct TCharsetCase {
    const char* Name;
    std::string Bytes;
    const char* Expected; // UTF-8
};

class MetaCharset : public ::testing::TestWithParam<TCharsetCase> {};

TEST_P(MetaCharset, DecodesTheRestOfThePage)
{
    const TBuiltPage page(GetParam().Bytes);
    EXPECT_EQ(ToUtf8(page.Text(u"").Text), GetParam().Expected);
}

// A byte-order mark outweighs a charset declared in a meta, and a charset name that is not known
// leaves decoding as it was.
const TCharsetCase CharsetCases[] = {
    {"ContentType1251", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\xcf\xf0\xe8",
     "\u041f\u0440\u0438 "},
    {"CharsetGbk", "<meta charset=\"gb2312\">\xc4\xe3\xba\xc3", "\u4f60\u597d "},
    {"ByteOrderMarkWins",
     "\xef\xbb\xbf<meta http-equiv=content-type content=\"text/html; charset=windows-1251\">\xd0\x9f\xd1\x80",
     "\u041f\u0440 "},
    {"UnknownNameChangesNothing", "<meta charset=\"no-such-set\">abc", "abc "},
};

INSTANTIATE_TEST_SUITE_P(Head, MetaCharset, ::testing::ValuesIn(CharsetCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Head, MetaGoesToTheHost)
{
    std::vector<std::tuple<std::string, std::string, std::string>> metas;
    TParserHost host;
    // HandleMeta receives http-equiv, name and content for each meta, in document order.
    host.HandleMeta = [&](const u16& equiv, const u16& name, const u16& content) {
        metas.emplace_back(ToUtf8(equiv), ToUtf8(name), ToUtf8(content));
    };
    const TBuiltPage page("<meta name=keywords content=\"a,b\"><meta charset=utf-8>x", host);
    ASSERT_EQ(metas.size(), 2u);
    EXPECT_EQ(metas[0], std::make_tuple(std::string(), std::string("keywords"), std::string("a,b")));
    EXPECT_EQ(metas[1], std::make_tuple(std::string("content-type"), std::string(), std::string("utf-8")))
        << "a charset attribute counts as a content type";
}

struct TLinkCase {
    const char* Name;
    const char* Link;
    bool Applies;
};

class LinkedSheet : public ::testing::TestWithParam<TLinkCase> {};

TEST_P(LinkedSheet, LoadsForTheScreenOnly)
{
    std::vector<std::string> links;
    TParserHost host;
    // Hrefs are resolved against the test data folder "builder/" through platform::FullPath.
    host.ExpandLinkName = [](u16v name) { return platform::FullPath(FromUtf8(LANTERN_TEST_DATA "/builder/") + u16(name)); };
    host.OnLink = [&](const u16& rel, const u16& rev, const u16& href) {
        links.push_back(ToUtf8(rel) + "|" + ToUtf8(rev) + "|" + ToUtf8(href));
    };
    const TBuiltPage page(std::string(GetParam().Link) + "<p>x", host);
    // The text is green only if the linked sheet was applied.
    EXPECT_EQ(TextColor(page, u"x") == Green, GetParam().Applies);
    ASSERT_EQ(links.size(), 1u) << "the host hears of every link";
}

// "screen, print" applies because the list includes screen. The min-width:500px query applies and
// the max-width:500px one does not, so the view the queries are tested against is wider than 500
// pixels. The GREEN.CSS case expects the file name to be matched regardless of case.
const TLinkCase LinkCases[] = {
    {"NoMedia", "<link rel=stylesheet href=green.css>", true},
    {"ScreenAndPrint", "<link rel=StyleSheet href=green.css media=\"screen, print\">", true},
    {"All", "<link rel=stylesheet href=green.css media=all>", true},
    {"PrintOnly", "<link rel=stylesheet href=green.css media=print>", false},
    {"QueryForTheView", "<link rel=stylesheet href=green.css media=\"screen and (min-width: 500px)\">", true},
    {"QueryForAnotherView", "<link rel=stylesheet href=green.css media=\"(max-width: 500px)\">", false},
    {"NotASheet", "<link rel=alternate href=green.css>", false},
    {"MissingFile", "<link rel=stylesheet href=absent.css>", false},
    {"FileNamedInOtherCase", "<link rel=stylesheet href=GREEN.CSS>", true},
};

INSTANTIATE_TEST_SUITE_P(Head, LinkedSheet, ::testing::ValuesIn(LinkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Head, SheetFromTheHostStream)
{
    TParserHost host;
    // The sheet comes from memory for "virtual.css". Any other href gets nullptr and so no stream.
    host.OnStreamRequest = [](const u16& href) -> std::unique_ptr<TBuffer> {
        if (href != u"virtual.css")
            return nullptr;
        return TBuffer::CreateFromString(u"p { color: #00ff00 }", href);
    };
    const TBuiltPage page("<link rel=stylesheet href=virtual.css><p>x", host);
    EXPECT_EQ(TextColor(page, u"x"), Green);
}

TEST(Head, StyleElementAndTheTextAfterIt)
{
    const TBuiltPage page("<style>p { color: #00ff00 } </style>before<p>x");
    EXPECT_EQ(TextColor(page, u"x"), Green);
    // The style element's text stays out of the body. The text right after it becomes the first
    // body node.
    EXPECT_EQ(page.BodyTree(), "text \"before \"\np\n  text \"x \"\n");
}

TEST(Head, ScriptAndSoundGoToTheHost)
{
    std::string script, sound;
    TParserHost host;
    // The language attribute arrives as the type, name and src are empty, and the raw text keeps
    // "<b>" with its newline turned into CR LF.
    host.OnScript = [&](const u16& name, const u16& type, const u16& src, const u16& text) {
        script = ToUtf8(name) + "|" + ToUtf8(type) + "|" + ToUtf8(src) + "|" + ToUtf8(text);
    };
    host.OnSoundRequest = [&](const u16& src, int loop, bool terminate) {
        // The sound arrives with a loop count of 1 and no stop request.
        sound = ToUtf8(src) + "|" + std::to_string(loop) + (terminate ? "|stop" : "");
    };
    const TBuiltPage page("<script language=JavaScript>a <b>\nc</script>x<bgsound src=s.wav>", host);
    EXPECT_EQ(script, "|JavaScript||a <b>\r\nc");
    EXPECT_EQ(sound, "s.wav|1");
    // Neither the script text nor bgsound leaves anything in the body tree.
    EXPECT_EQ(page.BodyTree(), "text \"x \"\n");
}

// ---------------------------------------------------------------------------------------------------------------
// The root element

struct TRootCase {
    const char* Name;
    const char* Html;
};

class RootElement : public ::testing::TestWithParam<TRootCase> {};

TEST_P(RootElement, PassesItsPropertiesOnToThePage)
{
    const TBuiltPage page(GetParam().Html);
    EXPECT_EQ(TextColor(page, u"x"), Green);
}

// Each case makes the text green through the root element: a rule for html, rules when the html
// tags are absent, its style attribute, its class, and html as an ancestor selector.
const TRootCase RootCases[] = {
    {"RuleForHtml", "<html><head><style>html { color: #00ff00 }</style></head><body><p>x"},
    {"WithoutItsTags", "<style>html { color: #00ff00 }</style><p>x"},
    {"TextFirst", "<style>html { color: #00ff00 }</style>x"},
    {"StyleAttribute", "<html style=\"color: #00ff00\"><body><p>x"},
    {"ClassOfTheTag", "<html class=c><style>.c { color: #00ff00 }</style><p>x"},
    {"Ancestor", "<style>html p { color: #00ff00 }</style><p>x"},
};

INSTANTIATE_TEST_SUITE_P(Head, RootElement, ::testing::ValuesIn(RootCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Head, RootEmsAreTheRootElementsSize)
{
    const TBuiltPage page("<style>html { font-size: 20px } p { font-size: 2rem } h1 { font-size: 1rem }</style>"
                          "<p>x</p><h1>y</h1>");
    // Font heights are stored negated. 2rem against the root's 20px gives -40, and 1rem gives -20
    // for the h1 rather than a heading size.
    EXPECT_EQ(page.Text(u"x").Fonts[0].Font->Height, -40);
    EXPECT_EQ(page.Text(u"y").Fonts[0].Font->Height, -20);
}

// ---------------------------------------------------------------------------------------------------------------
// Imported sheets

// A help file in a temporary folder: "help/page.htm" and whatever sheets a test writes beside it.
class ImportedSheets : public ::testing::Test {
protected:
    // Parent folders are created first. ASSERT_TRUE in a void helper only returns from it on
    // failure.
    void Write(const std::string& name, const std::string& text)
    {
        const QString path = Dir.filePath(QString::fromStdString(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }

    // The colour of "x" on a page in "help/" whose head is `head`.
    Color ColorOfX(const std::string& head)
    {
        TParserHost host;
        // Each call builds a fresh page with links resolved inside "help/", so the sheets on disk
        // are read anew every time.
        const u16 folder = Dir.path().toStdU16String() + u"/help/";
        host.ExpandLinkName = [folder](u16v name) { return platform::FullPath(folder + u16(name)); };
        const TBuiltPage page(head + "<p>x", host);
        return TextColor(page, u"x");
    }

    // QTemporaryDir removes its folder when the fixture is destroyed.
    QTemporaryDir Dir;
};

TEST_F(ImportedSheets, ChainOfSheetsRelativeToEachOther)
{
    // theme.css imports default.css twice, once with a query string, and default.css imports
    // sub/basic.css. Each import resolves relative to the sheet that names it, so the chain
    // reaches basic.css under _static/sub.
    Write("help/_static/theme.css", "@import url(\"default.css?v=2\"); @import url(default.css); h1 { color: red }");
    Write("help/_static/default.css", "@import 'sub/basic.css';\np { margin-left: 1px }");
    Write("help/_static/sub/basic.css", "p { color: #00ff00 }");
    EXPECT_EQ(ColorOfX("<link rel=stylesheet href=\"_static/theme.css\">"), Green);
}

TEST_F(ImportedSheets, StyleElementImportsRelativeToThePage)
{
    Write("help/css/basic.css", "p { color: #00ff00 }");
    EXPECT_EQ(ColorOfX("<style>@import \"css/basic.css\"; h1 { color: red }</style>"), Green);
    // An @import after a rule is ignored, and so is one for print media. 0 is the colour left when
    // no sheet applies.
    EXPECT_EQ(ColorOfX("<style>h1 { color: red } @import \"css/basic.css\";</style>"), 0u) << "after a rule";
    EXPECT_EQ(ColorOfX("<style>@import \"css/basic.css\" print;</style>"), 0u);
}

TEST_F(ImportedSheets, EachSheetOncePerPage)
{
    Write("help/a.css", "@import 'b.css'; p { color: #00ff00 }");
    Write("help/b.css", "@import 'a.css'; p { color: red }");
    // a.css imports b.css, which imports a.css again. The cycle stops, and a's own green rule,
    // read after b's red, wins.
    EXPECT_EQ(ColorOfX("<link rel=stylesheet href=a.css>"), Green) << "the cycle ends";
    Write("help/green.css", "p { color: #00ff00 }");
    Write("help/red.css", "p { color: red }");
    Write("help/both.css", "@import 'green.css'; @import 'red.css'; @import 'green.css';");
    // Trace: green.css, red.css, then green.css again. The repeat is skipped, so red is the last
    // rule read and the text is 0x0000FF.
    EXPECT_EQ(ColorOfX("<link rel=stylesheet href=both.css>"), 0x0000FFu) << "green.css is not read twice";
}

TEST_F(ImportedSheets, NothingFromOutsideTheFolderTheyStartIn)
{
    Write("outside.css", "p { color: #00ff00 }");
    Write("help/css/theme.css", "@import '../../outside.css'; @import 'missing.css';");
    Write("help/css/abs.css", "@import '" + Dir.filePath("outside.css").toStdString() + "';");
    // Sheets above the folder the page starts in are not loaded, whether reached by a relative
    // path climbing out, an absolute path or a style element's import. A missing sheet simply adds
    // nothing.
    EXPECT_EQ(ColorOfX("<link rel=stylesheet href=css/theme.css>"), 0u);
    EXPECT_EQ(ColorOfX("<link rel=stylesheet href=css/abs.css>"), 0u);
    EXPECT_EQ(ColorOfX("<style>@import '../outside.css';</style>"), 0u);
    ASSERT_TRUE(QFile::link(Dir.filePath("outside.css"), Dir.filePath("help/css/link.css")));
    Write("help/css/vialink.css", "@import 'link.css';");
    EXPECT_EQ(ColorOfX("<link rel=stylesheet href=css/vialink.css>"), 0u) << "nor through a symbolic link";
}

} // namespace
} // namespace lantern::testbuilder
