#pragma once

#include "Commands/IReservedParamCommandsSite.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>

namespace Norvane::WrapperLib {

// The reserved parameters of slot 0 as commands: learn mode, the MIDI input channels, the MIDI
// controller, accessibility, the takeover mode, then the editor's and the hardware's commands, MPE,
// the processing's cores, the latency notice and the keyboard lights. Each reserved parameter's
// command is a row of a table of handlers. The commands hear the parameters through the listener
// the site lends, registered on them at initialize and taken off when the instance goes.
//
// Threads: the message thread (changes made elsewhere reach here posted).
class ReservedParamCommands
{
public:
    explicit ReservedParamCommands(IReservedParamCommandsSite& site) : mSite(site) {}

    // A change of a watched reserved parameter; a command that throws is logged, never passed on
    // to whoever set the parameter.
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin);
    // The command the parameter stands for; may throw (OnParamChanged catches).
    void HandleInternalParamChange(ParamId id, const ParamValue& value, std::int32_t origin);
    // Origins the browsing commands ignore: everything but the host, MIDI and recorded macros, and
    // every origin while the editor's preset save dialog shows.
    bool IsCommandOriginIgnored(std::int32_t origin) const;
    // The item of a value among the parameter's items: 0 for a list of none.
    std::int32_t ItemIndexOf(ParamId id, float value) const;
    // Slot 0's accessibility switch, on past the middle of its range as its command reads a change;
    // off for a parameter declared but not made (or holding data); none where slot 0 declares none.
    std::optional<bool> GetAccessibilitySwitch() const;

    // ---- The listener on the reserved parameters
    // Registers the listener on the runs of ids each of slot 0's reserved entries starts (the MIDI
    // notes' 128, the hosts' MPE controllers' 16, ...), where slot 0 has the parameter; an id once
    // for the instance's life, however often initialize runs.
    void ListenToReservedParams();
    bool IsListenedTo(ParamId id) const { return mListenedIds.contains(id); }
    // Takes the listener off every table it was added to, before the parameter sets go.
    void StopListening();

private:
    enum class Flow
    {
        Continue,
        Stop,
    };
    enum class Table
    {
        Internal,
        State,
    };
    struct Command
    {
        Table mTable;
        std::int32_t mIndex;
        Flow (ReservedParamCommands::*mHandler)(ParamId, const ParamValue&, std::int32_t);
    };
    // The first command of the table whose reserved parameter is id; null for none.
    const Command* FindCommand(std::span<const Command> commands, ParamId id) const;
    bool IsReserved(Table table, std::int32_t index, ParamId id) const;

    // Learn mode leads: while learning, the controls only pick the parameter to learn.
    Flow FollowLearning(ParamId id, const ParamValue& value);
    Flow Delegate(ParamId id, const ParamValue& value, std::int32_t origin);

    Flow OnMidiChannel(ParamId id, const ParamValue& value, std::int32_t origin);
    Flow OnGlobalInputMidiChannel(ParamId id, const ParamValue& value, std::int32_t origin);
    Flow OnMidiController(ParamId id, const ParamValue& value, std::int32_t origin);
    Flow OnAccessibility(ParamId id, const ParamValue& value, std::int32_t origin);
    Flow OnTakeOverMode(ParamId id, const ParamValue& value, std::int32_t origin);
    Flow OnMultiCore(ParamId id, const ParamValue& value, std::int32_t origin);
    Flow OnLatencyUpdated(ParamId id, const ParamValue& value, std::int32_t origin);

    // Registers the listener on the count ids from first.
    void ListenToRun(ParamId first, std::uint32_t count);

    static const Command kLeadingCommands[];
    static const Command kTrailingCommands[];

    IReservedParamCommandsSite& mSite;
    bool mLatencyUpdated = false;
    std::set<ParamId> mListenedIds;
};

} // namespace Norvane::WrapperLib
