// The plug-in object: construction, destruction, terminate, the interface query and the small
// by-name and by-id queries.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "VST3/BaseControllerActionsSite.h"
#include "VST3/BaseControllerAudioProcessingSite.h"
#include "VST3/BaseControllerChangeFollowersSite.h"
#include "VST3/BaseControllerChangeRoutes.h"
#include "VST3/BaseControllerConsoleHost.h"
#include "VST3/BaseControllerCore.h"
#include "VST3/BaseControllerEditorViewHost.h"
#include "VST3/BaseControllerEditorViewsSite.h"
#include "VST3/BaseControllerEngineExchangeSite.h"
#include "VST3/BaseControllerEngineHostSite.h"
#include "VST3/BaseControllerEngineStreamSite.h"
#include "VST3/BaseControllerHardwareSite.h"
#include "VST3/BaseControllerHostLinkSite.h"
#include "VST3/BaseControllerHostValueSite.h"
#include "VST3/BaseControllerMainEditorSite.h"
#include "VST3/BaseControllerMacroSite.h"
#include "VST3/BaseControllerMessageSite.h"
#include "VST3/BaseControllerMidiInputSite.h"
#include "VST3/BaseControllerMidiMappingHost.h"
#include "VST3/BaseControllerNKSHostChannelSite.h"
#include "VST3/BaseControllerUnitTreeSite.h"
#include "VST3/BaseControllerNoticeHost.h"
#include "VST3/BaseControllerOpeningLoadSite.h"
#include "VST3/BaseControllerOutputHWCommands.h"
#include "VST3/BaseControllerOutputMidiSite.h"
#include "VST3/BaseControllerParametersModifier.h"
#include "VST3/BaseControllerPartTransferSite.h"
#include "VST3/BaseControllerServicesSite.h"
#include "VST3/BaseControllerPresetSite.h"
#include "VST3/BaseControllerProcessingBridge.h"
#include "VST3/BaseControllerPresetHostingSite.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerReservedCommandsSite.h"
#include "VST3/BaseControllerReservedParamListener.h"
#include "VST3/BaseControllerSlotSite.h"
#include "VST3/BaseControllerSlotValueAnnouncerSite.h"
#include "VST3/BaseControllerPresetListener.h"
#include "VST3/BaseControllerHardwarePresetDisplaySite.h"
#include "Hardware/HardwarePresetDisplay.h"
#include "VST3/BaseControllerHardwareControllerChoiceSite.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "VST3/BaseControllerStandaloneHostLink.h"
#include "VST3/BaseControllerStandaloneHostSite.h"
#include "VST3/BaseControllerStateSite.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/GuiInstances.h"
#include "EditorViews/HostEditorView.h"
#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineExchange.h"
#include "EngineHosting/EngineHost.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "HostValues/HostValueIntake.h"
#include "Messages/MessageHandling.h"
#include "MidiMapping/MidiInputState.h"
#include "MidiMapping/MidiMapping.h"
#include "NKS/NKSHostChannel.h"
#include "Units/UnitTree.h"
#include "Notices/UserNotices.h"
#include "PartTransfer/PartTransfer.h"
#include "Slots/SlotParamSetter.h"
#include "Slots/SlotValueAnnouncer.h"
#include "Processing/AudioProcessing.h"
#include "Standalone/StandaloneHost.h"
#include "Startup/OpeningLoad.h"
#include "State/StateKeeper.h"
#include "Messages/ControllerCallbacks.h"
#include "HostEntry/EntryGuard.h"

#include "Remote/ConsoleHosting.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "VST3/OutputHWHostAdaptor.h"
#include "OutputMidi/OutputMidiHosting.h"

#include "Macros/MacroHosting.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetManager.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Params/DiagnosticLog.h"
#include "EditorHost/MessageThreadHold.h"
#include "Startup/StartupTiming.h"

#include "LookAndFeel/NorvaneImageManager.h"

#include "CLog.h"
#include "Resources.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Hands the instance's host run loop back when the tear-down it guards ends. Made after the
// message-thread hold, so it runs while that hold still keeps the host's loop back.
class HostRunLoopHandBack
{
public:
    explicit HostRunLoopHandBack(HostLink& link) : mLink(link) {}
    ~HostRunLoopHandBack() { mLink.DetachRunLoop(); }
    HostRunLoopHandBack(const HostRunLoopHandBack&) = delete;
    HostRunLoopHandBack& operator=(const HostRunLoopHandBack&) = delete;

private:
    HostLink& mLink;
};

