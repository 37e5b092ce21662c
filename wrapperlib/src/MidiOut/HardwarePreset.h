#pragma once

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// What the hardware screens show of one preset: the loaded one or one browsed to.
struct HardwarePreset
{
    std::string mName;
    std::string mBank;
    std::string mPath;
    std::string mTypeName;
    std::string mSubtypeName;
    std::int32_t mInstrument = 0;
    bool mLiked = false;

    // Two presets are the same one when name, bank and instrument agree.
    bool SameIdentity(const HardwarePreset& other) const
    {
        return mName == other.mName && mBank == other.mBank && mInstrument == other.mInstrument;
    }
};

// One entry of the preset browser's filter lists, as the screens show it.
struct HardwareFilterInfo
{
    std::string mLabel;
    std::string mHeader;
    std::string mThird;
    bool mSelected = false;
    // The entry is a preset of a result list, not a filter value.
    bool mIsResult = false;
};

// A filter value the preset browser selected, with the name of its category ("Types", "Sound
// Banks", or the type whose subtypes are listed).
struct FilterInfo
{
    std::string mValue;
    std::string mCategory;
};

} // namespace Norvane::WrapperLib
