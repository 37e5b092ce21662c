/*
 * Computes the shared sine table inside a static's initialiser, which C++ runs once even when
 * threads race.
 */
#include "DspCommon.h"

#include <array>

namespace Norvane::Processor {

const float* SineTable()
{
    static const std::array<float, kSineTableSize + 1> table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i < kSineTableSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * M_PI * i / kSineTableSize));
        // Lets interpolation from the last index read index + 1.
        t[kSineTableSize] = t[0];
        return t;
    }();
    return table.data();
}

} // namespace Norvane::Processor
