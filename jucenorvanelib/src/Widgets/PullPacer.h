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

    // quietPeriodMs: the period once quiet, for a display whose quiet pulls may still find
    // something now and then (a text the engine may change on its own).
    explicit PullPacer(int periodMs, int quietPeriodMs = kIdlePeriodMs)
        : mPeriodMs(std::max(periodMs, 1)), mQuietPeriodMs(std::max(quietPeriodMs, 1))
    {
    }

    void SetPeriod(int periodMs) { mPeriodMs = std::max(periodMs, 1); }
    // Back to the display's own period (a new stream, the display shown again).
    void Reset() { mQuiet = 0; }
    // The period to pull at after a pull that changed the display or not.
    int Next(bool changed)
    {
        mQuiet = changed ? 0 : std::min(mQuiet + 1, kQuietPulls);
        return Period();
    }
    int Period() const { return IsQuiet() ? std::max(mQuietPeriodMs, mPeriodMs) : mPeriodMs; }
    // kQuietPulls pulls in a row changed nothing: a display that can be woken when sound comes
    // (SoundWatch) stops pulling then.
    bool IsQuiet() const { return mQuiet >= kQuietPulls; }

private:
    int mPeriodMs;
    int mQuietPeriodMs;
    int mQuiet = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
