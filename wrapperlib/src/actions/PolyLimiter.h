#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// The voice limiter of one slot: the voice-limit parameter values sent to the engine when the
// slot's processor is connected. The instrument's description gives it no settings yet, so the
// list stays empty and nothing extra reaches the engine.
class PolyLimiter
{
public:
    using Values = std::vector<std::pair<ParamId, float>>;

    // Applies the voice-limit settings of one instrument; the second value is the variant, or the
    // flag telling that both part slots hold an instrument. (0, 0) resets an emptied slot.
    void SetInstrument(InstrumentId instrument, std::uint32_t variantOrBothParts);

    const Values& GetValues() const { return mValues; }
    InstrumentId GetInstrument() const { return mInstrument; }
    std::uint32_t GetVariant() const { return mVariant; }

private:
    InstrumentId mInstrument = 0;
    std::uint32_t mVariant = 0;
    Values mValues;
};

} // namespace Norvane::WrapperLib
