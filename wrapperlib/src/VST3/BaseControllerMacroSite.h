#pragma once

#include "MacroBridge/IMacroBridgeSite.h"
#include "MacroBridge/MacroControllerBridge.h"
#include "Macros/IMacroSite.h"
#include "ParamModel/BaseParameter.h"
#include "Messages/CallOnMessageThread.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the macro hosting reaches of the plug-in object, answered by the parts that own each; it
// holds the bridge the macro manager reaches the object through, made over the bridge's own site
// with it, before the hosting, and gone after it. Message thread.
struct BaseController::MacroSite final : IMacroSite
{
    // The bridge's site outlives this adaptor.
    MacroSite(BaseController& owner, IMacroBridgeSite& bridgeSite) : mOwner(owner), mBridge(bridgeSite) {}

    IMappingController& MappingController() override { return mBridge; }
    IMappingPresetManager& MappingPresets() override { return mBridge; }

    InstrumentId GetLiveSlotInstrument(std::uint32_t slot) const override
    {
        return mOwner.mParams.Live().mSlots[slot].mInstrumentId;
    }
    const ParameterDescriptor* FindParamDescriptor(std::uint32_t slot, const std::string& name) const override
    {
        const std::optional<ParamId> id = mOwner.mParams.FindParamId(slot, name);
        return id ? mOwner.mParams.GetParamDescriptorById(*id) : nullptr;
    }

    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        return mOwner.mParams.GetParamDescriptorById(id);
    }
    const ParamValue* GetReservedStateValue(std::int32_t index, std::uint32_t slot) const override
    {
        const BaseParameter* parameter = mOwner.mParams.GetReservedStateParamInterface(index, slot);
        return parameter != nullptr ? &parameter->GetValue() : nullptr;
    }

    bool IsUnderHostEdit(ParamId id) const override { return mOwner.mChanges.IsUnderEdit(id); }
    void CloseHostGesture(ParamId id) override { mOwner.mChanges.CloseHostGesture(id); }
    JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return &mOwner.mHistory.GetUndo(); }

    void RunOnMessageThreadAndWait(const std::function<void()>& work) override
    {
        CallOnMessageThread(work);
    }

private:
    BaseController& mOwner;
    MacroControllerBridge mBridge;
};

} // namespace Norvane::WrapperLib
