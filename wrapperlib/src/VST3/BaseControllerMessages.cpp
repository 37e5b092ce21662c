// Requests that other threads post to the message thread.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/ControllerCallbacks.h"

#include "CLog.h"

#include <exception>

namespace Norvane::WrapperLib {

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    // An exception must not reach the toolkit's loop: it would end the host.
    try
    {
        if (const auto* request = dynamic_cast<const PostMessageToMessageQueue*>(&message))
            mController.HandleMessage(*request);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("internal", CLog::Error, "exception in message handling: ", e.what());
    }
    catch (...)
    {
        NORVANE_LOG("internal", CLog::Error, "unknown exception in message handling");
    }
}

void BaseController::HandleMessage(const PostMessageToMessageQueue& message)
{
    switch (message.mKind)
    {
    case eSetParamValue:
    {
        ParamValue value = message.mValue;
        SetParamValue(static_cast<std::uint32_t>(message.mFirst), static_cast<ParamId>(message.mSecond), value);
        break;
    }
    case eUpdateSlots:
        UpdateSlots(static_cast<std::uint32_t>(message.mFirst), 0);
        break;
    default:
        break;
    }
}

bool BaseController::UpdateSlots(std::uint32_t slot, std::int32_t /*mode*/, const std::function<void()>& callback)
{
    // Re-announces the slots whose views asked for a refresh.
    for (std::uint32_t s = slot; s < kSlotCount; ++s)
        if (mLiveSet.mSlots[s].mRefresh && mLiveSet.mSlots[s].mInstrumentId != 0)
            SetPresetLoading(s, kOriginMacroSilent, s == slot ? callback : std::function<void()>{});
    return true;
}

} // namespace Norvane::WrapperLib
