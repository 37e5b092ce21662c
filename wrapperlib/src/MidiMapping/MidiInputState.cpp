/*
 * Keeps mSettings, the input channel and MPE zone, in step with the parameters that hold them, and
 * sends on-off pulses through mChanges for all sounds off and panic. TakeMpeParam decodes one MPE
 * parameter and tells whether its setting changed; FollowPreference runs it too and adds the input
 * channel. PulsePanic depends on the id that FindPanicParam looked up.
 */
#include "MidiMapping/MidiInputState.h"

#include "HostValues/IParamChanges.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamValue.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

constexpr auto kMidiInputOrigin = static_cast<std::uint32_t>(kOriginInternal);

} // namespace

bool MidiInputState::TakeMpeParam(ParamId id)
{
    const ReservedIdTables& tables = mParams.GetReservedTables(0, false);
    const auto valueOf = [&](ParamId target) {
        const BaseParameter* parameter = mParams.FindParamInterface(target);
        return parameter ? parameter->GetValue().GetFloat() : 0.0f;
    };
    // Turned away before the compares, so that it cannot match a table entry holding the same
    // value.
    if (id == kNoParamId)
        return false;
    if (id == tables.mState[ReservedState::MpeEnabled])
    {
        const bool enabled = valueOf(id) >= 0.5f;
        // exchange stores the new setting and returns the old one, so the result is true only for
        // a real change; the other branches do the same.
        return std::exchange(mSettings.mMpeEnabled, enabled) != enabled;
    }
    if (id == tables.mState[ReservedState::MpeGlobalChannel])
    {
        const std::int32_t channel = valueOf(id) <= 0.5f ? 0 : 15;
        return std::exchange(mSettings.mMpeGlobalChannel, channel) != channel;
    }
    if (id == tables.mState[ReservedState::MpeSlideCC])
    {
        const float value = mParams.GetParamFloatValue(id);
        // 0.62 gives 74.4 and so controller 74; 1.0 would give 120 and is held at 119.
        const auto controller = std::clamp(static_cast<std::int32_t>(std::trunc(value * 120.0f)), 0, 119);
        return std::exchange(mSettings.mMpeSlideController, controller) != controller;
    }
    if (id == tables.mState[ReservedState::MpeNoteChannelsNb])
    {
        const auto l = static_cast<std::int32_t>(std::trunc(valueOf(id) * 15.0f));
        // Keeps the count within 1 to 15: 0 gives 1, 0.5 gives 7 and so 8, and both 14 and 15 give
        // 15.
        const std::int32_t count = l < 1 ? 1 : (l < 14 ? l + 1 : 15);
        return std::exchange(mSettings.mMpeNoteChannelCount, count) != count;
    }
    return false;
}

void MidiInputState::FollowPreference(ParamId id, const BaseParameter& stored, const ParamValue& value)
{
    // Reads the MPE value from mParams, not from the value argument, so the parameter must already
    // hold its new value here.
    TakeMpeParam(id);
    if (id == mParams.GetReservedTables(0, false).mInternal[ReservedInternal::MidiChannel] && value.IsFloat())
    {
        const auto n = static_cast<std::int32_t>(std::max<std::uint32_t>(stored.GetValueCount(), 1));
        // With 17 entries, 0.5 gives 8.5 and so index 8, while 1.0 gives 17 and is capped at 16.
        // The count is at least 1, so the cap never falls below 0.
        const auto index = std::min(n - 1, static_cast<std::int32_t>(std::trunc(n * value.GetFloat())));
        mSettings.mInputChannel = index < 1 ? 0 : index;
    }
}

void MidiInputState::OnChannelChanged()
{
    const ReservedIdTables::MidiControllerId& allSoundsOff =
        mParams.GetReservedTables(0, false).mMidiControllers[MidiControllerRow::AllSoundsOff][0];
    if (allSoundsOff.mFound)
    {
        // On, then off: the parameter ends at 0, ready for the next pulse. Without this
        // controller's parameter, the computer keyboard's notes are still released.
        ParamValue on(1.0f);
        mChanges.SetParamValue(kMidiInputOrigin, allSoundsOff.mId, on);
        ParamValue off(0.0f);
        mChanges.SetParamValue(kMidiInputOrigin, allSoundsOff.mId, off);
    }
    mSite.ReleaseComputerKeyboardNotes();
}

void MidiInputState::FindPanicParam(InstrumentId instrument)
{
    // When the instrument has no such parameter, the id stays as it was.
    if (const std::optional<ParamId> panic = GetParamIdFromName(instrument, "Panic"))
        mPanicParamId = *panic;
}

void MidiInputState::PulsePanic()
{
    if (mPanicParamId == kNoParamId)
        return;
    // The order matters: 1 triggers, and 0 leaves the parameter at rest so that the next pulse is
    // a change again.
    for (const float value : {1.0f, 0.0f})
    {
        ParamValue pulse(value);
        mChanges.SetParamValue(kMidiInputOrigin, mPanicParamId, pulse);
    }
}

} // namespace Norvane::WrapperLib
