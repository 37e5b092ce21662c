#pragma once

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

class BaseController;

// The plug-in object's gateway to the message thread: requests posted from other threads are
// run here, on the toolkit's message thread, by the object.
class BaseControllerMessageListener final : public juce::MessageListener
{
public:
    explicit BaseControllerMessageListener(BaseController& controller) : mController(controller) {}

    void handleMessage(const juce::Message& message) override;

private:
    BaseController& mController;
};

} // namespace Norvane::WrapperLib
