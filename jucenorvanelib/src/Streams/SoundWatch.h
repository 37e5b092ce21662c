#pragma once

#include "Streams/WakeBell.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Wakes the displays of the engine's streams when sound comes. A display that found nothing new
// for a while (a silent or stopped engine) waits on the watch instead of pulling; the first block
// with sound in it that the audio thread writes to a stream of the watch wakes every display that
// waits. Silence written to a stream (a host that processes while nothing plays) wakes nobody.
//
// Thread: WaitForSound, Forget and the wake-ups on the message thread; Written on the stream's
// writer (the audio thread), without lock or allocation.
class SoundWatch
{
public:
    class IListener
    {
    public:
        // Message thread: the wait ended; the listener waits no more.
        virtual void OnSoundStarted() = 0;

    protected:
        ~IListener() = default;
    };

    // Below this a sample counts as silence (about -100 dB).
    static constexpr float kSoundLevel = 1.0e-5f;

    // Whether a wait can end: without the toolkit's message loop nobody would be woken, and a
    // display then goes on pulling.
    bool CanWake() const { return mBell.IsListening(); }
    void WaitForSound(IListener& listener);
    void Forget(IListener& listener);
    bool IsWaiting(const IListener& listener) const;

    // Writer of a stream: the samples it just wrote (also those that did not fit).
    void Written(const float* samples, std::size_t count)
    {
        if (!mBell.IsArmed())
            return;
        for (std::size_t i = 0; i < count; ++i)
            if (std::fabs(samples[i]) > kSoundLevel)
            {
                mBell.Ring();
                return;
            }
    }

private:
    void Wake();

    std::vector<IListener*> mWaiting;
    WakeBell mBell{[this] { Wake(); }};
};

} // namespace Norvane::JuceNorvaneLib
