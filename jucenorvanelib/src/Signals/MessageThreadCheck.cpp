/*
 * Backs the message-thread assertion with a query of JUCE's message manager and a fatal report.
 */
#include "Signals/MessageThreadCheck.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

bool MessageThreadCheck::IsMessageThread() noexcept
{
    // The check must not create a manager as a side effect; without one the answer is false.
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

void MessageThreadCheck::Fail(const char* file, int line, const char* function) noexcept
{
    std::fprintf(stderr, "%s:%d [%s] called outside the message thread\n", file, line, function);
    std::fflush(stderr);
    std::abort();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
