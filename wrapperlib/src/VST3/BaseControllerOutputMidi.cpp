// The instrument's side of the MIDI output to the maker's hardware controllers.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerOutputMidiSite.h"
#include "MidiMapping/MidiMapping.h"
#include "Notices/UserNotices.h"

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "NorvaneProcessor/HostApplication.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetBrowserController.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/ControllerCallbacks.h"
#include "MidiMapping/EncoderDecoding.h"
#include "OutputMidi/OutputMidiHosting.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <filesystem>
#include <exception>

namespace Norvane::WrapperLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr const char* kGenericControllerName = "Generic MIDI Controller";
constexpr const char* kControllerPreference = "MidiController";

} // namespace

void BaseController::SetOutputMidiOverrides(OutputMidiOverrides overrides)
{
    mOutputMidi->SetOverrides(std::move(overrides));
}

OutputMidiManager* BaseController::GetOutputMidiManager() const
{
    return mOutputMidi->GetOutputMidiManager();
}

OutputHWManager* BaseController::GetOutputHWManager() const
{
    return mOutputMidi->GetOutputHWManager();
}

void BaseController::SetHardwareDisplayText(const std::string& text)
{
    mOutputMidi->SetHardwareDisplayText(text);
}

const std::string& BaseController::GetHardwareDisplayText() const
{
    return mOutputMidi->GetHardwareDisplayText();
}

void BaseController::CreateOutputMidiManager()
{
    mOutputMidi->CreateOutputMidiManager();
}

bool BaseController::LoadOutputMidiControllers()
{
    if (!GetOutputMidiManager())
        return false;
    const std::string& file = GetOutputMidiControllersFile();
    if (file.empty())
        return false;
    if (std::error_code error; !std::filesystem::exists(file, error))
    {
        // A popup would tell the user; the log does until the editor's windows exist.
        Log().Log("midi", CLog::Error, "The MIDI controllers file is missing: ", file);
        return false;
    }

    const InstrumentId instrument = mParams.Live().mSlots[0].mInstrumentId;
    ControllersFileOptions fileOptions;
    fileOptions.mNameToId = [instrument](const std::string& name) {
        return GetParamIdFromName(instrument, name).value_or(kNoParamId);
    };
    fileOptions.mParamInfo = [this](std::uint32_t id) -> std::optional<ControllerParamInfo> {
        const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
        if (parameter == nullptr)
            return std::nullopt;
        return ControllerParamInfo{parameter->IsDiscrete(), static_cast<std::int32_t>(parameter->GetValueCount()),
                                   static_cast<std::int32_t>(parameter->GetValueList().mTexts.size())};
    };

    std::string preferred;
    mParams.Live().mSlots[0].mPreferences.GetValue(kControllerPreference, preferred);
    try
    {
        // A file that names parameters this instrument lacks is refused whole: the instrument
        // plays on without hardware feedback.
        if (!GetOutputMidiManager()->LoadMIDIControllersFile(file, fileOptions, preferred))
            Log().Log("midi", CLog::Error, "Could not read the MIDI controllers file ", file);
    }
    catch (const std::exception& e)
    {
        Log().Log("midi", CLog::Error, "Could not read the MIDI controllers file ", file, ": ", e.what());
        return false;
    }
    GetOutputMidiManager()->ListenToActionParams();
    GetOutputMidiManager()->AddRPNActionsFromMidiConfig(*mMidi);
    return true;
}

const std::string& BaseController::GetOutputMidiControllersFile() const
{
    const std::string& overridden = mOutputMidi->GetOverrides().mControllersFile;
    return overridden.empty() ? mControllersFile : overridden;
}

void BaseController::ChooseHardwareController()
{
    // The MIDI-learn configurations and the output manager belong to the message thread, where the
    // "MIDI Controller" change this makes is applied too: a host initialising from its own thread
    // has the choice made there.
    if (!IsMessageThread() && mMessageListener)
    {
        mMessageListener->Post(new PostMessageToMessageQueue(eChooseHardwareController, 0, 0, ParamValue(0.0f)));
        return;
    }
    // The controller the load on the host's thread could not make current becomes current first,
    // as a load here makes it: with several devices and a preference, the choice is that one.
    GetOutputMidiManager()->SelectControllerOfLoad();
    std::vector<std::string> connected;
    GetOutputMidiManager()->ListAvailableControllers(connected);
    std::string preferred;
    mParams.Live().mSlots[0].mPreferences.GetValue(kControllerPreference, preferred);

    std::string chosen;
    if (connected.empty())
        chosen = EncoderDecoding::IsAbsoluteKnobController(preferred) ? preferred : kGenericControllerName;
    else if (connected.size() == 1)
        chosen = connected.front();
    else
        chosen = preferred.empty() ? connected.front() : GetOutputMidiManager()->GetCurrentControllerName();

    // A name that is no item of "MIDI Controller" is still the controller chosen: the generic
    // absolute-knob models ("Generic 9 Knobs", "Generic 9 Knobs + 9 Faders") are no items of it, yet
    // the encoders are decoded and the MIDI-learn layout is picked by that name, so a musician who
    // chose one keeps it from one session to the next. A model the file lacks (a preference left
    // from another set-up, with several devices connected) leaves no controller current; it still
    // gets the generic MIDI-learn layout rather than none.
    if (!SelectMidiControllerItem(chosen) && chosen != GetOutputMidiManager()->GetCurrentControllerName())
        TryOpenMidiPort(chosen);
    mMidi->SelectConfigForController(chosen);
}

