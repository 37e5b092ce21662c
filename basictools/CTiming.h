#pragma once

#include <cstdint>
#include <string>

namespace Norvane {

// Logs how long its scope took when it is destroyed, in whole milliseconds or microseconds.
// Nothing is formatted unless the logger admits the category at the level.
class CTiming
{
public:
    CTiming(std::string name, std::int32_t level, bool milliseconds, std::string category);
    virtual ~CTiming();

    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    // "ms" or "micros".
    virtual const char* GetUnit() const;

protected:
    static std::int64_t Now();
    // Freezes the stop time on first call, so that every report of one timer shows the same duration.
    std::int64_t Elapsed();

    std::string mName;
    std::string mCategory;
    std::int32_t mLevel;
    bool mMilliseconds;
    std::int64_t mStartTime;
    std::int64_t mStopTime = 0;
};

namespace JuceNorvaneLib::Performance {

class IPerformanceManager;

// A millisecond timer in the "timing" category that also hands its duration to a recorder.
class ScopedTimer : public CTiming
{
public:
    ScopedTimer(const char* name, IPerformanceManager* recorder, std::int32_t level);
    ~ScopedTimer() override;

private:
    IPerformanceManager* mRecorder;
};

} // namespace JuceNorvaneLib::Performance

} // namespace Norvane
