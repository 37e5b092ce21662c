#pragma once

#include "Processing/SampleRateRange.h"

#include <atomic>

namespace Norvane::WrapperLib {

// The engine's range of sample rates and whether the host's rate lies in it. The audio call keeps
// it up to date at each processing set-up; the notices, the editor, the standalone application and
// the engine's hosting read it, none of them through the audio call.
//
// Threads: the range is set when the engine reports it and read while no audio runs; IsSupported
// on any thread, the audio thread too (an atomic read).
class SampleRateSupport
{
public:
    // What the host's newly asked rate means for the user.
    enum class Answer
    {
        Supported,
        // Outside the range, and it was inside until now: the user is told once.
        NewlyUnsupported,
        StillUnsupported,
    };

    void SetRange(const SampleRateRange& rates) { mRange = rates; }
    const SampleRateRange& Range() const { return mRange; }
    bool IsSupported() const { return mSupported.load(std::memory_order_acquire); }

    // The host asks to process at `rate`.
    Answer Follow(float rate)
    {
        if (mRange.Contains(rate))
        {
            mSupported.store(true, std::memory_order_release);
            return Answer::Supported;
        }
        return mSupported.exchange(false, std::memory_order_acq_rel) ? Answer::NewlyUnsupported
                                                                      : Answer::StillUnsupported;
    }

private:
    SampleRateRange mRange;
    // Read by the audio thread: outside the range the outputs stay silent.
    std::atomic<bool> mSupported{true};
};

} // namespace Norvane::WrapperLib
