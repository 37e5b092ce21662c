#pragma once

#include "EngineStreams/IEngineStreamSite.h"
#include "ParamModel/BaseParameter.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "VST3/BaseController.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace Norvane::WrapperLib {

// What the engine-stream binder reaches of the plug-in object: the live parameters and the road of
// changes. On the binder's callers' threads (the message thread, or the set-up thread while no
// audio runs).
struct BaseController::EngineStreamSite final : IEngineStreamSite
{
    explicit EngineStreamSite(BaseController& owner) : mOwner(owner) {}

    InstrumentId GetLiveInstrument(std::uint32_t slot) const override
    {
        return mOwner.mParams.Live().mSlots[slot].mInstrumentId;
    }
    const ParameterDescriptors& GetDescriptors(InstrumentId instrument) const override
    {
        return GetParameterDescriptors(instrument);
    }
    const ParamValue* FindLiveValue(ParamId id) const override
    {
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        return parameter != nullptr ? &parameter->GetValue() : nullptr;
    }
    void WriteEngineValue(ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, value);
    }

    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    void PostToMessageThread(std::function<void()> work) override
    {
        juce::MessageManager::callAsync(std::move(work));
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
