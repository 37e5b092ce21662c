/*
 * Answers the hardware manager's questions about the plug-in and carries the hardware's actions
 * into it. Parameter reads go to the parameter model, edits through the controller core, and
 * encoder steps, browsing and announcements to the plug-in's commands. The preset and MIDI output
 * managers can be absent, so they are fetched from the commands at each use and their absence gets
 * a neutral answer. In the other direction, undo changes arrive through a listener and refresh the
 * LEDs of the manager set with SetManager.
 */
#include "VST3/OutputHWHostAdaptor.h"

#include "Macros/ParamMappingMgr.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "HostValues/IControllerCore.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/UndoSystem.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "VST3/IOutputHWCommands.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <array>
#include <exception>

namespace Norvane::WrapperLib {

OutputHWHostAdaptor::OutputHWHostAdaptor(OutputHWHostServices services) : mServices(services)
{
    // The adaptor hears undo changes from here on, possibly before SetManager has been called;
    // OnUndoSystemChanged allows for that.
    mServices.mUndo.mListeners.insert(this);
}

OutputHWHostAdaptor::~OutputHWHostAdaptor()
{
    // Without this the undo system would go on calling a destroyed listener. It also means the
    // undo system must still exist at this point.
    mServices.mUndo.mListeners.erase(this);
}

std::optional<ParamId> OutputHWHostAdaptor::GetFrameworkParamId(std::int32_t index) const
{
    return mServices.mParams.GetReservedInternalParamId(index, 0);
}

std::optional<ParamId> OutputHWHostAdaptor::GetDescribedParamId(std::int32_t index) const
{
    return mServices.mParams.GetReservedStateParamId(index, 0);
}

const ParameterDescriptor* OutputHWHostAdaptor::GetDescriptor(ParamId id) const
{
    return mServices.mParams.GetParamDescriptorById(id);
}

std::optional<ParamValue> OutputHWHostAdaptor::GetParamValue(std::uint32_t id) const
{
    return mServices.mParams.GetParamValue(id);
}

void OutputHWHostAdaptor::SetHardwareParam(ParamId id, const ParamValue& value)
{
    // The edit takes the core's route, marked as internal, rather than being written straight into
    // the parameter model.
    mServices.mCore.SetParamValue(static_cast<std::int32_t>(ParamChangeOrigin::kOriginInternal), id, value);
}

std::uint32_t OutputHWHostAdaptor::GetParamSlot(ParamId id) const
{
    // The internal bit is cleared first, so internal and other ids map to slots alike. With N ids
    // per slot, id 2N + 5 gives slot 2, with or without the bit.
    return (id & ~kInternalParamBit) / kParamIdsPerSlot;
}

ParamId OutputHWHostAdaptor::GetParamIdFromName(const std::string& name) const
{
    // Names are resolved in slot 0 only.
    return mServices.mParams.GetFunParamNameToId(0)(name);
}

void OutputHWHostAdaptor::AddParamListener(ParamId id, IParamListener& listener)
{
    mServices.mParams.AddParamListener(id, &listener);
}

void OutputHWHostAdaptor::StepParamByEncoder(ParamId id, std::int32_t steps, float fraction)
{
    mServices.mCommands.StepParamByEncoder(id, steps, fraction);
}

std::string OutputHWHostAdaptor::GetCurrentControllerName() const
{
    const OutputMidiManager* manager = mServices.mCommands.GetOutputMidiManager();
    return manager != nullptr ? manager->GetCurrentControllerName() : std::string();
}

std::uint32_t OutputHWHostAdaptor::GetCurrentControllerFlags() const
{
    const OutputMidiManager* manager = mServices.mCommands.GetOutputMidiManager();
    // No manager and no current controller both mean no flags; the empty name is never looked up.
    if (manager == nullptr || manager->GetCurrentControllerName().empty())
        return 0;
    try
    {
        // The lookup can end in an exception for the current name. That is answered as a
        // controller without flags, so the caller needs no handler.
        return static_cast<std::uint32_t>(manager->FindController(manager->GetCurrentControllerName()).mFlags);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

void OutputHWHostAdaptor::SelectSlotFromHardware(int currentPage, int slot)
{
    // Negative numbers are raised to 0 before the cast, since -1 would otherwise become
    // 4294967295.
    mServices.mMacros.SelectSlotFromHardware(static_cast<std::uint32_t>(std::max(currentPage, 0)),
                                                           static_cast<std::uint32_t>(std::max(slot, 0)));
}

bool OutputHWHostAdaptor::IsInitialized() const
{
    return mServices.mLife.IsInitialized();
}

// There are three outcomes: nothing when the parameter is unknown or not mappable, a name alone
// when it is mappable but drives nothing, and a name with destination and value when it drives
// something.
std::optional<IOutputHWHost::MappedControl> OutputHWHostAdaptor::ResolveMappedControl(ParamId id, float value)
{
    // Macros and hardware-mapped controls carry the mappable role.
    constexpr std::uint64_t kMappableRole = 0x1;
    const ParameterDescriptor* descriptor = mServices.mParams.GetParamDescriptorById(id);
    if (descriptor == nullptr || (descriptor->mMappingRoles & kMappableRole) == 0)
        return std::nullopt;
    ParamMappingMgr& mappings = mServices.mMacros;
    MappedControl mapped;
    mapped.mName = mappings.GetMappingDisplayName(static_cast<std::int32_t>(id), true);
    // The first of its slots that drives something (a macro's first slot may have been cleared).
    std::int32_t destination = -1;
    // At least one slot is tried, even when nb_mapping is 0. After a failed lookup the destination
    // is set back to -1, so that nothing left in it can end the search. With three mappings, the
    // first cleared and the second driving parameter 40, n = 0 leaves -1, n = 1 gives 40, and the
    // third is not looked at.
    for (std::uint64_t n = 0; n < std::max<std::uint64_t>(descriptor->nb_mapping, 1) && destination < 0; ++n)
        if (!mappings.GetMappedDestination(id, destination, n))
            destination = -1;
    if (destination < 0)
        return mapped;
    mapped.mDestination = static_cast<ParamId>(destination);
    // What the destination takes at this position of the control, as the engine hears it: the
    // mapping's range and curve applied.
    std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
    // Only the first count entries of the array are filled, so the search below stops there and
    // does not match an unused entry.
    const std::size_t count = mappings.ComputeDestinations(id, value, nullptr, out);
    const auto found = std::find_if(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count),
                                    [&](const MacroDestination& d) { return d.mId == *mapped.mDestination; });
    // If the computed list lacks the destination, its current value stands in, provided it is a
    // float. Otherwise mDestinationValue keeps its initial value.
    if (found != out.begin() + static_cast<std::ptrdiff_t>(count))
        mapped.mDestinationValue = found->mValue;
    else if (const std::optional<ParamValue> current = mServices.mParams.GetParamValue(*mapped.mDestination);
             current && current->IsFloat())
        mapped.mDestinationValue = current->GetFloat();
    return mapped;
}

std::int32_t OutputHWHostAdaptor::GetTooltipNumber(ParamId id) const
{
    // The engine words the values of its own parameters, by its parameter index.
    const ParameterDescriptor* descriptor = mServices.mParams.GetParamDescriptorById(id);
    // -1 stands for no number: an unknown parameter, one that is not sent to the engine, or one
    // without an engine index.
    if (descriptor == nullptr || !descriptor->IsSentToEngine() || descriptor->mEngineIndex < 0)
        return -1;
    return descriptor->mEngineIndex;
}

void OutputHWHostAdaptor::StepPartRange(int steps)
{
    mServices.mCommands.StepHardwareSelectorParam(steps);
}

void OutputHWHostAdaptor::StepPartOctave(int part, int steps)
{
    // The false selects the octave rather than the transposition.
    mServices.mCommands.StepPartTransposition(part, steps, false);
}

void OutputHWHostAdaptor::StepPartMidiChannel(int part, int steps)
{
    mServices.mCommands.StepPartDiscreteParam(part, steps);
}

bool OutputHWHostAdaptor::CanUndo() const
{
    return mServices.mUndo.CanUndo();
}

bool OutputHWHostAdaptor::CanRedo() const
{
    return mServices.mUndo.CanRedo();
}

std::optional<HardwarePreset> OutputHWHostAdaptor::GetCurrentPreset() const
{
    const JuceNorvaneLib::IPresetManager* presets = mServices.mCommands.GetPresetManagerObject();
    if (presets == nullptr)
        return std::nullopt;
    // A reference into the manager's current preset; the fields are copied out, so the result does
    // not depend on the manager afterwards.
    const JuceNorvaneLib::PresetDataId& id = presets->mCurrentPreset.mId;
    HardwarePreset preset;
    preset.mName = id.mName;
    preset.mBank = id.mBank;
    preset.mPath = presets->mCurrentPath;
    preset.mTypeName = id.mType;
    preset.mSubtypeName = id.mSubtype;
    preset.mInstrument = id.mInstrument;
    preset.mLiked = id.mIsFavorite;
    return preset;
}

bool OutputHWHostAdaptor::IsCurrentPresetModified() const
{
    const JuceNorvaneLib::IPresetManager* presets = mServices.mCommands.GetPresetManagerObject();
    return presets != nullptr && presets->mModified;
}

bool OutputHWHostAdaptor::CanSaveCurrentPreset() const
{
    JuceNorvaneLib::IPresetManager* presets = mServices.mCommands.GetPresetManagerObject();
    if (presets == nullptr)
        return false;
    // The preset manager holds its browser controller under a more general type, so a cast is
    // needed to ask about saving. No controller, or one of another type, gives null and the answer
    // false.
    const auto* browser =
        dynamic_cast<const JuceNorvaneLib::Browser::PresetBrowserController*>(presets->mPresetBrowserController.get());
    return browser != nullptr && browser->CanSavePreset();
}

IHardwareBrowser* OutputHWHostAdaptor::GetHardwareBrowser()
{
    JuceNorvaneLib::IPresetManager* presets = mServices.mCommands.GetPresetManagerObject();
    if (presets == nullptr)
        return nullptr;
    // Made at the first request that finds a preset manager. The callback captures the commands
    // object, not this adaptor, and has the waiting browser page made when it is called.
    if (!mBrowser)
        mBrowser = std::make_unique<HardwareBrowserAdaptor>(
            *presets, [&commands = mServices.mCommands] { commands.MakeWaitingBrowserPage(); });
    // Availability is asked again at each call, so a browser can be returned once and refused the
    // next time. Callers must check for null and should not keep the pointer.
    return mBrowser->IsAvailable() ? mBrowser.get() : nullptr;
}

void OutputHWHostAdaptor::ToggleCurrentPresetLiked()
{
    // The toggle comes first, so that the result read below already carries the new liked state.
    // If there is no current result, the toggle still stands but nothing is shown.
    mServices.mCommands.ToggleLikeFromHardware();
    // The hardware shows the new state of the result it toggled.
    IHardwareBrowser* browser = GetHardwareBrowser();
    if (mManager == nullptr || browser == nullptr)
        return;
    if (const std::optional<HardwarePreset> result = browser->GetCurrentResult())
        mManager->ShowLikedState(result->mLiked, result->mName);
}

void OutputHWHostAdaptor::BrowseFilterFromHardware(int step, float value)
{
    mServices.mCommands.BrowseFiltersFromHardware(step, value, true);
}

void OutputHWHostAdaptor::ValidateFilterFromHardware(bool pressed)
{
    mServices.mCommands.ValidateFilterFromHardware(pressed);
}

void OutputHWHostAdaptor::Announce(const std::string& text)
{
    mServices.mCommands.AnnounceForAccessibility(text);
}

void OutputHWHostAdaptor::SetHardwareDisplayText(const std::string& text)
{
    mServices.mCommands.SetHardwareDisplayText(text);
}

bool OutputHWHostAdaptor::IsMakerStandalone() const
{
    return mServices.mCommands.IsStandalone();
}

void OutputHWHostAdaptor::SendSoftDisconnectIfUnlocked()
{
    // Does nothing while there is no MIDI output manager, as before initialize and after
    // terminate.
    if (OutputMidiManager* manager = mServices.mCommands.GetOutputMidiManager())
        manager->SendSoftDisconnectIfUnlocked();
}

// Without a manager there are no LEDs to refresh, and the change is ignored.
void OutputHWHostAdaptor::OnUndoSystemChanged()
{
    // Called by the undo system after each change: the LEDs follow, and nothing leaves here.
    if (mManager == nullptr)
        return;
    try
    {
        // A standard exception from the refresh is logged and dropped, so that failing LEDs do not
        // interrupt the undo or redo that caused the call.
        mManager->RefreshUndoRedoLEDs();
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("controllers", CLog::Error, "Undo LEDs: ", e.what());
    }
}

} // namespace Norvane::WrapperLib
