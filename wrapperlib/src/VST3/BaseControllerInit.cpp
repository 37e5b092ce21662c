// initialize: the constructed object becomes a running instrument.

#include "EditorViews/GuiInstances.h"
#include "EditorViews/HostEditorView.h"
#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineHost.h"
#include "Macros/MacroHosting.h"
#include "MidiMapping/MidiInputState.h"
#include "MidiMapping/MidiMapping.h"
#include "NKS/NKSHostChannel.h"
#include "Notices/UserNotices.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Services/ControllerServices.h"
#include "Slots/SlotHosting.h"
#include "Startup/OpeningLoad.h"
#include "Units/UnitTree.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerPresetListener.h"
#include "VST3/BaseControllerReservedParamListener.h"
#include "HostEntry/EntryGuard.h"

#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetManager.h"
#include "Preset/FactoryBankInstaller.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/BaseControllerOpeningLoadSite.h"
#include "Messages/ControllerCallbacks.h"
#include "Params/DiagnosticLog.h"
#include "VST3/EditorPresetManager.h"

#include "CLog.h"
#include "Resources.h"
#include "HostLink/HostLink.h"
#include "Slots/SlotHosting.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// "assert fail  => " + text + "\n" + "at file : " + file + ":" + line. Called where the host's call ends, so the
// logger's raise (a log.conf that turns "internal" failures into exceptions) is never asked for: its exception would
// leave the module and end the host.
void ReportAssertionFailure(const std::string& text, int line, const char* file)
{
    Log().Log("internal", CLog::Error, "assert fail  => ", text, "\nat file : ", file, ':', line);
}

// The preset manager with the calls that build the editor's interfaces.
std::unique_ptr<PresetManager> MakeEditorPresetManager(IPresetController& presets, MainEditor& editor)
{
    EditorBuilderCalls builders;
    builders.mCreate = [&editor](std::uint32_t slot, JuceNorvaneLib::DeclarativeUI::SmartComponent* root) {
        return editor.CreateUIBuilder(slot, root);
    };
    builders.mCurrent = [&editor] { return editor.GetUIBuilder(); };
    return std::make_unique<EditorPresetManager>(&presets, std::move(builders));
}

} // namespace

