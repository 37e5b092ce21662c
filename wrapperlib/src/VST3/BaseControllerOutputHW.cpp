// The instrument's side of the hardware state manager: creating it, and handing it what the
// hardware's controls and the MIDI-learned knobs do.

#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"
#include "VST3/BaseControllerOutputHWCommands.h"

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/Controllers/ControllerEvent.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "Preset/PresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/JucedUIBuilder.h"
#include "VST3/ControllerCallbacks.h"
#include "VST3/OutputHWHostAdaptor.h"
#include "ParamModel/ReservedIdTables.h"

#include "CLog.h"
#include "CSingleton.h"

#include <exception>

namespace Norvane::WrapperLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Host-visible hardware commands (the "vst" reserved table).
namespace Command {
constexpr std::int32_t HardwareSaveControl = 22;
constexpr std::int32_t HardwareUndoControl = 23;
constexpr std::int32_t HardwareRedoControl = 24;
constexpr std::int32_t HardwareDisplayControl1 = 25;
constexpr std::int32_t HardwareDisplayControlCount = 8;
constexpr std::int32_t HardwareBackControl = 33;
} // namespace Command

constexpr std::int32_t kHardwareReceiveSoftConnect = 21;
constexpr std::int32_t kMapControllerTab = 13;
constexpr std::int32_t kMidiControllerLock = 67;

bool IsOn(const ParamValue& value)
{
    return value.IsFloat() && value.GetFloat() > 0.5f;
}

} // namespace

void BaseController::CreateOutputHWManager()
{
    TerminateOutputHW();
    if (!mOutputHWCommands)
        mOutputHWCommands = std::make_unique<OutputHWCommands>(*this);
    mOutputHWHost = std::make_unique<OutputHWHostAdaptor>(OutputHWHostServices{
        mParams, Core(), mHistory.GetUndo(), GetParamMappingMgr(), mLife, *mOutputHWCommands});
    OutputHWManagerOptions options;
    options.mHost = mOutputHWHost.get();
    options.mTimers.mClock = mOutputMidiOverrides.mClock;
    options.mTimers.mUseToolkitTimer = mOutputMidiOverrides.mUseToolkitTimer;
    try
    {
        mOutputHWManager = std::make_unique<OutputHWManager>(std::move(options));
        mOutputHWHost->SetManager(mOutputHWManager.get());
        mOutputHWManager->RefreshUndoRedoLEDs();
        mOutputHWManager->SendSoftConnect(true);
    }
    catch (const std::exception& e)
    {
        // The instrument plays on; the hardware shows what its own firmware shows.
        Log().Log("controllers", CLog::Error, "The hardware state manager could not start: ", e.what());
    }
}

JuceNorvaneLib::IPlaylistHardware* BaseController::GetPlaylistHardware()
{
    return mOutputHWManager.get();
}

void BaseController::TerminateOutputHW()
{
    if (mOutputHWManager)
    {
        try
        {
            mOutputHWManager->OnTerminate();
            // Sent now, not on a later tick: the port closes before one would come.
            if (mOutputMidiManager)
                mOutputMidiManager->FlushPendingSends();
        }
        catch (const std::exception& e)
        {
            Log().Log("controllers", CLog::Error, "The hardware screen could not be closed: ", e.what());
        }
    }
    if (mOutputHWHost)
        mOutputHWHost->SetManager(nullptr);
    mOutputHWManager.reset();
    mOutputHWHost.reset();
}

void BaseController::SaveFromHardware()
{
    if (!mPresetManager || !mPresetManager->mModified)
        return;
    auto* browser =
        dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(mPresetManager->mPresetBrowserController.get());
    if (browser != nullptr && browser->CanSavePreset())
        browser->RequestToolbarSave(false);
}

