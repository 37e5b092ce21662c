#pragma once

#include "NorvaneProcessor/IParametersModifier.h"
#include "EngineHosting/EngineHost.h"
#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/ParamSet.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// What the processor manager asks of the plug-in object while it binds and connects a slot's
// processor and reads engine values back, answered by the parameter sets. Message thread, except
// WantsSecondEngineValueList, which the audio thread reads.
struct BaseController::ParametersModifier final : IParametersModifier
{
    explicit ParametersModifier(BaseController& owner) : mOwner(owner) {}

    std::optional<ParamValue> GetParamValue(const SlotData& slot, ParamId id) const override
    {
        return mOwner.mParams.GetParamValue(slot, id);
    }
    bool IsParamChangePending(const SlotData& slot, ParamId id) const override
    {
        return mOwner.mParams.IsParamChangePending(slot, id);
    }
    std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::string_view name) const override
    {
        return mOwner.mParams.GetReservedStateParamId(slot, name);
    }
    std::vector<std::pair<ParamId, float>> GetPolyLimitValues(std::uint32_t slot) const override
    {
        if (slot >= kSlotCount)
            return {};
        return mOwner.mParams.Live().mSlots[slot].mActions.mPolyLimiter.GetValues();
    }
    bool WantsSecondEngineValueList(std::uint32_t slot) const override
    {
        return mOwner.mEngineHost->WantsSecondEngineValueList(slot);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
