#pragma once

#include "Midi/MidiConfigManager.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {

// The MIDI-learn manager as the rest of the plug-in sees it: the configuration manager plus the
// operations that couple learning to the controller's reserved parameters, which the
// controller implements.
class IMidiAssignmentManager : public MidiConfigManager
{
public:
    ~IMidiAssignmentManager() override = default;

    virtual bool IsAftertouchController(std::int32_t controller) const = 0;
    virtual bool IsPitchBendController(std::int32_t controller) const = 0;
    virtual bool IsProgramChangeController(std::int32_t first, std::int32_t second) const = 0;
    virtual bool IsMidiLearnActive() const = 0;
    virtual void SetMidiLearnActive(bool on) = 0;
    virtual std::int32_t GetLearnTargetParamId() const = 0;
    virtual void SetLearnTargetParamId(std::int32_t paramId, bool flag) = 0;
    virtual std::int32_t GetMidiLearnParamId() const = 0;
    virtual std::int32_t GetMidiAssignmentChangedParamId() const = 0;
    virtual std::string GetParamName(std::int32_t paramId) const = 0;
    // The parameter's name as the host shows it; the name when there is no other.
    virtual std::string GetParamDisplayName(std::int32_t paramId) const { return GetParamName(paramId); }
};

} // namespace Norvane::JuceNorvaneLib
