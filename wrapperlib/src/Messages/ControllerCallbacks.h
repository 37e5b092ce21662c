#pragma once

#include "Params/ParamValue.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::WrapperLib {

class IControllerCore;

// The action of popup buttons that only close their popup.
bool ClosePopupCallback();

// The "Retry" action of the popup that reports a MIDI output port that failed to open: closes the
// popup and, 200 ms later on the message thread, tries the named hardware controller again. The
// controller hands out a token that lives as long as it does; a retry whose controller is gone by
// then does nothing.
std::function<bool()> MakeMidiPortRetryAction(IControllerCore& controller, std::weak_ptr<const void> controllerAlive,
                                              std::string controllerName);

// Half a second after an editor view is created on an NKS host, sends the colours of every key
// once.
class NKSColorUpdaterTimer final : public juce::Timer
{
public:
    static constexpr int kDelayMs = 500;

    explicit NKSColorUpdaterTimer(IControllerCore& controller) : mController(controller) {}
    void timerCallback() override;

private:
    IControllerCore& mController;
};

// Controller work posted to the controller's message listener from another thread;
// the toolkit's queue owns it until it is delivered or dropped.
class PostMessageToMessageQueue final : public juce::Message
{
public:
    PostMessageToMessageQueue(std::int32_t kind, std::int32_t first, std::int32_t second, ParamValue value)
        : mKind(kind)
        , mFirst(first)
        , mSecond(second)
        , mValue(std::move(value))
    {
    }

    const std::int32_t mKind;
    const std::int32_t mFirst;
    const std::int32_t mSecond;
    const ParamValue mValue;
};

} // namespace Norvane::WrapperLib
