#pragma once

#include "Params/ParamValue.h"

#include <atomic>

namespace Norvane::WrapperLib {

// Whether the "MultiCore" reserved parameter asks for the part slots' own thread, handed from the
// parameter's side to the processing: the audio thread must not read the parameter itself, since
// the reserved tables and the parameters are swapped and written on the message thread.
//
// Thread: Take on the message thread; IsRequested on any thread (the audio thread), lock-free.
class MultiCoreRequest
{
public:
    // On for a float value above one half; off for a data value or none (no such parameter).
    void Take(const ParamValue* value)
    {
        const bool requested = value != nullptr && value->IsFloat() && value->GetFloat() > 0.5f;
        mRequested.store(requested, std::memory_order_release);
    }
    bool IsRequested() const { return mRequested.load(std::memory_order_acquire); }

private:
    std::atomic<bool> mRequested{false};
};

} // namespace Norvane::WrapperLib
