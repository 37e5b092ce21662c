#pragma once

#include "Midi/IMidiAssignmentManager.h"

#include "CSingleton.h"

namespace Norvane::JuceNorvaneLib {

// MIDI learn of the stand-alone library: the configuration manager with no controller behind it,
// so nothing is learnt and no reserved parameter exists.
class BasicMidiAssignmentManager : public IMidiAssignmentManager, public CSingleton<BasicMidiAssignmentManager>
{
public:
    bool IsAftertouchController(std::int32_t) const override { return false; }
    bool IsPitchBendController(std::int32_t) const override { return false; }
    bool IsProgramChangeController(std::int32_t, std::int32_t) const override { return true; }
    bool IsMidiLearnActive() const override { return false; }
    void SetMidiLearnActive(bool) override {}
    std::int32_t GetLearnTargetParamId() const override { return -1; }
    void SetLearnTargetParamId(std::int32_t, bool) override {}
    std::int32_t GetMidiLearnParamId() const override { return -1; }
    std::int32_t GetMidiAssignmentChangedParamId() const override { return -1; }
    std::string GetParamName(std::int32_t) const override { return {}; }
};

} // namespace Norvane::JuceNorvaneLib
