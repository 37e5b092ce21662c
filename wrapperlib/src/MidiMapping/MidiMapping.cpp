// The instrument's MIDI mapping: the host's controller questions, the values it sets on the MIDI CC
// helper and program-change parameters, RPN/NRPN, learning, and the records through which the
// editor and the hardware follow the assignments.

#include "MidiMapping/MidiMapping.h"

#include "HostValues/IChangeRoad.h"
#include "MidiMapping/EncoderDecoding.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParamSet.h"
#include "ParamModel/ReservedIdTables.h"
#include "ParamModel/VstParam.h"
#include "Params/DiagnosticLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/IPresetBrowserSelection.h"

#include "CLog.h"
#include "CSingleton.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;
using JuceNorvaneLib::MidiAssignment;
using JuceNorvaneLib::MidiAssignmentConfig;

namespace {

// Channels and controllers count from 0 here. Together these two sizes fix the layout of the
// helper ids, which FindControllerParam computes and HandleCcHelperValue takes apart again, so
// both must use the same pair.
constexpr std::int32_t kNbChannels = MidiAssignmentConfig::kNbChannels;
constexpr std::int32_t kNbControllers = MidiAssignmentConfig::kNbControllersPerChannel;
constexpr std::int32_t kBankSelectMsb = 0;
constexpr std::int32_t kBankSelectLsb = 32;
// The value a relative encoder sends for no movement: MoveAssignedParam takes the distance from it
// as the step, up or down.
constexpr float kRelativeCentre = EncoderDecoding::kEncoderCentre;

// Reserved parameters of slot 0 used here, by their index in the reserved tables.
constexpr std::int32_t kVstProgramChange0 = 3;
constexpr std::int32_t kVstBrowsePreset = 5;
constexpr std::int32_t kVstBrowseFilter = 7;
constexpr std::int32_t kStateMapAssignModeOn = 12;
constexpr std::int32_t kInternalSelectedForAssignment = 3;
constexpr std::int32_t kInternalAssignmentChanged = 4;

// Aftertouch and pitch bend together stand for no controller in the learn dialogs.
constexpr std::int32_t kReservedPairFirst = 16;
constexpr std::int32_t kReservedPairSecond = 130;

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

// Both ranges are half-open and start at 0. The -1 that stands for "no controller" in an
// assignment therefore fails here, before it can be used as a position in a configuration.
bool IsValidControllerAndChannel(std::int32_t controller, std::int32_t channel)
{
    return controller >= 0 && controller < kNbControllers && channel >= 0 && channel < kNbChannels;
}

// The MPE zone's own parameters of the controller's channel; none outside the zone's
// controllers.
std::optional<ParamId> FindMpeParam(InstrumentId instrument, const MidiInputSettings& input, std::int32_t channel,
                                    std::int32_t controller)
{
    // Any other controller has no parameter of its own in the zone, and the caller goes on to the
    // fixed and helper parameters.
    if (controller != Vst::kAfterTouch && controller != Vst::kPitchBend && controller != input.mMpeSlideController)
        return std::nullopt;
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr)
        return std::nullopt;
    // The bindings table names the global channel -1 and the slide controller 74, whatever the
    // user set for them. With global channel 0 and slide controller 1, controller 1 on channel 0
    // is looked up as {-1, 74}, and on channel 3 as {3, 74}.
    const std::int32_t tableChannel = channel == input.mMpeGlobalChannel ? -1 : channel;
    const std::int32_t tableController = controller == input.mMpeSlideController ? 74 : controller;
    const auto& bindings = descriptors->GetMidiControllerBindings();
    const auto found = bindings.find({tableChannel, tableController});
    if (found == bindings.end())
        return std::nullopt;
    return found->second;
}

// Slot 0's reserved internal parameter in the calling thread's set; a missing one is a broken
// instrument description, so it throws rather than hand back a parameter nobody answers.
BaseParameter& Slot0ReservedInternalParam(const IParamReads& params, std::int32_t index)
{
    // An index the instrument does not reserve and an id without a parameter end in the same
    // exception, so callers can use the reference without a check.
    const std::optional<ParamId> id = params.GetReservedInternalParamId(index, 0);
    BaseParameter* parameter = id ? params.FindParamInterface(*id) : nullptr;
    if (parameter == nullptr)
        throw std::out_of_range("ParamInterface for reserved internal " +
                                std::string(ReservedIdTables::kInternalNames.at(static_cast<std::size_t>(index))) +
                                " not found");
    return *parameter;
}

} // namespace

MidiMapping::MidiMapping(const IParamReads& params, IChangeRoad& changes, IMidiMappingHost& host)
    : mParams(params), mChanges(changes), mHost(host), mEncoders(params, changes, host)
{
}

