#pragma once

// The stored values of the init patch: what a fresh processor's state block holds for each field the
// init patch writes. Fields not listed keep what the block held before.

#include <array>
#include <cstdint>

namespace Norvane::Processor {

struct InitPatchValue
{
    std::int16_t mField;
    float mValue;
};

inline constexpr std::size_t kInitPatchSize = 774;

namespace Generated {
extern const std::array<InitPatchValue, kInitPatchSize> kInitPatch;
} // namespace Generated

} // namespace Norvane::Processor
