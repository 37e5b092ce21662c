#pragma once

#include "IProcessor.h"

#include <cstdint>

namespace Norvane::Processor {

// What an engine library hands out through its exported entry. The three texts follow the table
// pointer and are read in place by the host.
class IProcessorFactory
{
public:
    virtual std::int32_t GetInterfaceVersion() = 0;
    virtual IProcessor* CreateProcessor() = 0;
    virtual ~IProcessorFactory() = default;

    char mVersion[256] = {};
    char mVendor[256] = {};
    char mName[256] = {};
};

// Exported with C linkage by every engine library; each call returns a new factory owned by the
// caller. An optional second entry of the same type may hand out a pre-processor factory.
using GetProcessorFactoryFunction = IProcessorFactory* (*)();
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";

// An optional entry an engine library may export for the displays: the frequencies the processor
// (one this library created) played in its last block, at most capacity of them, written to
// frequencies; answers how many. The audio thread calls it between blocks: it neither allocates,
// locks nor waits. A library without it leaves the host to show the held keys' own pitches.
using GetPlayedFrequenciesFunction = std::int32_t (*)(IProcessor* processor, float* frequencies, std::int32_t capacity);
inline constexpr const char* kGetPlayedFrequenciesName = "GetPlayedFrequencies";

} // namespace Norvane::Processor
