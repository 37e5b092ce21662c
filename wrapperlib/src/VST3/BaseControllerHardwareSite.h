/*
 * Turns a hardware controller's requests into calls on the plug-in object's parts, such as the
 * parameters, presets, undo history, macro pages, MIDI mapping and NKS channel. The calls are
 * mostly plain forwards, and no state is kept here besides the owner. Long presses are timed by
 * the message listener: a timer kind is translated into a listener id and a period, and starting
 * and stopping share that translation.
 */
#pragma once

#include "Commands/ReservedCommandRules.h"
#include "EditorViews/MainEditor.h"
#include "Hardware/IHardwareSite.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiMapping/MidiMapping.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSHostNotifier.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "Preset/PresetManager.h"
#include "VST3/BaseControllerMessageListener.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// What the hardware controller's commands reach of the plug-in object, answered by the parts that
// own each. Message thread.
struct BaseController::HardwareSite final : IHardwareSite
{
    explicit HardwareSite(BaseController& owner) : mOwner(owner) {}

    const IParamReads& Params() const override { return mOwner.mParams; }
    IParamChanges& Changes() override { return mOwner.mChanges; }

    IHardwarePresets* GetHardwarePresets() const override { return mOwner.mPresetHosting->Manager(); }
    IHardwareFilterParams* GetHardwareFilterParams() const override { return mOwner.mPresetHosting->Manager(); }
    const IPresetController& GetAnnouncer() const override { return mOwner.Presets(); }

    bool IsCommandOriginIgnored(std::int32_t origin) const override
    {
        // The dialog check is handed over as a callable, so the editor is asked only if the rule
        // calls it.
        return ReservedCommandRules::IsCommandOriginIgnored(
            origin, [this] { return mOwner.mMainEditor->IsPresetSaveDialogShowing(); });
    }
    std::int32_t ItemIndexOf(ParamId id, float value) const override
    {
        // The rule works on the parameter object rather than on the id, so the id is first looked
        // up in slot 0.
        return ReservedCommandRules::ItemIndexOf(mOwner.mParams.FindParamInterface(id, 0), value);
    }
    std::int32_t GetRelativeEncoderStep(ParamId id, float value) override
    {
        return mOwner.mMidi->Encoders().GetRelativeEncoderStep(id, value);
    }
    void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction) override
    {
        mOwner.mMidi->Encoders().StepParamByEncoder(id, wholeSteps, fraction);
    }

    bool ToggleLikeFromHardware() override { return mOwner.PresetHost().ToggleLikeFromHardware(); }
    void Undo() override { mOwner.mHistory.GetUndo().Undo(); }
    void Redo() override { mOwner.mHistory.GetUndo().Redo(); }
    std::uint32_t GetMacroPage() const override { return mOwner.mMacros->GetCurrentPage(); }
    void SelectMacroPageFromHardware(std::uint32_t current, std::uint32_t next) override
    {
        mOwner.mMacros->Manager().SelectSlotFromHardware(current, next);
    }
    void SendNksKeyState(std::uint8_t key, bool down) override
    {
        // Two bytes: the key, then 1 for down or 0 for up, so pressing key 60 sends 60, 1.
        const std::uint8_t payload[2] = {key, static_cast<std::uint8_t>(down)};
        mOwner.mNksChannel->Notifier().SendHostMessage(NKSHostNotifier::kKeyStateCode, payload, sizeof payload);
    }
    bool IsMidiLearnActive() const override { return mOwner.mMidi->IsMidiLearnActive(); }
    // The port's lock told as the hosting of the managers tells it (BaseControllerOutputMidiSite.h).
    void ShowMidiPortLockState(int state) override { mOwner.mPresetHosting->ShowMidiPortLockState(state); }
    std::optional<ParamId> GetMidiControllerLockParamId() const override
    {
        return mOwner.mParams.GetReservedStateParamId(ReservedState::MidiControllerLock, 0);
    }
    void ApplyInternalValue(ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, value);
    }

    void StartTimer(HardwareTimer timer) override
    {
        // The listener is created in initialize; while there is none, the request is dropped and
        // no timer runs.
        if (mOwner.mMessageListener)
            mOwner.mMessageListener->startTimer(TimerId(timer), PeriodMs(timer));
    }
    void StopTimer(HardwareTimer timer) override
    {
        // Goes through the same id mapping as StartTimer, so it stops the timer started for this
        // kind and leaves the other one running.
        if (mOwner.mMessageListener)
            mOwner.mMessageListener->stopTimer(TimerId(timer));
    }

private:
    static int TimerId(HardwareTimer timer)
    {
        // A kind other than LikeLongPress falls to the part button's timer, so a further enum
        // value would share that id until it gets a case both here and in PeriodMs.
        return timer == HardwareTimer::LikeLongPress ? BaseControllerMessageListener::kLikeFromHardwareTimer
                                                     : BaseControllerMessageListener::kPartButtonLongPressTimer;
    }
    static int PeriodMs(HardwareTimer timer)
    {
        // Must tell the kinds apart exactly as TimerId does, or a timer would run with the other
        // one's period.
        return timer == HardwareTimer::LikeLongPress ? BaseControllerMessageListener::kLikeFromHardwarePeriodMs
                                                     : BaseControllerMessageListener::kPartButtonLongPressPeriodMs;
    }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
