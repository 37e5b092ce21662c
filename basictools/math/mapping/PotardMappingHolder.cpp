/*
 * Keeps a mapping together with its range and flags, and converts between normalized and plain
 * values through it. Whatever changes mStorage calls Refresh afterwards, because the conversions
 * go through the cached pointer and flag. Going to plain applies reversal, clamp, mapping and
 * range in that order; coming back undoes them from the other end.
 */
#include "math/mapping/PotardMappingHolder.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Norvane::MappingTools {

PotardMappingHolder::PotardMappingHolder()
{
    // The variant starts as its first alternative, the linear mapping; the pointer is null until
    // this call.
    Refresh();
}

// Written by hand because a memberwise copy would leave the pointer aimed into other's storage. A
// new field must be added here and in the copy assignment.
PotardMappingHolder::PotardMappingHolder(const PotardMappingHolder& other)
{
    CopyMapping(other);
    mMin = other.mMin;
    mMax = other.mMax;
    mIntegerSettings = other.mIntegerSettings;
    mReversed = other.mReversed;
    mWholeUnitsDown = other.mWholeUnitsDown;
}

PotardMappingHolder& PotardMappingHolder::operator=(const PotardMappingHolder& other)
{
    if (this != &other)
    {
        CopyMapping(other);
        mMin = other.mMin;
        mMax = other.mMax;
        mIntegerSettings = other.mIntegerSettings;
        mReversed = other.mReversed;
        mWholeUnitsDown = other.mWholeUnitsDown;
    }
    return *this;
}

PotardMappingHolder::PotardMappingHolder(PotardMappingHolder&& other) noexcept
    : PotardMappingHolder(static_cast<const PotardMappingHolder&>(other))
{
    other.ResetToLinear();
}

PotardMappingHolder& PotardMappingHolder::operator=(PotardMappingHolder&& other) noexcept
{
    // Without this test a self-move would reset the holder to linear.
    if (this != &other)
    {
        *this = static_cast<const PotardMappingHolder&>(other);
        other.ResetToLinear();
    }
    return *this;
}

void PotardMappingHolder::CopyMapping(const PotardMappingHolder& other)
{
    // Value mappings copy their few floats; a table mapping is shared by pointer.
    mStorage = other.mStorage;
    Refresh();
}

// Clears both flags, so callers set them after building, not before.
void PotardMappingHolder::Build(const Storage& mapping, float min, float max, std::int32_t integerSetting)
{
    mStorage = mapping;
    mMin = min;
    mMax = max;
    mIntegerSettings = {integerSetting, integerSetting};
    mReversed = false;
    mWholeUnitsDown = false;
    Refresh();
}

void PotardMappingHolder::SetCustomMapping(const IPotardMappingCustom& mapping)
{
    mStorage = &mapping;
    Refresh();
}

// No Refresh is needed, since the mapping does not depend on the range. min may lie above max.
void PotardMappingHolder::SetRange(float min, float max)
{
    mMin = min;
    mMax = max;
}

void PotardMappingHolder::Refresh()
{
    // The pointer must follow the storage: after a copy it points into this holder, not the other.
    mCurrentMapping = std::visit(
        [](const auto& held) -> const IPotardMapping* {
            // A table mapping is reached through the stored pointer; any other lives inside
            // mStorage, so its address is the holder's own.
            if constexpr (std::is_pointer_v<std::decay_t<decltype(held)>>)
                return held;
            else
                return &held;
        },
        mStorage);
    mPlainValue = mCurrentMapping->ProducesPlainValue();
}

void PotardMappingHolder::ResetToLinear()
{
    mStorage = LinearPotardMapping{};
    Refresh();
}

float PotardMappingHolder::NormalizedToPlain(float normalized) const
{
    const float t = std::clamp(mReversed ? 1.0f - normalized : normalized, 0.0f, 1.0f);
    const float y = mCurrentMapping->Map(t);
    return mPlainValue ? y : mMin + (mMax - mMin) * y;
}

float PotardMappingHolder::ShownPlain(float normalized) const
{
    if (!mWholeUnitsDown || mPlainValue)
        return NormalizedToPlain(normalized);
    // As the engine counts: the units from the start of the range, in double precision.
    const float t = std::clamp(mReversed ? 1.0f - normalized : normalized, 0.0f, 1.0f);
    const double span = static_cast<double>(mMax) - static_cast<double>(mMin);
    const double units = std::floor(std::fabs(span) * static_cast<double>(mCurrentMapping->Map(t)));
    // A falling range counts down from its start: for 12 to -12, t = 0.26 gives 6.24 units,
    // floored to 6, and shows 6.
    return static_cast<float>(static_cast<double>(mMin) + (span < 0.0 ? -units : units));
}

float PotardMappingHolder::ReachingWholeUnit(float normalized) const
{
    if (!mWholeUnitsDown || mPlainValue || !(normalized >= 0.0f && normalized <= 1.0f))
        return normalized;
    // Over a linear 0..24, a value at 6.6 means 7 but shows 6; it is too far away for the few
    // steps below and comes back unchanged.
    const float meant = std::round(NormalizedToPlain(normalized));
    if (ShownPlain(normalized) == meant)
        return normalized;
    // A value computed in floats (a division, a few sums) is at most a few steps of a float short.
    constexpr int kRoundingSteps = 4;
    // When reversed, a smaller normalized value lies further along the mapping.
    const float up = mReversed ? 0.0f : 1.0f;
    float reaching = normalized;
    for (int step = 0; step < kRoundingSteps; ++step)
    {
        reaching = std::nextafter(reaching, up);
        if (ShownPlain(reaching) == meant)
            return reaching;
    }
    return normalized;
}

float PotardMappingHolder::PlainToNormalized(float plain) const
{
    float u = plain;
    if (!mPlainValue)
    {
        // std::clamp needs its bounds in order, which a falling range does not give.
        const float clamped = std::clamp(plain, std::min(mMin, mMax), std::max(mMin, mMax));
        // An empty range would otherwise divide 0 by 0.
        u = mMax == mMin ? 0.0f : (clamped - mMin) / (mMax - mMin);
    }
    const float w = mCurrentMapping->Unmap(u);
    // Unmap may leave 0..1: a harmonic mapping of order 4 turns a plain 10 into 9 / 6 + 0.5 = 2,
    // which ends as 1.
    return std::clamp(mReversed ? 1.0f - w : w, 0.0f, 1.0f);
}

} // namespace Norvane::MappingTools
