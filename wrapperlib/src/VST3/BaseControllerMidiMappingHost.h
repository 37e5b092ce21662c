#pragma once

#include "Hardware/HardwarePresetDisplay.h"
#include "EngineHosting/EngineHost.h"
#include "MidiMapping/IMidiMappingHost.h"
#include "MidiMapping/MidiInputState.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseController.h"
#include "HostLink/HostLink.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// What the MIDI mapping reaches of the plug-in object, answered by the parts that own each.
// Message thread; GetMidiInputSettings also on the host's thread.
struct BaseController::MidiMappingHost final : IMidiMappingHost
{
    explicit MidiMappingHost(BaseController& owner) : mOwner(owner) {}

    void TellHostAssignmentsChanged() override { mOwner.Host().TellMidiAssignmentsChanged(mOwner.mChanges.GetHostKind()); }
    MidiInputSettings GetMidiInputSettings() const override
    {
        return mOwner.mMidiInput->Settings();
    }
    // Every (controller, channel) may be learnt in this instrument.
    bool AcceptsMidiAssignment(std::int32_t /*controller*/, std::int32_t /*channel*/) const override { return true; }
    // Assigning hardware controls by selection is off in this instrument.
    bool IsHardwareAssignModeOn() const override { return false; }
    std::optional<bool> AskProcessorForController(std::int32_t controller, std::int32_t channel) override
    {
        ProcessDataManager* processData = mOwner.mEngineHost->ProcessData();
        return processData ? std::optional<bool>(processData->TakeControllerForController(controller, channel)) : std::nullopt;
    }
    PresetBrowserReach GetPresetBrowserReach() const override { return mOwner.mPresetHosting->GetBrowserReach(); }
    IPresetBrowserSelection* GetPresetBrowserSelection() override
    {
        return mOwner.mPresetHosting->GetPresetBrowserSelection();
    }
    void ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value) override
    {
        mOwner.mHardwarePresetDisplay->ShowReadOut(id, controller, applied, value);
    }
    const std::string& GetHardwareControllerName() const override { return mOwner.OutputMidi().GetHardwareControllerName(); }
    std::int32_t GetHostApplication() const override { return mOwner.Host().GetHostApplication(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
