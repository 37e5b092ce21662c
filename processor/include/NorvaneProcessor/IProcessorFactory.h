#pragma once

#include "IProcessor.h"

#include <cstdint>

namespace Norvane::Processor {

// What an engine library hands out through its exported entry. The three texts follow the table
// pointer and are read in place by the host. The factory lives as long as any processor it made.
class IProcessorFactory
{
public:
    // Set-up: any thread of the host but its audio thread.
    virtual std::int32_t GetInterfaceVersion() = 0;
    // Set-up; the host owns the processor and deletes it through its virtual destructor.
    virtual IProcessor* CreateProcessor() = 0;
    virtual ~IProcessorFactory() = default;
    // For the displays: the frequencies `processor` (one this factory created) played in its last
    // block, at most capacity of them, written to frequencies; answers how many, or -1 when the
    // engine gives none (the host then shows the held keys' own pitches). Audio thread, between
    // the processor's blocks: it neither allocates, locks nor waits.
    virtual std::int32_t GetPlayedFrequencies(IProcessor* /*processor*/, float* /*frequencies*/,
                                              std::int32_t /*capacity*/)
    {
        return -1;
    }

    char mVersion[256] = {};
    char mVendor[256] = {};
    char mName[256] = {};
};

// Exported with C linkage by every engine library; each call returns a new factory owned by the
// caller. An optional second entry of the same type may hand out a pre-processor factory.
using GetProcessorFactoryFunction = IProcessorFactory* (*)();
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";

} // namespace Norvane::Processor
