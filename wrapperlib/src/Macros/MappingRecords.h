#pragma once

#include "Macros/ParamMappingInstrumentData.h"
#include "Params/ParamIds.h"

#include <boost/container/static_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// Every mappable parameter of a slot: which family it belongs to and whose page holds its slots.
struct MappingSource
{
    // Points into the manager's families, which never change after the configuration is read.
    const MappedParam* mFamily = nullptr;
    std::string mParamName;
    std::string mMappingName;
    std::uint64_t mNbMapping = 0;
    // The page whose group holds the source's slots; negative: the page being worked on.
    std::int32_t mPage = -1;
};

// The curve of a mapping slot, as the ids of the parameters that hold its points.
struct MappingCurve
{
    static constexpr std::size_t kMaxPoints = 32;
    using PointIds = boost::container::static_vector<std::int32_t, kMaxPoints>;

    std::int32_t mLastActivePointId = -1;
    PointIds mXPointIds;
    PointIds mYPointIds;
    std::uint64_t mParamCount = 0;
    std::uint64_t mPointCount = 0;

    // Throws std::length_error beyond 32 points: the description declares at most that many.
    void AddXPoint(std::int32_t id);
    void AddYPoint(std::int32_t id);

    // The last point the curve uses, given the value of its last-active-point parameter: 0 for a
    // curve without points.
    std::size_t LastActivePoint(float lastActiveValue) const;
};

// The parallel lists of one mapping name: element j is one mapping slot of the source in
// mSourceIds[j]. Lists may be empty for a group without such parameters; they then read as -1.
struct MappingGroup
{
    std::vector<std::int32_t> mMappedParamIds;
    std::vector<std::int32_t> mDestinationIds;
    std::vector<std::uint32_t> mSourceIds;
    std::vector<std::int32_t> mAmountParamIds;
    std::vector<std::int32_t> mOffsetParamIds;
    std::vector<std::int32_t> mDestValueParamIds;
    std::vector<std::int32_t> mMinParamIds;
    std::vector<std::int32_t> mMaxParamIds;
    std::vector<MappingCurve> mCurves;
    std::uint64_t mCurvePointCount = 0;
    std::set<std::string> mUnlistedDestinationNames;
    std::uint32_t mKind = 0;

    static constexpr std::uint32_t kPageFilteredKind = 2;
    static constexpr std::uint32_t kPlainGroupKind = 3;

    static std::int32_t IdAt(const std::vector<std::int32_t>& list, std::size_t j)
    {
        return j < list.size() ? list[j] : -1;
    }
    // Element index of the n-th slot of source; -1 when it has fewer.
    std::int64_t FindSlotOfSource(std::uint32_t source, std::uint64_t n) const;
};

// One mapping toward a destination, as the evaluation reads it.
struct MappingEntry
{
    std::int32_t mSourceId = -1;
    // -1: read the source parameter.
    float mSourceValue = -1.0f;
    std::int32_t mOffsetId = -1;
    std::int32_t mDestValueId = -1;
    std::int32_t mMinId = -1;
    std::int32_t mMaxId = -1;
    std::int32_t mAmountId = -1;
    MappingCurve mCurve;

    bool IsMacroMapping() const { return mAmountId != -1; }
    bool IsMirrorMapping() const { return mSourceId != -1 && mAmountId == -1; }
};

// What the live mappings make of one parameter.
struct MappingRecord
{
    enum Kind : std::uint32_t
    {
        Unmapped = 0,
        Destination = 1,
        Source = 2,
    };

    // A destination: some macro drives it. A source: it is a macro.
    bool mMacro = false;
    Kind mKind = Unmapped;
    // A destination's mirrored control; -1 when none drives it.
    std::int32_t mSourceId = -1;

    // Only macros move it: its value is the macros' work, not an edit of its own.
    bool IsMacroDrivenDestination() const { return mMacro && mSourceId == -1 && mKind == Destination; }
};

// The unmodulated value of a mapped destination.
struct BaseValue
{
    std::int32_t mId = -1;
    float mValue = 0.0f;
};
using BaseValueList = std::vector<BaseValue>;

// The stored base value of id; without one, remembers defaultValue for it and returns it.
float GetBaseValue(std::int32_t id, BaseValueList& list, float defaultValue);
void SetBaseValue(std::int32_t id, BaseValueList& list, float value);

// The absolute id of a stored destination: index + slot × 1,000,000, no slot added for the "any"
// slot, -1 kept.
std::int32_t MakeAbsoluteDestination(std::int32_t storedIndex, std::int32_t destSlot);

} // namespace Norvane::WrapperLib
