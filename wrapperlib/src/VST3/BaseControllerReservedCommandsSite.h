/*
 * Forwards what the commands of the reserved parameters ask for to the collaborators of the
 * plug-in object, reached through a single back reference. A change arrives through
 * ReservedParamListener, which passes it to the commands, and the commands come here for its
 * effects. Parameter lookups go to the live set, while MIDI, hardware, editor and engine requests
 * go to the part that handles them. No answer is cached, so a result holds for the moment of the
 * call.
 */
#pragma once

#include "Commands/IReservedParamCommandsSite.h"
#include "EditorViews/EditorViews.h"
#include "EngineHosting/EngineHost.h"
#include "Hardware/HardwareCommands.h"
#include "MidiMapping/MidiInputState.h"
#include "MidiMapping/MidiMapping.h"
#include "NKS/NKSHostChannel.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "ParamModel/ReservedIdTables.h"
#include "Standalone/StandaloneHost.h"
#include "Startup/AccessibilityStateFile.h"
#include "VST3/BaseController.h"
#include "HostLink/HostLink.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdint>

namespace Norvane::WrapperLib {

// What the reserved parameters' commands reach of the plug-in object, answered by the parts that own
// each. Message thread.
struct BaseController::ReservedCommandsSite final : IReservedParamCommandsSite
{
    explicit ReservedCommandsSite(BaseController& owner) : mOwner(owner) {}

    // The index is the slot: each parameter set keeps one table of reserved ids per slot, as
    // FillPartMidiControllerTable fills them.
    const ReservedIdTables& ReservedIds() const override { return mOwner.mParams.Live().mReserved[0]; }
    // The 0 picks the live parameter set and is not a slot number; TryApplyValueToParam passes 1
    // for the set being loaded. The result can be null, as it is checked for there.
    const BaseParameter* FindSlot0Param(ParamId id) const override { return mOwner.mParams.FindParamInterface(id, 0); }
    void ListenToReservedParam(ParamId id) override;
    IParamListener& ReservedParamListener() override;
    // BaseControllerInternalCommands.cpp
    bool IsPresetSaveDialogShowing() const override;

    void TakeLearnSwitch(const ParamValue& value) override { mOwner.mMidi->TakeLearnSwitch(value); }
    void FollowLearnOnAudioThread() override { mOwner.mMidi->FollowLearnOnAudioThread(); }
    bool IsMidiLearnActive() const override { return mOwner.mMidi->IsMidiLearnActive(); }
    void TakeGlobalTakeoverMode(std::int32_t mode) override { mOwner.mMidi->TakeGlobalTakeoverMode(mode); }

    std::int32_t GetMidiInputChannel() const override { return mOwner.mMidiInput->Channel(); }
    void SetMidiInputChannel(std::int32_t channel) override { mOwner.mMidiInput->SetChannel(channel); }
    void NotifyMidiAssignmentChanged() override
    {
        // The host holds on to the controller assignments it was given, so without this notice it
        // would go on using the old ones.
        mOwner.Host().RestartComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
    }
    // The host compensates for the latency it last read, and asks for it again only when told.
    void NotifyLatencyChanged() override { mOwner.Host().RestartComponent(Steinberg::Vst::kLatencyChanged); }

    void SendGlobalInputMidiChannel(std::uint8_t channel) override
    {
        mOwner.mStandalone->SendGlobalInputMidiChannel(channel);
    }
    void SetControllerSwitch(bool on) override { mOwner.mMidi->SetControllerSwitch(on); }
    void OpenSelectedMidiController(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        mOwner.mControllerChoice->OpenSelectedMidiController(id, value, origin);
    }
    void CopyControllerFlagsToBrowser() override { mOwner.mHardware->CopyControllerFlagsToBrowser(); }
    void WriteAccessibilityState(bool on) override
    {
        // The file object is made for this one write, with the path asked for anew each time.
        AccessibilityStateFile(mOwner.mResources.AccessibilityStatePath()).Write(on);
    }

    bool HandleEditorCommand(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        // Only Stop becomes true; any other answer of the editor views lets the caller see false.
        return mOwner.mEditorViews->HandleCommand(id, value, origin) == EditorCommandFlow::Stop;
    }
    bool HandleHardwareBrowsingCommand(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        return mOwner.mHardware->HandleHardwareBrowsingCommand(id, value, origin);
    }
    bool HandleFilterAndPartCommand(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        return mOwner.mHardware->HandleFilterAndPartCommand(id, value, origin);
    }
    void HandleHardwareCommand(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        mOwner.mHardware->HandleHardwareCommand(id, value, origin);
    }

    bool UpdateMpeSettings(ParamId id) override { return mOwner.mMidiInput->TakeMpeParam(id); }
    // Take receives a pointer to the caller's own value, which is guaranteed to exist only while
    // this call runs.
    void TakeMultiCore(const ParamValue& value) override { mOwner.mEngineHost->MultiCore().Take(&value); }
    void UpdateKeyboardLights(std::int32_t id) override { mOwner.mNksChannel->UpdateKeyboardLights(id); }

    // BaseControllerInternalCommands.cpp
    void LogCommandFailure(const char* reason) override;

private:
    // Not owned: the plug-in object must outlive this adaptor.
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
