#pragma once

// Processor fields that live beside the state block and are never saved: what the engine reports
// back to the host after each block, the raw values of the momentary controls, and the latches that
// turn the sequencer buttons into edges.
//
// Thread: plain fields of one processor, without a lock: the host makes one call at a time.
// SetParameter writes the raw values and latches, on the audio thread or on a set-up call (SetState
// applies a state through it); GetOutputValues, on the audio thread, refreshes the readouts, clears the
// activity flags and fills the formant records; GetParameter reads them on either. Fixed-size fields:
// nothing here allocates, locks or waits.

#include <NorvaneProcessor/NorvaneProcessData.h>

#include <array>
#include <cstdint>

namespace Norvane::Processor {

inline constexpr std::int32_t kFirstReadoutParameter = 802; // LED_OSC_FREQ
inline constexpr std::int32_t kReadoutCount = 24;            // 20 LEDs, then the 4 pad patch readouts
inline constexpr std::int32_t kFormantChangeCount = 12;

struct OutputReadoutCache
{
    // LED_OSC_FREQ … TEXT_2DPAD2_Y as the last GetOutputValues left them.
    std::array<float, kReadoutCount> mReadouts{};

    // Raw values last set for the momentary controls.
    float mSequencerOff = 0.0f;
    std::array<float, 8> mNextStep{};
    std::array<float, 3> mSetRow{};
    std::array<float, 8> mSetStep{};
    float mHold = 0.0f;
    float mAllNotesOff = 0.0f;

    std::array<ParameterChange, kFormantChangeCount> mChanges{};
    std::uint8_t mFormantChanged = 0;
    DataParameterChange mDataChange{};

    OutputReadoutCache()
    {
        for (ParameterChange& change : mChanges)
        {
            change.mIndex = -1;
            change.mSampleOffset = 0.0f;
            change.mValue = -1.0f;
        }
    }
};

// Edge detectors of the sequencer buttons: 1 after a rising edge, 0 after a falling one.
struct SequencerButtonLatches
{
    std::int64_t mStart = 0;
    std::int64_t mStop = 0;
    std::array<std::int64_t, 3> mSetRow{};
    std::array<std::int64_t, 8> mSetStep{};
};

} // namespace Norvane::Processor
