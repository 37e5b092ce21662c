/*
 * Answers from the owner's MIDI output, sample rate and parameter parts at each call, holding
 * nothing but a reference to the owner. What does not exist is told by the return value itself: a
 * null pointer, an empty span or an empty optional, so callers have to test before use. Two calls
 * pass something inward: the chosen input device goes to the MIDI output part, and a parameter
 * write goes through the owner's change path.
 */
#pragma once

#include "MidiOut/ControllerDefinitions.h"
#include "MidiOut/OutputMidiManager.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Processing/AudioProcessing.h"
#include "Standalone/IStandaloneHostSite.h"
#include "VST3/BaseController.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/BaseParameter.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// What the channel to the standalone application reaches of the plug-in object, answered by the
// parts that own each. Message thread.
struct BaseController::StandaloneHostSite final : IStandaloneHostSite
{
    explicit StandaloneHostSite(BaseController& owner) : mOwner(owner) {}

    const StandaloneMidiConfig* GetStandaloneMidiConfig() const override
    {
        return mOwner.OutputMidi().GetOutputMidiManager() ? &mOwner.OutputMidi().GetOutputMidiManager()->GetDefinitions().GetStandaloneConfig()
                                         : nullptr;
    }
    std::span<const ControllerDefinition> GetControllers() const override
    {
        // Without a manager the span is empty, so a loop over it simply does nothing. A span owns
        // no elements: it must not be kept beyond the life of the definitions it views.
        if (!mOwner.OutputMidi().GetOutputMidiManager())
            return {};
        return mOwner.OutputMidi().GetOutputMidiManager()->GetDefinitions().GetControllers();
    }
    std::pair<std::string, std::string> GetControllerDeviceNames() const override
    {
        return mOwner.OutputMidi().GetControllerDeviceNames();
    }
    void KeepChosenInputDevice(std::string device) override
    {
        mOwner.OutputMidi().SetChosenInputDevice(std::move(device));
    }
    std::pair<std::int32_t, std::int32_t> GetSupportedSampleRatesHz() const override
    {
        const SampleRateRange& rates = mOwner.mSampleRates.Range();
        return {rates.MinimumHz(), rates.MaximumHz()};
    }

    std::optional<ParamId> GetReservedInternalId(std::int32_t index) const override
    {
        return mOwner.mParams.GetReservedInternalParamId(index, 0);
    }
    std::optional<ParamId> GetReservedStateId(std::int32_t index) const override
    {
        return mOwner.mParams.GetReservedStateParamId(index, 0);
    }
    std::optional<std::vector<std::string>> GetItemTexts(ParamId id) const override
    {
        // Set 0 is the live one. The texts are copied out, so the result stays usable after the
        // sets are swapped; a known parameter without texts gives an empty list, an unknown id
        // gives no list.
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id, 0);
        return parameter != nullptr ? std::optional(parameter->GetValueList().mTexts) : std::nullopt;
    }
    const MappingTools::PotardMappingHolder* GetMapping(ParamId id) const override
    {
        // The pointer leads into the descriptor itself and is good only as long as that descriptor
        // lives.
        const ParameterDescriptor* descriptor = mOwner.mParams.GetParamDescriptorById(id);
        return descriptor != nullptr ? &descriptor->mMapping : nullptr;
    }
    std::optional<ParamValue> GetParamValue(ParamId id) const override { return mOwner.mParams.GetParamValue(id); }
    void WriteAsHost(ParamId id, const ParamValue& value) override
    {
        // The change path gets a copy of its own to work on, so the caller's value stays as it was
        // whatever happens to it there.
        ParamValue written(value);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost), id, written);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
