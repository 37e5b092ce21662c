/*
 * Evaluates each table's function in double at evenly spaced points and narrows only the result to
 * float. Each entry comes from its own index, so rounding does not build up along a table.
 */
#include "EngineFunctionTables.h"

#include <cmath>
#include <cstddef>

namespace Norvane::Processor {

namespace {

constexpr float kSineSpan = 6.2831855f;    // 2 pi in single precision
constexpr float kTangentSpan = 1.5707964f; // pi / 2 in single precision

// Entry i = 2^(i * step + offset), computed in double.
void FillExponential(std::array<float, kFunctionTableSize>& table, double step, double offset)
{
    for (int i = 0; i < kFunctionTableSize; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<float>(std::exp2(i * step + offset));
}

} // namespace

void ComputeEngineFunctionTables(EngineFunctionTables& tables)
{
    for (int i = 0; i < kFunctionTableSize; ++i)
        tables.mSine[static_cast<std::size_t>(i)] =
            static_cast<float>(std::sin(i * static_cast<double>(kSineSpan) / kFunctionTableSize));
    // Lets a reader that interpolates between i and i + 1 use the last interval without wrapping
    // its index.
    tables.mSine[kFunctionTableSize] = tables.mSine[0];

    FillExponential(tables.mExp9, 27.0 / 4096.0, -27.0);
    FillExponential(tables.mExp3, 9.0 / 4096.0, -9.0);
    FillExponential(tables.mExp6, 9.0 / 2048.0, -18.0);
    // The base 10 table goes through exp2 too: the offset is -3 * log2(10), so entry 0 is 0.001
    // and entry 4096 is about 1.
    FillExponential(tables.mPow10, 0.00243305280387258, -9.965784284662087);
    FillExponential(tables.mExp4, 3.0 / 1024.0, -12.0);

    // Entry 508 is 1 and entry 520, an octave higher, is 2.
    for (int i = 0; i < kSemitoneEntries; ++i)
        tables.mSemitones[static_cast<std::size_t>(i)] =
            static_cast<float>(std::exp2((i - kSemitoneTableCentre) / 12.0));

    for (int i = 0; i < kFunctionTableSize; ++i)
        tables.mTangent[static_cast<std::size_t>(i)] =
            static_cast<float>(std::tan(i * static_cast<double>(kTangentSpan) / kFunctionTableSize));
}

} // namespace Norvane::Processor