// Reads the user's configurations first and the controller files after them as fallbacks. A failed
// read is only logged: the mapping goes on with whatever was loaded.
void MidiMapping::LoadConfigurations(const std::string& controllersFile)
{
    // The factory layouts and the user's configurations, with the user's default among them;
    // without them a learned configuration saved as the default would not come back.
    if (!LoadAllMIDIConfigs(true))
        Logger().Log("midi", CLog::Error, "The MIDI configurations could not all be read");
    // A controller learned by the user drives its parameter even where a hardware layout names
    // the same controller.
    SetCurrentConfigFirst(true);

    // Without a factory file the user's own controller file is not looked for either.
    if (controllersFile.empty())
        return;
    const InstrumentId instrument = mParams.GetSlotState(0, false).mInstrumentId;
    // The files name parameters, and the names are resolved for the instrument that slot 0 plays
    // at this moment, copied into the lambda. A name the instrument does not know becomes
    // kNoParamId, so one unknown name does not by itself stop the reading.
    const JuceNorvaneLib::ParamNameResolver resolver = [instrument](const std::string& name) {
        return static_cast<std::uint32_t>(GetParamIdFromName(instrument, name).value_or(kNoParamId));
    };
    LoadFallbackMIDIConfigs(controllersFile, resolver, false);
    const std::string userControllers = GetUserControllerMidiConfigPath();
    // The overload with an error code is used so that an unreachable path counts as "no file" and
    // does not throw. The last argument tells the user's file (true) from the factory's (false).
    if (std::error_code error; !userControllers.empty() && std::filesystem::is_regular_file(userControllers, error))
        LoadFallbackMIDIConfigs(userControllers, resolver, true);
}

// The base of the block of helper parameters, one for each controller of each channel. There is
// none when slot 0's instrument has no description, or when its description carries the mark
// 0xFFFFFFFF for "no helpers".
std::optional<ParamId> MidiMapping::GetFirstCcHelperId() const
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(mParams.GetSlotState(0, false).mInstrumentId);
    if (!descriptors || descriptors->mFirstMIDIHelper == 0xFFFFFFFFu)
        return std::nullopt;
    return descriptors->mFirstMIDIHelper;
}

// Answers the host through a local id, since FindControllerParam may already have written its
// result when it refuses. On kResultFalse the caller's id keeps its old value.
Steinberg::tresult MidiMapping::GetControllerAssignment(std::int32_t bus, std::int32_t channel,
                                                        std::int32_t controller, ParamId& id) const
{
    ParamId found = kNoParamId;
    if (!FindControllerParam(bus, channel, controller, found))
        return Steinberg::kResultFalse;
    id = found;
    return Steinberg::kResultOk;
}

// Looks in a fixed order: the MPE zone's own parameter, the instrument's fixed parameter for the
// controller, then the generic helper parameter. The first two are asked on bus 0 only. The id
// means something only when the result is true.
bool MidiMapping::FindControllerParam(std::int32_t bus, std::int32_t c, std::int32_t k, ParamId& id) const
{
    // Negative channels and controllers would name helper ids of other channels or none at all.
    if (c < 0 || k < 0)
        return false;
    const MidiInputSettings input = mHost.GetMidiInputSettings();
    // The input channel counts from 1 and c from 0, so input channel 3 lets only c = 2 through.
    // With MPE on, this filter is left out, because a zone needs several channels at once; the
    // zone's own limits below take its place.
    if (!input.mMpeEnabled && input.mInputChannel != 0 && (c > 15 || c != input.mInputChannel - 1))
        return false;
    if (c > 15)
        return false;

    const InstrumentId instrument = mParams.GetSlotState(0, false).mInstrumentId;
    if (bus == 0)
    {
        if (input.mMpeEnabled)
        {
            // The zone that has the last channel as its global one grows downwards. With 5 note
            // channels, 15 - 5 = 10: channels 10 to 14 carry notes, 15 is global, and 9 and below
            // are refused.
            if (input.mMpeGlobalChannel == 15 && c < 15 - input.mMpeNoteChannelCount)
                return false;
            // The zone that has the first channel as its global one grows upwards. With 5 note
            // channels, channels 0 to 5 pass and 6 and above are refused.
            if (input.mMpeGlobalChannel == 0 && c > input.mMpeNoteChannelCount)
                return false;
            // Asked before the fixed parameters, so that inside the zone aftertouch, pitch bend
            // and slide reach the note channel's own parameter.
            if (const std::optional<ParamId> mpe = FindMpeParam(instrument, input, c, k))
            {
                id = *mpe;
                return true;
            }
        }
        if (const std::optional<ParamId> fixed = GetMidiChannelParamId(instrument, k, c))
        {
            id = *fixed;
            return true;
        }
    }
    // A controller past the end of its channel's row would get an id from the next row: k =
    // kNbControllers on channel 0 would be the same id as controller 0 on channel 1.
    if (k >= kNbControllers)
        return false;
    const std::optional<ParamId> first = GetFirstCcHelperId();
    if (!first)
        return false;
    // One row of kNbControllers ids for each channel, in channel order. HandleCcHelperValue undoes
    // this sum with a division and a remainder, so a change to one needs the same change in the
    // other.
    id = *first + static_cast<ParamId>(c * kNbControllers + k);
    Logger().Log("midi", CLog::Debug, "BaseController", "getMidiControllerAssignment", 2332,
                 "get midi assignment : cc %u, chan %u, tag %u\n", k, c, id);

    if (mHost.GetPresetBrowserReach() != PresetBrowserReach::NoPresetManager &&
        (instrument == 1 || instrument == 50 || instrument == 60))
    {
        // These instruments leave controllers assigned to their preset parameters to MIDI learn
        // instead of the host's own mapping. Never taken in Tarsel3: slot 0 plays instrument 2,
        // and a preset naming 1, 50 or 60 finds no description in this bundle, so no helper id
        // was found above. Those instruments asked this only in their preset manager's normal
        // mode; this preset manager has no other mode, so the mode is not checked.
        const MidiAssignment assignment = GetAssignment(k, c, true);
        // While learning is on the refusal below is not considered, so the host still gets a
        // helper id and the controller can be heard and learned.
        if (assignment.found && assignment.paramId != -1 &&
            static_cast<ParamId>(assignment.paramId) < kParamIdsPerSlot && !IsMidiLearnActive())
        {
            const ParameterDescriptor* target =
                mParams.GetParamDescriptorById(static_cast<ParamId>(assignment.paramId));
            if (target && (target->mMappingRoles & 0x1) == 0 && target->HasFlag(ParamFlags::SavedInPreset))
                return false;
        }
    }
    return true;
}

