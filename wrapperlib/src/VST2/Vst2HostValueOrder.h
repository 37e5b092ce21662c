#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Norvane::WrapperLib {

// Orders the values a VST2 host sets against the moves the processor applies of its own accord (a
// controller the host hands it as MIDI). A host value reaches the processor in the next block but
// the controller only when the plug-in's message thread gets to it: a move the processor applied
// after it had taken the host's value is the newer one, even when it reaches the controller first,
// and the host's value delivered after it must not bring the parameter back. A move applied before
// the processor took the host's last value is the older one: the host's value stays.
//
// Each value the host sets is numbered (from 1); the number travels with it to the processor and
// to the controller.
//
// Threads: Set on any host thread, Taken on the host's audio thread, MoveSupersedes on the message
// thread, IsSuperseded on the thread that delivers the host's values to the controller; none locks,
// allocates or waits.
class Vst2HostValueOrder
{
public:
    // Sized once, before the host sees the effect.
    void Resize(std::size_t count);

    // The number of the value the host sets now.
    std::uint64_t Set(std::size_t index);
    // The processor took the host's value of this number (0: a value not numbered).
    void Taken(std::size_t index, std::uint64_t number);
    // The processor applied a move: true when it had taken the host's last value before, and so
    // supersedes every value the host set until now.
    bool MoveSupersedes(std::size_t index);
    // True when a move superseded the host's value of this number.
    bool IsSuperseded(std::size_t index, std::uint64_t number) const;

private:
    struct Numbers
    {
        std::atomic<std::uint64_t> mSet{0};
        std::atomic<std::uint64_t> mTaken{0};
        std::atomic<std::uint64_t> mSuperseded{0};
    };

    std::unique_ptr<Numbers[]> mNumbers;
    std::size_t mCount = 0;
};

} // namespace Norvane::WrapperLib
