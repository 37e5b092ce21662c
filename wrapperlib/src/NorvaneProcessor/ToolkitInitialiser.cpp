#include "NorvaneProcessor/ToolkitInitialiser.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace Norvane::WrapperLib {

namespace {

// Re-entrant: the toolkit's end runs destructors that may hold it again on the same thread.
std::recursive_mutex& ToolkitCountMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

ToolkitInitialiser::ToolkitInitialiser()
{
    const std::lock_guard lock(ToolkitCountMutex());
    mToolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

ToolkitInitialiser::~ToolkitInitialiser()
{
    const std::lock_guard lock(ToolkitCountMutex());
    mToolkit.reset();
}

} // namespace Norvane::WrapperLib
