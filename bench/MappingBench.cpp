// Mappings run on every knob movement (Map) and every parameter change from the host (Unmap),
// through the holder's pointer, so these measure the virtual call plus the law.
#include "math/mapping/PotardMappingUtils.h"
#include "math/mapping/TablePotardMapping.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Norvane::MappingTools;

namespace {

PotardMappingHolder HolderFor(int which, const TablePotardMapping& table)
{
    PotardMappingHolder holder;
    switch (which)
    {
    case 0: CreatePotardMappingByName(holder, "linear", -1, 0.0f, 1.0f); break;
    case 1: CreatePotardMappingByName(holder, "Exp(4)", -1, 0.0f, 1.0f); break;
    case 2: CreatePotardMappingByName(holder, "BipolarVariableCenterInvPow(2,0.3)", -1, 0.0f, 1.0f); break;
    case 3: CreatePotardMappingByName(holder, "EnveloppeTime", -1, 0.0f, 1.0f); break;
    case 4: CreatePotardMappingByName(holder, "StToFreq(27.5,89)", -1, 0.0f, 1.0f); break;
    default: holder.SetCustomMapping(table); break;
    }
    return holder;
}

const char* const kNames[] = {"linear", "Exp", "BipolarVariableCenterInvPow", "EnveloppeTime", "StToFreq",
                              "table128"};

TablePotardMapping MakeTable()
{
    std::vector<float> values;
    for (int i = 0; i < 128; ++i)
        values.push_back(static_cast<float>(i * i) + static_cast<float>(i));
    return TablePotardMapping(std::move(values));
}

std::vector<float> Positions()
{
    std::vector<float> positions(256);
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = static_cast<float>((i * 97) % 256) / 255.0f;
    return positions;
}

void BM_MappingMap(benchmark::State& state)
{
    const auto table = MakeTable();
    const auto holder = HolderFor(static_cast<int>(state.range(0)), table);
    const auto positions = Positions();
    const IPotardMapping* mapping = holder.GetMapping();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mapping->Map(positions[i++ & 255]));
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_MappingUnmap(benchmark::State& state)
{
    const auto table = MakeTable();
    const auto holder = HolderFor(static_cast<int>(state.range(0)), table);
    const IPotardMapping* mapping = holder.GetMapping();
    std::vector<float> values;
    for (const float x : Positions())
        values.push_back(mapping->Map(x));
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mapping->Unmap(values[i++ & 255]));
    }
    state.SetLabel(kNames[state.range(0)]);
}

// The full conversion a parameter object makes for a host value, range and clamping included.
void BM_MappingHolderRoundTrip(benchmark::State& state)
{
    PotardMappingHolder holder;
    CreatePotardMappingByName(holder, "Exp(4)", -1, 20.0f, 20000.0f);
    const auto positions = Positions();
    std::size_t i = 0;
    for (auto _ : state)
    {
        const float plain = holder.NormalizedToPlain(positions[i++ & 255]);
        benchmark::DoNotOptimize(holder.PlainToNormalized(plain));
    }
}

void BM_MappingMapBlock(benchmark::State& state)
{
    PotardMappingHolder holder;
    CreatePotardMappingByName(holder, state.range(0) == 0 ? "X(2.5)" : "BipolarX(2.5)", -1, 0.0f, 1.0f);
    const auto positions = Positions();
    alignas(16) float buffer[256];
    for (auto _ : state)
    {
        std::copy(positions.begin(), positions.end(), buffer);
        holder.GetMapping()->MapBlock(buffer, 256);
        benchmark::DoNotOptimize(buffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256);
    state.SetLabel(state.range(0) == 0 ? "four-wide power" : "per-element power");
}

} // namespace

BENCHMARK(BM_MappingMap)->DenseRange(0, 5);
BENCHMARK(BM_MappingUnmap)->DenseRange(0, 5);
BENCHMARK(BM_MappingHolderRoundTrip);
BENCHMARK(BM_MappingMapBlock)->DenseRange(0, 1);
