#include "Actions/SignalDispatcher.h"
#include "AllocationCounter.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignalSlotOwner.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

// Descriptions route a widget's value through several dispatchers before it reaches its target; a
// chain of five must stay cheap enough for every drag step and must not allocate.

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Actions::SignalDispatcher;

int gSink = 0;

// source "Out" -> five dispatchers of the kind, each the only child of the one before -> sink "S".
template <class F, class... Args>
void DispatchChain(benchmark::State& state, const std::string& kind, const std::string& sinkSlot,
                   std::function<F> sink, const Args&... args)
{
    SignalSlotOwner source;
    SignalSlotOwner receiver;
    auto* signal = source.CreateSignal<F>("Out");
    receiver.CreateSlot<F>("S", std::move(sink));
    std::array<std::unique_ptr<SignalDispatcher>, 5> chain;
    for (std::size_t i = chain.size(); i-- > 0;)
    {
        chain[i] = std::make_unique<SignalDispatcher>("d" + std::to_string(i), kind, 0, std::vector<std::string>{});
        if (i + 1 < chain.size())
            chain[i]->AddChild(chain[i + 1].get(), "next", sinkSlot);
        else
            chain[i]->AddChild(&receiver, "sink", "S");
        chain[i]->CheckAndRecordSlots();
    }
    if (!SignalConnector(source, *chain.front()).Connect("Out", kind))
    {
        state.SkipWithError("not connected");
        return;
    }
    std::size_t allocations = 0;
    for (auto _ : state)
    {
        TestSupport::AllocationCounter counter;
        for (int i = 0; i < 1000; ++i)
            (*signal)(args...);
        allocations += counter.Count();
    }
    state.counters["s_per_emission"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_emission"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * 1000.0);
}

void BM_DispatchChainOfFiveInt(benchmark::State& state)
{
    DispatchChain<void(int)>(state, "SignalAllInt", "SignalAllInt",
                             std::function<void(int)>([](int v) { benchmark::DoNotOptimize(gSink += v); }), 3);
}
BENCHMARK(BM_DispatchChainOfFiveInt);

void BM_DispatchChainOfFiveVoid(benchmark::State& state)
{
    DispatchChain<void()>(state, "SignalAllVoid", "SignalAllVoid",
                          std::function<void()>([] { benchmark::DoNotOptimize(++gSink); }));
}
BENCHMARK(BM_DispatchChainOfFiveVoid);

// The stored text is copied at every step: short texts stay in the string's own buffer.
void BM_DispatchChainOfFiveString(benchmark::State& state)
{
    const std::string text = "Note";
    DispatchChain<void(const std::string&)>(
        state, "SignalAllString", "SignalAllString",
        std::function<void(const std::string&)>(
            [](const std::string& s) { benchmark::DoNotOptimize(gSink += static_cast<int>(s.size())); }),
        text);
}
BENCHMARK(BM_DispatchChainOfFiveString);

} // namespace
