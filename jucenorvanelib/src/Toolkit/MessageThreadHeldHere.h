#pragma once

namespace Norvane::Toolkit {

// Marks, for as long as it lives, that the calling thread keeps the toolkit's message thread from
// dispatching by other means than the toolkit's lock (a host's run loop kept back while an instance
// is torn down on a worker). The toolkit does not know of such a hold: code that wants the message
// thread out of its way must not ask the toolkit for its lock there, which would wait for the very
// thread the holder keeps back; it may go ahead, as if it held that lock. Nested marks are free.
//
// Thread: each thread has its own marks.
class MessageThreadHeldHere
{
public:
    MessageThreadHeldHere() { ++sHolds; }
    ~MessageThreadHeldHere() { --sHolds; }
    MessageThreadHeldHere(const MessageThreadHeldHere&) = delete;
    MessageThreadHeldHere& operator=(const MessageThreadHeldHere&) = delete;

    static bool Now() { return sHolds > 0; }

private:
    static inline thread_local int sHolds = 0;
};

} // namespace Norvane::Toolkit
