// Constant resolution of attribute texts with 1,000 string constants: the plain scheme (names
// replaced wherever they occur, every name tried on every text) against "${NAME}" references.
// Goal: the plain scheme within 5 times the references on the same attribute reads.
#include "DeclarativeUI/Builder/ConstantStores.h"
#include "DeclarativeUI/Builder/SShared.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;

constexpr int kConstants = 1000;

// Equal-length names, so that none contains another (the plain scheme refuses those).
std::string NameOf(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "K%04d", index);
    return name;
}

std::unique_ptr<SShared> MakeContext(int syntaxVersion)
{
    SShared::Setup setup;
    setup.mResourcesFolder = "/bench";
    auto context = std::make_unique<SShared>(std::move(setup));
    context->SetSyntaxVersion(syntaxVersion);
    for (int i = 0; i < kConstants; ++i)
        XMLUtils::AddStringConstant(*context, NameOf(i), std::to_string(i * 3), false);
    return context;
}

// What attributes hold: a whole constant, an expression over two, and a plain number.
std::vector<std::string> Texts(bool references)
{
    const auto ref = [references](int i) { return references ? "${" + NameOf(i) + "}" : NameOf(i); };
    return {ref(500), ref(12) + "+" + ref(987) + "*2", "120"};
}

void Resolve(benchmark::State& state, int syntaxVersion, std::size_t textIndex)
{
    const auto context = MakeContext(syntaxVersion);
    const std::string text = Texts(syntaxVersion > 1)[textIndex];
    for (auto _ : state)
        benchmark::DoNotOptimize(context->ResolveConstants(text));
    state.SetItemsProcessed(state.iterations());
}

void BM_ResolvePlainWholeName(benchmark::State& state) { Resolve(state, 1, 0); }
void BM_ResolveReferenceWholeName(benchmark::State& state) { Resolve(state, 2, 0); }
void BM_ResolvePlainExpression(benchmark::State& state) { Resolve(state, 1, 1); }
void BM_ResolveReferenceExpression(benchmark::State& state) { Resolve(state, 2, 1); }
void BM_ResolvePlainNumber(benchmark::State& state) { Resolve(state, 1, 2); }
void BM_ResolveReferenceNumber(benchmark::State& state) { Resolve(state, 2, 2); }

// Filling the store: the plain scheme checks every new name against all others.
void FillStore(benchmark::State& state, int syntaxVersion)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeContext(syntaxVersion));
    state.SetItemsProcessed(state.iterations() * kConstants);
}

void BM_AddConstantsPlain(benchmark::State& state) { FillStore(state, 1); }
void BM_AddConstantsReference(benchmark::State& state) { FillStore(state, 2); }

BENCHMARK(BM_ResolvePlainWholeName);
BENCHMARK(BM_ResolveReferenceWholeName);
BENCHMARK(BM_ResolvePlainExpression);
BENCHMARK(BM_ResolveReferenceExpression);
BENCHMARK(BM_ResolvePlainNumber);
BENCHMARK(BM_ResolveReferenceNumber);
BENCHMARK(BM_AddConstantsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddConstantsReference)->Unit(benchmark::kMillisecond);

} // namespace
