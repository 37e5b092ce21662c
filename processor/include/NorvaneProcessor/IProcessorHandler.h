#pragma once

#include <cstdint>

namespace Norvane::Processor {

// The host object a processor receives at Initialize. An engine may keep it to report to the
// host; it never owns it.
class IProcessorHandler
{
public:
    // kind: 1 warning, 2 error, anything else a notice.
    virtual void Log(const char* text, std::int32_t kind) = 0;
    virtual void DumpData(const void* bytes, std::int64_t size) = 0;
    virtual ~IProcessorHandler() = default;
};

} // namespace Norvane::Processor
