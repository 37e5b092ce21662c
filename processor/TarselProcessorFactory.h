#pragma once

#include <NorvaneProcessor/IProcessorFactory.h>

namespace Norvane::Processor {

class TarselProcessorFactory final : public IProcessorFactory
{
public:
    TarselProcessorFactory();

    std::int32_t GetInterfaceVersion() override;
    // Null when the new processor's engine could not be set up.
    IProcessor* CreateProcessor() override;
};

} // namespace Norvane::Processor

// The library's exports: the factory, and the report of the frequencies a processor of this
// library played in its last block (GetPlayedFrequenciesFunction).
extern "C" __attribute__((visibility("default"))) Norvane::Processor::IProcessorFactory* GetProcessorFactory();
extern "C" __attribute__((visibility("default"))) std::int32_t GetPlayedFrequencies(
    Norvane::Processor::IProcessor* processor, float* frequencies, std::int32_t capacity);