// Takes one helper value through its stages in order: store it, complete an RPN or NRPN message,
// select from a bank, learn, and only then move the assigned parameter. A stage that claims the
// value ends the call.
tresult MidiMapping::HandleCcHelperValue(ParamId id, double hostValue)
{
    const std::optional<ParamId> first = GetFirstCcHelperId();
    // Ids outside the helper block are not this method's business: kResultFalse leaves them to the
    // caller.
    if (!first || id < *first || id >= *first + static_cast<ParamId>(kNbChannels * kNbControllers))
        return kResultFalse;
    const auto offset = static_cast<std::int32_t>(id - *first);
    // The reverse of the sum in FindControllerParam: the quotient is the channel, the remainder
    // the controller. An offset of 2 * kNbControllers + 7 is controller 7 on channel 2.
    const std::int32_t c = offset / kNbControllers;
    const std::int32_t k = offset % kNbControllers;
    const auto value = static_cast<float>(hostValue);
    // The host sets this controller on this side as well as the processor's: whichever of the two
    // ways first brought one of its values applies its moves to the parameter (ControllerRoutes).
    // Without a processor nothing else applies them: they are applied here.
    const bool appliedHere = mHost.AskProcessorForController(k, c).value_or(true);

    // Without a browser there is nobody to tell; the controller still reaches its parameter.
    if (IPresetBrowserSelection* selection = mHost.GetPresetBrowserSelection())
        selection->NotifyMidiCcHelper();

    // Stored before anything is moved, because MoveAssignedParam may put the same helper back to
    // its centre for a browse parameter, and that write has to come last.
    if (VstParam* helper = mParams.FindHostParameter(id))
        helper->StoreValue(ParamValue(value), kOriginHost);

    DiagnosticLog::LogMidiControllerParamSet(k, c, value);
    // A message is spread over several controllers, so mRpn gathers them one by one. Until it
    // returns a complete message, the controller goes on below like an ordinary one.
    if (MidiRPN::IsRpnController(k))
    {
        const auto midiValue = static_cast<std::uint8_t>(EncoderDecoding::ToMidiValue(value));
        if (const std::optional<MidiRPN::Message> message = mRpn.ProcessCC(k, midiValue, c))
        {
            ParamId target = kNoParamId;
            ParamValue targetValue;
            // A complete message never falls through to the controller's own assignment: it either
            // sets its target or ends in kResultFalse.
            if (ProcessRpnNrpn(target, targetValue, *message) && target != kNoParamId)
            {
                mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginRpn), target, targetValue);
                return kResultOk;
            }
            return kResultFalse;
        }
    }

    // Bank selects end here whether or not something was selected, so they are neither learned nor
    // passed to an assigned parameter.
    if (k == kBankSelectLsb || k == kBankSelectMsb)
    {
        SelectFromBank(k, c, value);
        return kResultOk;
    }

    // Does nothing unless learning is on and a target is chosen. The check after it keeps the
    // movement that teaches a controller from also moving a parameter.
    LearnController(k, c);
    if (IsMidiLearnActive())
        return kResultOk;
    return MoveAssignedParam(id, k, c, value, appliedHere);
}

// Uses the value of a bank select as a position in a list: controller 32 picks the song,
// controller 0 the playlist.
void MidiMapping::SelectFromBank(std::int32_t k, std::int32_t c, float value)
{
    Logger().Log("midi", CLog::Notice,
                 k == kBankSelectLsb ? "Midi message catch to select a song " : "Midi message catch to select a playlist ",
                 k, " chan ", c, " val ", value);
    const std::int32_t inputChannel = mHost.GetMidiInputSettings().mInputChannel;
    // The input channel counts from 1 and c from 0: input channel 1 takes c = 0 only, and 0 takes
    // every channel.
    if (inputChannel != 0 && inputChannel != c + 1)
        return;
    const std::int32_t index = EncoderDecoding::ToMidiValue(value);
    const PresetBrowserReach reach = mHost.GetPresetBrowserReach();
    // Without a preset manager the request is dropped silently. A browser that is merely not ready
    // yet leaves a line in the log, since the user may wonder why nothing was selected.
    if (reach == PresetBrowserReach::NoPresetManager)
        return;
    if (reach == PresetBrowserReach::NotReady)
    {
        LogBrowserNotReady(k == kBankSelectLsb ? "Song select " : "Playlist select ", index);
        return;
    }
    if (IPresetBrowserSelection* selection = mHost.GetPresetBrowserSelection())
    {
        if (k == kBankSelectLsb)
            selection->SelectSongAt(index);
        else
            selection->SelectPlaylistAt(index);
    }
}

