#pragma once

namespace Norvane::JuceNorvaneLib::Performance {

// A recorder of named values (timings, first-paint times...) kept per plug-in instance
// for the debug tools.
class IPerformanceManager
{
public:
    virtual ~IPerformanceManager() = default;

    // Stores value as the latest of the entry called name; only the first two characters
    // of unit are kept.
    virtual void AddValue(const char* name, const char* unit, float value) = 0;
};

} // namespace Norvane::JuceNorvaneLib::Performance
