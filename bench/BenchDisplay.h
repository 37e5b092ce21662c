#pragma once

// The display the editor's benchmarks open windows on (run them under xvfb-run): without one a
// benchmark skips. Include after the toolkit's headers: the window-manager atoms bring X11's
// short macro names.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "WindowManagerAtoms.h"

namespace BenchDisplay {

// True when there is a display, whose window-manager atoms are then made.
inline bool HasDisplay(benchmark::State& state)
{
    if (std::getenv("DISPLAY") != nullptr)
    {
        UiTest::MakeWindowManagerAtoms();
        return true;
    }
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
}

} // namespace BenchDisplay
