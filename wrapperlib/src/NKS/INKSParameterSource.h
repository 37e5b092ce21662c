#pragma once

#include "Midi/MidiAssignmentConfig.h"
#include "Midi/MidiConfigManager.h"
#include "Params/ParamIds.h"

#include <string>

namespace Norvane::WrapperLib {

class ParameterDescriptors;
struct ParameterDescriptor;

// What the NKS description of the instrument's parameters reaches of its instrument: slot 0's
// parameter descriptions, the MIDI layouts its performance page is read from, and the name its text
// description is filed under. The plug-in object answers it for the description it owns.
//
// Threads: the message thread, and the host's thread that asks for the metadata.
class INKSParameterSource
{
public:
    // The descriptions of slot 0's live instrument; null when it has none.
    virtual const ParameterDescriptors* FindMainDescriptors() const = 0;
    // The description of a slot-0 parameter; null when the id names none.
    virtual const ParameterDescriptor* GetParamDescriptorById(ParamId id) const = 0;

    // The MIDI layouts: whether one of that name exists, the default one, and one that exists.
    virtual bool MidiConfigExists(const JuceNorvaneLib::MidiConfigKey& key) const = 0;
    virtual JuceNorvaneLib::MidiConfigKey GetDefaultMidiConfigKey() const = 0;
    virtual const JuceNorvaneLib::MidiAssignmentConfig& GetMidiConfig(const JuceNorvaneLib::MidiConfigKey& key) const = 0;

    // The name of slot 0's instrument, which names the text description's file.
    virtual std::string GetMainInstrumentName() const = 0;

protected:
    ~INKSParameterSource() = default;
};

} // namespace Norvane::WrapperLib
