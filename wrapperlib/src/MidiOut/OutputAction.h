#pragma once

#include "MidiOut/MidiMessageType.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// One rule of a controller definition: which message goes to the hardware when its parameter
// changes, when a controller of the plug-in's MIDI input moves, or when the controller opens or
// closes. Read once from the controllers file; only mLastCCChangeTime changes afterwards.
struct OutputAction
{
    // Item 0 in mItems stands for "all other items off".
    static constexpr std::int32_t kAllItemsOff = 0;

    MidiMessageType mType = MidiMessageType::SetValue;
    std::uint64_t mVersion = 1;
    std::int32_t mParamId = -1;
    std::int32_t mCC = -1;
    std::int32_t mSubCommandId = -1;
    // The one item of a single-item action; -1 when the action drives mItems.
    std::int32_t mItemId = -1;
    std::vector<std::int32_t> mItems;
    // One byte string per parameter value (set_led_color_string).
    std::vector<std::string> mValues;
    std::int32_t mOnValue = -1;
    std::int32_t mDiscreteValueCount = 0;
    bool mTransmitFromCC = false;
    bool mTransmitFromRPN = false;
    bool mTransmitFromOther = true;
    // When a change from the hardware reached the action without being echoed.
    std::chrono::steady_clock::time_point mLastCCChangeTime{};
    bool mOnlyIfChanged = false;
    bool mAsync = false;
    std::uint8_t mIndex = 0;
    bool mUseMultipleItems = false;
};

} // namespace Norvane::WrapperLib
