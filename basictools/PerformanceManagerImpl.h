#pragma once

#include "IPerformanceManager.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Performance {

class PerformanceManagerImpl : public IPerformanceManager
{
public:
    struct DataPoint
    {
        // Two characters, not terminated when both are used.
        std::array<char, 2> mUnit{};
        // Number of values added under the name; stops at its maximum instead of wrapping.
        std::uint16_t mCount = 0;
        float mValue = 0.0f;
    };

    void AddValue(const char* name, const char* unit, float value) override;

    // A copy of the entry of that name, if any value was ever added under it.
    std::optional<DataPoint> FindValue(const std::string& name) const;

private:
    mutable std::mutex mMutex;
    std::unordered_map<std::string, DataPoint> mValues;
};

} // namespace Norvane::JuceNorvaneLib::Performance
