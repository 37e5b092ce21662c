#pragma once

#include "VST2/Vst2ParamQueue.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace Norvane::WrapperLib {

// Carries host parameter values to the controller on the toolkit's message thread, where it stores
// them at once: a value set from the host's audio thread must not make that thread post messages.
//
// Threads: Push from any thread; Deliver on the message thread (its timer) or on a host thread that
// needs every value delivered before it goes on (state saving).
class Vst2ControllerFeed final : private juce::Timer
{
public:
    using Sink = std::function<void(const Vst2ParamChange&)>;

    explicit Vst2ControllerFeed(Sink sink);
    ~Vst2ControllerFeed() override;

    bool Push(const Vst2ParamChange& change) { return mQueue.Push(change); }
    void Deliver();

private:
    void timerCallback() override { Deliver(); }

    Vst2ParamQueue mQueue;
    Sink mSink;
};

} // namespace Norvane::WrapperLib