bool BaseController::SelectMidiControllerItem(const std::string& name)
{
    const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::MidiController, 0);
    const BaseParameter* parameter = id ? mParams.FindParamInterface(*id, 0) : nullptr;
    if (parameter == nullptr)
        return false;
    const std::vector<std::string>& items = parameter->GetValueList().mTexts;
    const auto found = std::find(items.begin(), items.end(), name);
    if (found == items.end())
        return false;
    const auto index = static_cast<float>(found - items.begin());
    // Its change reaches TryOpenMidiPort, which makes the controller current.
    SetParamValue(static_cast<std::int32_t>(kOriginInternal), *id,
                  ParamValue(items.size() > 1 ? index / static_cast<float>(items.size() - 1) : 0.0f));
    return true;
}

void BaseController::OpenSelectedMidiController(ParamId id, const ParamValue& value, std::int32_t origin)
{
    const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
    if (!GetOutputMidiManager() || parameter == nullptr || !value.IsFloat())
        return;
    const std::vector<std::string>& items = parameter->GetValueList().mTexts;
    if (items.empty())
        return;
    const auto n = static_cast<std::int64_t>(items.size());
    const auto index = std::clamp<std::int64_t>(static_cast<std::int64_t>(value.GetFloat() * static_cast<float>(n)), 0,
                                                n - 1);
    const std::string name = items[static_cast<std::size_t>(index)];
    mMidi->SetCurrentFallbackMidiConfigName(name);
    TryOpenMidiPort(name);
    if (origin == kOriginHost)
    {
        // The host's choice (its automation, a project's settings): a factory layout the user has
        // not edited follows the controller; the user's own configurations stay as they are.
        const JuceNorvaneLib::MidiAssignmentConfig& current = mMidi->GetCurrentMidiConfig(false);
        if (current.factory && !current.modified)
            mMidi->SelectConfigForController(name);
    }
    else
    {
        // The standalone application opens the controller's devices as its MIDI inputs.
        const auto [output, input] = GetControllerDeviceNames();
        if (!output.empty())
            mStandalone->SendMidiInputPort(output);
        if (!input.empty() && input != output)
            mStandalone->SendMidiInputPort(input);
    }
}

std::pair<std::string, std::string> BaseController::GetControllerDeviceNames() const
{
    return mOutputMidi->GetControllerDeviceNames();
}

void BaseController::TryOpenMidiPort(const std::string& controllerName)
{
    mOutputMidi->TryOpenMidiPort(controllerName);
}

void BaseController::OutputMidiSite::ShowPortFailureNotice(const std::string& controllerName)
{
    if (mOwner.mHostApplication == kHostProTools || mOwner.mHostApplication == kHostDigitalPerformer)
        return;
    // A built interface shows the notice now; otherwise it waits for the next editor.
    if (mOwner.GetGuiBuilder() != nullptr)
    {
        mOwner.mNotices->ShowPortFailureNotice(controllerName);
        return;
    }
    mOwner.PostDeferredEditorAction([controllerName](BaseController& controller) {
        controller.Notices().ShowPortFailureNotice(controllerName);
    });
}

const std::string& BaseController::GetHardwareControllerName() const
{
    return mOutputMidi->GetHardwareControllerName();
}

void BaseController::OnCurrentControllerChanged(const ControllerDefinition& definition)
{
    // The hosting hands over named controllers only, kept as the chosen one, and builds their
    // screens after this.
    // The state keeps the controller's name, so that a restore selects it again instead of the
    // generic one (which would close the controller's port and open it again).
    constexpr std::int32_t kMidiControllerName = 8;
    const std::optional<ParamId> id = mParams.GetReservedInternalParamId(kMidiControllerName, 0);
    const BaseParameter* parameter = id ? mParams.FindParamInterface(*id, 0) : nullptr;
    if (parameter != nullptr && parameter->GetValue().IsData())
    {
        std::string bytes(static_cast<std::size_t>(parameter->GetValue().GetLength()), '\0');
        definition.mName.copy(bytes.data(), bytes.empty() ? 0 : std::min(bytes.size() - 1, definition.mName.size()));
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    }
    // A preset the previous controller stepped to and shows, not loaded yet, is no choice of the
    // new one: its screens start from the loaded preset, and a load still waiting for the encoder
    // to rest finds nothing to load.
    if (auto* browser = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(
            mPresetManager ? mPresetManager->mPresetBrowserController.get() : nullptr);
        browser != nullptr && browser->GetPendingRow() >= 0)
    {
        browser->GetModel().mPendingRow = -1;
        browser->ShowCurrentPresetInList();
    }
}

void BaseController::DisplayMissingFilePopup()
{
    mNotices->DisplayMissingFilePopup();
}

OutputMidiQueues* BaseController::ProcessingBridge::GetOutputMidiManager()
{
    return mOwner.GetOutputMidiManager();
}

} // namespace Norvane::WrapperLib
