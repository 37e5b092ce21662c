#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Steinberg::Vst {
struct ProcessData;
class IParameterChanges;
} // namespace Steinberg::Vst

namespace Norvane::WrapperLib {

class PlugInHandler;
class ProcessDataWithBuffers;

// The host's parameter lists of one block, as a slot reads them.
struct HostParameterLists
{
    Steinberg::Vst::IParameterChanges* mFromHost = nullptr;
    // Where the values the processor applied of its own accord go back to the host (those of a
    // controller the host handed the processor alone); none when the host gave no list.
    Steinberg::Vst::IParameterChanges* mToHost = nullptr;
    bool mOffline = false;
};

// What the slot mixer asks of the engine process data of the slots: filling a lane's engine record
// from the host block, its MIDI, collecting the engine's output, and the queue on which engine
// values go back to the controller. All of it runs on the thread that renders the lane and must
// neither lock nor allocate.
class ISlotProcessData
{
public:
    virtual ~ISlotProcessData() = default;

    // Event codes of SetUpMidi.
    static constexpr std::int32_t kPassAll = 0;
    static constexpr std::int32_t kHoldNextNoteOn = 1;
    static constexpr std::int32_t kHoldAll = 2;
    static constexpr std::int32_t kRinging = 3;

    virtual bool SetUpNorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                                         std::uint32_t slot, PlugInHandler* handler, bool withParameters) = 0;
    virtual void SetUpAudio(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                            PlugInHandler* handler) = 0;
    virtual bool SetUpParams(const HostParameterLists& lists, ProcessDataWithBuffers& record, std::uint32_t slot,
                             PlugInHandler* handler) = 0;
    // May change eventCode: a held-back note-on turns kHoldNextNoteOn into kHoldAll.
    virtual void SetUpMidi(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record, std::uint32_t slot,
                           PlugInHandler* handler, std::int32_t& eventCode) = 0;
    virtual bool TearDownNorvaneProcessData(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData& host,
                                            std::uint32_t slot, PlugInHandler* handler, bool collect) = 0;
    virtual std::uint32_t GetHeldNoteCount(std::uint32_t slot) const = 0;
    // Puts a value for the controller on the slot's parameter output queue. A full queue drops the
    // value, logs it and gives false.
    virtual bool AddParameterPacketOnOutputQueue(std::uint32_t slot, ParamId id, std::int32_t sampleOffset,
                                                 float value) = 0;
};

} // namespace Norvane::WrapperLib
