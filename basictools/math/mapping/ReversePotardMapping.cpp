#include "math/mapping/ReversePotardMapping.h"

#include "math/mapping/FourWideMath.h"

namespace Norvane::MappingTools {

void ReversePotardMapping::MapBlock(float* values, std::uint32_t count) const
{
    using namespace FourWide;
    ForEachGroup(values, count, [](__m128 x) { return _mm_sub_ps(Set(1.0f), x); });
}

} // namespace Norvane::MappingTools
