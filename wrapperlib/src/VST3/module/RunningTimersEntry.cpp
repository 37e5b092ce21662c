// A host-side test's view of what keeps the plug-in's own copy of the toolkit waking: the toolkit
// is linked into the module with hidden symbols, so a test program that loads the bundle as a host
// does cannot read its timer queue. Answers only in a process started with TARSEL_TEST=1.

#include "Toolkit/ToolkitWakeups.h"

#include <juce_events/juce_events.h>

#include <cxxabi.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

namespace {

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name != nullptr ? name.get() : type.name();
}

} // namespace

// One line per running timer: its address, its period in ms and its type. Writes at most capacity
// bytes with the closing zero; returns the length the whole text needs, or -1 outside a test.
//
// Thread: the plug-in's message thread (the timers are looked at where they are started and ended).
extern "C" __attribute__((visibility("default"))) int TarselTestRunningTimers(char* text, int capacity)
{
    const char* test = std::getenv("TARSEL_TEST");
    if (test == nullptr || std::strcmp(test, "1") != 0)
        return -1;
    std::ostringstream lines;
    for (const Norvane::Toolkit::RunningTimer& running : Norvane::Toolkit::GetRunningTimers())
        lines << static_cast<const void*>(running.mTimer) << ' ' << running.mPeriodMs << ' '
              << (running.mMultiTimer != nullptr
                      ? TypeName(typeid(*running.mMultiTimer)) + " #" + std::to_string(running.mMultiTimerId)
                      : TypeName(typeid(*running.mTimer)))
              << '\n';
    const std::string all = lines.str();
    if (text != nullptr && capacity > 0)
    {
        const std::size_t copied = std::min(all.size(), static_cast<std::size_t>(capacity - 1));
        std::memcpy(text, all.data(), copied);
        text[copied] = '\0';
    }
    return static_cast<int>(all.size());
}
