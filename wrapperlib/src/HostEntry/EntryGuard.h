#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace Norvane::WrapperLib {

// Every call a host makes into the module runs its body through GuardEntry: whatever the body
// throws ends there, is logged (category "internal", level error: "<entry> refused: <reason>")
// and the host gets the entry's own refusal. No log setting makes it throw further.
//
// Threads: any thread but the host's audio thread, whose calls catch on their own and only record
// the failure (AudioCallFailures), because logging allocates.

// Logs one refusal; reason null for a thrown value that is no std::exception. Never throws.
void LogEntryRefusal(const char* entry, const char* reason) noexcept;

// Test builds' way to make a named entry fail: the test module throws from here when its test asked
// for that entry. In the shipped module it does nothing. Any thread, audio thread included.
void ProbeEntryFault(const char* entry);

// The body's result, or refusal when it throws.
template <class Body>
std::invoke_result_t<Body&> GuardEntry(const char* entry, std::invoke_result_t<Body&> refusal, Body&& body) noexcept
{
    try
    {
        ProbeEntryFault(entry);
        return body();
    }
    catch (const std::exception& e)
    {
        LogEntryRefusal(entry, e.what());
    }
    catch (...)
    {
        LogEntryRefusal(entry, nullptr);
    }
    return refusal;
}

// For an entry that answers nothing.
template <class Body>
void GuardVoidEntry(const char* entry, Body&& body) noexcept
{
    try
    {
        ProbeEntryFault(entry);
        body();
    }
    catch (const std::exception& e)
    {
        LogEntryRefusal(entry, e.what());
    }
    catch (...)
    {
        LogEntryRefusal(entry, nullptr);
    }
}

} // namespace Norvane::WrapperLib
