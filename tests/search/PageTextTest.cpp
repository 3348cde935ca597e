// The text the index keeps of a page: what the window shows of it, decoded as the window decodes it.
#include "search/PageText.h"

#include "markup/CodePages.h"
#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

namespace lantern {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TPageText Read(std::string_view html, int codePage = 1252) { return ReadPageText(Bytes(html), codePage); }

struct TTextCase {
    const char* Html;
    const char* Title;
    const char* Body;
};

TEST(PageText, KeepsWhatThePageShows)
{
    const TTextCase cases[] = {
        {"<title> A  &amp; B </title><p>one\r\n  two</p>", "A & B", "one two"},
        // Script and style content is no text of the page, even when it looks like markup.
        {"<p>before<script>var hidden = '<p>secret</p>';</script>after", "", "beforeafter"},
        {"<style>p { content: 'secret' } </style><p>shown", "", "shown"},
        {"<style><!-- a {} --></style>shown", "", "shown"},
        // A text box holds its content as raw text, markup and all.
        {"<p>a<textarea><!DOCTYPE html>\n<p>b <!-- c --></textarea>d", "", "a <!DOCTYPE html> <p>b <!-- c --> d"},
        // An example page inside one names neither the title nor the code page.
        {"<title>page</title>before<textarea><meta charset=utf-8><title>example</title></textarea>after \xE9",
         "page", "before <meta charset=utf-8><title>example</title> after \u00E9"},
        // Blocks, cells and line breaks part words; inline elements keep them whole.
        {"<p>one</p><p>two</p><table><tr><td>x</td><td>y</td></tr></table>a<br>b", "", "one two x y a b"},
        {"<p>中<b>文</b>字 semi<i>colon</i> in<span>line</span>", "", "中文字 semicolon inline"},
        // A later title replaces an earlier one, as in the window; a page without one has none.
        {"<title>first</title><title>second</title>text", "second", "text"},
        {"<p>no title", "", "no title"},
        // A comment left open ends the page where it starts, as in the window.
        {"<p>kept</p><!-- never closed <p>lost", "", "kept"},
        {"<p>&nbsp;spaced&nbsp;&nbsp;out&#160;", "", "spaced out"},
    };
    for (const TTextCase& c : cases) {
        const TPageText text = Read(c.Html);
        EXPECT_EQ(ToUtf8(text.Title), c.Title) << c.Html;
        EXPECT_EQ(ToUtf8(text.Body), c.Body) << c.Html;
    }
}

struct TCodePageCase {
    const char* File;
    int LanguageCodePage;
    const char* Title;
    const char* Body;
};

TEST(PageText, DecodesAsTheWindowDoes)
{
    const TCodePageCase cases[] = {
        // A META names the page's code page, whatever the help file's language.
        {"gbk-sentence.htm", 1252, "布局指南", "我们用样式表来描述网页的外观，用脚本来控制行为。"},
        {"cp1251-declared.htm", 936, "Загрузка моделей", "Функция LoadModel загружает модель из файла."},
        // Without one, the page is in the help file's language.
        {"cp1251-undeclared.htm", 1251, "Текстуры", "Текстура накладывается на модель."},
    };
    for (const TCodePageCase& c : cases) {
        const TPageText text =
            ReadPageText(testsupport::ReadBytes(std::filesystem::path(LANTERN_TEST_DATA) / "search" / c.File),
                         c.LanguageCodePage);
        EXPECT_EQ(ToUtf8(text.Title), c.Title) << c.File;
        EXPECT_EQ(ToUtf8(text.Body), c.Body) << c.File;
    }
}

// The first character after the META is read in the page's own code page: read in the old one, the first
// Chinese character of the text came out as two Western ones.
TEST(PageText, RereadsTheCharacterAfterTheCharsetDeclaration)
{
    const std::string html = "<meta charset=gbk>\xD6\xD0\xCE\xC4"; // 中文 in GBK
    EXPECT_EQ(ToUtf8(Read(html).Body), "中文");
}

TEST(PageText, UndeclaredUtf8StaysUtf8InAnyLanguage)
{
    EXPECT_EQ(ToUtf8(Read("<p>\xE4\xB8\xAD\xE6\x96\x87", 1251).Body), "中文");
}

} // namespace
} // namespace lantern