// Turns the controller's value into a new value of its assigned parameter. When appliedHere is
// false the processor's side already moves the parameter, and this call only refreshes what is
// kept or shown about the controller.
tresult MidiMapping::MoveAssignedParam(ParamId helperId, std::int32_t k, std::int32_t c, float value,
                                       bool appliedHere)
{
    const MidiAssignment assignment = GetAssignment(k, c, true);
    // A controller without an assignment is not a failure: its helper has already taken the value,
    // so the host gets kResultOk.
    if (!assignment.found || assignment.paramId == -1)
    {
        DiagnosticLog::LogMidiParamNotAssigned(helperId, k);
        return kResultOk;
    }
    const auto target = static_cast<ParamId>(assignment.paramId);
    const std::optional<ParamId> browsePreset = mParams.GetReservedVstParamId(kVstBrowsePreset, 0);
    const std::optional<ParamId> browseFilter = mParams.GetReservedVstParamId(kVstBrowseFilter, 0);
    // The two browse ids are optional; an empty one compares unequal to every target, so an
    // instrument without these parameters never takes this branch.
    if (VstParam* helper = mParams.FindHostParameter(helperId); helper && (target == browsePreset || target == browseFilter))
        // Browsing steps are relative: back to the centre so that the next step is a change again.
        helper->StoreValue(ParamValue(0.5f), kOriginHost);

    const float min = assignment.min;
    const float max = assignment.max;
    // Maps the controller onto the assignment's range, which may run backwards: with min 1 and max
    // 0, a value of 0.25 becomes 0.25 * -1 + 1 = 0.75.
    float scaled = value * (max - min) + min;
    const std::int32_t mode = assignment.takeoverMode;
    // This mode is worked out before the appliedHere check, so it sees each value on both routes.
    // The scaled value is input and result at once, and the branch below uses the result as it
    // stands.
    if (mode == JuceNorvaneLib::kTakeoverLegacyRelative)
        ApplyTakeover(0, k, c, JuceNorvaneLib::kTakeoverLegacyRelative, scaled, scaled);

    const ParamValue& currentValue = mParams.GetParamInterface(target).GetValue();
    // Stepping and taking over both need a number to start from, so a parameter that holds other
    // data is refused.
    if (!currentValue.IsFloat())
        return kResultFalse;
    const float current = currentValue.GetFloat();
    if (!appliedHere)
    {
        // What the processor applied of this controller moves the parameter: a pick-up still shows
        // where the controller stands.
        if (!assignment.isRelative && mode != JuceNorvaneLib::kTakeoverLegacyRelative && IsPickUpMode(mode))
        {
            // Sent with the takeover origin, which sets it apart from the controller origin used
            // for real values: it reports where the controller stands, not a new value.
            ParamValue position(scaled);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiTakeover), target, position);
        }
        return kResultOk;
    }

    // Starts from the current value, so a takeover that does not write a result leaves the
    // parameter where it is.
    float applied = current;
    bool apply = true;
    // Adds the step to the current value. With a range of 0 to 0.5 and a current value of 0.3, a
    // step of 0.1 above the centre gives 0.3 + 0.1 * 0.5 = 0.35; the range reversed gives 0.25.
    // The limits are sorted because std::clamp needs the lower one first.
    if (assignment.isRelative)
        applied = std::clamp((value - kRelativeCentre) * (max - min) + current, std::min(min, max),
                             std::max(min, max));
    else if (mode == JuceNorvaneLib::kTakeoverLegacyRelative)
        applied = scaled;
    else if (IsCaughtByTheEngine(k, c, scaled))
    {
        // The audio thread saw every value of the controller's movement and the sound follows the
        // controller; the host may hand this side only the last of them, so it follows too.
        ApplyTakeover(0, k, c, JuceNorvaneLib::kTakeoverNone, applied, scaled);
    }
    else
    {
        // False while the controller has not yet picked the parameter up: nothing is written to
        // the parameter then, only the position is shown.
        apply = ApplyTakeover(0, k, c, mode, applied, scaled);
        // Only a controller that must pick the parameter up shows where it stands: in direct mode (none,
        // knob, or global naming none) the value follows it at once, and a ghost left on the value would go
        // stale at the next edit.
        if (IsPickUpMode(mode))
        {
            ParamValue position(scaled);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiTakeover), target, position);
        }
    }
    // The exact comparison works because applied began as a copy of current. With onlyIfChanged
    // set, a value that ends where it began sends no change.
    if (apply && !(assignment.onlyIfChanged && applied == current))
    {
        ParamValue newValue(applied);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), target, newValue);
    }
    // The hardware screen follows the knob; until the knob picks the parameter up it shows where
    // the knob is.
    if (target != browsePreset && target != browseFilter)
        mHost.ShowHardwareReadOut(target, k, apply, apply ? applied : scaled);
    return kResultOk;
}

// State 1 belongs to the audio thread, while this side passes 0 to ApplyTakeover. The answer is
// yes only if that thread has caught the parameter and its last value is the one handled now.
bool MidiMapping::IsCaughtByTheEngine(std::int32_t controller, std::int32_t channel, float value) const
{
    // A negative index means the pair has no place in the table, and so no state to read.
    const std::int32_t index = MidiAssignmentConfig::GetControllerIndex(controller, channel);
    if (index < 0)
        return false;
    // The stored value is compared with the scaled one, within a millionth. If the audio thread
    // has moved on, say to 0.51 while 0.50 is handled here, the answer is no and the ordinary
    // takeover decides. The two relaxed loads are independent of each other.
    const JuceNorvaneLib::TakeoverState& engine = GetTakeoverState(1, index);
    return engine.caught.load(std::memory_order_relaxed) == 1 &&
           std::fabs(engine.lastMidiValue.load(std::memory_order_relaxed) - value) <= 1.0e-6f;
}

