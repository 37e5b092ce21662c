#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

// The kinds of request posted to the message thread (PostMessageToMessageQueue::mKind). The values
// travel in the posted requests: a kind keeps its number.
enum MessageRequestKind : std::int32_t
{
    // Handled by nobody: the listener's first request, posted as it is made.
    eOpeningRequest = -1,
    eSetParamValue = 0,
    eSetParamValueFromAnyThread = 1,
    eApplyState = 2,
    eUpdateSlots = 3,
    eNotifySamplerateUnsupported = 4,
    eLoadMonoStereoDefaultPreset = 5,
    eChooseHardwareController = 6,
    // First: the controller number, 0x100 when applied; second: the parameter.
    eShowHardwareReadOut = 7,
    eShowHardwarePresetState = 8,
};

} // namespace Norvane::WrapperLib
