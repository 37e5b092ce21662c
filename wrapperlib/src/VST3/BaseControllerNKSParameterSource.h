#pragma once

#include "MidiMapping/MidiMapping.h"
#include "NKS/INKSParameterSource.h"
#include "Params/InstrumentParamDescArray.h"
#include "VST3/BaseController.h"

#include <string>

namespace Norvane::WrapperLib {

// What the NKS description of the parameters reaches of the plug-in object: slot 0's live
// descriptions, the MIDI mapping's layouts and slot 0's instrument's name (in
// BaseControllerServices.cpp). Message thread, and the host's thread that asks for the metadata.
struct BaseController::NKSParameterSource final : INKSParameterSource
{
    explicit NKSParameterSource(const BaseController& owner) : mOwner(owner) {}

    const ParameterDescriptors* FindMainDescriptors() const override
    {
        return FindParameterDescriptors(mOwner.mParams.GetSlotInstrument(0, false));
    }
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        return mOwner.mParams.GetParamDescriptorById(id);
    }
    bool MidiConfigExists(const JuceNorvaneLib::MidiConfigKey& key) const override
    {
        return mOwner.mMidi->MidiConfigExists(key);
    }
    JuceNorvaneLib::MidiConfigKey GetDefaultMidiConfigKey() const override
    {
        return {mOwner.mMidi->GetDefaultMidiConfigName(), mOwner.mMidi->IsDefaultMidiConfigFactory()};
    }
    const JuceNorvaneLib::MidiAssignmentConfig& GetMidiConfig(const JuceNorvaneLib::MidiConfigKey& key) const override
    {
        return mOwner.mMidi->GetMidiConfig(key);
    }
    std::string GetMainInstrumentName() const override;

private:
    const BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
