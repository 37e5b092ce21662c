#include "PerformanceManagerImpl.h"

#include <limits>

namespace Norvane::JuceNorvaneLib::Performance {

void PerformanceManagerImpl::AddValue(const char* name, const char* unit, float value)
{
    std::lock_guard lock(mMutex);
    DataPoint& point = mValues[name ? name : ""];
    point.mUnit = {};
    if (unit)
    {
        for (std::size_t i = 0; i < point.mUnit.size() && unit[i] != '\0'; ++i)
            point.mUnit[i] = unit[i];
    }
    point.mValue = value;
    if (point.mCount < std::numeric_limits<std::uint16_t>::max())
        ++point.mCount;
}

std::optional<PerformanceManagerImpl::DataPoint> PerformanceManagerImpl::FindValue(const std::string& name) const
{
    std::lock_guard lock(mMutex);
    const auto it = mValues.find(name);
    if (it == mValues.end())
        return std::nullopt;
    return it->second;
}

} // namespace Norvane::JuceNorvaneLib::Performance
