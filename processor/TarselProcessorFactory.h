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
    // What oscillator 1 played; 0 for a processor of another library or without room.
    std::int32_t GetPlayedFrequencies(IProcessor* processor, float* frequencies, std::int32_t capacity) override;
};

} // namespace Norvane::Processor

// The library's only export.
extern "C" __attribute__((visibility("default"))) Norvane::Processor::IProcessorFactory* GetProcessorFactory();
