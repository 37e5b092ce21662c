#include "math/mapping/SemiToneToFreqMapping.h"

#include <cmath>

namespace Norvane::MappingTools {

float SemiToneToFreqMapping::Map(float x) const
{
    return std::exp2(x * mN * mOneTwelfth) * mF0;
}

float SemiToneToFreqMapping::Unmap(float y) const
{
    return std::log2(y * mInvF0) * (mInvN * 12.0f);
}

} // namespace Norvane::MappingTools
