// MIDI controller mapping: the host's controller-to-parameter questions, the values it then sets
// on the MIDI CC helper and program-change parameters, RPN/NRPN, MIDI learn of a controller and
// the decoding of hardware encoders and buttons.

#include "VST3/BaseController.h"
#include "VST3/EntryGuard.h"
#include "Params/DiagnosticLog.h"

#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "VST3/EncoderDecoding.h"
#include "Midi/MidiRPN.h"
#include "Preset/IPresetBrowserSelection.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using namespace Steinberg;
using JuceNorvaneLib::MidiAssignment;
using JuceNorvaneLib::MidiAssignmentConfig;

namespace {

constexpr std::int32_t kNbChannels = MidiAssignmentConfig::kNbChannels;
constexpr std::int32_t kNbControllers = MidiAssignmentConfig::kNbControllersPerChannel;
constexpr std::int32_t kBankSelectMsb = 0;
constexpr std::int32_t kBankSelectLsb = 32;
constexpr float kRelativeCentre = EncoderDecoding::kEncoderCentre;

// Reserved parameters of slot 0 used here, by their index in the reserved tables.
constexpr std::int32_t kVstProgramChange0 = 3;
constexpr std::int32_t kVstBrowsePreset = 5;
constexpr std::int32_t kVstBrowseFilter = 7;
constexpr std::int32_t kStateMapAssignModeOn = 12;
constexpr std::int32_t kInternalSelectedForAssignment = 3;

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

bool IsValidControllerAndChannel(std::int32_t controller, std::int32_t channel)
{
    return controller >= 0 && controller < kNbControllers && channel >= 0 && channel < kNbChannels;
}

} // namespace

std::optional<ParamId> BaseController::GetFirstMidiCcHelperId() const
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(mParams.GetSlotInstrument(0, false));
    if (!descriptors || descriptors->mFirstMIDIHelper == 0xFFFFFFFFu)
        return std::nullopt;
    return descriptors->mFirstMIDIHelper;
}

IPresetBrowserSelection* BaseController::GetPresetBrowserSelection()
{
    // The browser is made after the controller: a message that comes first finds none, which is
    // no fault of anyone's.
    if (!mPresetManager || !mPresetManager->mPresetBrowserController)
        return nullptr;
    return dynamic_cast<IPresetBrowserSelection*>(mPresetManager->mPresetBrowserController.get());
}

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               Vst::CtrlNumber midiControllerNumber,
                                                               Vst::ParamID& id)
{
    return GuardEntry("IMidiMapping::getMidiControllerAssignment", kResultFalse, [&]() -> tresult {
        const std::int32_t c = channel;
        const std::int32_t k = midiControllerNumber;
        // Negative channels and controllers would name helper ids of other channels or none at all.
        if (c < 0 || k < 0)
            return kResultFalse;
        if (!mMpeEnabled && mMidiInputChannel != 0 && (c > 15 || c != mMidiInputChannel - 1))
            return kResultFalse;
        if (c > 15)
            return kResultFalse;

        const InstrumentId instrument = mParams.GetSlotInstrument(0, false);
        if (busIndex == 0)
        {
            if (mMpeEnabled)
            {
                if (mMpeGlobalChannel == 15 && c < 15 - mMpeNoteChannelCount)
                    return kResultFalse;
                if (mMpeGlobalChannel == 0 && c > mMpeNoteChannelCount)
                    return kResultFalse;
                if (k == Vst::kAfterTouch || k == Vst::kPitchBend || k == mMpeSlideController)
                {
                    if (const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument))
                    {
                        const std::int32_t tableChannel = c == mMpeGlobalChannel ? -1 : c;
                        const std::int32_t tableController = k == mMpeSlideController ? 74 : k;
                        const auto& bindings = descriptors->GetMidiControllerBindings();
                        const auto found = bindings.find({tableChannel, tableController});
                        if (found != bindings.end())
                        {
                            id = found->second;
                            return kResultOk;
                        }
                    }
                }
            }
            if (const std::optional<ParamId> fixed = GetMidiChannelParamId(instrument, k, c))
            {
                id = *fixed;
                return kResultOk;
            }
        }
        if (k >= kNbControllers)
            return kResultFalse;
        const std::optional<ParamId> first = GetFirstMidiCcHelperId();
        if (!first)
            return kResultFalse;
        id = *first + static_cast<ParamId>(c * kNbControllers + k);
        Logger().Log("midi", CLog::Debug, "BaseController", "getMidiControllerAssignment", 2332,
                     "get midi assignment : cc %u, chan %u, tag %u\n", k, c, id);

        if (mPresetManager && (instrument == 1 || instrument == 50 || instrument == 60))
        {
            // These instruments leave controllers assigned to their preset parameters to MIDI learn
            // instead of the host's own mapping. Never taken in Tarsel3: slot 0 plays instrument 2,
            // and a preset naming 1, 50 or 60 finds no description in this bundle, so no helper id
            // was found above. Those instruments asked this only in their preset manager's normal
            // mode; this preset manager has no other mode, so the mode is not checked.
            const MidiAssignment assignment = GetAssignment(k, c, true);
            if (assignment.found && assignment.paramId != -1 &&
                static_cast<ParamId>(assignment.paramId) < kParamIdsPerSlot && !IsMidiLearnActive())
            {
                const ParameterDescriptor* target = mParams.GetParamDescriptorById(static_cast<ParamId>(assignment.paramId));
                if (target && (target->mMappingRoles & 0x1) == 0 && target->HasFlag(ParamFlags::SavedInPreset))
                    return kResultFalse;
            }
        }
        return kResultOk;
    });
}

