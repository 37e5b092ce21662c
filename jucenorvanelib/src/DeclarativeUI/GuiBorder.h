#pragma once

#include "CLog.h"

#include <exception>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The border between the toolkit and our code: a toolkit callback (mouse, keys, timers, paint)
// runs its work through Run, so that an exception thrown by a slot or a listener is logged in the
// "gui" category and goes no further; one that crossed into the toolkit's loop would end the host.
class GuiBorder
{
public:
    template <class Work>
    static void Run(const char* where, Work&& work) noexcept
    {
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            Report(where, e.what());
        }
        catch (...)
        {
            Report(where, "unknown exception");
        }
    }

private:
    static void Report(const char* where, const char* what) noexcept
    {
        try
        {
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Exception caught in ", where, ": ", what);
        }
        catch (...)
        {
            // Nothing is left to report with when the logger itself fails.
        }
    }
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