// The two process-wide counts an instance takes while it is built: a constructor that throws after
// them runs no destructor, so they are given back here, the last taken first, unless the
// construction completed.
class InstanceCountsTaken
{
public:
    InstanceCountsTaken() = default;
    InstanceCountsTaken(const InstanceCountsTaken&) = delete;
    InstanceCountsTaken& operator=(const InstanceCountsTaken&) = delete;
    ~InstanceCountsTaken()
    {
        if (mKept)
            return;
        if (mStartupTiming)
            StartupTiming::UnregisterInstance();
        if (mLogUser)
            CLog::RemoveUser();
    }
    void TakeLogUser()
    {
        CLog::AddUser();
        mLogUser = true;
    }
    void RegisterStartupTiming(std::weak_ptr<JuceNorvaneLib::Performance::IPerformanceManager> recorder)
    {
        StartupTiming::RegisterInstance(std::move(recorder));
        mStartupTiming = true;
    }
    // The destructor gives them back from now on.
    void Keep() { mKept = true; }

private:
    bool mLogUser = false;
    bool mStartupTiming = false;
    bool mKept = false;
};

} // namespace

BaseController::BaseController(const std::string& modulePath)
    : mSites(std::make_unique<Sites>(*this))
    , mProcessingBridge(std::make_unique<ProcessingBridge>(*this))
    , mStandaloneHostLink(std::make_unique<StandaloneHostLinkBridge>(*this))
    , mHostLink(std::make_unique<HostLink>(mSites->mHostLinkSite))
{
    mEngineHost = std::make_unique<EngineHost>(mSites->mEngineHostSite);
    mEngineExchange = std::make_unique<EngineExchange>(mSites->mEngineExchangeSite);
    mStandalone = std::make_unique<StandaloneHost>(mSites->mStandaloneSite);
    mState = std::make_unique<StateKeeper>(mSites->mStateSite);
    mOpeningLoad = std::make_unique<OpeningLoad>(mSites->mOpeningLoadSite);
    mMessages = std::make_unique<MessageHandling>(mSites->mMessageSite);
    mAudioCall = std::make_unique<AudioProcessing>(mSites->mAudioCallSite,
                                                   AudioProcessing::SharedFacts{mSampleRates, mProcessingActivity});
    mEngineStreams =
        std::make_unique<EngineStreamBinder>(mSites->mEngineStreamSite, mAudioCall->GetStreamRegistry(),
                                             EngineStreamBinder::Setup{kSlotCount, &mAudioCall->GetSoundWatch(),
                                                                       AudioProcessing::kOutputTaps});
    InstanceCountsTaken counts;
    counts.TakeLogUser();
    Log().Log("init", CLog::Debug, "In : ", Detail::SourceFileName(__FILE__), ':', __LINE__, " [BaseController] ",
              static_cast<const void*>(this));
    counts.RegisterStartupTiming(mPerformance.Watch());
    mConsole = std::make_unique<ConsoleHosting>(mSites->mConsoleHost);
    mConsole->FollowRemadeSlots(mParams);
    mMidiInput = std::make_unique<MidiInputState>(mParams, mChanges, mSites->mMidiInputSite);
    mSlotParams = std::make_unique<SlotParamSetter>(mParams, mParams, mChanges, *mMidiInput);
    mSlotAnnouncer = std::make_unique<SlotValueAnnouncer>(mParams, mParams, mSites->mSlotValueAnnouncerSite);
    mMidi = std::make_unique<MidiMapping>(mParams, mChanges, mSites->mMidiHost);
    mHostValues = std::make_unique<HostValueIntake>(mSites->mHostValueSite, mParams, mChanges);
    mNksChannel =
        std::make_unique<NKSHostChannel>(mSites->mNksChannelSite, mSites->mNksChannelSite.mParameters, mSites->mNksChannelSite.mKeyLights);
    mUnits = std::make_unique<UnitTree>(mSites->mUnitTreeSite);
    mOutputMidi = std::make_unique<OutputMidiHosting>(mSites->mOutputMidiSite);
    mControllerChoice = std::make_unique<HardwareControllerChoice>(mSites->mControllerChoiceSite);
    mReservedCommands = std::make_unique<ReservedParamCommands>(mSites->mReservedCommandsSite);
    mPresetHosting = std::make_unique<PresetHosting>(mSites->mPresetHostingSite, mEditedSound);
    // Set before anything can load a preset: the constructor loads none.
    mPresetHosting->AnswerLoadingSetQuery(mParams);
    mHardware = std::make_unique<HardwareCommands>(mSites->mHardwareSite);
    mHardwarePresetDisplay = std::make_unique<HardwarePresetDisplay>(mSites->mHardwarePresetDisplaySite);
    mPartTransfer = std::make_unique<PartTransfer>(mSites->mPartTransferSite);
    mServices = std::make_unique<ControllerServices>(mSites->mServicesSite);
    mHostView = std::make_unique<HostEditorView>(mSites->mEditorViewHost);
    mEditorViews = std::make_unique<EditorViews>(mSites->mEditorViewsSite);
    mMainEditor = std::make_unique<MainEditor>(mSites->mMainEditorSite);
    mNotices = std::make_unique<UserNotices>(mSites->mNoticeHost);
    mMacros = std::make_unique<MacroHosting>(mSites->mMacroSite, &mParams.GetDescriptorProxy());
    mSlots = std::make_unique<SlotHosting>(mSites->mSlotSite);
    ConnectChangeRoutes();
    mPresetHosting->FollowHistoryMoves();

    mResources = ResourceFiles::FromModulePath(modulePath);
    mParams.SetMainPreferencesFolder(CSingleton<Resources>::GetInstance().GetUserTmpFolder());
    counts.Keep();
}