tresult BaseController::HandleMidiCcHelperValue(ParamId id, double hostValue)
{
    const std::optional<ParamId> first = GetFirstMidiCcHelperId();
    if (!first || id < *first || id >= *first + static_cast<ParamId>(kNbChannels * kNbControllers))
        return kResultFalse;
    const auto offset = static_cast<std::int32_t>(id - *first);
    const std::int32_t c = offset / kNbControllers;
    const std::int32_t k = offset % kNbControllers;
    const auto value = static_cast<float>(hostValue);
    // The host sets this controller on this side as well as the processor's: whichever of the two
    // ways first brought one of its values applies its moves to the parameter (ControllerRoutes).
    const bool appliedHere = !mProcessDataManager || mProcessDataManager->TakeControllerForController(k, c);

    // Without a browser there is nobody to tell; the controller still reaches its parameter.
    if (mPresetManager && mPresetManager->mPresetBrowserController)
        if (IPresetBrowserSelection* selection = GetPresetBrowserSelection())
            selection->NotifyMidiCcHelper();

    VstParam* helper = mParams.FindHostParameter(id);
    if (helper)
        helper->StoreValue(ParamValue(value), kOriginHost);

    const bool isRpn = MidiRPN::IsRpnController(k);
    DiagnosticLog::LogMidiControllerParamSet(k, c, value);
    if (isRpn)
    {
        const auto midiValue = static_cast<std::uint8_t>(EncoderDecoding::ToMidiValue(value));
        if (const std::optional<MidiRPN::Message> message = mMidiRPN.ProcessCC(k, midiValue, c))
        {
            ParamId target = kNoParamId;
            ParamValue targetValue;
            if (ProcessRpnNrpn(target, targetValue, *message) && target != kNoParamId)
            {
                mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginRpn), target, targetValue);
                return kResultOk;
            }
            return kResultFalse;
        }
    }

    if (k == kBankSelectLsb || k == kBankSelectMsb)
    {
        Logger().Log("midi", CLog::Notice,
                     k == kBankSelectLsb ? "Midi message catch to select a song "
                                         : "Midi message catch to select a playlist ",
                     k, " chan ", c, " val ", value);
        if (mMidiInputChannel != 0 && mMidiInputChannel != c + 1)
            return kResultOk;
        const std::int32_t index = EncoderDecoding::ToMidiValue(value);
        if (!mPresetManager)
            return kResultOk;
        IPresetBrowserSelection* selection = GetPresetBrowserSelection();
        if (!mPresetManager->mPresetBrowserController)
            LogBrowserNotReady(k == kBankSelectLsb ? "Song select " : "Playlist select ", index);
        else if (selection != nullptr && k == kBankSelectLsb)
            selection->SelectSongAt(index);
        else if (selection != nullptr)
            selection->SelectPlaylistAt(index);
        return kResultOk;
    }

    LearnMidiController(k, c);
    if (IsMidiLearnActive())
        return kResultOk;

    const MidiAssignment assignment = GetAssignment(k, c, true);
    if (!assignment.found || assignment.paramId == -1)
    {
        DiagnosticLog::LogMidiParamNotAssigned(id, k);
        return kResultOk;
    }
    const auto target = static_cast<ParamId>(assignment.paramId);
    const std::optional<ParamId> browsePreset = mParams.GetReservedVstParamId(kVstBrowsePreset, 0);
    const std::optional<ParamId> browseFilter = mParams.GetReservedVstParamId(kVstBrowseFilter, 0);
    if (helper && (target == browsePreset || target == browseFilter))
        // Browsing steps are relative: back to the centre so that the next step is a change again.
        helper->StoreValue(ParamValue(0.5f), kOriginHost);

    const float min = assignment.min;
    const float max = assignment.max;
    float scaled = value * (max - min) + min;
    const std::int32_t mode = assignment.takeoverMode;
    if (mode == JuceNorvaneLib::kTakeoverLegacyRelative)
        ApplyTakeover(0, k, c, JuceNorvaneLib::kTakeoverLegacyRelative, scaled, scaled);

    const ParamValue& currentValue = mParams.GetParamInterface(target).GetValue();
    if (!currentValue.IsFloat())
        return kResultFalse;
    const float current = currentValue.GetFloat();
    if (!appliedHere)
    {
        // What the processor applied of this controller moves the parameter: a pick-up still shows
        // where the controller stands.
        if (!assignment.isRelative && mode != JuceNorvaneLib::kTakeoverLegacyRelative && IsPickUpMode(mode))
        {
            ParamValue position(scaled);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiTakeover), target, position);
        }
        return kResultOk;
    }

    float applied = current;
    bool apply = true;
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
    if (apply && !(assignment.onlyIfChanged && applied == current))
    {
        ParamValue newValue(applied);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), target, newValue);
    }
    // The hardware screen follows the knob; until the knob picks the parameter up it shows where
    // the knob is.
    if (target != browsePreset && target != browseFilter)
        ShowHardwareReadOut(target, k, apply, apply ? applied : scaled);
    return kResultOk;
}