tresult PLUGIN_API BaseController::initialize(FUnknown* context)
{
    return GuardEntry("IPluginBase::initialize", kResultFalse, [&]() -> tresult {
        // The host protocol's repeat guard, the format's own: a second initialize without terminate
        // is answered at once, except under the maker's wrapper hosts, which call it again.
        if (mLife.IsInitialized() && !mHostLink->IsWrapperHost())
            return kResultOk;
        DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", 610, "initialize");
        Log().Log("description", CLog::Notice, "VST3 32 bits");

        try
        {
            // The instrument's look and feel is not made the toolkit's default here: each root view
            // sets it on its own tree, and the default belongs to the font store's look and feel
            // (made default when the GUI description is loaded), through which every typeface is made.
            GuiInstances::Register(*mHostView);

            mMessageListener = std::make_unique<BaseControllerMessageListener>(*this);
            mParams.OpenListeners();

            // The host context: the SDK's rule, one per initialisation.
            if (hostContext != nullptr)
                return kResultFalse;
            if (SingleComponentEffect::initialize(context) != kResultOk)
                return kResultFalse;
            mHostLink->AttachRunLoop(context);

            // The user's own folder holds the files the instance writes for itself; never the bundle.
            // Made (and filled from where earlier versions kept it) before anything is read from it.
            CSingleton<Resources>::GetInstance().PrepareUserTmpFolder();

            // The first instance on a machine (or for a user) brings the shipped sounds in before the
            // browser fills its database from the folders.
            InstallShippedFactoryBank();
            // An index refused (a link, another user's file) leaves the instrument without a browser, one on a full
            // disk with a browser that only reads it: the hosting says why, the notices tell the user.
            mNotices->PostRefusedFileNotice(
                mPresetHosting->StartManager(MakeEditorPresetManager(Presets(), *mMainEditor), mSites->mPresetListener));
            // Refused preferences (a link, say, kept by a tool that manages the user's settings) are
            // neither read nor saved.
            mNotices->PostRefusedFileNotice(mParams.LoadSlotPreferences(0));

            const InstrumentId instrument = mParams.TakeMainSlotInstrument();
            // The controller models become the items of the "MIDI Controller" parameter.
            mServices->ReadControllerNames(mControllerChoice->GetOutputMidiControllersFile());
            // Before the engine: its process-data manager feeds the manager's output queues.
            mOutputMidi->CreateOutputMidiManager(mMidi->GetRpnFormat());

            mHostLink->ReadHostName(context);

            mNksChannel->BindHost(context);

            if (!mServices->ReadParameterDescription(instrument, mResources))
                return kResultFalse;

            mParams.CreateMainSlotParameters(instrument);
            if (!mMacros->Initialize(instrument))
                return kResultFalse;
            mUnits->Build();

            mSlots->CreateParamActions(SlotData{0, instrument, false}, {});

            if (!mEngineHost->InitProcessing())
                return kResultFalse;

            mPresetHosting->RunAsPresetLoad([this] { mEngineHost->SetUpMainSlotInEngine(mParams.GetSlotContext(0)); });
            // Read now, loaded over the connected engine like any preset once everything is set up.
            const bool defaultPreset = mOpeningLoad->ReadOpeningPreset();
            mSlots->ApplyPreferenceParamsHeld(0);

            mReservedCommands->ListenToReservedParams();
            mMidiInput->FindPanicParam(instrument);
            mHostLink->DetectHostApplication();

            // After the parameters exist: the configurations and the controllers file's actions name
            // them, and the output manager's feedback follows the configurations' RPN assignments.
            mMidi->LoadConfigurations(mControllerChoice->GetOutputMidiControllersFile());
            mControllerChoice->LoadOutputMidiControllers();
            // After the preset manager and its browser, and the output manager that carries its writes.
            mOutputMidi->CreateOutputHWManagerOnMessageThread();
            // Last: the choice may be made on the message thread at once, where it drives the hardware
            // manager, which must not be under construction here then.
            mControllerChoice->ChooseHardwareControllerOnceRead();

            // The hardware filter display needs no reset to its first item: made just now, the
            // parameter is at its default, which is that item, and no preference restores it.
            mSlots->PublishMultiCoreRequest();

            mLife.mInitialized.store(true);
            mLife.mTerminating.store(false);
            mPresetHosting->AnnounceOpeningSound();
            // The rest belongs to the message thread. While that is a thread of ours, this call waits
            // for it: a host may set or read values as soon as initialize returns, and the opening sound
            // is in force by then. While the host's own loop serves it, this call does not wait: the
            // host's thread may be waiting for this very call to return. What the host sets meanwhile
            // is kept and set again after the opening sound, so the host's value wins as if the sound
            // had been in force before.
            mOpeningLoad->FinishInitialize(defaultPreset);
        }
        catch (const std::exception& e)
        {
            ReportAssertionFailure(e.what(), 1036, "BaseController");
            return kResultFalse;
        }
        catch (...)
        {
            ReportAssertionFailure("false", 1041, "BaseController");
            return kResultFalse;
        }
        DiagnosticLog::LogFunctionExit("init", CLog::Debug, "BaseController", ":", 1031, "initialize");
        return kResultOk;
    });
}

tresult PLUGIN_API BaseController::setComponentHandler(Vst::IComponentHandler* handler)
{
    return GuardEntry("IEditController::setComponentHandler", kResultFalse,
                      [&]() -> tresult { return mHostLink->SetComponentHandler(handler); });
}

} // namespace Norvane::WrapperLib
