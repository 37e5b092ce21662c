/*
 * Lists the toolkit's running timers as text, naming each by the runtime type of its object, or of
 * the multi-timer that owns it.
 */
#include "Module/RunningTimersText.h"

#include "Toolkit/ToolkitWakeups.h"

#include <juce_events/juce_events.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace Norvane::WrapperLib {

namespace {

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free. It is copied into the result
    // before it is released; if demangling fails, the raw type name is returned.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name != nullptr ? name.get() : type.name();
}

} // namespace

std::string RunningTimersText()
{
    std::ostringstream lines;
    for (const Toolkit::RunningTimer& running : Toolkit::GetRunningTimers())
        lines << static_cast<const void*>(running.mTimer) << ' ' << running.mPeriodMs << ' '
              << (running.mMultiTimer != nullptr
                      ? TypeName(typeid(*running.mMultiTimer)) + " #" + std::to_string(running.mMultiTimerId)
                      : TypeName(typeid(*running.mTimer)))
              << '\n';
    return lines.str();
}

} // namespace Norvane::WrapperLib