void BaseController::TakeControllerValueFromProcessor(ParamId id, float value)
{
    ParamValue applied(value);
    if (!mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), id, applied))
        return;
    // A VST3 host took the value from the processor's block; a VST2 host knows only what it is told.
    mChanges.TellValueChangedUntold(id);
}

void BaseController::LogBrowserNotReady(const char* what, std::int32_t value)
{
    Logger().Log("midi", CLog::Notice, what, value, " selected nothing: the preset browser is not ready yet");
}

bool BaseController::IsCaughtByTheEngine(std::int32_t controller, std::int32_t channel, float value) const
{
    const std::int32_t index = MidiAssignmentConfig::GetControllerIndex(controller, channel);
    if (index < 0)
        return false;
    const JuceNorvaneLib::TakeoverState& engine = GetTakeoverState(1, index);
    return engine.caught.load(std::memory_order_relaxed) == 1 &&
           std::fabs(engine.lastMidiValue.load(std::memory_order_relaxed) - value) <= 1.0e-6f;
}

bool BaseController::HandleProgramChange(ParamId id, std::int32_t inputChannel, float value)
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    if (!descriptor || (descriptor->mHostFlags & HostFlags::ProgramChange) == 0)
        return false;
    const std::optional<ParamId> base = mParams.GetReservedVstParamId(kVstProgramChange0, 0);
    if (!base || id < *base)
        return false;
    const auto channel = static_cast<std::int32_t>(id - *base);
    Logger().Log("midi", CLog::Notice, "Program Change message catch to select a preset chan ", channel, " val ",
                 value);
    if (inputChannel != 0 && inputChannel != channel + 1)
        return false;
    const std::int32_t position = EncoderDecoding::ToMidiValue(value);
    if (!mPresetManager)
        return true;
    // A position the playlist has no preset for, or a preset the browser refused, loads nothing:
    // the preset played stays, and the program change was still this message's.
    IPresetBrowserSelection* selection = GetPresetBrowserSelection();
    if (!mPresetManager->mPresetBrowserController)
        LogBrowserNotReady("Program Change ", position);
    else if (selection != nullptr && !selection->SelectSongPresetAt(position))
        Logger().Log("midi", CLog::Notice, "Program Change ", position, " loaded no playlist preset");
    return true;
}

