#include "AllocationCounter.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignalSlotOwner.h"

#include <benchmark/benchmark.h>

#include <string>

// Widgets emit on every mouse move and value change: an emission through an adapter must cost no
// more than twice a direct one, and neither may allocate.

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

// Connects "Out" of signature Signal to slot "S" of signature Slot with slotText, then emits args.
template <class Signal, class Slot, class Sink, class... Args>
void Emission(benchmark::State& state, const std::string& slotText, Sink sink, const Args&... args)
{
    SignalSlotOwner sender;
    SignalSlotOwner receiver;
    auto* signal = sender.CreateSignal<Signal>("Out");
    receiver.CreateSlot<Slot>("S", sink);
    if (!SignalConnector(sender, receiver).Connect("Out", slotText))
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
    state.counters["allocations"] = static_cast<double>(allocations);
}

int gSink = 0;

void BM_SignalDirect(benchmark::State& state)
{
    Emission<void(int), void(int)>(state, "S", std::function<void(int)>([](int v) { benchmark::DoNotOptimize(gSink += v); }),
                                   3);
}
BENCHMARK(BM_SignalDirect);

void BM_SignalAdapterSameSignature(benchmark::State& state)
{
    Emission<void(int), void(int)>(state, "S($1)",
                                   std::function<void(int)>([](int v) { benchmark::DoNotOptimize(gSink += v); }), 3);
}
BENCHMARK(BM_SignalAdapterSameSignature);

void BM_SignalDirectStringInt(benchmark::State& state)
{
    const std::string text = "Note";
    Emission<void(const std::string&, int), void(const std::string&, int)>(
        state, "S",
        std::function<void(const std::string&, int)>([](const std::string& s, int v) {
            benchmark::DoNotOptimize(gSink += v + static_cast<int>(s.size()));
        }),
        text, 5);
}
BENCHMARK(BM_SignalDirectStringInt);

// Reordering, a literal text and a dropped argument: the adapter's worst shape.
void BM_SignalAdapterStringIntToStringDouble(benchmark::State& state)
{
    const std::string text = "Note";
    Emission<void(const std::string&, int), void(const std::string&, double)>(
        state, "S('all', 0.5)",
        std::function<void(const std::string&, double)>([](const std::string& s, double v) {
            benchmark::DoNotOptimize(gSink += static_cast<int>(v) + static_cast<int>(s.size()));
        }),
        text, 5);
}
BENCHMARK(BM_SignalAdapterStringIntToStringDouble);

void BM_SignalAdapterIntIntSwapped(benchmark::State& state)
{
    Emission<void(int, int), void(int, int)>(
        state, "S($2, $1)",
        std::function<void(int, int)>([](int a, int b) { benchmark::DoNotOptimize(gSink += a - b); }), 1, 2);
}
BENCHMARK(BM_SignalAdapterIntIntSwapped);

// A selector's integer to a slot that also takes a fixed text: Select('all', $1).
void BM_SignalAdapterIntToStringInt(benchmark::State& state)
{
    Emission<void(int), void(const std::string&, int)>(
        state, "S('all', $1)",
        std::function<void(const std::string&, int)>([](const std::string& s, int v) {
            benchmark::DoNotOptimize(gSink += v + static_cast<int>(s.size()));
        }),
        3);
}
BENCHMARK(BM_SignalAdapterIntToStringInt);

} // namespace
