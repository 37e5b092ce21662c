#pragma once

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

// How often a display pulls what it shows (a stream, the engine's text of a value): at its own
// period while what it shows changes, and seldom once kQuietPulls pulls in a row changed nothing (a
// silent or stopped engine, a hidden display, a value nobody moves), so that an open editor with
// nothing moving costs next to nothing. The first pull that changes the display brings the
// display's own period back.
class PullPacer
{
public:
    static constexpr int kQuietPulls = 10;
    static constexpr int kIdlePeriodMs = 100;

    explicit PullPacer(int periodMs) : mPeriodMs(std::max(periodMs, 1)) {}

    void SetPeriod(int periodMs) { mPeriodMs = std::max(periodMs, 1); }
    // Back to the display's own period (a new stream, the display shown again).
    void Reset() { mQuiet = 0; }
    // The period to pull at after a pull that changed the display or not.
    int Next(bool changed)
    {
        mQuiet = changed ? 0 : std::min(mQuiet + 1, kQuietPulls);
        return Period();
    }
    int Period() const { return mQuiet >= kQuietPulls ? std::max(kIdlePeriodMs, mPeriodMs) : mPeriodMs; }

private:
    int mPeriodMs;
    int mQuiet = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
