#include "TarselProcessorFactory.h"

#include "TarselProcessor.h"

#include <cstring>
#include <memory>

namespace Norvane::Processor {
namespace {

void CopyText(char (&field)[256], const char* text)
{
    std::strncpy(field, text, sizeof(field) - 1);
    field[sizeof(field) - 1] = '\0';
}

} // namespace

TarselProcessorFactory::TarselProcessorFactory()
{
    CopyText(mVersion, "?.?.?");
    CopyText(mVendor, "Norvane");
    CopyText(mName, "Tarsel");
}

std::int32_t TarselProcessorFactory::GetInterfaceVersion()
{
    return TarselProcessor::kInterfaceVersion;
}

IProcessor* TarselProcessorFactory::CreateProcessor()
{
    // The host owns the processor from here and deletes it through its virtual destructor. Nothing
    // thrown crosses into the host's library: a processor that cannot be built is none.
    try
    {
        return TarselProcessor::Create().release();
    }
    catch (...)
    {
        return nullptr;
    }
}

std::int32_t TarselProcessorFactory::GetPlayedFrequencies(IProcessor* processor, float* frequencies,
                                                          std::int32_t capacity)
{
    auto* tarsel = dynamic_cast<TarselProcessor*>(processor);
    if (tarsel == nullptr || frequencies == nullptr || capacity <= 0)
        return 0;
    return tarsel->Engine().PlayedFrequencies(frequencies, capacity);
}

} // namespace Norvane::Processor

// The library's entry: null when the factory cannot be made, never an exception into the host.
extern "C" Norvane::Processor::IProcessorFactory* GetProcessorFactory()
{
    try
    {
        return std::make_unique<Norvane::Processor::TarselProcessorFactory>().release();
    }
    catch (...)
    {
        return nullptr;
    }
}