void BaseController::ConnectChangeRoutes()
{
    ChangeRoutes& routes = mSites->mChangeRoutes;
    mHistory.Connect(routes, mEditedSound);
    mChanges.Connect({routes, routes, mEngineInlet, mEditedSound, routes, routes});
    // What a stored value brings about, in the table's order, before the macros hear of it.
    mChangeFollowers = std::make_unique<ChangeFollowers>(mSites->mChangeFollowersSite);
    mChanges.AddFollower([this](const AppliedChange& change) { mChangeFollowers->Follow(change); });
}

FUnknown* BaseController::CreateInstance(const std::string& modulePath)
{
    try
    {
        auto* controller = new BaseController(modulePath);
        return static_cast<Vst::IEditController*>(controller);
    }
    catch (...)
    {
        Log().Log("internal", CLog::Error, "could not create instance of controller\n");
    }
    return nullptr;
}

BaseController::~BaseController()
{
    {
        // Released without terminate, on any thread: the toolkit's callbacks stay held while what
        // they read goes, and the host's run loop is handed back only at the end (see terminate).
        const MessageThreadHold messageThreadHeld;
        const HostRunLoopHandBack handBack(*mHostLink);
        // No queued request may reach a half-destroyed object: the toolkit checks the listener
        // before it delivers. The bound streams and a queued opening load go with their owners,
        // after this block.
        StopCallbacks({.mTerminating = false});
        // Still counted among the instances (never terminated): the count would keep the pictures
        // of every editor for good, and the open-editor count would read this object after it went.
        // After the callbacks stopped: none of them reads the count or the pictures.
        if (GuiInstances::IsRegistered(*mHostView))
            GuiInstances::Release(*mHostView);
        Log().Log("exit", CLog::Debug, "In : ", Detail::SourceFileName(__FILE__), ':', __LINE__, " [~BaseController] ",
                  static_cast<const void*>(this), " FirstCtorLastDtor::Id ", StartupTiming::GetLiveInstanceCount());
        if (mHostView->IsOpen())
            Log().Log("internal", CLog::Error, "Condition failed  => mPlugView == 0\nin file : ",
                      Detail::SourceFileName(__FILE__), ':', __LINE__, "\nPlugView should have been reset in terminate");
        // A host that lets go of the instrument without terminate gets its NKS interface back.
        mNksChannel->ReleaseHost();
        // The engine side first: its threads read the parameter sets.
        mEngineHost->Release();
        mPresetHosting->TerminateManager();
        mPresetHosting->ReleaseManager();
        // The listener's registrations point into the listener tables, which go before it.
        mReservedCommands->StopListening();
        mParams.ClearAllHostParameters();
        StartupTiming::UnregisterInstance();
    }
    CLog::RemoveUser();
}

tresult PLUGIN_API BaseController::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Vst::IMidiMapping::iid))
    {
        addRef();
        *obj = static_cast<Vst::IMidiMapping*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, kStandaloneHostLinkIid))
    {
        addRef();
        *obj = static_cast<IStandaloneHostLink*>(mStandaloneHostLink.get());
        return kResultOk;
    }
    if (mNksChannel->QueryInterface(iid, obj))
        return kResultOk;
    if (FUnknownPrivate::iidEqual(iid, Vst::IConnectionPoint::iid))
    {
        // One object: there is no separate controller to connect to.
        *obj = nullptr;
        return kNoInterface;
    }
    return SingleComponentEffect::queryInterface(iid, obj);
}

// ---- terminate

void BaseController::TerminateBase()
{
    mParams.ClearAllHostParameters();
    SingleComponentEffect::terminate();
    GuiInstances::Release(*mHostView);
}

