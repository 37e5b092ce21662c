#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"
#include "actions/ActionOriginCounter.h"
#include "actions/IActionsController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

class IParamListener;

// What the parameter actions reach of the plug-in object, answered by its parameter sets and its
// one parameter-change path; it numbers the instrument's actions itself, so that each action's
// changes carry an origin of their own for the instrument's whole life. Message thread; the preset
// loader's thread while it builds a prepared part's actions.
struct BaseController::ActionsSite final : IActionsController
{
    explicit ActionsSite(BaseController& owner) : mOwner(owner) {}

    std::optional<ParamValue> GetParamValue(ParamId id) const override { return mOwner.mParams.GetParamValue(id); }
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        ParamValue copy(value);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(origin), id, copy);
    }
    void AddParamListener(ParamId id, IParamListener& listener) override
    {
        mOwner.mParams.AddParamListener(id, &listener);
    }
    std::int32_t TakeNextActionId() override { return mActionOrigins.TakeNext(); }
    std::function<ParamId(const std::string&)> GetFunParamNameToId(std::uint32_t slot) const override
    {
        return mOwner.mParams.GetFunParamNameToId(slot);
    }
    bool HasPresets() const override { return mOwner.mPresetHosting->Manager() != nullptr; }
    // This instrument keeps no samples of the user's.
    std::string GetUserSamplesFolder() const override { return {}; }

private:
    BaseController& mOwner;
    ActionOriginCounter mActionOrigins;
};

} // namespace Norvane::WrapperLib
