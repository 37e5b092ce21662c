/*
 * Gives the hosting of the hardware controllers' managers its way into the plug-in object:
 * parameter reads, value changes, preset display, hardware commands, notices and the message
 * thread. Short answers are given inline, while those that need the editor or the message thread's
 * machinery are defined in .cpp files. The one thing it owns is the commands object, which the
 * first call of MakeOutputHWHost creates and later calls hand out again.
 */
#pragma once

#include "Hardware/HardwareCommands.h"
#include "Macros/MacroHosting.h"
#include "Notices/UserNotices.h"
#include "OutputMidi/HardwareOutputs.h"
#include "OutputMidi/IOutputMidiHostingSite.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerOutputHWCommands.h"
#include "VST3/OutputHWHostAdaptor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the hosting of the hardware controllers' managers reaches of the plug-in object, answered
// by the parts that own each (the preset side's browser in PresetHosting/PresetHosting.h). Message
// thread, and the host's thread during initialize and terminate.
struct BaseController::OutputMidiSite final : IOutputMidiHostingSite
{
    explicit OutputMidiSite(BaseController& owner) : mOwner(owner) {}

    std::unique_ptr<IBindableOutputHWHost> MakeOutputHWHost() override
    {
        // The test keeps one commands object for the life of this site: a first call makes it, a
        // second call finds it and gives the same one to another adaptor.
        if (!mCommands)
            mCommands = std::make_unique<OutputHWCommands>(mOwner);
        // The caller owns the adaptor but not the services in it, which belong to the owner and to
        // this site. They are matched by position, so their order has to follow
        // OutputHWHostServices.
        return std::make_unique<OutputHWHostAdaptor>(OutputHWHostServices{
            mOwner.mParams, mOwner.Core(), mOwner.mHistory.GetUndo(), mOwner.mMacros->Manager(), mOwner.mLife,
            *mCommands});
    }

    void AddParamListener(ParamId id, IParamListener& listener) override
    {
        mOwner.mParams.Live().mListeners.Add(id, listener);
    }
    std::optional<ParamValue> GetParamValue(std::uint32_t paramId) const override
    {
        return mOwner.mParams.GetParamValue(paramId);
    }
    bool IsHostAutomating() const override { return mOwner.mChanges.IsHostAutomating(); }

    // BaseControllerDeferredCalls.cpp.
    void ShowMidiPortLockState(int state) override;
    // The last argument is the slot: the lock is looked up in slot 0, whichever part is being
    // edited.
    std::optional<ParamId> GetMidiControllerLockParamId() const override
    {
        return mOwner.mParams.GetReservedStateParamId(ReservedState::MidiControllerLock, 0);
    }
    // The value goes on by non-const reference without a copy, so the caller sees whatever the
    // change does to it.
    void ApplyInternalValue(ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, value);
    }
    std::optional<ParamId> GetControllerNameParamId() const override
    {
        return mOwner.mParams.GetReservedInternalParamId(ReservedInternal::MidiControllerName, 0);
    }
    std::optional<ParamValue> GetLiveParamValue(ParamId id) const override
    {
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        // The typed optional gives both branches one type; an unknown id comes back empty and not
        // as 0.
        return parameter != nullptr ? std::optional<ParamValue>(parameter->GetValue()) : std::nullopt;
    }
    void ForgetBrowsedPreset() override { mOwner.PresetHost().ForgetBrowsedPreset(); }
    void ShowConnectedControllerName(const std::string& name) override
    {
        mOwner.PresetHost().ShowConnectedControllerName(name);
    }
    void OnHardwareOutputsChanged(const HardwareOutputs& outputs) override { mOwner.Hardware().SetOutputs(outputs); }
    void OnControllerClosing() override { mOwner.Hardware().OnControllerClosing(); }
    void DisplayMissingFilePopup() override { mOwner.Notices().DisplayMissingFilePopup(); }
    // BaseControllerOutputMidi.cpp.
    std::int32_t GetHostApplication() const override;
    bool IsInterfaceBuilt() const override;
    // The retry keeps its own copy of the name, so it still works after this call's argument is
    // gone.
    void ShowPortFailureNotice(const std::string& controllerName) override;
    void PostToNextEditor(std::function<void()> action) override;
    // Ask this on the thread that would wait, since the answer depends on whether the caller is
    // the message thread itself.
    bool MayWaitForMessageThread() const override;
    void RunOnMessageThreadAndWait(const std::function<void()>& work) override;

private:
    BaseController& mOwner;
    // What the hardware's hosts ask of the object; made with the first, kept for the next ones.
    std::unique_ptr<OutputHWCommands> mCommands;
};

} // namespace Norvane::WrapperLib
