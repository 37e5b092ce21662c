#pragma once

#include "Params/ParamIds.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <optional>

namespace Norvane::WrapperLib {

class IHostValueRoad;
class IHostValueSite;
class IParamReads;

// The values the host sets and reads back on its parameters. A value set is kept for the opening
// load, refused while a preset is applied, refused when it is not a number or out of 0..1 (-1 is
// answered as taken, with no effect); a MIDI CC helper's value goes to the MIDI
// mapping, a program change to the program changes; any other value lets go of the MIDI controllers
// assigned to the parameter and, unless it equals the one held or the parameter is being edited, is
// taken as the host's side of the value at once and sent down the road of changes with the host as
// its origin. What the host reads back is that host's side. It reaches the instrument only through
// the site it is handed.
//
// Threads: any thread of the host's, as the host sets and reads values. The road posts a change
// made off the message thread there; so are the MIDI mapping's calls, the host's side of a helper's
// value being taken at once.
class HostValueIntake
{
public:
    // The site, the parameters and the road outlive this object; the site also outlives the work
    // it posts.
    HostValueIntake(IHostValueSite& site, const IParamReads& params, IHostValueRoad& changes);
    HostValueIntake(const HostValueIntake&) = delete;
    HostValueIntake& operator=(const HostValueIntake&) = delete;

    // kResultOk for a value taken (also one without effect: -1, equal, under edit, a handled program
    // change), kResultFalse for one refused; a helper's value answers as the MIDI mapping does when
    // handled at once.
    Steinberg::tresult SetFromHost(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
    // The host's side of the value: what SetFromHost took at once, and what the message thread applied
    // since; 0 for an id that is no host parameter.
    Steinberg::Vst::ParamValue HostValueOf(Steinberg::Vst::ParamID id) const;

private:
    // Slot 0's first MIDI CC helper, none when its instrument has no helpers.
    std::optional<ParamId> FirstCcHelper() const;
    Steinberg::tresult TakeCcHelperValue(ParamId id, Steinberg::Vst::ParamValue value);
    Steinberg::tresult TakeParameterValue(ParamId id, Steinberg::Vst::ParamValue value);

    IHostValueSite& mSite;
    const IParamReads& mParams;
    IHostValueRoad& mChanges;
};

} // namespace Norvane::WrapperLib