void MidiMapping::LogBrowserNotReady(const char* what, std::int32_t value) const
{
    Logger().Log("midi", CLog::Notice, what, value, " selected nothing: the preset browser is not ready yet");
}

// True means that the message was a program change for this instance, even if no preset was
// loaded. False means that the id is no program-change parameter or that the message came on
// another channel.
bool MidiMapping::HandleProgramChange(ParamId id, std::int32_t inputChannel, float value)
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    if (!descriptor || (descriptor->mHostFlags & HostFlags::ProgramChange) == 0)
        return false;
    const std::optional<ParamId> base = mParams.GetReservedVstParamId(kVstProgramChange0, 0);
    // Ids are unsigned: below the base, the subtraction that follows would wrap around to a huge
    // channel number.
    if (!base || id < *base)
        return false;
    // The program-change parameters lie in channel order from the base: base + 4 is channel 4,
    // counted from 0, which passes with input channel 0 or 5.
    const auto channel = static_cast<std::int32_t>(id - *base);
    Logger().Log("midi", CLog::Notice, "Program Change message catch to select a preset chan ", channel, " val ",
                 value);
    if (inputChannel != 0 && inputChannel != channel + 1)
        return false;
    const std::int32_t position = EncoderDecoding::ToMidiValue(value);
    const PresetBrowserReach reach = mHost.GetPresetBrowserReach();
    if (reach == PresetBrowserReach::NoPresetManager)
        return true;
    // A position the playlist has no preset for, or a preset the browser refused, loads nothing:
    // the preset played stays, and the program change was still this message's.
    if (reach == PresetBrowserReach::NotReady)
        LogBrowserNotReady("Program Change ", position);
    else if (IPresetBrowserSelection* selection = mHost.GetPresetBrowserSelection();
             selection != nullptr && !selection->SelectSongPresetAt(position))
        Logger().Log("midi", CLog::Notice, "Program Change ", position, " loaded no playlist preset");
    return true;
}

// Resets the helper parameter of each controller assigned to id; the assignments themselves stay.
// The caller passes the start of the helper block, from which the ids are computed as in
// FindControllerParam.
void MidiMapping::ReleaseControllersOf(ParamId id, ParamId firstHelper)
{
    for (const auto& [controller, channel] :
         GetCurrentMidiConfig(false).GetAssignedControllers(static_cast<std::int32_t>(id), 0))
    {
        Logger().Log("midi", CLog::Info, "setParamNormalized[", 2653, "] Unassigned param id ", id, " cc ",
                     controller, " chan ", channel);
        // A controller's normalized value lies between 0 and 1, so -1 cannot be mistaken for a
        // position the controller really sent.
        ParamValue forget(-1.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost),
                               firstHelper + static_cast<ParamId>(channel * kNbControllers + controller), forget);
    }
}

// Finds the parameter assigned to an RPN or NRPN number and converts the 14-bit value for it. The
// id may already be written when the result is false, so it counts only together with true.
bool MidiMapping::ProcessRpnNrpn(ParamId& id, ParamValue& value, const MidiRPN::Message& message)
{
    MidiAssignmentConfig& config = GetCurrentMidiConfig(true);
    // A configuration without a name stands for none at all.
    if (config.IsNameEmpty())
        return false;
    // RPN and NRPN numbers overlap, so each kind has its own table; the key within it joins the
    // number and the channel.
    const MidiAssignmentConfig::RPNTable& table = message.mIsNRPN ? config.nrpnAssignments : config.rpnAssignments;
    const auto entry = table.find(MidiAssignmentConfig::GetRPNIndex(message.mNumber, message.mChannel));
    if (entry == table.end())
        return false;
    id = static_cast<ParamId>(entry->second.paramId);
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    if (!descriptor)
        return false;

    float normalized = 0.0f;
    // The factor is 1/16383: 0 gives 0, 8192 about 0.5 and 16383 gives 1, with the minimum
    // catching a rounding just above it.
    if (mRpnFormat == MidiRPN::kNormalizedValue)
        normalized = std::min(static_cast<float>(message.mValue) * 6.103888e-05f, 1.0f);
    else if (mRpnFormat == MidiRPN::kMappedValue)
    {
        // 0x3FFF is the largest number two 7-bit halves can hold; anything above it is no valid
        // value.
        if (message.mValue > 0x3FFF)
            return false;
        // Reads the 14 bits as a signed fraction, the factor being 1/8192. 0x1000 gives 0.5;
        // 0x2000 gives 1 - 2 = -1; 0x3000 gives 1.5 - 2 = -0.5. The result runs from -1 to just
        // under 1.
        float plain = static_cast<float>(message.mValue) * 0.00012207031f;
        if (message.mValue >= 0x2000)
            plain -= 2.0f;
        // The scale factor turns the fraction into the parameter's own unit: 0.5 with a factor of
        // 0.01 becomes 50.
        plain /= descriptor->rpnscalefactor;
        const auto& mapping = descriptor->mMapping;
        // The mapping may run from high to low, so its ends are sorted before the clamp. Clamping
        // the plain value first keeps the conversion to normalized within the range it is defined
        // for.
        plain = std::clamp(plain, std::min(mapping.GetMin(), mapping.GetMax()),
                           std::max(mapping.GetMin(), mapping.GetMax()));
        normalized = std::clamp(mapping.PlainToNormalized(plain), 0.0f, 1.0f);
    }
    else
        return false;

    Logger().Log("midi", CLog::Notice, "midi ", message.mIsNRPN ? "NRPN " : "RPN ", message.mNumber, " val ",
                 normalized);
    value.SetFloat(normalized);
    return true;
}

