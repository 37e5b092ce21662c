/*
 * Answers from a fixed list of instrument indices whether an instrument plays samples.
 */
#include "Samples/InstrumentUsesSamples.h"

#include <algorithm>
#include <array>

namespace Norvane::JuceNorvaneLib {

bool InstrumentUsesSamples(std::uint32_t instrumentIndex)
{
    // Must stay in ascending order, since binary_search relies on it.
    static constexpr std::array<std::uint32_t, 23> kWithSamples = {15, 22, 26, 34, 35, 52, 53, 60, 66, 67, 69, 71,
                                                                    75, 77, 78, 82, 84, 86, 87, 89, 96, 101, 102};
    return std::binary_search(kWithSamples.begin(), kWithSamples.end(), instrumentIndex);
}

} // namespace Norvane::JuceNorvaneLib
