#include "OutputMidi/HardwareControllerChoice.h"

#include "HostValues/IParamChanges.h"
#include "MidiMapping/EncoderDecoding.h"
#include "MidiOut/ControllersFileOptions.h"
#include "MidiOut/IControllersCatalog.h"
#include "OutputMidi/IControllerPortHosting.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParamSet.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Midi/MidiAssignmentConfig.h"
#include "Midi/MidiConfigManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

CLog& ControllerChoiceLog()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr const char* kGenericControllerName = "Generic MIDI Controller";
constexpr const char* kControllerPreference = "MidiController";

} // namespace

HardwareControllerChoice::HardwareControllerChoice(IHardwareControllerChoiceSite& site) : mSite(site) {}

bool HardwareControllerChoice::LoadOutputMidiControllers()
{
    mControllersRead = ReadOutputMidiControllers();
    return mControllersRead;
}

void HardwareControllerChoice::ChooseHardwareControllerOnceRead()
{
    if (mControllersRead)
        ChooseHardwareController();
}

bool HardwareControllerChoice::ReadOutputMidiControllers()
{
    IControllersCatalog* output = mSite.Ports().GetControllersCatalog();
    if (output == nullptr)
        return false;
    const std::string& file = GetOutputMidiControllersFile();
    if (file.empty())
        return false;
    if (std::error_code error; !std::filesystem::exists(file, error))
    {
        // A popup would tell the user; the log does until the editor's windows exist.
        ControllerChoiceLog().Log("midi", CLog::Error, "The MIDI controllers file is missing: ", file);
        return false;
    }

    const IParamReads& params = mSite.Params();
    const InstrumentId instrument = params.GetSlotState(0, false).mInstrumentId;
    ControllersFileOptions fileOptions;
    fileOptions.mNameToId = [instrument](const std::string& name) {
        return GetParamIdFromName(instrument, name).value_or(kNoParamId);
    };
    fileOptions.mParamInfo = [&params](std::uint32_t id) -> std::optional<ControllerParamInfo> {
        const BaseParameter* parameter = params.FindParamInterface(id, 0);
        if (parameter == nullptr)
            return std::nullopt;
        return ControllerParamInfo{parameter->IsDiscrete(), static_cast<std::int32_t>(parameter->GetValueCount()),
                                   static_cast<std::int32_t>(parameter->GetValueList().mTexts.size())};
    };

    std::string preferred;
    params.GetSlotState(0, false).mPreferences.GetValue(kControllerPreference, preferred);
    try
    {
        // A file that names parameters this instrument lacks is refused whole: the instrument
        // plays on without hardware feedback.
        if (!output->LoadMIDIControllersFile(file, fileOptions, preferred))
            ControllerChoiceLog().Log("midi", CLog::Error, "Could not read the MIDI controllers file ", file);
    }
    catch (const std::exception& e)
    {
        ControllerChoiceLog().Log("midi", CLog::Error, "Could not read the MIDI controllers file ", file, ": ",
                                  e.what());
        return false;
    }
    output->ListenToActionParams();
    output->AddRPNActionsFromMidiConfig(mSite.MidiConfigs());
    return true;
}

const std::string& HardwareControllerChoice::GetOutputMidiControllersFile() const
{
    const std::string& overridden = mSite.Ports().GetOverriddenControllersFile();
    return overridden.empty() ? mSite.GetInstrumentControllersFile() : overridden;
}

