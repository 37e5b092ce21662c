#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Widgets {

// A widget that shows how much the current modulation source moves one destination: the
// modulation manager binds the widget's amount entry (and its activation entry, when it has one)
// to the cell of the source in view, and tells it whether that source may be assigned here.
// Indices are positions in the widget's own parameter list; -1 means the widget has no such entry.
//
// Thread: the message thread only.
class ModulationManagerDest
{
public:
    virtual ~ModulationManagerDest() = default;

    virtual int GetAmountParamIndex() const = 0;
    virtual int GetActivatedParamIndex() const = 0;
    virtual int GetDestAssignedParamIndex() const = 0;
    virtual void SetDestIndex(std::uint64_t destIndex) = 0;
    // The normalised amount that means "not modulated".
    virtual float GetNeutralAmount() const = 0;
    virtual void SetAssignable(bool assignable) = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
