#pragma once

#include <cstdint>

namespace Norvane::Processor {

// The host object a processor receives at Initialize. An engine may keep it to report to the
// host; it never owns it.
//
// Thread: set-up calls only, from Initialize to Terminate (the handler is the host's before and
// after): never from the audio thread, since a host's Log may allocate and lock (its logger) and its
// DumpData writes a file. Like the processor's own calls, one at a time. This library's engine keeps
// the handler (IProcessor's base) and calls neither.
class IProcessorHandler
{
public:
    // kind: 1 warning, 2 error, anything else a notice.
    virtual void Log(const char* text, std::int32_t kind) = 0;
    virtual void DumpData(const void* bytes, std::int64_t size) = 0;
    virtual ~IProcessorHandler() = default;
};

} // namespace Norvane::Processor
