#pragma once

// How the band-limited step tables are computed. The engine reads copies written into its sources
// when it is built (see tools/EngineTableWriter), so no process pays for the computation; the
// tests compare those copies with a fresh computation.
// Thread: any; it allocates, so only the table writer and the tests run it, never the engine.

#include <array>
#include <cstdint>
#include <vector>

namespace Norvane::Processor {

struct BandLimitedStepShape
{
    std::int64_t mSubsteps = 0;
    std::int64_t mLength = 0;
    std::int64_t mCrossing = 0;
};

// Up to 44100 Hz, up to 48000 Hz, above.
inline constexpr std::array<BandLimitedStepShape, 3> kBandLimitedStepShapes{{
    {512, 16384, 8299},
    {1024, 34950, 16608},
    {2048, 40400, 17231},
}};

struct BandLimitedStepRows
{
    std::vector<float> mValues;  // entry k: the step k / substeps samples after the table start
    std::int64_t mPerPhase = 0;  // slots per row of mByPhase
    std::vector<float> mByPhase; // row p: entries p, p + S, p + 2S, ...; slots past the end hold 0
};

BandLimitedStepRows BuildBandLimitedStepRows(const BandLimitedStepShape& shape);

} // namespace Norvane::Processor
