// The set-attribute slots, the attribute reader of widget descriptions and attribute copying look
// names up in a class's map on every call, so a lookup must not build a string.
#include "Graphics/StrokeDrawable.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

using Norvane::JuceNorvaneLib::Graphics::StrokeDrawable;

void BM_AttributesMapLookupByView(benchmark::State& state)
{
    StrokeDrawable drawable;
    const auto& map = drawable.GetAttributesMap();
    // Present names, then absent ones that differ late or only in case.
    const std::string_view names[] = {"thickness",        "color",          "gradient",
                                      "dash-length",      "gradient-size",  "gradient-direction",
                                      "gradient-colour",  "Thickness",      "no-such-attribute-with-a-long-name"};
    std::size_t allocations = 0;
    std::size_t found = 0;
    for (auto _ : state)
    {
        Norvane::Processor::Testing::AllocationCounter counter;
        for (std::string_view name : names)
            found += map.Find(name) != nullptr;
        allocations += counter.Count();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(names)));
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("a lookup allocated");
}
BENCHMARK(BM_AttributesMapLookupByView);

} // namespace
