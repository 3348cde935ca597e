// What opening a page from the search costs besides loading it: its text read from the viewer, the query's hits
// found in it and marked (MarkQueryHits); then one screen painted with the marks, beside the same screen without
// them. On the largest page of the Sandcastle file and of the GBK CSS handbook, with a word that is all over the
// page and one that is rare.
#include "app/PageSearch.h"
#include "markup/CodePages.h"
#include "viewer/HtmlViewer.h"
#include "viewer/PaintPanel.h"

#include "tests/support/Corpus.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace lantern;

namespace {

const char* Sandcastle = "en-sandcastle-apps-test-api.chm";
const char* CssHandbook = "zh-gbk-css-handbook-2018.chm";

// The help file's largest page, shown in a window-sized viewer in the help file's code page.
struct TShownPage {
    testsupport::TUnpackedChm Chm;
    THtmlViewer Viewer;
    bool Ok = false;

    TShownPage(const char* name, int charSet) : Chm(name)
    {
        const std::filesystem::path page = Chm.Largest({".htm", ".html"});
        if (page.empty())
            return;
        Viewer.SetBorderStyle(THTMLBorderStyle::htNone);
        Viewer.SetCharSet(charSet);
        Viewer.resize(842, 530);
        Viewer.show();
        Viewer.ShowFile(FromUtf8(page.string()), DocType::dtHtml);
        QApplication::processEvents();
        Ok = Viewer.DocHeight() > 0;
    }
};

TShownPage& Page(const char* name)
{
    static std::map<std::string, std::unique_ptr<TShownPage>> pages;
    auto& slot = pages[name];
    if (!slot)
        slot = std::make_unique<TShownPage>(name, std::string(name) == CssHandbook ? GB2312_CHARSET : DEFAULT_CHARSET);
    return *slot;
}

void MarkHits(benchmark::State& state, const char* file, const char* query)
{
    TShownPage& page = Page(file);
    if (!page.Ok) {
        state.SkipWithError("no corpus or no extractor");
        return;
    }
    const u16 typed = FromUtf8(query);
    int hits = 0;
    for (auto _ : state)
        hits = MarkQueryHits(page.Viewer, typed);
    state.counters["hits"] = hits;
    state.counters["docChars"] = double(page.Viewer.PageText().Text.size());
}
BENCHMARK_CAPTURE(MarkHits, SandcastleCommonWord, Sandcastle, "the")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MarkHits, SandcastleRarePrefix, Sandcastle, "waiter*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MarkHits, HandbookTwoCharacters, CssHandbook, "属性")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MarkHits, HandbookMixed, CssHandbook, "border* 圆角")->Unit(benchmark::kMillisecond);

// range(0): 1 with the hits of "the" marked, 0 without marks.
void BM_PaintScreenWithMarks(benchmark::State& state)
{
    TShownPage& page = Page(Sandcastle);
    if (!page.Ok) {
        state.SkipWithError("no corpus or no extractor");
        return;
    }
    if (state.range(0))
        MarkQueryHits(page.Viewer, u"the");
    else
        page.Viewer.ClearMarks();
    page.Viewer.VScrollTo(0);
    QApplication::processEvents();
    for (auto _ : state)
        page.Viewer.PaintPanel().repaint();
    state.counters["marks"] = double(page.Viewer.Marks().size());
}
BENCHMARK(BM_PaintScreenWithMarks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
