#pragma once

#include "MidiMapping/IMidiInputSite.h"
#include "MidiMapping/IMidiMappingHost.h"
#include "Params/ParamIds.h"
#include "Slots/ISlotPreferenceFollower.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class IParamChanges;
class IParamReads;

// How the instrument listens to MIDI input, as slot 0's parameters set it: the input channel (the
// "MIDI Channel" parameter) and the MPE zone (the "MPE_..." parameters), cached so that the
// mapping reads them without a parameter look-up; and what a change of channel brings about.
//
// Threads: the message thread; Settings and Channel also on the host's thread that asks for a
// controller's parameter (plain reads, as the mapping's host has always made them).
class MidiInputState final : public ISlotPreferenceFollower
{
public:
    // The parameters read, the road and the site outlive the state.
    MidiInputState(const IParamReads& params, IParamChanges& changes, IMidiInputSite& site)
        : mParams(params), mChanges(changes), mSite(site)
    {
    }
    MidiInputState(const MidiInputState&) = delete;
    MidiInputState& operator=(const MidiInputState&) = delete;

    const MidiInputSettings& Settings() const { return mSettings; }
    // Replaces every setting at once (the parameters set them one by one).
    void SetSettings(const MidiInputSettings& settings) { mSettings = settings; }
    // 0: every channel, else 1 to 16.
    std::int32_t Channel() const { return mSettings.mInputChannel; }
    void SetChannel(std::int32_t channel) { mSettings.mInputChannel = channel; }

    // The MPE setting id holds taken from its value: on from 0.5, the global channel the first or
    // the last, the slide controller 0 to 119, 1 to 15 note channels. True when the setting
    // changed; false for a parameter that is none of them.
    bool TakeMpeParam(ParamId id);
    // A preference value of slot 0 stored: the MPE setting it is, or the input channel (the item
    // the value selects; the first item, and anything below it, is every channel).
    void FollowPreference(ParamId id, const BaseParameter& stored, const ParamValue& value) override;
    // The channel changed: all sounds off (on, then off) on the old one, and the computer keyboard's
    // notes released, since released later on the new channel they would hang.
    void OnChannelChanged();

    // The instrument's "Panic" parameter, pulsed (on, then off) when a host that keeps no note
    // state of its own activates the instance; none until found.
    void FindPanicParam(InstrumentId instrument);
    void PulsePanic();

private:
    const IParamReads& mParams;
    IParamChanges& mChanges;
    IMidiInputSite& mSite;
    MidiInputSettings mSettings;
    ParamId mPanicParamId = kNoParamId;
};

} // namespace Norvane::WrapperLib
