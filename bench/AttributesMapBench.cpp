// The set-attribute slots, the attribute reader of widget descriptions and attribute copying look
// names up in a class's map on every call, so a lookup must not build a string.
#include "Graphics/NDrawable.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

using Norvane::JuceNorvaneLib::Graphics::NDrawable;

void BM_AttributesMapLookupByView(benchmark::State& state)
{
    // The composite map: about eighty entries, its parts' under prefixes.
    NDrawable drawable;
    const auto& map = drawable.GetAttributesMap();
    // Present names and absent ones: a component map's name, a case variant, a long name.
    const std::string_view names[] = {"bg-color",           "border-thickness",
                                      "text",               "hover-bg-color",
                                      "fg-gradient-direction", "rounded-corners-size",
                                      "text-fitted-max-lines", "Text",
                                      "no-such-attribute-with-a-long-name"};
    std::size_t allocations = 0;
    std::size_t found = 0;
    for (auto _ : state)
    {
        TestSupport::AllocationCounter counter;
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
