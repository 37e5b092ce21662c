#pragma once

#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// What a part slot's table of MIDI controller parameters is made from.
struct PartMidiControllerSource
{
    std::uint32_t mSlot = 0;
    // The part's instrument and its name (its resource folder); an empty part leaves the table empty.
    InstrumentId mInstrument = 0;
    std::string mName;
    // Slot 0's instrument: its controller groups name the controller that stands for a parameter.
    InstrumentId mMainInstrument = 0;
    // The hardware controller whose configuration the part's MIDI configurations pick.
    std::string mControllerName = "Generic MIDI Controller";
};

// The part's table of MIDI controller parameters (pitch bend, mod wheel, pedals, channel
// messages, each for all channels and per channel): the part's own parameters of those names,
// else the parameter the part's MIDI configuration assigns to the controller slot 0's parameter of
// that name answers to. Every entry is cleared first; slot 0 keeps the cleared table.
//
// Threads: the message thread (the configuration files are read on the calling thread).
void FillPartMidiControllers(ReservedIdTables& table, const PartMidiControllerSource& source);

} // namespace Norvane::WrapperLib
