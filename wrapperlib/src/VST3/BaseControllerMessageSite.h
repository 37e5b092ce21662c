/*
 * Lets the handlers of posted messages and timers act on the controller through IMessageSite,
 * passing each call to the part that does the work. Handlers apply states, set values and stop
 * timers here, and PostWork puts further work into the listener's queue for a later turn. The
 * default preset takes two steps: LoadDefaultPreset has the opening load read it, and
 * GetDefaultPreset and ApplyDefaultPreset then use the preset held there. Parameter lookups that
 * find nothing answer with an empty result or -1.
 */
#pragma once

#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineExchange.h"
#include "Hardware/HardwareCommands.h"
#include "Hardware/HardwarePresetDisplay.h"
#include "Messages/IMessageSite.h"
#include "Notices/UserNotices.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "Preset/InstrumentTable.h"
#include "Slots/SlotHosting.h"
#include "Preset/PresetManager.h"
#include "Startup/OpeningLoad.h"
#include "State/StateKeeper.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerMessageListener.h"
#include "EditorHost/JucedViewComp.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// What the message thread's work reaches of the plug-in object, answered by the parts that own
// each: the parameter road, the state keeper, the slots, the notices, the hardware commands, the
// engine exchange, the editor and the message listener. Message thread.
struct BaseController::MessageSite final : IMessageSite
{
    explicit MessageSite(BaseController& owner) : mOwner(owner) {}

    // The value travels by non-const reference, so the caller must pass a named ParamValue; a
    // temporary would not bind.
    void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValue(origin, id, value);
    }
    void SetParamValueFromAnyThread(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValueFromAnyThread(origin, id, value);
    }
    // The state keeper both supplies the record and applies it, through the same ApplyStateRecord
    // that the listener calls for a posted ApplyStateRequest.
    void ApplyReceivedState() override { mOwner.mState->ApplyStateRecord(mOwner.mState->GetReceivedState()); }
    void UpdateSlots(std::uint32_t slot, std::int32_t mode) override { mOwner.mSlots->UpdateSlots(slot, mode); }
    void NotifySampleRateUnsupported() override { mOwner.mNotices->NotifySampleRateUnsupported(); }
    void ChooseHardwareController() override { mOwner.mControllerChoice->ChooseHardwareController(); }
    void ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value) override
    {
        mOwner.mHardwarePresetDisplay->ShowReadOut(id, controller, applied, value);
    }
    void ShowHardwarePresetState() override { mOwner.mHardwarePresetDisplay->ShowPresetState(); }

    std::int32_t GetHostKind() const override { return mOwner.mChanges.GetHostKind(); }
    bool IsStateReceived() const override { return mOwner.mState->IsStateReceived(); }
    bool LoadDefaultPreset(const char* bankName) override { return mOwner.mOpeningLoad->ReadDefaultPreset(bankName); }
    const JuceNorvaneLib::PresetData& GetDefaultPreset() const override { return mOwner.mOpeningLoad->GetPreset(); }
    std::vector<ParamId> FindSlotInternalParamIds(const std::string& name) const override
    {
        // Searches the live internal parameters of slot 0 only. Names need not be unique: if the
        // second and the fifth parameter both match, both ids are returned in that order. No match
        // gives an empty list.
        std::vector<ParamId> ids;
        for (const InternalParam& parameter : mOwner.mParams.Live().mSlots[0].mInternalParams)
            if (parameter.GetName() == name)
                ids.push_back(parameter.GetId());
        return ids;
    }
    const JuceNorvaneLib::VariationSet* FindInstrumentVariations(std::int64_t instrument) const override
    {
        // The namespace must stay in this call. Without it the name would resolve to this very
        // method, which would call itself without end.
        return JuceNorvaneLib::FindInstrumentVariations(instrument);
    }
    void ApplyDefaultPreset() override
    {
        // Works on the preset the opening load holds at this moment, so LoadDefaultPreset has to
        // come first.
        mOwner.mState->SetStateFromPresetData(mOwner.mOpeningLoad->GetPreset(), false);
    }

    bool ReleaseRetiredProcessors() override { return mOwner.mEngineExchange->ReleaseRetiredProcessors(); }
    void OnHardwareLongPress() override { mOwner.mHardware->OnHardwareLongPress(); }
    void OnPartButtonLongPress() override { mOwner.mHardware->OnPartButtonLongPress(); }
    juce::Component* GetRootView() const override { return mOwner.mMainEditor->GetRootView(); }
    void StopTimer(int timerId) override
    {
        // A handler may stop the timer whose tick it is handling; an id that is not running is
        // ignored.
        if (mOwner.mMessageListener)
            mOwner.mMessageListener->stopTimer(timerId);
    }
    // The preset manager is handed out as its message interface. The pointer is null while no
    // manager exists, so callers must test it.
    IMessagePresets* GetMessagePresets() const override { return mOwner.mPresetHosting->Manager(); }

    std::optional<ParamId> GetMidiControllerParamId() const override
    {
        return mOwner.mParams.GetReservedInternalParamId(ReservedInternal::MidiController, 0);
    }
    std::vector<std::string> GetParamItems(ParamId id) const override
    {
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        // An unknown id gives an empty list, the same answer as a parameter that has no texts.
        return parameter != nullptr ? parameter->GetValueList().mTexts : std::vector<std::string>{};
    }
    ParamValue GetParamValue(ParamId id) const override
    {
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        // For an unknown id, -1 stands for "no such parameter" and is not a value read from
        // anywhere.
        return parameter != nullptr ? parameter->GetValue() : ParamValue(-1.0f);
    }

    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    // PostWork uses the listener without testing for it, so this question must be answered with
    // true before work is posted.
    bool HasMessageQueue() const override { return mOwner.mMessageListener != nullptr; }
    void PostWork(std::function<void()> work) override
    {
        // The toolkit's queue takes ownership of the message and deletes it after delivery, so the
        // bare new needs no delete here. The work runs later, even when posted from the message
        // thread, so whatever it captures by reference must still exist then.
        mOwner.mMessageListener->Post(new BaseControllerMessageListener::WorkRequest(std::move(work)));
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
