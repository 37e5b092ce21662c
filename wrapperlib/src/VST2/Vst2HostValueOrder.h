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
// to the controller. A musician's edit and a load are numbered in the same count. A move is judged
// by the number the processor had taken when it applied the move, not when the message thread gets
// to it: a host value or an edit set after the block that applied the move, and taken before the
// move reaches the controller, stays the newer.
//
// Threads: Set on any host thread, Take and Moved on the host's audio thread, MoveSupersedes,
// EditSupersedes, LoadGoes, LoadTaken and Loaded on the message thread, IsSuperseded on the thread
// that delivers the host's values to the controller; none locks, allocates or waits.
class Vst2HostValueOrder
{
public:
    // Sized once, before the host sees the effect.
    void Resize(std::size_t count);

    // The number of the value the host sets now, which is marked pending (the caller's flag) once it
    // is numbered: a move judged in between is then already older than this value and leaves the
    // mark alone.
    std::uint64_t Set(std::size_t index, std::atomic<bool>& pending);
    // The processor takes the value of this number, a host's or an edit's (0: a value not numbered),
    // unless a load came after it: false then, and the processor drops it, since the load's own
    // values went to the engine after it was set.
    bool Take(std::size_t index, std::uint64_t number);
    // The processor applied a move in the block it renders, after the host's values it took.
    void Moved(std::size_t index);
    // The move last applied reached the controller: true when the processor had taken the host's
    // last value before it applied the move, and so the move supersedes every value the host set
    // until now.
    bool MoveSupersedes(std::size_t index);
    // A musician's edit reached the processor's queue: it supersedes every value the host set until
    // now, those still on their way to the controller among them. Returns the edit's number, which
    // travels with it to the processor: a move the processor applied before it took the edit is the
    // older one, however late the move reaches the controller.
    std::uint64_t EditSupersedes(std::size_t index);
    // A state loaded into the controller (a chunk, or a preset the editor loads) is handed to the
    // engine now: it supersedes every value the host set or a musician edited until now, those
    // still on their way to the processor among them (a block that renders before the load's values
    // reach the engine drops them as well), and a move the processor applied before it is older
    // than it. Called before the values go.
    void LoadGoes(std::size_t index);
    // The last load's values are in the engine's queue, taken before anything else of the
    // processor's next block: it counts as a value the host set and the processor took, so that a
    // move applied from that block on is the newer one. Nothing when no load came since.
    void LoadTaken(std::size_t index);
    // Both at once, for a load whose values are in the engine already.
    void Loaded(std::size_t index);
    // True when a move, an edit or a load superseded the host's value of this number.
    bool IsSuperseded(std::size_t index, std::uint64_t number) const;

    // Tests only: called on the setting thread between a value's numbering and its mark, where a
    // move the message thread judges meanwhile falls. Null (the default): nothing is called.
    using WindowHook = void (*)(std::size_t index);
    static void SetWindowHookForTests(WindowHook hook);

private:
    struct Numbers
    {
        std::atomic<std::uint64_t> mSet{0};
        std::atomic<std::uint64_t> mTaken{0};
        // What mTaken was when the processor last applied a move.
        std::atomic<std::uint64_t> mTakenAtMove{0};
        std::atomic<std::uint64_t> mSuperseded{0};
        // The number of the last load: a value numbered before it that is still on its way to the
        // processor is dropped there.
        std::atomic<std::uint64_t> mLoaded{0};
    };

    std::unique_ptr<Numbers[]> mNumbers;
    std::size_t mCount = 0;
    static std::atomic<WindowHook> sWindowHook;
};

} // namespace Norvane::WrapperLib
