// The hardware controller's own controls: its save, undo, redo, back and screen buttons, its soft
// connect and the lock of its port, each arriving as a reserved parameter of slot 0.

#include "Hardware/HardwareCommands.h"

#include "MidiOut/Controllers/ControllerEvent.h"
#include "MidiOut/IControllerPortCommands.h"
#include "MidiOut/IHardwareSurface.h"
#include "OutputMidi/PortLockReport.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IHardwarePresets.h"
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cstddef>
#include <exception>
#include <optional>

namespace Norvane::WrapperLib {

namespace {

CLog& HardwareControlsLog()
{
    return CSingleton<CLog>::GetInstance();
}

// Host-visible hardware commands (the "vst" reserved table).
namespace HardwareControl {
constexpr std::int32_t Save = 22;
constexpr std::int32_t Undo = 23;
constexpr std::int32_t Redo = 24;
constexpr std::int32_t Display1 = 25;
constexpr std::int32_t DisplayCount = 8;
constexpr std::int32_t Back = 33;
} // namespace HardwareControl

constexpr std::int32_t kHardwareReceiveSoftConnectIndex = 21;
constexpr std::int32_t kMapControllerTabIndex = 13;
constexpr std::int32_t kMidiControllerLockIndex = 67;

bool IsHardwareControlOn(const ParamValue& value)
{
    return value.IsFloat() && value.GetFloat() > 0.5f;
}

} // namespace

void HardwareCommands::SaveFromHardware()
{
    const IHardwarePresets* presets = mSite.GetHardwarePresets();
    if (presets == nullptr || !presets->IsCurrentPresetModified())
        return;
    auto* browser = dynamic_cast<Browser*>(presets->GetPresetBrowser());
    if (browser != nullptr && browser->CanSavePreset())
        browser->RequestToolbarSave(false);
}

void HardwareCommands::HandleHardwareCommand(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // A ghost value is shown, never acted on.
    if (mOutputs.mSurface == nullptr || id == kNoParamId || origin == kOriginMidiTakeover)
        return;
    const ReservedIdTables& tables = mSite.Params().GetReservedTables(0, false);
    IHardwareSurface& hardware = *mOutputs.mSurface;
    // While learning, the controller's buttons only pick what to learn, as its other commands do.
    const bool pressFromHardware = origin == kOriginMidiController && !mSite.IsMidiLearnActive();
    const bool on = IsHardwareControlOn(value);
    // A parameter listener of the message thread: what the hardware asks for never throws past here.
    try
    {
        // The encoder and its push are browsing commands (HandleHardwareBrowsingCommand).
        if (id == tables.mVst[HardwareControl::Save])
        {
            // The LED lights only for an edited preset that can be saved (the manager checks both);
            // this preset manager never saves a preset as it came, so an unedited one stays dark.
            hardware.UpdateCurrentPresetStateParam(on);
            // The button's press saves as the toolbar's Save does; the host's automation saves nothing.
            if (on && pressFromHardware)
                SaveFromHardware();
        }
        else if (id == tables.mVst[HardwareControl::Undo])
            hardware.UpdateUndoRedoLED(true, on);
        else if (id == tables.mVst[HardwareControl::Redo])
            hardware.UpdateUndoRedoLED(false, on);
        else if (id == tables.mInternal[kHardwareReceiveSoftConnectIndex])
        {
            // The controller came back: this instance takes its port when the port may speak.
            if (origin == kOriginMidiController && value.IsFloat() && value.GetFloat() < 0.5f)
            {
                if (IControllerPortCommands* output = mOutputs.mPort)
                    if (const std::optional<int> lockState = output->LockPortIfItMaySpeak())
                        ReportPortLockState(*lockState, mSite);
                hardware.OnSoftConnect();
            }
        }
        else if (id == tables.mState[kMidiControllerLockIndex])
        {
            // The lock as the port reports it (ReportPortLockState). A description that lets the
            // user or the host set it would have its change choose the controller again, lock or
            // let go of its port; this instrument's declares no such control, and only the port's
            // own reports reach here.
            if (on)
            {
                hardware.SendSoftConnect(true);
                hardware.RefreshHardwareDisplay(true);
            }
        }
        else if (id == tables.mVst[HardwareControl::Back])
        {
            // The back button of a controller whose screens are a tree; the screen shown decides.
            if (pressFromHardware)
                hardware.DispatchControllerEvent(ControllerEvent(ControllerEvent::kBackButton, 0, on));
        }
        else if (id == tables.mState[kMapControllerTabIndex])
            hardware.OnPartSelectionChanged();
        else
        {
            for (std::int32_t i = 0; i < HardwareControl::DisplayCount; ++i)
                if (id == tables.mVst[static_cast<std::size_t>(HardwareControl::Display1 + i)] &&
                    origin == kOriginMidiController && !mSite.IsMidiLearnActive())
                    hardware.OnScreenButton(i, on);
        }
    }
    catch (const std::exception& e)
    {
        HardwareControlsLog().Log("controllers", CLog::Error, "Hardware command on param ", id, " failed: ", e.what());
    }
    catch (...)
    {
        HardwareControlsLog().Log("controllers", CLog::Error, "Hardware command on param ", id, " failed");
    }
}

} // namespace Norvane::WrapperLib
