// Making a font of a size not made before: a first page pays it for every size its style sheets ask for, before it
// shows. Each iteration asks for a description the service has not cached yet (face, style and size vary).
#include "platform/Font.h"

#include <benchmark/benchmark.h>

using namespace lantern;
using namespace lantern::platform;

namespace {

void BM_NewFont(benchmark::State& State)
{
    const u16 faces[] = {u"Arial", u"Times New Roman", u"Courier New"};
    int n = 0;
    for (auto _ : State) {
        LogFont desc;
        desc.Face = faces[n % 3];
        desc.Weight = (n / 3) % 2 ? FwBold : FwNormal;
        desc.Italic = (n / 6) % 2;
        desc.Height = -(8 + n / 12); // 8 to 40 pixels over the iterations
        ++n;
        benchmark::DoNotOptimize(FontService::Instance().GetFont(desc));
    }
}
BENCHMARK(BM_NewFont)->Iterations(396)->Unit(benchmark::kMillisecond);

} // namespace
