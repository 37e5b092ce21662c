#pragma once

#include "HostValues/IChangePoster.h"
#include "HostValues/IHostEdits.h"
#include "HostValues/IMacroRouting.h"
#include "HostValues/IProgramChanges.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiMapping/MidiInputState.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"

namespace Norvane::WrapperLib {

// What the road of parameter changes and the edit history reach besides the parameters, answered by
// the parts of the plug-in object that own each: the host's edits (the SDK's controller), the macros,
// the MIDI input and the message queue (the engine's input queue and the sound as presets and states
// know it are handed to the road apart, HostValues/EngineInlet.h and HostValues/EditedSound.h).
// Message thread, but PostChange (any thread).
struct BaseController::ChangeRoutes final : IHostEdits,
                                            IMacroRouting,
                                            IProgramChanges,
                                            IChangePoster
{
    explicit ChangeRoutes(BaseController& owner) : mOwner(owner) {}

    // ---- IHostEdits
    void BeginHostGesture(ParamId id) override { mOwner.beginEdit(id); }
    bool PerformHostEdit(ParamId id, float normalized) override
    {
        return mOwner.performEdit(id, normalized) == Steinberg::kResultOk;
    }
    void EndHostGesture(ParamId id) override { mOwner.endEdit(id); }

    // ---- IMacroRouting
    bool IsMacroDriven(ParamId id) const override
    {
        return mOwner.mMacros->Manager().FindMappingRecord(id).IsMacroDrivenDestination();
    }
    bool IsMacroSource(ParamId id) const override
    {
        const IMacroMappings* macros = mOwner.mMacros->AudioMappings();
        return macros != nullptr && macros->IsMacroSource(id);
    }
    std::optional<ParamId> FirstDestinationOf(ParamId source, std::uint64_t mappings) const override
    {
        for (std::uint64_t n = 0; n < mappings; ++n)
        {
            std::int32_t destination = -1;
            if (mOwner.mMacros->Manager().GetMappedDestination(source, destination, n) && destination != -1)
                return static_cast<ParamId>(destination);
        }
        return std::nullopt;
    }
    ParamId HostEditParamId(const ParameterDescriptor& descriptor, ParamId id) const override
    {
        return mOwner.mMacros->GetHostEditParamId(descriptor, id);
    }
    bool IsReloadingMappings() const override { return mOwner.mMacros->IsReloadingMappings(); }
    bool IsManagerLoadingMappings() const override { return mOwner.mMacros->IsManagerLoadingMappings(); }
    void HandChangeToMacros(std::uint32_t origin, ParamId id, const ParamValue& value,
                            const ParameterDescriptor& descriptor) override
    {
        mOwner.mMacros->HandParamChange(origin, id, value, descriptor);
    }

    // ---- IProgramChanges
    bool HandleProgramChange(ParamId id, float value) override
    {
        return mOwner.HandleProgramChange(id, mOwner.mMidiInput->Channel(), value);
    }

    // ---- IChangePoster
    bool PostChange(std::uint32_t origin, ParamId id, ParamValue&& value, bool onlyWhenDifferent) override
    {
        if (!mOwner.mMessageListener)
            return false;
        mOwner.mMessageListener->Post(new PostMessageToMessageQueue(
            onlyWhenDifferent ? eSetParamValueFromAnyThread : eSetParamValue, static_cast<std::int32_t>(origin),
            static_cast<std::int32_t>(id), std::move(value)));
        return true;
    }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