// Assigns the controller to the chosen target. All conditions must hold: a target, learning
// switched on, the host's consent, and a controller and channel within range.
void MidiMapping::LearnController(std::int32_t controller, std::int32_t channel)
{
    const std::int32_t target = GetLearnTarget();
    if (target == -1 || !IsMidiLearnActive() || !mHost.AcceptsMidiAssignment(controller, channel) ||
        !IsValidControllerAndChannel(controller, channel))
        return;
    const auto assigned = GetCurrentMidiConfig(false).GetAssignedControllers(target, false);
    // A turning knob sends many values. Once it is the target's only controller, the later ones
    // stop here and do not mark the configuration modified or tell the host again.
    if (assigned.size() == 1 && assigned.front() == std::make_pair(controller, channel))
        return;
    // A controller drives one parameter at a time, so its former parameter is released first. That
    // call does not tell the host; the assignment after it does, once for both changes.
    const std::int32_t previous = GetAssignedParamId(controller, channel, 0);
    if (previous != -1 && previous != target)
        SetMIDICCAssigned(previous, -1, -1, false, false);
    SetMIDICCAssigned(target, controller, channel, false, true);
}

// The entry for a controller that was heard without going through its helper parameter. It has to
// filter for itself what HandleCcHelperValue sorts out before learning.
void MidiMapping::LearnHeardController(std::int32_t controller, std::int32_t channel)
{
    // What the helper path takes before it learns: bank selects choose songs and playlists, and
    // the RPN and NRPN controllers carry numbers and values, not a control's movement.
    if (controller == kBankSelectLsb || controller == kBankSelectMsb || MidiRPN::IsRpnController(controller))
        return;
    LearnController(controller, channel);
}

// Selector 0 asks the current configuration and 1 the fallback. Any other selector, a pair out of
// range and a controller without an entry all give -1.
std::int32_t MidiMapping::GetAssignedParamId(std::int32_t controller, std::int32_t channel, std::int32_t selector)
{
    if (!IsValidControllerAndChannel(controller, channel) || selector < 0 || selector > 1)
        return -1;
    const JuceNorvaneLib::MidiCCAssignment* entry = GetCurrentMidiConfig(selector == 1).FindCC(controller, channel);
    return entry ? entry->paramId : -1;
}

// The target is kept as a number in a reserved parameter, where SetLearnTargetParamId writes it,
// with -1 for none. If the instrument does not have that parameter, this throws.
std::int32_t MidiMapping::GetLearnTarget() const
{
    const ParamValue& value = Slot0ReservedInternalParam(mParams, kInternalSelectedForAssignment).GetValue();
    // Four bytes are the size of a float; a value of another length holds something else and is
    // read as "no target".
    if (value.GetLength() != 4)
    {
        Logger().Log("midi", CLog::Debug,
                     "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
        return -1;
    }
    const float id = value.GetFloat();
    // Comparing with -1 exactly is right here, since -1 is written as such. Other ids come back
    // whole as long as a float can hold them exactly, which is up to 16777216.
    return id == -1.0f ? -1 : static_cast<std::int32_t>(id);
}

// Returns a descriptor only in macro assign mode, where the caller carries the assignment on. In
// every other case, a successful choice of learn target included, the result is null, so null does
// not mean failure.
const ParameterDescriptor* MidiMapping::SetLastSelectedParameterId(ParamId id, bool remove, bool synchronise)
{
    // Touching the learn switch itself while learning drops the current target, and the switch
    // does not become a target.
    if (IsMidiAssignParam(id) && IsMidiLearnActive())
    {
        DeselectParameterForAssignment();
        return nullptr;
    }
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    if (!descriptor)
        return nullptr;

    const std::optional<ParamId> mapAssignId = mParams.GetReservedStateParamId(kStateMapAssignModeOn, 0);
    const BaseParameter* mapAssign = mapAssignId ? mParams.FindParamInterface(*mapAssignId) : nullptr;
    // A missing parameter or one without a float counts as mode off.
    const bool macroAssignMode = mapAssign && mapAssign->GetValue().IsFloat() && mapAssign->GetValue().GetFloat() >= 0.5f;
    // Macro assign mode comes before hardware assign mode: the hardware's mode is asked only when
    // the macro one is off. In macro mode, its own switch cannot be picked as the target.
    if (macroAssignMode)
    {
        if (mapAssign->GetId() == id)
            return nullptr;
    }
    else if (mHost.IsHardwareAssignModeOn())
        return nullptr;

    if (!descriptor->HasFlag(ParamFlags::MidiAssignable))
        return nullptr;
    if (IsInternalParamId(id))
    {
        Logger().Log("midi", CLog::Error,
                     "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignment on a internal "
                     "parameter ",
                     descriptor->name);
        return nullptr;
    }
    if (macroAssignMode)
        return descriptor;
    // Brings the learn switch in line with the request when the two disagree: off while choosing a
    // target turns it on, on while removing turns it off.
    if (synchronise && IsMidiLearnActive() == remove)
        SetMidiLearnActive(!remove);
    if (!IsMidiLearnActive())
        return nullptr;
    // Removing acts at once on the parameter's assignment. Choosing only records the target; the
    // assignment is made in LearnController when a controller moves.
    if (remove)
        SetMIDICCAssigned(static_cast<std::int32_t>(id), -1, -1, false, true);
    else
        SetLearnTargetParamId(static_cast<std::int32_t>(id), false);
    return nullptr;
}

void MidiMapping::DeselectParameterForAssignment()
{
    SetLearnTargetParamId(-1, false);
}

bool MidiMapping::IsMidiAssignParam(ParamId id) const
{
    const std::optional<ParamId> midiAssign = mParams.GetReservedInternalParamId(ReservedInternal::MidiAssign, 0);
    return midiAssign && *midiAssign == id;
}

// Turns on from 0.5; a value that is not a float turns learning off. The release store lets a
// thread that loads the flag with acquire see what was written before it.
void MidiMapping::TakeLearnSwitch(const ParamValue& value)
{
    mLearning.store(value.IsFloat() && value.GetFloat() >= 0.5f, std::memory_order_release);
}

// Hands the switch and the target to the watch together, both read at the time of the call.
void MidiMapping::FollowLearnOnAudioThread()
{
    mLearnWatch.Follow(IsMidiLearnActive(), GetLearnTarget());
}

void MidiMapping::TakeGlobalTakeoverMode(std::int32_t mode)
{
    // An unchanged mode is left alone because an announcement takes down the shown positions of
    // all controllers that follow it.
    if (mode > 2 || mode == GetGlobalTakeoverMode())
        return;
    // Set before the announcement, so whoever reacts to a record already finds the new mode.
    SetGlobalTakeoverMode(mode);
    AnnounceAssignmentsFollowingTheGlobalMode();
}

// Walks the current configuration only. Entries with mode none or global take their mode from the
// global one; an entry with another mode of its own keeps it, and its shown position stays valid.
void MidiMapping::AnnounceAssignmentsFollowingTheGlobalMode()
{
    const MidiAssignmentConfig& config = GetCurrentMidiConfig(false);
    for (std::int32_t channel = 0; channel < kNbChannels; ++channel)
        for (std::int32_t controller = 0; controller < kNbControllers; ++controller)
            if (const JuceNorvaneLib::MidiCCAssignment* entry = config.FindCC(controller, channel);
                entry && entry->paramId != -1 &&
                (entry->takeoverMode == JuceNorvaneLib::kTakeoverNone ||
                 entry->takeoverMode == JuceNorvaneLib::kTakeoverGlobal))
                OnTakeoverModeChanged(controller, channel);
}

// Does nothing when the instrument has no such parameter, where Slot0ReservedInternalParam would
// throw.
void MidiMapping::SetReservedInternalFloat(std::int32_t index, float value)
{
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(index, 0))
    {
        ParamValue v(value);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, v);
    }
}