void HardwareControllerChoice::ChooseHardwareController()
{
    // The MIDI-learn configurations and the output manager belong to the message thread, where the
    // "MIDI Controller" change this makes is applied too: a host initialising from its own thread
    // has the choice made there.
    if (mSite.PostChoiceToMessageThread())
        return;
    IControllersCatalog& output = *mSite.Ports().GetControllersCatalog();
    // The controller the load on the host's thread could not make current becomes current first,
    // as a load here makes it: with several devices and a preference, the choice is that one.
    output.SelectControllerOfLoad();
    std::vector<std::string> connected;
    output.ListAvailableControllers(connected);
    std::string preferred;
    mSite.Params().GetSlotState(0, false).mPreferences.GetValue(kControllerPreference, preferred);

    std::string chosen;
    if (connected.empty())
        chosen = EncoderDecoding::IsAbsoluteKnobController(preferred) ? preferred : kGenericControllerName;
    else if (connected.size() == 1)
        chosen = connected.front();
    else
        chosen = preferred.empty() ? connected.front() : output.GetCurrentControllerName();

    // A name that is no item of "MIDI Controller" is still the controller chosen: the generic
    // absolute-knob models ("Generic 9 Knobs", "Generic 9 Knobs + 9 Faders") are no items of it, yet
    // the encoders are decoded and the MIDI-learn layout is picked by that name, so a musician who
    // chose one keeps it from one session to the next. A model the file lacks (a preference left
    // from another set-up, with several devices connected) leaves no controller current; it still
    // gets the generic MIDI-learn layout rather than none.
    if (!SelectMidiControllerItem(chosen) && chosen != output.GetCurrentControllerName())
        mSite.Ports().TryOpenMidiPort(chosen);
    mSite.MidiConfigs().SelectConfigForController(chosen);
}

bool HardwareControllerChoice::SelectMidiControllerItem(const std::string& name)
{
    const IParamReads& params = mSite.Params();
    const std::optional<ParamId> id = params.GetReservedInternalParamId(ReservedInternal::MidiController, 0);
    const BaseParameter* parameter = id ? params.FindParamInterface(*id, 0) : nullptr;
    if (parameter == nullptr)
        return false;
    const std::vector<std::string>& items = parameter->GetValueList().mTexts;
    const auto found = std::find(items.begin(), items.end(), name);
    if (found == items.end())
        return false;
    const auto index = static_cast<float>(found - items.begin());
    // Its change reaches OpenSelectedMidiController, which makes the controller current.
    ParamValue item(items.size() > 1 ? index / static_cast<float>(items.size() - 1) : 0.0f);
    mSite.Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, item);
    return true;
}

void HardwareControllerChoice::OpenSelectedMidiController(ParamId id, const ParamValue& value, std::int32_t origin)
{
    const BaseParameter* parameter = mSite.Params().FindParamInterface(id, 0);
    if (mSite.Ports().GetControllersCatalog() == nullptr || parameter == nullptr || !value.IsFloat())
        return;
    const std::vector<std::string>& items = parameter->GetValueList().mTexts;
    if (items.empty())
        return;
    const auto n = static_cast<std::int64_t>(items.size());
    const auto index = std::clamp<std::int64_t>(static_cast<std::int64_t>(value.GetFloat() * static_cast<float>(n)), 0,
                                                n - 1);
    const std::string name = items[static_cast<std::size_t>(index)];
    JuceNorvaneLib::MidiConfigManager& configs = mSite.MidiConfigs();
    configs.SetCurrentFallbackMidiConfigName(name);
    mSite.Ports().TryOpenMidiPort(name);
    if (origin == kOriginHost)
    {
        // The host's choice (its automation, a project's settings): a factory layout the user has
        // not edited follows the controller; the user's own configurations stay as they are.
        const JuceNorvaneLib::MidiAssignmentConfig& current = configs.GetCurrentMidiConfig(false);
        if (current.factory && !current.modified)
            configs.SelectConfigForController(name);
    }
    else
    {
        // The standalone application opens the controller's devices as its MIDI inputs.
        const std::pair<std::string, std::string> devices = mSite.Ports().GetControllerDeviceNames();
        if (!devices.first.empty())
            mSite.OpenStandaloneMidiInput(devices.first);
        if (!devices.second.empty() && devices.second != devices.first)
            mSite.OpenStandaloneMidiInput(devices.second);
    }
}

} // namespace Norvane::WrapperLib
