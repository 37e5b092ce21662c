/*
 * Measures a scope with the steady clock and reports the duration on destruction. ScopedTimer's
 * destructor runs before its base's, so the recorder gets the value first, and the log line then
 * repeats it from the stop time that Elapsed() froze.
 */
#include "CTiming.h"

#include "CLog.h"
#include "IPerformanceManager.h"

#include <chrono>

namespace Norvane {

CTiming::CTiming(std::string name, std::int32_t level, bool milliseconds, std::string category)
    : mName(std::move(name))
    , mCategory(std::move(category))
    , mLevel(level)
    , mMilliseconds(milliseconds)
    , mStartTime(Now())
{
}

CTiming::~CTiming()
{
    const std::int64_t elapsed = Elapsed();
    // During this destructor GetUnit() resolves to CTiming's own version, even if a derived class
    // overrides it.
    CSingleton<CLog>::GetInstance().Log(mCategory, mLevel, mName, " : ", elapsed, " ", GetUnit());
}

const char* CTiming::GetUnit() const
{
    return mMilliseconds ? "ms" : "micros";
}

std::int64_t CTiming::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t CTiming::Elapsed()
{
    if (mStopTime == 0)
        mStopTime = Now();
    // Whole units, fraction dropped: 1,999,999 ns give 1 ms or 1999 micros.
    return (mStopTime - mStartTime) / (mMilliseconds ? 1'000'000 : 1'000);
}

namespace JuceNorvaneLib::Performance {

ScopedTimer::ScopedTimer(const char* name, IPerformanceManager* recorder, std::int32_t level)
    : CTiming(name ? name : "", level, true, "timing")
    , mRecorder(recorder)
{
}

ScopedTimer::~ScopedTimer()
{
    const std::int64_t elapsed = Elapsed();
    if (mRecorder)
        mRecorder->AddValue(mName.c_str(), "ms", static_cast<float>(elapsed));
}

} // namespace JuceNorvaneLib::Performance

} // namespace Norvane