void BaseController::StopCallbacks(const TearDown& tearDown)
{
    // The console's commands reach what is torn down next; a request waiting for this thread is
    // abandoned.
    mConsole->Stop();
    // The editor's widgets listen to the parameters that go next. The kept view goes with the
    // interface (now where no host holds it), and its window with it.
    {
        const MessageThreadHold messageThreadHeld;
        mHostView->LetGoOfKept();
        mMainEditor->Destroy();
    }
    // The engine streams go with the engine hosting: the handles the stream parameters hold find
    // nothing from now on.
    if (tearDown.mTerminating)
        mEngineStreams->ForgetBoundStreams();
    // Requests still queued would reach tables that are cleared next; initialize makes a new listener.
    mMessageListener.reset();
    // An opening load still queued went with the listener: the host's values kept for it stay with
    // it, and recording them ends (the next initialize starts its own).
    if (tearDown.mTerminating)
        mOpeningLoad->Abandon();
    // Its timer ticks on the message thread.
    mNksChannel->StopColourRefresh();
}

tresult PLUGIN_API BaseController::terminate()
{
    return GuardEntry("IPluginBase::terminate", kResultFalse, [&]() -> tresult {
        // The toolkit's message thread (timers, posted requests) is not the host's thread that terminates:
        // hold it for the whole tear-down, so no callback is under way while the objects it reads go.
        // Without waiting for it when it is a host's UI thread, which may be waiting for this call.
        const MessageThreadHold messageThreadHeld;
        // The host's run loop is handed back last, whichever way this returns: once no host loop is
        // left, our own thread serves the toolkit, and nothing holds it from dispatching.
        const HostRunLoopHandBack handBack(*mHostLink);
        DiagnosticLog::LogFunctionEntry("exit", CLog::Debug, Detail::SourceFileName(__FILE__), ":", __LINE__,
                                        "terminate");
        mLife.mTerminating.store(true);
        StopCallbacks({.mTerminating = true});
        mEngineHost->StopOutputTimer();
        const auto guarded = [this](auto&& step) -> bool {
            try
            {
                step();
                return true;
            }
            catch (const std::exception& e)
            {
                TerminateBase();
                Log().Log("internal", CLog::Error, "could not terminate with exception : ", e.what());
            }
            catch (...)
            {
                TerminateBase();
                Log().Log("internal", CLog::Error, "could not terminate");
            }
            return false;
        };

        if (!guarded([&] { mPresetHosting->TerminateManager(); }))
            return kResultFalse;

        // The screen's last words go out before the parameters are reset; the output manager stops
        // following parameters then, so that the resets never reach the hardware (a blank screen
        // over the last words).
        if (!guarded([&] {
                mOutputMidi->TerminateOutputHW();
                mOutputMidi->StopFollowingParams();
            }))
            return kResultFalse;

        if (!guarded([&] {
                mSlotParams->ResetUsedSlotsDataParams(mEngineHost->GetEngineSlotCount());
                mEngineHost->Release();
                // The hardware hears the close actions before the manager and its port go.
                mOutputMidi->TerminateOutputMidi();
                mMacros->Detach();
                // The editor view belongs to the editor's own code; the record is only forgotten here.
                mHostView->Forget();
                // The parameters go below: a listener that outlives them must neither hear the next
                // initialisation's parameters nor reach into these tables when it goes.
                mParams.CloseListeners();
            }))
            return kResultFalse;

        if (!guarded([&] { mParams.SaveAllSlotPreferences(); }))
            return kResultFalse;

        mParams.ClearActions();
        mPresetHosting->ReleaseManager();

        // One guard for them: the first slot that fails leaves the rest to the guard, as before.
        if (!guarded([&] { mParams.EmptySlots(0, kSlotCount - 1); }))
            return kResultFalse;

        // The last slot and the host side go together: a failure on the way leaves the base
        // clean-up to the guard.
        if (!guarded([&] {
                mParams.EmptySlot(kSlotCount - 1);
                DiagnosticLog::LogFunctionExit("exit", CLog::Debug, Detail::SourceFileName(__FILE__), ":", __LINE__,
                                               "terminate");
                mNksChannel->ReleaseHost();
                mParams.ClearAllHostParameters();
                SingleComponentEffect::terminate();
            }))
            return kResultFalse;

        mOpeningLoad->ForgetPreset();
        mLife.mInitialized.store(false);
        GuiInstances::Release(*mHostView);
        return kResultOk;
    });
}

bool BaseController::IsMessageThread() const
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

} // namespace Norvane::WrapperLib
