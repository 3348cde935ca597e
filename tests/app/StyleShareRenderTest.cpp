// Shared computed sets never change a picture: pages drawn with sharing on and off are the same to the byte, the
// start page of every corpus help file, thirty pages of the Python documentation, and small pages made to catch
// a set that leaks to the elements sharing it.
#include "helpfile/StartPage.h"
#include "layout/Document.h"
#include "platform/Canvas.h"
#include "viewer/HtmlViewer.h"

#include "tests/support/Corpus.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lantern {
namespace {

constexpr int Width = 800;
constexpr int BandHeight = 1024;
constexpr int MostHeight = 24 * BandHeight; // enough to hold the longest pages' first screens many times over

class TViewerPair {
public:
    TViewerPair()
    {
        for (THtmlViewer* viewer : {&Shared, &Alone}) {
            viewer->SetBorderStyle(THTMLBorderStyle::htNone);
            viewer->SetScrollBars(TScrollStyle::ssNone);
            viewer->resize(Width, 600);
        }
        Alone.Document().PropStack.ShareStyles = false;
    }

    // Shows the page in both and compares them band by band down to the page's end.
    void ExpectAlike(const std::filesystem::path& page)
    {
        SCOPED_TRACE(page.string());
        for (THtmlViewer* viewer : {&Shared, &Alone})
            viewer->ShowFile(FromUtf8(page.string()), DocType::dtHtml);
        ASSERT_EQ(Shared.DocHeight(), Alone.DocHeight());
        const int height = std::clamp(Shared.DocHeight(), 1, MostHeight);
        for (int top = 0; top < height; top += BandHeight) {
            const QImage shared = Band(Shared, top), alone = Band(Alone, top);
            if (shared != alone) {
                ADD_FAILURE() << "differs in the band from y " << top;
                return;
            }
        }
    }

    THtmlViewer Shared, Alone;

private:
    static QImage Band(THtmlViewer& viewer, int top)
    {
        QImage band(Width, BandHeight, QImage::Format_RGB32);
        band.fill(Qt::gray);
        platform::PaintCanvas canvas(band);
        viewer.Document().SetViewTop(top);
        viewer.PaintPage(canvas, Rect{0, 0, Width, BandHeight});
        return band;
    }
};

TEST(StyleShareRender, CorpusStartPagesLookTheSameSharedOrNot)
{
    const std::vector<std::string> names = testsupport::CorpusChmNames();
    if (names.empty())
        GTEST_SKIP() << "no corpus or extractor";
    int compared = 0;
    for (const std::string& name : names) {
        testsupport::TUnpackedChm chm(name);
        ASSERT_TRUE(chm.Ok()) << name;
        const QString folder = QString::fromStdString(chm.Folder().string()) + u'/';
        TViewerPair pair;
        for (const TStartPage& start : StartPagesOf(folder, ReadHelpSystemFile(folder))) {
            pair.ExpectAlike(start.File.toStdString());
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(StyleShareRender, PythonDocumentationLooksTheSameSharedOrNot)
{
    const std::filesystem::path docs = "/usr/share/doc/python3.11/html";
    std::error_code ec;
    if (!std::filesystem::is_directory(docs / "library", ec))
        GTEST_SKIP() << "no Python documentation";
    std::vector<std::filesystem::path> pages;
    for (const auto& f : std::filesystem::recursive_directory_iterator(docs / "library"))
        if (f.path().extension() == ".html")
            pages.push_back(f.path());
    std::sort(pages.begin(), pages.end());
    ASSERT_GE(pages.size(), 30u);
    TViewerPair pair;
    // Thirty spread over the sorted list, the same ones every run.
    for (std::size_t i = 0; i < 30; ++i)
        pair.ExpectAlike(pages[i * pages.size() / 30]);
}

// Each page holds elements alike in everything the sharing key holds, with one thing around or after them that
// a set shared too far would carry over.
TEST(StyleShareRender, WhatDiffersAfterThePushOrAroundTheElementStaysItsOwn)
{
    const char* pages[] = {
        // A style attribute on one of three alike paragraphs.
        "<style>p { color: #800000 }</style><p>one</p><p style=\"color: #00a000; margin-left: 40px\">two</p>"
        "<p>three</p>",
        // Alignment and font hints written into a set after its push, reaching its children.
        "<p align=center><b>centred</b></p><p><b>left</b></p><font color=red size=5><i>big</i></font>"
        "<font><i>plain</i></font>",
        // The document mode.
        "<!DOCTYPE html><table><tr><td><b>cell</b></td></tr></table><p><b>text</b></p>",
        "<table><tr><td><b>cell</b></td></tr></table><p><b>text</b></p>",
        // Links and their states under parents that differ.
        "<style>a { color: #008000 } a:hover { color: #ff0000; font-weight: bold } .nav a { color: #0000ff }"
        "a:visited { color: #800080 }</style><p><a href=x.htm>one</a> <a href=y.htm>two</a></p>"
        "<div class=nav><a href=x.htm>three</a></div><p><a href=z.htm style=\"color: #ff8000\">four</a>"
        "<a href=x.htm>five</a></p>",
        // Attribute selectors on the element and on an ancestor, an id some rule names and one none does.
        "<style>span[lang=fr] { color: #ff0000 } div[dir=rtl] b { color: #0000ff } #named b { color: #00a000 }"
        "</style><span lang=fr>fr</span> <span lang=en>en</span><div dir=rtl><b>rtl</b></div>"
        "<div dir=ltr><b>ltr</b></div><div id=named><b>named</b></div><div id=other><b>other</b></div>",
        // Selectors that tell siblings apart by their place or language.
        "<style>li:first-child { color: #ff0000 } p + p { color: #0000ff } p:lang(fr) { color: #00a000 }"
        "li:nth-child(2) { font-weight: bold }</style><ul><li>a<li>b<li>c</ul><p>x</p><p lang=fr>y</p><p>z</p>",
        // An element closed out of order: what stays open hangs from another parent.
        "<style>div.x b i { color: #ff0000 } .x { font-size: 20px }</style><div class=x><b><i>in</div>after</i>"
        "</b><b><i>again</i></b>",
        // Rules that arrive in the middle of the page.
        "<p><b>before</b></p><style>p b { color: #ff0000 }</style><p><b>after</b></p>",
        // Relative sizes against parents whose own size differs only by a class.
        "<style>.big { font-size: 24px } em { font-size: 1.5em; padding-left: 1em }</style>"
        "<p class=big><em>big</em></p><p><em>small</em></p>",
    };
    QTemporaryDir dir;
    TViewerPair pair;
    int n = 0;
    for (const char* page : pages) {
        const std::filesystem::path file =
            std::filesystem::path(dir.path().toStdString()) / ("page" + std::to_string(n++) + ".htm");
        std::ofstream(file, std::ios::binary) << page;
        pair.ExpectAlike(file);
    }
}

} // namespace
} // namespace lantern
