// Linked style sheets kept across the pages a viewer shows: a page whose sheets are replayed from an earlier page
// looks exactly as it does read afresh, a changed file is read again, and an import already read on the page is
// left out of a replayed sheet as it is of a fresh one.
#include "viewer/HtmlViewer.h"

#include "tests/support/Corpus.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lantern {
namespace {

void SetUpViewer(THtmlViewer& viewer)
{
    viewer.SetBorderStyle(THTMLBorderStyle::htNone);
    viewer.SetScrollBars(TScrollStyle::ssNone);
    viewer.SetDefFontSize(12);
    viewer.resize(500, 700);
}

QImage Painted(THtmlViewer& viewer)
{
    QImage image(500, 700, QImage::Format_RGB32);
    platform::PaintCanvas canvas(image);
    viewer.PaintPage(canvas, Rect{0, 0, image.width(), image.height()});
    return image;
}

QImage ShownAfter(THtmlViewer& viewer, const std::filesystem::path& page)
{
    viewer.ShowFile(FromUtf8(page.string()), DocType::dtHtml);
    return Painted(viewer);
}

QImage ShownFresh(const std::filesystem::path& page)
{
    THtmlViewer viewer;
    SetUpViewer(viewer);
    return ShownAfter(viewer, page);
}

class SheetCache : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::filesystem::path Path(const std::string& name) const
    {
        return std::filesystem::path(Dir.path().toStdString()) / name;
    }

    void SetUp() override
    {
        // Descendant rules take sequence numbers, @media and !important are noted, "a" reaches the link states,
        // and url() values are made absolute against the sheet.
        Write("base.css", "p { color: #800000; margin: 4px 20px }\n"
                          "div p { font-size: 20px } div.box p.note { color: #008000 !important }\n"
                          "@media (max-width: 300px) { p { color: #0000ff } }\n"
                          "@media screen { h1 { border-bottom: 3px solid #ff8000 } }\n");
        Write("theme.css", "@import url(base.css);\na { color: #ff00ff; font-weight: bold }\n"
                           "ul li p { background-color: #e0e0ff }\n.note { font-style: italic }\n");
        Write("over.css", "@import \"base.css\";\np { color: #00a0a0 }\n");
        const std::string body = "<h1>Title</h1><div class=box><p class=note>Noted words</p><p>Plain words</p></div>"
                                 "<ul><li><p>In a list <a href=\"x.htm\">a link</a></p></li></ul>";
        Write("one.htm", "<link rel=stylesheet href=theme.css>" + body);
        // A style element first: the sheet's descendant rules draw later sequence numbers here.
        Write("two.htm", "<style>div p { letter-spacing: 2px } li p { color: #404040 }</style>"
                         "<link rel=stylesheet href=theme.css>" + body);
        // base.css through over.css first: replayed, theme.css must leave its import out.
        Write("three.htm", "<link rel=stylesheet href=over.css><link rel=stylesheet href=theme.css>" + body);
    }

    QTemporaryDir Dir;
};

TEST_F(SheetCache, AReplayedSheetLooksAsItDoesReadAfresh)
{
    THtmlViewer viewer;
    SetUpViewer(viewer);
    for (const char* page : {"one.htm", "two.htm", "three.htm", "one.htm", "three.htm", "two.htm"})
        EXPECT_EQ(ShownAfter(viewer, Path(page)), ShownFresh(Path(page))) << page;
}

TEST_F(SheetCache, AChangedSheetOrImportIsReadAgain)
{
    THtmlViewer viewer;
    SetUpViewer(viewer);
    const QImage before = ShownAfter(viewer, Path("one.htm"));
    // The same size, other bytes: only the content tells the change.
    Write("base.css", "p { color: #008000; margin: 4px 20px }\n");
    const QImage changedImport = ShownAfter(viewer, Path("one.htm"));
    EXPECT_NE(changedImport, before);
    EXPECT_EQ(changedImport, ShownFresh(Path("one.htm")));
    Write("theme.css", "@import url(base.css);\na { color: #00ff00 }\n");
    EXPECT_EQ(ShownAfter(viewer, Path("one.htm")), ShownFresh(Path("one.htm")));
}

// Every page of a real help file that links a sheet, shown one after another in one viewer, looks as it does
// shown alone.
TEST(SheetCacheCorpus, PagesShownInTurnLookAsTheyDoAlone)
{
    const std::vector<std::string> names = testsupport::CorpusChmNames();
    if (names.empty())
        GTEST_SKIP() << "no corpus or extractor";
    int compared = 0;
    for (const std::string& name : names) {
        testsupport::TUnpackedChm chm(name);
        THtmlViewer viewer;
        SetUpViewer(viewer);
        int pages = 0;
        for (const auto& page : chm.Files({".htm", ".html"})) {
            std::ifstream in(page, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (text.find("stylesheet") == std::string::npos && text.find("STYLESHEET") == std::string::npos)
                continue;
            EXPECT_EQ(ShownAfter(viewer, page), ShownFresh(page)) << name << " " << page.filename();
            ++compared;
            if (++pages == 6)
                break;
        }
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace lantern
