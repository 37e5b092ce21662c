#pragma once

// The controller, its preset manager and its widgets belong to the message thread: what a test asks
// of them runs there, and the test waits for the answer.

#include <juce_events/juce_events.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>

namespace TestSupport {

// Runs work on the message thread and gives back its result. A message thread that does not answer
// within a minute fails the test with an exception instead of hanging it; work is owned by the
// posted call, so a late run never reaches a finished test's stack.
template <typename Work>
auto OnMessageThread(Work work) -> decltype(work())
{
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    auto result = task->get_future();
    // Refused when no message loop runs (no instance holds the toolkit): no answer can come.
    if (!juce::MessageManager::callAsync([task] { (*task)(); }))
        throw std::runtime_error("no message thread runs");
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        throw std::runtime_error("the message thread did not answer");
    return result.get();
}

} // namespace TestSupport