void MidiMapping::PrepareMidiConfigForEdit(std::int32_t configuration)
{
    // 1 names the fallback configuration; any other number means the current one. The edit methods
    // below read the number the same way.
    MarkMidiConfigModified(configuration == 1);
}

bool MidiMapping::RemoveMidiConfig(const JuceNorvaneLib::MidiConfigKey& key)
{
    // The target is dropped first, so that a controller moved afterwards does not teach an
    // assignment chosen for the removed configuration.
    DeselectParameterForAssignment();
    // Has to be asked before the deletion, as the key is gone after it.
    const bool existed = MidiConfigExists(key);
    DeleteMidiConfig(key);
    return existed;
}

void MidiMapping::SetMidiAssignmentMode(std::int32_t mode, std::int32_t controller, std::int32_t channel,
                                        std::int32_t configuration)
{
    PrepareMidiConfigForEdit(configuration);
    // Mode 1 is relative; every other mode makes the controller absolute.
    SetMIDICCRelative(mode == 1, controller, channel, configuration == 1);
}

void MidiMapping::SetMidiAssignmentRange(std::int32_t controller, std::int32_t channel, std::int32_t configuration,
                                         float min, float max)
{
    PrepareMidiConfigForEdit(configuration);
    // The manager tells the MIDI-learn listeners of the new range itself.
    SetMIDICCRange(controller, channel, configuration == 1, min, max);
    PrepareMidiConfigForEdit(configuration);
}

bool MidiMapping::SetMidiAssignmentOption(bool value, std::int32_t controller, std::int32_t channel,
                                          std::int32_t configuration)
{
    PrepareMidiConfigForEdit(configuration);
    return SetMIDICCEditable(value, controller, channel, configuration == 1);
}

void MidiMapping::ResetMidiController()
{
    SetReservedInternalFloat(ReservedInternal::MidiController, 0.0f);
}

// The whole record travels as the data of one parameter change, so a listener never sees half of
// an assignment.
void MidiMapping::WriteAssignmentChangeRecord(const JuceNorvaneLib::MidiAssignmentChangeRecord& record)
{
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(kInternalAssignmentChanged, 0))
    {
        const auto bytes = record.ToBytes();
        ParamValue data;
        data.SetData(bytes.data(), bytes.size());
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, data);
    }
}

// Builds the record from the configuration as it stands now, so it must be called after the
// change. A controller without an entry is reported with parameter -1 and the full range, 0 to 1.
void MidiMapping::WriteAssignmentChangeRecord(std::int32_t controller, std::int32_t channel, bool fallback)
{
    const JuceNorvaneLib::MidiCCAssignment* entry = GetCurrentMidiConfig(fallback).FindCC(controller, channel);
    JuceNorvaneLib::MidiAssignmentChangeRecord record;
    record.mParamId = entry ? entry->paramId : -1;
    record.mController = controller;
    record.mChannel = channel;
    // Entries hold their range in MIDI steps, the record in normalized values: 127 becomes 1 and
    // 32 about 0.25.
    record.mMin = entry ? entry->min / 127.0f : 0.0f;
    record.mMax = entry ? entry->max / 127.0f : 1.0f;
    record.mRelative = entry && entry->isRelative == 1;
    record.mReserved = static_cast<std::uint8_t>(fallback ? 1 : 0);
    WriteAssignmentChangeRecord(record);
}

