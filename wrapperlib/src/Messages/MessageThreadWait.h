#pragma once

namespace Norvane::WrapperLib {

// Whether a caller may block until the message thread has run its work. Never on the message
// thread itself, which would wait for its own work; never while a host's run loop serves the
// toolkit, since the host's thread may be the very one waiting for the caller to return. Only
// while a thread of ours serves it.
// Thread: any; a value made for one question.
struct MessageThreadWait
{
    // The caller is on the message thread.
    bool mOnMessageThread = false;
    // A host's run loop, not our own thread, serves the toolkit.
    bool mHostRunLoopServes = false;

    bool MayWait() const { return !mOnMessageThread && !mHostRunLoopServes; }
};

} // namespace Norvane::WrapperLib
