/*
 * Implements the small operations on mapping records: filling and reading curves, finding a
 * source's slot, keeping base values by id and making destination ids absolute.
 */
#include "Macros/MappingRecords.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

// The check runs before the push because the list has a fixed capacity and cannot grow.
void AddPoint(MappingCurve::PointIds& points, std::int32_t id)
{
    if (points.size() == points.capacity())
        throw std::length_error("a mapping curve holds at most 32 points");
    points.push_back(id);
}

} // namespace

void MappingCurve::AddXPoint(std::int32_t id)
{
    AddPoint(mXPointIds, id);
}

void MappingCurve::AddYPoint(std::int32_t id)
{
    AddPoint(mYPointIds, id);
}

std::size_t MappingCurve::LastActivePoint(float lastActiveValue) const
{
    const std::size_t count = mXPointIds.size();
    // Written as a negated comparison so that NaN also gives 0.
    if (count == 0 || !(lastActiveValue > 0.0f))
        return 0;
    // With 4 points, 0.5 gives index 2, while 1.0 gives 4 and is clamped to 3.
    const double scaled = std::trunc(double(lastActiveValue) * double(count));
    return std::min(count - 1, std::size_t(scaled));
}

std::int64_t MappingGroup::FindSlotOfSource(std::uint32_t source, std::uint64_t n) const
{
    // For sources 7, 9, 7, asking for source 7 with n = 1 returns element 2.
    std::uint64_t seen = 0;
    for (std::size_t j = 0; j < mSourceIds.size(); ++j)
    {
        if (mSourceIds[j] != source)
            continue;
        if (seen == n)
            return std::int64_t(j);
        ++seen;
    }
    return -1;
}

float GetBaseValue(std::int32_t id, BaseValueList& list, float defaultValue)
{
    for (const BaseValue& pair : list)
        if (pair.mId == id)
            return pair.mValue;
    // The default is stored, so later calls return it whatever default they pass.
    list.push_back({id, defaultValue});
    return defaultValue;
}

void SetBaseValue(std::int32_t id, BaseValueList& list, float value)
{
    for (BaseValue& pair : list)
        if (pair.mId == id)
        {
            pair.mValue = value;
            return;
        }
    list.push_back({id, value});
}

std::int32_t MakeAbsoluteDestination(std::int32_t storedIndex, std::int32_t destSlot)
{
    if (storedIndex == -1 || destSlot == kDestSlotAny)
        return storedIndex;
    return storedIndex + destSlot * std::int32_t(kParamIdsPerSlot);
}

} // namespace Norvane::WrapperLib
