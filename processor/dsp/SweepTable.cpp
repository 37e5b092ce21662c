/*
 * Fills the exponential table during the first call; concurrent callers wait until it is complete.
 */
#include "SweepTable.h"

#include <array>

namespace Norvane::Processor {

const float* SweepExpTable()
{
    static const std::array<float, kSweepExpTableSize> table = [] {
        std::array<float, kSweepExpTableSize> t{};
        // Index 4095 gives 1.0; the last entry, 8191, exists for SweepFactor's i + 1 read at 8190.
        for (int i = 0; i < kSweepExpTableSize; ++i)
            t[i] = static_cast<float>(std::exp2(i * 0.0004884004884004884 - 2.0));
        return t;
    }();
    return table.data();
}

} // namespace Norvane::Processor
