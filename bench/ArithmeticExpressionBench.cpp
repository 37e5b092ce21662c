/*
 * Times how long expression texts take to be built and evaluated against a table of named
 * constants, and how long a failing evaluation takes. TypicalExpressions supplies the texts and
 * MakeConstants the table; both are ready before the timed loop starts, so making them is not
 * measured. The typical case is registered once per table type, so the two containers are compared
 * on equal contents.
 */
#include "math/ArithmeticExpression.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Expressions as they stand in description-file attributes.
const std::vector<std::string>& TypicalExpressions()
{
    static const std::vector<std::string> expressions = {
        "0.75",
        "${NB_VOICES} * 2 + 1",
        "(WIDTH - 2 * MARGIN) / 3",
        "KNOB_SIZE M 24 + ${SPACING}",
        "MODE == 2 && GAIN ge 0.5 || !SYNC",
        "count(osc1, osc2, osc3, noise)",
        "WIDTH \\ 4 % 3 - -1",
    };
    return expressions;
}

// A table the size of a processor description's constants.
template <class Table>
Table MakeConstants()
{
    Table constants;
    // Filler names CONSTANT_0 to CONSTANT_199; with the eight below, which the expressions use,
    // the table holds 208 entries.
    for (int i = 0; i < 200; ++i)
        constants.emplace("CONSTANT_" + std::to_string(i), double(i));
    for (const auto& [name, value] : std::vector<std::pair<std::string, double>>{
             {"NB_VOICES", 8}, {"WIDTH", 640}, {"MARGIN", 12}, {"KNOB_SIZE", 32}, {"SPACING", 4},
             {"MODE", 2}, {"GAIN", 0.7}, {"SYNC", 0}})
        constants.emplace(name, value);
    return constants;
}

template <class Table>
void BM_EvaluateTypical(benchmark::State& state)
{
    const Table constants = MakeConstants<Table>();
    const auto& expressions = TypicalExpressions();
    for (auto _ : state)
    {
        for (const std::string& text : expressions)
            benchmark::DoNotOptimize(ArithmeticExpression(text).Evaluate(constants));
    }
    // One item is one expression, so an iteration counts seven.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(expressions.size()));
}

void BM_EvaluateUnknownConstantError(benchmark::State& state)
{
    const ConstantsHashMap constants = MakeConstants<ConstantsHashMap>();
    for (auto _ : state)
    {
        try
        {
            // The table holds WIDTH but no WIDHT; throw and catch lie inside the timed loop, so
            // unwinding counts towards the result.
            ArithmeticExpression("${WIDHT} / 2").Evaluate(constants);
        }
        catch (const std::exception& e)
        {
            benchmark::DoNotOptimize(e.what());
        }
    }
}

} // namespace

BENCHMARK_TEMPLATE(BM_EvaluateTypical, ConstantsHashMap);
BENCHMARK_TEMPLATE(BM_EvaluateTypical, ConstantsMap);
BENCHMARK(BM_EvaluateUnknownConstantError);
