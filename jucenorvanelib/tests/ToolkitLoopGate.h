#pragma once

namespace Norvane::TestSupport {

// Keeps the toolkit's message loop asleep for as long as a test wants. The loop sleeps in poll,
// holding its lock, for up to two seconds at a time; while a gate is closed that sleep (the only
// poll of the process that waits two seconds) never times out. Whatever waits for the loop's lock
// then waits for the gate, and a test can tell so without a clock.
//
// Thread: made, opened and destroyed on the test's thread; the loop's thread is held in poll.
// One gate at a time.
class ToolkitLoopGate
{
public:
    enum class Sleep
    {
        // Nothing wakes the loop before the gate opens: what is rung or posted meanwhile waits.
        UntilOpened,
        // The loop wakes for what comes (a posted message, a rung bell), as when nothing times out.
        UntilAnEvent,
    };

    explicit ToolkitLoopGate(Sleep sleep);
    // Opens the gate.
    ~ToolkitLoopGate();
    ToolkitLoopGate(const ToolkitLoopGate&) = delete;
    ToolkitLoopGate& operator=(const ToolkitLoopGate&) = delete;

    // Returns true once the loop sleeps behind the gate; a loop asleep already comes to it at its
    // next sleep (a message posted to it makes that now). False only when the loop never came to
    // sleep within a limit far beyond any sleep (a loop kept busy, or no loop): the test fails
    // instead of hanging the program.
    [[nodiscard]] bool WaitUntilAsleep();
    void Open();
};

} // namespace Norvane::TestSupport
