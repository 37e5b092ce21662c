#pragma once

#include "EngineHosting/EngineHost.h"
#include "HostLink/HostLink.h"
#include "HostValues/IMacroValueRoad.h"
#include "MacroBridge/IMacroBridgeSite.h"
#include "MidiMapping/MidiMapping.h"
#include "ParamModel/ParameterModel.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseController.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// What the macro manager's bridge reaches of the plug-in object: its parameter sets, road of
// changes and history, its life, the preset hosting's flags and manager, the link to the host, the
// MIDI mapping and the processor manager. Message thread, the parameter sets also from the audio
// thread.
struct BaseController::MacroBridgeSite final : IMacroBridgeSite
{
    explicit MacroBridgeSite(BaseController& owner) : mOwner(owner) {}

    const IParamReads& Params() const override { return mOwner.mParams; }
    IParamListening& ParamListeners() override { return mOwner.mParams; }
    IParamNaming& ParamNaming() override { return mOwner.mParams; }
    IMacroValueRoad& Changes() override { return mOwner.mChanges; }
    UndoSystem& GetUndo() override { return mOwner.mHistory.GetUndo(); }
    IControllerCore& Core() override { return mOwner.Core(); }

    bool IsInitialized() const override { return mOwner.mLife.IsInitialized(); }
    bool IsPresetLoading() const override { return mOwner.mPresetHosting->GetPresetLoadingFlag(); }
    bool IsRestoringState() const override { return mOwner.mPresetHosting->IsRestoringState(); }
    void TellTitlesChanged() override { mOwner.mHostLink->RestartComponent(Steinberg::Vst::kParamTitlesChanged); }

    void SetLearnTargetParamId(std::int32_t id, bool notify) override { mOwner.mMidi->SetLearnTargetParamId(id, notify); }

    const JuceNorvaneLib::PresetData* GetCurrentPreset() const override { return mOwner.mPresetHosting->CurrentPreset(); }
    bool IsCurrentPresetMulti() const override { return mOwner.mPresetHosting->IsCurrentPresetMulti(); }
    void MarkPresetModified(ParamId id, int slot, int presetGroup) override
    {
        mOwner.mPresetHosting->MarkPresetModified(id, slot, presetGroup);
    }
    bool IsPresetManagerBusy() const override
    {
        PresetManager* presets = mOwner.mPresetHosting->Manager();
        return presets != nullptr && presets->IsControllerBusy();
    }

    std::optional<std::uint32_t> GetEngineSlotCount() const override
    {
        return mOwner.mEngineHost->GetProcessorSlotCount();
    }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