bool BaseController::ProcessRpnNrpn(ParamId& id, ParamValue& value, const MidiRPN::Message& message)
{
    MidiAssignmentConfig& config = GetCurrentMidiConfig(true);
    if (config.IsNameEmpty())
        return false;
    const MidiAssignmentConfig::RPNTable& table = message.mIsNRPN ? config.nrpnAssignments : config.rpnAssignments;
    const auto entry = table.find(MidiAssignmentConfig::GetRPNIndex(message.mNumber, message.mChannel));
    if (entry == table.end())
        return false;
    id = static_cast<ParamId>(entry->second.paramId);
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    if (!descriptor)
        return false;

    float normalized = 0.0f;
    if (mRpnFormat == MidiRPN::kNormalizedValue)
        normalized = std::min(static_cast<float>(message.mValue) * 6.103888e-05f, 1.0f);
    else if (mRpnFormat == MidiRPN::kMappedValue)
    {
        if (message.mValue > 0x3FFF)
            return false;
        float plain = static_cast<float>(message.mValue) * 0.00012207031f;
        if (message.mValue >= 0x2000)
            plain -= 2.0f;
        plain /= descriptor->rpnscalefactor;
        const auto& mapping = descriptor->mMapping;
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

void BaseController::LearnMidiController(std::int32_t controller, std::int32_t channel)
{
    const std::int32_t target = MIDICCAssignmentParamChanged();
    if (target == -1 || !IsMidiLearnActive() || !AcceptsMidiAssignment(controller, channel) ||
        !IsValidControllerAndChannel(controller, channel))
        return;
    const auto assigned = GetCurrentMidiConfig(false).GetAssignedControllers(target, false);
    if (assigned.size() == 1 && assigned.front() == std::make_pair(controller, channel))
        return;
    const std::int32_t previous = GetAssignedParamId(controller, channel, 0);
    if (previous != -1 && previous != target)
        SetMIDICCAssigned(previous, -1, -1, false, false);
    SetMIDICCAssigned(target, controller, channel, false, true);
}

void BaseController::LearnHeardController(std::int32_t controller, std::int32_t channel)
{
    // What the helper path takes before it learns: bank selects choose songs and playlists, and
    // the RPN and NRPN controllers carry numbers and values, not a control's movement.
    if (controller == kBankSelectLsb || controller == kBankSelectMsb || MidiRPN::IsRpnController(controller))
        return;
    LearnMidiController(controller, channel);
}

std::int32_t BaseController::GetAssignedParamId(std::int32_t controller, std::int32_t channel,
                                                std::int32_t selector)
{
    if (!IsValidControllerAndChannel(controller, channel) || selector < 0 || selector > 1)
        return -1;
    const JuceNorvaneLib::MidiCCAssignment* entry = GetCurrentMidiConfig(selector == 1).FindCC(controller, channel);
    return entry ? entry->paramId : -1;
}

std::int32_t BaseController::MIDICCAssignmentParamChanged() const
{
    const ParamValue& value = mParams.GetReservedInternalParamInterface(kInternalSelectedForAssignment, 0).GetValue();
    if (value.GetLength() != 4)
    {
        Logger().Log("midi", CLog::Debug,
                     "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
        return -1;
    }
    const float id = value.GetFloat();
    return id == -1.0f ? -1 : static_cast<std::int32_t>(id);
}

void BaseController::SetLastSelectedParameterId(ParamId id, bool remove, bool synchronise)
{
    const std::optional<ParamId> midiAssign = mParams.GetReservedInternalParamId(ReservedInternal::MidiAssign, 0);
    if (midiAssign && id == *midiAssign && IsMidiLearnActive())
    {
        DeselectParameterForAssignment();
        return;
    }
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    if (!descriptor)
        return;

    const BaseParameter* mapAssign = mParams.GetReservedStateParamInterface(kStateMapAssignModeOn, 0);
    const bool macroAssignMode = mapAssign && mapAssign->GetValue().IsFloat() && mapAssign->GetValue().GetFloat() >= 0.5f;
    if (macroAssignMode)
    {
        if (mapAssign->GetId() == id)
            return;
    }
    else if (IsHardwareAssignModeOn())
        return;

    if (!descriptor->HasFlag(ParamFlags::MidiAssignable))
        return;
    if (IsInternalParamId(id))
    {
        Logger().Log("midi", CLog::Error,
                     "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignment on a internal "
                     "parameter ",
                     descriptor->name);
        return;
    }
    if (macroAssignMode)
    {
        AssignClickedToMacros(id, *descriptor);
        return;
    }
    if (synchronise && IsMidiLearnActive() == remove)
        SetMidiLearnActive(!remove);
    if (!IsMidiLearnActive())
        return;
    if (remove)
        SetMIDICCAssigned(static_cast<std::int32_t>(id), -1, -1, false, true);
    else
        SetLearnTargetParamId(static_cast<std::int32_t>(id), false);
}

void BaseController::DeselectParameterForAssignment()
{
    SetLearnTargetParamId(-1, false);
}

bool BaseController::IsMidiAssignParam(ParamId id) const
{
    const std::optional<ParamId> midiAssign = mParams.GetReservedInternalParamId(ReservedInternal::MidiAssign, 0);
    return midiAssign && *midiAssign == id;
}

bool BaseController::IsMacroAssignModeOn() const
{
    const BaseParameter* mapAssign = mParams.GetReservedStateParamInterface(kStateMapAssignModeOn, 0);
    if (mapAssign == nullptr)
        return false;
    // A data value logs as a float read does and counts as off.
    const ParamValue& value = mapAssign->GetValue();
    return value.GetFloat() > 0.0f && value.IsFloat();
}

// The controls a click in macro-assign mode gives the edited macro (SetLastSelectedParameterId,
// AssignClickedToMacros): a host parameter MIDI learn may take, that no mapping role makes part of
// the macros themselves.
bool BaseController::TakesAsMacroDestination(ParamId id) const
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    return descriptor != nullptr && !IsInternalParamId(id) && descriptor->HasFlag(ParamFlags::MidiAssignable) &&
           descriptor->nb_mapping <= 1 && (descriptor->mMappingRoles & kMappingRoleMask) == 0;
}

std::int32_t BaseController::GetRelativeEncoderStep(ParamId id, float value)
{
    if (EncoderDecoding::IsAbsoluteKnobController(GetHardwareControllerName()))
        return EncoderDecoding::AbsoluteKnobStep(id, value);
    if (value == kRelativeCentre || value == 0.0f)
        return 0;
    ParamValue centre(kRelativeCentre);
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, centre);
    return ScaleEncoderSteps(EncoderDecoding::ToMidiValue(value) - 64);
}

std::int32_t BaseController::ScaleEncoderSteps(std::int32_t steps)
{
    return EncoderDecoding::ScaleEncoderSteps(steps, GetHardwareControllerName(), mEncoderAccumulator);
}

void BaseController::StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction)
{
    const BaseParameter& parameter = mParams.GetParamInterface(id);
    const float delta = EncoderDecoding::EncoderDelta(wholeSteps, fraction, parameter.GetValueCount());
    ParamValue stepped(std::clamp(parameter.GetValue().GetFloat() + delta, 0.0f, 1.0f));
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, stepped);
}

float BaseController::ToggleButtonForHost(ParamId id, float value)
{
    return EncoderDecoding::ToggleButtonForHost(id, value, GetHardwareControllerName(), mHostApplication);
}

} // namespace Norvane::WrapperLib
