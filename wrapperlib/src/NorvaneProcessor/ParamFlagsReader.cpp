/*
 * Turns the MIDI, host, storage and realtime attributes of one param into flag bits and a few
 * other fields of its descriptor. The functions edit the flags already in the descriptor, so an
 * absent attribute mostly leaves the earlier value standing. ReadParam calls them in the order
 * they have here, with other steps in between. That order counts: ReadHostFlags takes a meter out
 * of state and preset, and ReadStorageFlags, running later, lets an explicit attribute put it
 * back.
 */
#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/HostApplication.h"
#include "NorvaneProcessor/ParamReading.h"

#include <cmath>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;
using A = ParamAttribute;

namespace {

void SetFlag(std::uint64_t& flags, std::uint64_t flag, bool on)
{
    flags = on ? (flags | flag) : (flags & ~flag);
}

} // namespace

namespace ParamReading {

// An internal parameter that may not be assigned rejects the attribute by its presence, so
// midiassignable="0" throws too. Elsewhere the attribute wins over the default; without it the bit
// is cleared when assignment is off by default, and otherwise stays as the descriptor has it.
void ReadMidiAssignment(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const ParamParsingFlags& f = state.mFlags;
    if (!f.mHostVisible && !f.mAllowAssignableInternal)
    {
        if (state.Has(A::MidiAssignable))
            NORVANE_THROW("An internal parameter cannot be midiassignable : " + state.mFullName);
        d.mFlags &= ~ParamFlags::MidiAssignable;
    }
    else if (state.Has(A::MidiAssignable))
    {
        SetFlag(d.mFlags, ParamFlags::MidiAssignable, state.Bool(A::MidiAssignable));
    }
    else if (!f.mMidiAssignableByDefault)
    {
        d.mFlags &= ~ParamFlags::MidiAssignable;
    }
    if (state.Has(A::MidiPrefixName))
        d.midiprefixname = state.Text(A::MidiPrefixName);
}

void ReadHostFlags(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    // Counts the attributes that claim the host flags. The five in the list count by presence, so
    // bypass="0" together with midicc="1" already throws here.
    int count = 0;
    for (const A exclusive : {A::VstNoFlag, A::Bypass, A::MidiCC, A::IsMeterValue, A::IsProgramChange})
        count += state.Has(exclusive) ? 1 : 0;
    // This one counts when its number is 1. automatable="0" may stand beside a meter, for example,
    // whose branch below then sets the final flags.
    if (state.Has(A::Automatable) && LeadingInteger(state.Text(A::Automatable)) == 1)
        ++count;
    if (count > 1)
        NORVANE_THROW("Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive.");
    if (!state.mFlags.mHostVisible)
    {
        if (count > 0)
            NORVANE_THROW("Internal parameter " + state.mFullName + " can't have vst flags.");
        d.mHostFlags = 0;
    }

    if (state.Has(A::VstNoFlag))
    {
        // The text is compared as it stands, so "true" is refused as well as "0".
        if (state.Text(A::VstNoFlag) != "1")
            NORVANE_THROW("Useless parameters vstnoflag");
        d.mHostFlags = 0;
    }
    if (state.Has(A::Bypass))
    {
        if (state.Text(A::Bypass) != "1")
            NORVANE_THROW("Useless parameters bypass");
        d.mHostFlags = HostFlags::Bypass | HostFlags::CanAutomate;
    }
    if (state.Has(A::Automatable))
    {
        const std::int32_t automatable = TruncateToInt32(state.Expression(A::Automatable), state.mFullName);
        if (automatable == 0)
        {
            // That host shows read-only parameters as missing: keep them, just not automatable.
            if (DetectHostApplication() == kHostStudioOne)
                d.mHostFlags &= ~HostFlags::CanAutomate;
            else
                d.mHostFlags = HostFlags::ReadOnly;
        }
        else
        {
            // A value other than 0 changes no flag and just leaves a notice in the log.
            CSingleton<CLog>::GetInstance().Log("description", CLog::Notice,
                                                "Useless parameters CanAutomate for param ", state.mFullName);
        }
    }
    if (state.Has(A::MidiCC))
    {
        if (state.Text(A::MidiCC) == "0")
            NORVANE_THROW("Useless parameters IsMidiCCHelper");
        d.mHostFlags = HostFlags::MidiController;
    }
    if (state.Has(A::IsMeterValue))
    {
        if (state.Text(A::IsMeterValue) == "0")
            NORVANE_THROW("Useless parameters metervalue");
        // The host flags are replaced, not merged. The meter also leaves the state and the preset,
        // unless ReadStorageFlags finds an attribute that puts it back.
        d.mHostFlags = HostFlags::MeterValue | HostFlags::ReadOnly;
        d.mFlags &= ~(ParamFlags::SavedInState | ParamFlags::SavedInPreset);
        d.mFlags |= ParamFlags::NotSetModified;
    }
    // isprogramchange="0" counts for the exclusion above but leaves the host flags as they are.
    if (state.Has(A::IsProgramChange) && state.Bool(A::IsProgramChange))
        d.mHostFlags = HostFlags::ProgramChange;
}

// Later blocks override earlier ones. With notsetmodified="1" and savedinpreset="1", the first
// clears SavedInState and SavedInPreset and the second sets SavedInPreset again, so the parameter
// ends up in presets with NotSetModified still on. Moving the blocks would change what such
// descriptions mean.
void ReadStorageFlags(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    std::uint64_t& flags = d.mFlags;
    using namespace ParamFlags;

    if (state.Has(A::SavedInPrefFile))
    {
        // Turning it on moves the parameter out of state and preset; turning it off clears the one
        // bit and does not bring them back.
        if (state.BoolWithConstants(A::SavedInPrefFile))
            flags = (flags & ~(SavedInState | SavedInPreset)) | SavedInPrefFile | NotSetModified;
        else
            flags &= ~SavedInPrefFile;
    }
    if (state.Has(A::NotSetModified))
    {
        if (state.BoolWithConstants(A::NotSetModified))
            flags = (flags & ~(SavedInState | SavedInPreset)) | NotSetModified;
        else
            flags &= ~NotSetModified;
    }
    // These come after the two attributes above, so an explicit value here can restore a bit those
    // cleared.
    const std::pair<A, std::uint64_t> withConstants[] = {
        {A::SavedInState, SavedInState},
        {A::SavedInPreset, SavedInPreset},
        {A::SavedInPresetIfUserChangeMacro, SavedInPresetIfUserChangeMacro},
        {A::HistoryIgnoreFromUI, HistoryIgnoreFromUI},
        {A::HistoryIgnoreFromProcessor, HistoryIgnoreFromProcessor},
    };
    for (const auto& [attribute, flag] : withConstants)
        if (state.Has(attribute))
            SetFlag(flags, flag, state.BoolWithConstants(attribute));
    // Has to be settled before the optimizeload checks below, which read this bit.
    if (state.Has(A::IgnoreOnLoad))
        SetFlag(flags, IgnoreOnLoad, state.Bool(A::IgnoreOnLoad));
    if (state.Has(A::ResetOnLoad))
        SetFlag(flags, ResetOnLoad, state.Bool(A::ResetOnLoad));
    if (state.Has(A::EngineListener))
        d.enginelistener = state.Bool(A::EngineListener);
    if (state.Has(A::CanLoseMessageFromProcessor))
        d.mCanLoseMessageFromProcessor = state.Bool(A::CanLoseMessageFromProcessor);

    if (!state.Has(A::OptimizeSaveLoad))
    {
        if (state.Has(A::OptimizeSave))
            SetFlag(flags, OptimizeSave, state.Bool(A::OptimizeSave));
        if (state.Has(A::OptimizeLoad))
        {
            // The clash is tested on the presence of optimizeload, so optimizeload="0" also throws
            // while IgnoreOnLoad is set.
            if (flags & IgnoreOnLoad)
                NORVANE_THROW(N + ": Can't have optimizeload and ignoreonload on a parameter.");
            SetFlag(flags, OptimizeLoad, state.Bool(A::OptimizeLoad));
        }
    }
    else
    {
        // optimizesaveload stands for both attributes, so neither may be repeated, not even with
        // the same value.
        if (state.Has(A::OptimizeSave))
            NORVANE_THROW(N + ": Can't have optimizesave if optimizesaveload is present.");
        if (state.Has(A::OptimizeLoad))
            NORVANE_THROW(N + ": Can't have optimizeload if optimizesaveload is present.");
        if (flags & IgnoreOnLoad)
            NORVANE_THROW(N + ": Can't have optimizeload and ignoreonload on a parameter.");
        const bool on = state.Bool(A::OptimizeSaveLoad);
        SetFlag(flags, OptimizeSave, on);
        SetFlag(flags, OptimizeLoad, on);
    }

    if (state.Has(A::Stream))
    {
        // Presence is enough: stream="0" makes this a stream with index 0. Text without a leading
        // number makes std::stoi throw.
        d.mStream = true;
        d.mStreamIndex = std::stoi(std::string(state.Text(A::Stream)));
        // Its value names a stream of this running instance: a state, a preset, the history or a
        // copy that kept it would hand another instance, or a later run, something that is gone.
        flags &= ~(SavedInState | SavedInPreset | SavedInPrefFile | SavedInPresetIfUserChangeMacro);
        // The saving attributes were read before this block, so savedinstate="1" on a stream has
        // no effect.
        flags |= NotSetModified;
    }
    // A list of the frequencies of the notes that sound, which the framework keeps up to date for
    // the displays (a scope locks to their period): it describes this moment, nothing to keep.
    if (state.Has(A::HeldNoteFrequencies) && state.Bool(A::HeldNoteFrequencies))
    {
        d.mHeldNoteFrequencies = true;
        flags &= ~(SavedInState | SavedInPreset | SavedInPrefFile | SavedInPresetIfUserChangeMacro);
        flags |= NotSetModified;
    }
    if (state.Has(A::HideOnMono))
        SetFlag(flags, HideOnMono, state.Bool(A::HideOnMono));
}

void ReadRealtimeFlags(ParamReadState& state)
{
    // Both attributes here may name constants; when one is absent, its bit keeps the value the
    // descriptor had.
    if (state.Has(A::RealtimeMidi))
        SetFlag(state.mDescriptor.mFlags, ParamFlags::RealtimeMidi, state.BoolWithConstants(A::RealtimeMidi));
    if (state.Has(A::ParamTransferTarget))
        SetFlag(state.mDescriptor.mFlags, ParamFlags::ParamTransferTarget,
                state.BoolWithConstants(A::ParamTransferTarget));
}

} // namespace ParamReading

} // namespace Norvane::WrapperLib
