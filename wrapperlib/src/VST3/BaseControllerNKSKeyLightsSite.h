/*
 * Answers the key lights by looking up slot 0's parameters afresh on each call, and sends their
 * colours out through the NKS channel's notifier. No answer is cached here, so a result holds for
 * the model as it stood at the call.
 */
#pragma once

#include "Commands/ReservedCommandRules.h"
#include "NKS/INKSKeyLightsSite.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSHostNotifier.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "VST3/BaseController.h"

#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// What the NKS host's key lights reach of the plug-in object: slot 0's live reserved tables and
// parameters, and its NKS channel. Message thread only.
struct BaseController::NKSKeyLightsSite final : INKSKeyLightsSite
{
    explicit NKSKeyLightsSite(BaseController& owner) : mOwner(owner) {}

    ParamId ReservedStateId(std::size_t index) const override
    {
        // The index goes straight into the table, so the caller must keep it within mState.
        return mOwner.mParams.Live().mReserved[0].mState[index];
    }
    float FloatValueOf(ParamId id) const override
    {
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        // An unknown id and a value that isn't a float both read as 0.0f, which the caller can't
        // tell from a real zero.
        return parameter != nullptr && parameter->GetValue().IsFloat() ? parameter->GetValue().GetFloat() : 0.0f;
    }
    bool HasItems(ParamId id) const override
    {
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        // An unknown id counts as having no items.
        return parameter != nullptr && parameter->GetValueCount() != 0;
    }
    std::int32_t ItemIndexOf(ParamId id, float value) const override
    {
        return ReservedCommandRules::ItemIndexOf(mOwner.mParams.FindParamInterface(id, 0), value);
    }
    void SendKeyColour(std::uint8_t key, std::uint8_t colour) override
    {
        // Key first, then colour: key 60 with colour 5 goes out as the two bytes 60, 5.
        const std::uint8_t payload[2] = {key, colour};
        mOwner.mNksChannel->Notifier().SendHostMessage(NKSHostNotifier::kKeyColourCode, payload, sizeof payload);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
