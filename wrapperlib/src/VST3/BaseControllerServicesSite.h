/*
 * Answers the services' questions from the parameter model and the preset hosting, and carries out
 * two requests: dumping an instrument's parameter names and setting a reserved state value. The
 * value goes through the change path under the engine's origin and is not written to the model
 * directly. Nothing is stored here but the reference to the plug-in object.
 */
#pragma once

#include "HostValues/ParamChangePath.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetManager.h"
#include "Services/IControllerServicesSite.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "stlutils/PlatformFolders.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the services for views and tools reach of the plug-in object: its parameter model, its
// preset manager and the descriptor files. Message thread.
struct BaseController::ServicesSite final : IControllerServicesSite
{
    explicit ServicesSite(BaseController& owner) : mOwner(owner) {}

    std::uint32_t GetSlotCount() const override { return kSlotCount; }
    InstrumentId GetSlotInstrument(std::uint32_t slot) const override
    {
        return mOwner.mParams.GetSlotInstrument(slot, false);
    }
    InstrumentId GetLiveInstrument() const override { return mOwner.mParams.Live().mSlots[0].mInstrumentId; }
    const VstParam* FindHostParameter(ParamId id) const override { return mOwner.mParams.FindHostParameter(id); }
    IBrowserFilterRefresh* GetBrowserFilterRefresh() const override { return mOwner.mPresetHosting->Manager(); }
    std::string GetDesktopFolder() const override
    {
        constexpr std::int32_t desktopFolder = 3;
        std::string folder;
        stlutils::GetSpecialFolder(desktopFolder, folder);
        return folder;
    }
    bool WriteParameterNames(const std::string& path, InstrumentId instrument) override
    {
        // The descriptors are looked up first: for an instrument without them the dump is not
        // tried and the answer is false.
        return FindParameterDescriptors(instrument) && DumpParameterDescriptors(path, instrument);
    }
    bool SetReservedStateValue(std::int32_t index, float value) override
    {
        // An index that has no reserved state parameter gives false and changes nothing.
        const std::optional<ParamId> id = mOwner.mParams.GetReservedStateParamId(index, 0);
        if (!id)
            return false;
        ParamValue engineValue(value);
        // True tells only that the parameter exists and the value was handed on; the change path
        // reports nothing back here.
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), *id, engineValue);
        return true;
    }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
