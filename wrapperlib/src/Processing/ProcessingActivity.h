#pragma once

#include <atomic>

namespace Norvane::WrapperLib {

// Whether the host runs the audio call: up with each block, down once the host stops processing.
// The audio call keeps it; the engine exchange, the slots and the engine's manager read it, to know
// whether an engine can be handed over by the next block or must be exchanged without one, none of
// them through the audio call.
//
// Threads: marked on the host's threads (the audio thread among them), lock-free; read on any thread.
class ProcessingActivity
{
public:
    void MarkRunning() { mActive.store(true, std::memory_order_release); }
    void MarkStopped() { mActive.store(false, std::memory_order_release); }
    bool IsActive() const { return mActive.load(std::memory_order_acquire); }

private:
    std::atomic<bool> mActive{false};
};

} // namespace Norvane::WrapperLib
