#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

// Whether an instrument of the instrument table plays audio samples, so that its slot gets a
// samples manager.
bool InstrumentUsesSamples(std::uint32_t instrumentIndex);

// The name the samples manager's creation error points developers to.
inline bool UsesSamples(std::uint32_t instrumentIndex)
{
    return InstrumentUsesSamples(instrumentIndex);
}

} // namespace Norvane::JuceNorvaneLib
