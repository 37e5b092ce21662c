#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace Norvane::WrapperLib {

// The last move the processor applied of each parameter (a controller the host hands it as MIDI),
// by VST2 index, until the controller holds it. A move reaches the controller only when the
// message thread drains the processor's output; a load in the editor meanwhile would hand the
// engine the controller's older value and leave it playing that one while the host and the
// controller, once the move is delivered, hold the move. The load takes the move first instead.
//
// Threads: Applied on the host's audio thread (no lock, allocation or wait); Resize, Delivered and
// TakeOwed on the message thread.
class Vst2ControllerMoves
{
public:
    // Sized once, before the host sees the effect.
    void Resize(std::size_t count);

    // The processor applied this value in the block it rendered.
    void Applied(std::size_t index, float value);
    // The controller took this value of a move: the last move is no longer owed when it is that one.
    void Delivered(std::size_t index, float value);
    // The last move's value when the controller has not taken it yet; from here it counts as taken.
    std::optional<float> TakeOwed(std::size_t index);

private:
    struct Move
    {
        std::atomic<float> mValue{0.0f};
        // Counts the moves applied; the value is stored before the count moves on.
        std::atomic<std::uint64_t> mApplied{0};
        // The count the controller holds the value of (the message thread only).
        std::uint64_t mDelivered = 0;
    };

    std::unique_ptr<Move[]> mMoves;
    std::size_t mCount = 0;
};

} // namespace Norvane::WrapperLib
