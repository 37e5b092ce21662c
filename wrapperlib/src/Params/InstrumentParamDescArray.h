#pragma once

#include "CSingleton.h"
#include "Params/ParamIds.h"
#include "Params/ParameterDescriptors.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Norvane::WrapperLib {

// The process-wide registry of parameter descriptors, one set per instrument, shared by every
// plug-in instance and slot that plays the instrument. Entries are only added, while a description
// is read or a controller is built, before other threads look the instrument up; afterwards the
// table is read without locks.
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    InstrumentParamDescArray() = default;
    ~InstrumentParamDescArray() override = default;

    std::unordered_map<InstrumentId, std::unique_ptr<ParameterDescriptors>> mDescriptors;
};

InstrumentParamDescArray& GetInstrumentParamDescArray();

void RegisterInstrument(InstrumentId instrument);
// Throws std::out_of_range for an unknown instrument.
ParameterDescriptors& GetParameterDescriptors(InstrumentId instrument);
// None for an unknown instrument and for instrument 0, which names no instrument.
ParameterDescriptors* FindParameterDescriptors(InstrumentId instrument);
std::size_t GetNbVstParams(InstrumentId instrument);
std::size_t GetNbInternalParams(InstrumentId instrument);
std::uint32_t GetFirstMIDICCHelperVstIndex(InstrumentId instrument);
// The parameter of a MIDI controller on a channel (0 to 15; 17 and any channel without a variant
// reach the base parameter).
std::optional<ParamId> GetMidiChannelParamId(InstrumentId instrument, std::int32_t controller, std::int32_t channel);
// Writes the names of every parameter but the MIDI CC helpers as a small XML text.
bool DumpParameterDescriptors(const std::string& path, InstrumentId instrument);

// The instrument's name for log lines.
std::string GetInstrumentName(InstrumentId instrument);

} // namespace Norvane::WrapperLib
