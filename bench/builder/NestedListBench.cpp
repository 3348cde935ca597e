// Layout of lists nested inside one another, a few words in each item, laid out at 800 pixels: every block of the
// page asks its content for its narrowest and widest widths, so the time per level shows whether a layout
// measures each block once or once for every block around it. Up to 255 levels every list nests (each level is a
// list and its item); deeper pages reach the builder's nesting limit and the rest of their items join the deepest
// one, so their time grows with the text only.
#include "builder/Parser.h"
#include "layout/Document.h"
#include "markup/Buffer.h"
#include "platform/Canvas.h"
#include "style/Lengths.h"
#include "style/StyleList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace lantern;

namespace {

std::string NestedLists(int levels)
{
    std::string html = "<html><body>";
    for (int i = 1; i <= levels; ++i)
        html += "<ul><li>item " + std::to_string(i) + " of the nested lists";
    for (int i = 0; i < levels; ++i)
        html += "</ul>";
    html += "</body></html>";
    return html;
}

std::unique_ptr<ThtDocument> Build(const std::string& html)
{
    auto doc = std::make_unique<ThtDocument>();
    doc->Styles->BuildDefaultSheet(u"Times New Roman", u"Courier New", 10, 5, DEFAULT_CHARSET, true, 0x00FF0000,
                                   0x00800080, 0x00FF0000, 0, 12.0);
    SetFontSizeSteps(12.0);
    auto buffer = TBuffer::CreateFromBytes(std::vector<std::uint8_t>(html.begin(), html.end()), u"page.htm");
    THtmlParser parser(*buffer, *doc);
    parser.ParseHtml();
    return doc;
}

void BM_NestedListLayout(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0));
    const auto doc = Build(NestedLists(levels));
    platform::Canvas canvas;
    int height = 0;
    for (auto _ : state) {
        int scrollWidth = 0, counter = 0;
        height = doc->LayoutDocument(canvas, 0, 800, 0, 0, scrollWidth, counter);
        benchmark::DoNotOptimize(height);
    }
    state.SetComplexityN(levels);
    state.counters["page_height"] = height;
}

} // namespace

BENCHMARK(BM_NestedListLayout)->RangeMultiplier(2)->Range(32, 256)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_NestedListLayout)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