void MidiMapping::OnTakeoverModeChanged(std::int32_t controller, std::int32_t channel)
{
    // Where a controller stood while it had to pick its parameter up means nothing under another
    // mode: the record of its unchanged assignment takes the control's ghost down.
    WriteAssignmentChangeRecord(controller, channel, false);
}

// Makes or removes an assignment and reports it: a record for the editor and the hardware, then,
// if asked, word to the host. A controller of -1 removes the parameter's assignment.
bool MidiMapping::SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                    bool fallback, bool notifyHost)
{
    const std::int32_t configuration = fallback ? 1 : 0;
    PrepareMidiConfigForEdit(configuration);
    // The qualified name calls the manager's version; without it the method would call itself. If
    // the manager refuses, neither a record nor the host's notice goes out.
    if (!MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel, fallback, true))
        return false;

    if (controller == -1)
    {
        // A removal names no controller, so there is no entry to look up: the record carries the
        // parameter that lost its assignment.
        JuceNorvaneLib::MidiAssignmentChangeRecord removed;
        removed.mParamId = paramId;
        removed.mReserved = static_cast<std::uint8_t>(configuration);
        WriteAssignmentChangeRecord(removed);
    }
    else
        WriteAssignmentChangeRecord(controller, channel, fallback);

    if (notifyHost)
        mHost.TellHostAssignmentsChanged();
    return true;
}

bool MidiMapping::IsAftertouchController(std::int32_t controller) const
{
    return controller == Vst::kAfterTouch;
}

bool MidiMapping::IsPitchBendController(std::int32_t controller) const
{
    return controller == Vst::kPitchBend;
}

// Both numbers have to match, in this order; either one alone is an ordinary controller.
bool MidiMapping::IsProgramChangeController(std::int32_t first, std::int32_t second) const
{
    return first == kReservedPairFirst && second == kReservedPairSecond;
}

// Goes through the parameter, so that the change takes the same road as one made by the user. The
// flag itself is set in TakeLearnSwitch.
void MidiMapping::SetMidiLearnActive(bool on)
{
    SetReservedInternalFloat(ReservedInternal::MidiAssign, on ? 1.0f : 0.0f);
}

void MidiMapping::SetLearnTargetParamId(std::int32_t paramId, bool flag)
{
    // Written before the listeners are told, so that one that asks for the target gets the new
    // one.
    SetReservedInternalFloat(kInternalSelectedForAssignment, paramId == -1 ? -1.0f : static_cast<float>(paramId));
    NotifyLearnTargetChanged(paramId, flag);
}

// Gives -1 when the instrument has no learn switch, while GetMidiAssignmentChangedParamId throws
// when its parameter is missing.
std::int32_t MidiMapping::GetMidiLearnParamId() const
{
    const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::MidiAssign, 0);
    return id ? static_cast<std::int32_t>(*id) : -1;
}

std::int32_t MidiMapping::GetMidiAssignmentChangedParamId() const
{
    return static_cast<std::int32_t>(Slot0ReservedInternalParam(mParams, kInternalAssignmentChanged).GetId());
}

std::string MidiMapping::GetParamName(std::int32_t paramId) const
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(static_cast<ParamId>(paramId));
    return descriptor ? descriptor->name : std::string();
}

std::string MidiMapping::GetParamDisplayName(std::int32_t paramId) const
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(static_cast<ParamId>(paramId));
    if (descriptor == nullptr)
        return {};
    // Not every parameter has a display name; the plain name stands in for an empty one.
    return !descriptor->display_name.empty() ? descriptor->display_name : descriptor->name;
}

void MidiMapping::TakeValueFromProcessor(ParamId id, float value)
{
    ParamValue applied(value);
    // A change that was not taken is not reported to the host.
    if (!mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), id, applied))
        return;
    // A VST3 host took the value from the processor's block; a VST2 host knows only what it is told.
    mChanges.TellValueChangedUntold(id);
}

// Copies the assignment into the form the audio thread uses. The range and the flags are filled in
// even when nothing was found, so mFound or mActive has to be checked first.
MidiCcAssignment MidiMapping::GetAudioAssignment(std::int32_t controller, std::int32_t channel) const
{
    const MidiAssignment found = GetAssignment(controller, channel, true);
    MidiCcAssignment assignment;
    assignment.mTargetId = found.found ? found.paramId : -1;
    assignment.mFound = found.found;
    // An assignment that is set to be ignored is still found but not active.
    assignment.mActive = found.found && !found.ignore;
    assignment.mMinimum = found.min;
    assignment.mMaximum = found.max;
    // The audio thread's offline rule (hook and scale pass as none) must see the mode that
    // applies, not the name of where it comes from.
    assignment.mTakeoverMode =
        found.takeoverMode == JuceNorvaneLib::kTakeoverGlobal ? GetGlobalTakeoverMode() : found.takeoverMode;
    assignment.mRelative = found.isRelative;
    assignment.mOnlyIfChanged = found.onlyIfChanged;
    return assignment;
}

} // namespace Norvane::WrapperLib
