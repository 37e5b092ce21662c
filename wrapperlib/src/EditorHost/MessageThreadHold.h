#pragma once

#include "Toolkit/MessageThreadHeldHere.h"

#include <memory>
#include <mutex>
#include <optional>

namespace juce {
class MessageManagerLock;
}

namespace Norvane::WrapperLib {

class LinuxMessageThread;

// Keeps the toolkit's message-thread callbacks (timers, posted requests, window events) from
// running while the holder tears down what they read.
//
// On the message thread, or on a thread that already holds it, it holds nothing. While our own
// thread serves the toolkit it takes the toolkit's lock: that thread never waits for a host. While
// a host's run loop serves the toolkit it never asks the message thread, which is the host's UI
// thread and may be waiting for the holder (a host that terminates or releases an instance on a
// worker): it keeps the host's loop from dispatching into the toolkit until it goes instead.
//
// The holder must not wait for the message thread (posted work, the toolkit's own lock) while it
// holds this; nested holds are free. While it keeps a host's loop back, the thread is marked
// (Toolkit::MessageThreadHeldHere), so that code that would take the toolkit's lock goes ahead.
class MessageThreadHold
{
public:
    MessageThreadHold();
    ~MessageThreadHold();
    MessageThreadHold(const MessageThreadHold&) = delete;
    MessageThreadHold& operator=(const MessageThreadHold&) = delete;

private:
    // Declared first: released after the dispatch lock it owns.
    std::shared_ptr<LinuxMessageThread> mRunner;
    std::unique_lock<std::recursive_mutex> mHostDispatch;
    // Released before the dispatch lock.
    std::optional<Toolkit::MessageThreadHeldHere> mHeldHere;
    std::unique_ptr<juce::MessageManagerLock> mToolkitLock;
};

} // namespace Norvane::WrapperLib
