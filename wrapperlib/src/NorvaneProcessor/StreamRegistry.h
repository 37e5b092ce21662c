#pragma once

#include "NorvaneProcessor/FeedbackStream.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Norvane::WrapperLib {

// The streams a running instance offers its displays, named by handles. A parameter value that
// names a stream carries a handle, never an address: a handle kept anywhere after its stream went
// (a state, a copy, a console command) finds nothing instead of reading freed memory.
// Thread: any thread (the host's set-up call replaces streams while the displays look theirs up on
// the message thread); never the audio thread. The streams themselves pass audio lock-free to
// their reader.
class StreamRegistry
{
public:
    using Handle = std::uint32_t;
    static constexpr Handle kNoStream = 0;

    // The stream must outlive its entry: its owner removes it before it goes.
    Handle Add(FeedbackStream& stream);
    void Remove(Handle handle);
    // Null for kNoStream, a removed stream or a handle never given.
    FeedbackStream* Find(Handle handle) const;
    // The stream a stream parameter's value names (its data holds a handle); null when it names none.
    FeedbackStream* FindBound(const ParamValue& value) const;

private:
    struct Entry
    {
        FeedbackStream* mStream = nullptr;
        std::uint16_t mGeneration = 0;
    };
    mutable std::mutex mMutex;
    std::vector<Entry> mEntries;
};

} // namespace Norvane::WrapperLib