void BaseController::HandleHardwareCommand(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // A ghost value is shown, never acted on.
    if (!mOutputHWManager || id == kNoParamId || origin == kOriginMidiTakeover)
        return;
    const ReservedIdTables& tables = mParams.Live().mReserved[0];
    OutputHWManager& hardware = *mOutputHWManager;
    // While learning, the controller's buttons only pick what to learn, as its other commands do.
    const bool pressFromHardware = origin == kOriginMidiController && !mMidi->IsMidiLearnActive();
    // A parameter listener of the message thread: what the hardware asks for never throws past here.
    try
    {
        // The encoder and its push are browsing commands (Hardware/HardwareCommands.h).
        if (id == tables.mVst[Command::HardwareSaveControl])
        {
            // The LED lights only for an edited preset that can be saved (the manager checks both);
            // this preset manager never saves a preset as it came, so an unedited one stays dark.
            hardware.UpdateCurrentPresetStateParam(IsOn(value));
            // The button's press saves as the toolbar's Save does; the host's automation saves nothing.
            if (IsOn(value) && pressFromHardware)
                SaveFromHardware();
        }
        else if (id == tables.mVst[Command::HardwareUndoControl])
            hardware.UpdateUndoRedoLED(true, IsOn(value));
        else if (id == tables.mVst[Command::HardwareRedoControl])
            hardware.UpdateUndoRedoLED(false, IsOn(value));
        else if (id == tables.mInternal[kHardwareReceiveSoftConnect])
        {
            // The controller came back: this instance takes its port when the port may speak.
            if (origin == kOriginMidiController && value.IsFloat() && value.GetFloat() < 0.5f)
            {
                if (mOutputMidiManager)
                    if (const std::optional<int> lockState = mOutputMidiManager->LockPortIfItMaySpeak())
                        ReportMidiPortLockState(*lockState);
                hardware.OnSoftConnect();
            }
        }
        else if (id == tables.mState[kMidiControllerLock])
        {
            // The lock as the port reports it (ReportMidiPortLockState). A description that lets the
            // user or the host set it would have its change choose the controller again, lock or
            // let go of its port; this instrument's declares no such control, and only the port's
            // own reports reach here.
            if (IsOn(value))
            {
                hardware.SendSoftConnect(true);
                hardware.RefreshHardwareDisplay(true);
            }
        }
        else if (id == tables.mVst[Command::HardwareBackControl])
        {
            // The back button of a controller whose screens are a tree; the screen shown decides.
            if (pressFromHardware)
                hardware.DispatchControllerEvent(ControllerEvent(ControllerEvent::kBackButton, 0, IsOn(value)));
        }
        else if (id == tables.mState[kMapControllerTab])
            hardware.OnPartSelectionChanged();
        else
        {
            for (std::int32_t i = 0; i < Command::HardwareDisplayControlCount; ++i)
                if (id == tables.mVst[static_cast<std::size_t>(Command::HardwareDisplayControl1 + i)] &&
                    origin == kOriginMidiController && !mMidi->IsMidiLearnActive())
                    hardware.OnScreenButton(i, IsOn(value));
        }
    }
    catch (const std::exception& e)
    {
        Log().Log("controllers", CLog::Error, "Hardware command on param ", id, " failed: ", e.what());
    }
    catch (...)
    {
        Log().Log("controllers", CLog::Error, "Hardware command on param ", id, " failed");
    }
}

void BaseController::ShowHardwarePresetState()
{
    if (!mOutputHWManager)
        return;
    // The preset manager also reports on the host's thread (a first load in initialize), while the
    // message thread may be choosing the controller the screen belongs to.
    if (!IsMessageThread() && mMessageListener)
    {
        mMessageListener->Post(new PostMessageToMessageQueue(eShowHardwarePresetState, 0, 0, ParamValue(0.0f)));
        return;
    }
    // Called from the preset manager's notifications: nothing leaves here.
    try
    {
        mOutputHWManager->SetModifiedSnapshot(mHardwarePresetModified.load());
        mOutputHWManager->UpdateCurrentPresetStateParam(false);
        // A controller on an open port shows the current preset: the browser's changes to it (a
        // like from the editor) reach that screen from now on. Without one nothing is bound, and
        // the browser stays as an editor alone uses it.
        if (mOutputMidiManager && mOutputMidiManager->HasOpenPort())
            mHardware->BindBrowseHardware();
    }
    catch (const std::exception& e)
    {
        Log().Log("controllers", CLog::Error, "The hardware save LED could not follow the preset: ", e.what());
    }
}

void BaseController::ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value)
{
    if (!mOutputHWManager || !mOutputMidiManager)
        return;
    // A host may hand over controller values on its own thread; the screen is the message thread's,
    // and the read-out goes after the value it shows, which is posted there too.
    if (!IsMessageThread() && mMessageListener)
    {
        mMessageListener->Post(new PostMessageToMessageQueue(eShowHardwareReadOut, controller | (applied ? 0x100 : 0),
                                                             static_cast<std::int32_t>(id), ParamValue(value)));
        return;
    }
    try
    {
        const std::string& name = mOutputMidiManager->GetCurrentControllerName();
        if (name.empty() || (mOutputMidiManager->FindController(name).mFlags & ControllerFlags::DisplayValues) == 0)
            return;
        // The hardware screen now shows what is played: the editor's tooltips and the value line's
        // read-out of the control under the pointer give way, in the main view and the parts'.
        for (JucedUIBuilder* builder : {GetGuiBuilder(), GetSlotGuiBuilder(1), GetSlotGuiBuilder(2)})
            if (builder != nullptr)
                builder->HideTransientDisplays();
        mOutputHWManager->ShowParameterValue(id, controller, false, applied, value);
    }
    catch (const std::exception& e)
    {
        Log().Log("controllers", CLog::Error, "Hardware read-out of param ", id, " failed: ", e.what());
    }
}

} // namespace Norvane::WrapperLib
