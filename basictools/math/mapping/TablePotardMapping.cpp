#include "math/mapping/TablePotardMapping.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::MappingTools {

TablePotardMapping::TablePotardMapping(std::vector<float>&& values) : mValues(std::move(values))
{
    if (mValues.empty())
        throw std::invalid_argument("TablePotardMapping: empty table.");
    for (std::size_t i = 1; i < mValues.size(); ++i)
        if (!(mValues[i] > mValues[i - 1]))
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    mValues.push_back(mValues.back());
}

float TablePotardMapping::Lookup(float x) const
{
    if (!(x > 0.0f)) // NaN included
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    const std::size_t given = mValues.size() - 1;
    const float t = x * static_cast<float>(given - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(t), given - 1);
    return mValues[i] + (mValues[i + 1] - mValues[i]) * (t - static_cast<float>(i));
}

float TablePotardMapping::Map(float x) const
{
    return Lookup(x);
}

float TablePotardMapping::Unmap(float y) const
{
    const std::size_t given = mValues.size() - 1;
    const auto first = mValues.begin();
    const auto found = std::lower_bound(first, first + static_cast<std::ptrdiff_t>(given), y);
    if (found == first)
        return 0.0f;
    if (found == first + static_cast<std::ptrdiff_t>(given))
        return 1.0f;
    const auto k = static_cast<std::size_t>(found - first) - 1;
    const float step = mValues[k + 1] - mValues[k];
    return ((y - mValues[k]) + static_cast<float>(k) * step) / (step * static_cast<float>(given - 1));
}

void TablePotardMapping::MapBlock(float* values, std::uint32_t count) const
{
    // The index arithmetic is the scalar one; only the gathers differ, and SSE2 has none.
    const std::uint32_t whole = count & ~3u;
    for (std::uint32_t i = 0; i < whole; ++i)
        values[i] = Lookup(values[i]);
}

} // namespace Norvane::MappingTools
