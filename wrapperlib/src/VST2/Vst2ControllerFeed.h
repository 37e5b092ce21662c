#pragma once

#include "Streams/WakeBell.h"
#include "VST2/Vst2ParamQueue.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace Norvane::WrapperLib {

// Carries host parameter values to the controller on the toolkit's message thread, where it stores
// them at once: a value set from the host's audio thread must not make that thread post messages.
// The delivery runs every 20 ms while values come, and sleeps once half a second of deliveries found
// none; the next value wakes it through a bell (where the message loop watches the bells).
//
// Threads: Push from any thread, without lock or allocation; Deliver on the message thread (its
// timer) or on a host thread that needs every value delivered before it goes on (state saving);
// timerCallback and IsDelivering on the message thread. The delivered call follows each delivery
// that stored values, on the delivering thread.
class Vst2ControllerFeed final : private juce::Timer
{
public:
    using Sink = std::function<void(const Vst2ParamChange&)>;
    using Delivered = std::function<void()>;

    explicit Vst2ControllerFeed(Sink sink, Delivered delivered = {});
    ~Vst2ControllerFeed() override;

    bool Push(const Vst2ParamChange& change)
    {
        const bool pushed = mQueue.Push(change);
        mBell.Ring();
        return pushed;
    }
    void Deliver() { DeliverQueued(); }

    // The delivery timer's tick (public for the tests, which step it).
    void timerCallback() override;
    bool IsDelivering() const { return isTimerRunning(); }
    static constexpr int kIdleDeliveriesBeforeSleep = 25;

private:
    // True when it delivered a value.
    bool DeliverQueued();
    void Wake();

    Vst2ParamQueue mQueue;
    Sink mSink;
    Delivered mDelivered;
    int mIdleDeliveries = 0;
    // Last: closed before anything its handler reads goes.
    JuceNorvaneLib::WakeBell mBell{[this] { Wake(); }};
};

} // namespace Norvane::WrapperLib
