// initialize: the constructed object becomes a running instrument.

#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerPresetListener.h"
#include "VST3/BaseControllerReservedParamListener.h"
#include "VST3/EntryGuard.h"
#include "MidiMapping/MidiMapping.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "Notices/UserNotices.h"
#include "State/StateKeeper.h"

#include "MidiOut/ControllerDefinitions.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/HostApplication.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetManager.h"
#include "Preset/FactoryBankInstaller.h"
#include "Preset/PresetBrowserStarter.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/ControllerCallbacks.h"
#include "Preset/DefaultPresetPath.h"
#include "Params/DiagnosticLog.h"
#include "VST3/ProductInfo.h"
#include "VST3/EditorPresetManager.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetFileChecks.h"

#include "CLog.h"
#include "MachineWideFolder.h"
#include "UserFolder.h"
#include "CTiming.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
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

std::int32_t HostTypeOf(std::int32_t application)
{
    if (application >= 1 && application <= 4)
        return 1;
    switch (application)
    {
    case 7:
        return 2;
    case 15:
        return 3;
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
        return 4;
    case 11:
    case 12:
        return 5;
    case 38:
        return 6;
    case 13:
        return 7;
    case 18:
        return 8;
    case 16:
        return 9;
    case 21:
        return 10;
    case 14:
        return 11;
    default:
        return 0;
    }
}

std::string ToUtf8(const Vst::String128 name)
{
    juce::String text(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name)));
    return text.toStdString();
}

// A controllers file that does not read leaves the instrument without controller models, not
// without sound.
std::vector<std::string> ReadControllerNames(const std::string& file)
{
    if (file.empty())
        return {};
    try
    {
        return ControllerDefinitions::ParseControllerNames(file, true);
    }
    catch (const std::exception& e)
    {
        Log().Log("midi", CLog::Error, "Could not read the controller names of ", file, ": ", e.what());
        return {};
    }
}

// The preset file at chosen (absolute, or relative to the presets root), read and upgraded; none
// when it cannot be read.
std::optional<JuceNorvaneLib::PresetData> ReadOpeningPreset(const std::string& chosen, const std::string& root)
{
    std::string path = chosen;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && !root.empty())
        path = root + "/" + path;
    // Never waits on a FIFO or device in place of the file, and never reads a giant one.
    const FileText text = ReadRegularFile(path);
    if (!text.IsRead())
    {
        Log().Log("init", CLog::Error, "Load preset failed [", text.Reason(path), "] \n[LOG] ## initPresetPath = ",
                  chosen, "\n[LOG] ## path = ", path, "\n[LOG] ## presetDBFolder = ", root);
        return std::nullopt;
    }
    std::istringstream file(text.text, std::ios::binary);
    // Only read: a damaged file stays for the user to replace, and never keeps the instrument from
    // starting.
    JuceNorvaneLib::PresetData preset;
    try
    {
        JuceNorvaneLib::ReadPresetDataArchive(preset, file);
        preset.UpgradeToCurrentVersion();
    }
    catch (const std::exception& e)
    {
        DiagnosticLog::LogReadPresetFailed(e, chosen, path);
        return std::nullopt;
    }
    return preset;
}

} // namespace

tresult PLUGIN_API BaseController::initialize(FUnknown* context)
{
    return GuardEntry("IPluginBase::initialize", kResultFalse, [&]() -> tresult {
        if (mLife.IsInitialized() && !IsWrapperHost())
            return kResultOk;
        DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", 610, "initialize");
        Log().Log("description", CLog::Notice, "VST3 32 bits");

        try
        {
            if (GetGuiInstanceCount() != 0)
                Log().Log("gui", CLog::Error, "JUCE already initialized, ", GetGuiInstanceCount(), " running.");
            else
                Log().Log("gui", CLog::Notice, "JUCE INITIALIZE GUI");
            // The instrument's look and feel is not made the toolkit's default here: each root view
            // sets it on its own tree, and the default belongs to the font store's look and feel
            // (made default when the GUI description is loaded), through which every typeface is made.
            RegisterGuiInstance(this);

            mMessageListener = std::make_unique<BaseControllerMessageListener>(*this);
            mMessageListener->Post(new PostMessageToMessageQueue(-1, 0, 0, ParamValue(0.0f)));
            mParams.Live().mListeners.SetSwitchedOff(false);
            mParams.Loading().mListeners.SetSwitchedOff(false);

            // The host context: the SDK's rule, one per initialisation.
            if (hostContext != nullptr)
                return kResultFalse;
            if (SingleComponentEffect::initialize(context) != kResultOk)
                return kResultFalse;
            AttachHostRunLoop(context);

            // The user's own folder holds the files the instance writes for itself; never the bundle.
            // Made (and filled from where earlier versions kept it) before anything is read from it.
            CSingleton<Resources>::GetInstance().PrepareUserTmpFolder();

            // The first instance on a machine (or for a user) brings the shipped sounds in before the
            // browser fills its database from the folders.
            InstallShippedFactoryBank();
            EditorBuilderCalls builders;
            builders.mCreate = [this](std::uint32_t slot, JuceNorvaneLib::DeclarativeUI::SmartComponent* root) {
                return CreateUIBuilder(slot, root);
            };
            builders.mCurrent = [this] { return GetUIBuilder(); };
            mPresetHosting->SetManager(std::make_unique<EditorPresetManager>(&Presets(), std::move(builders)));
            mPresetHosting->Manager()->mListeners.insert(mPresetListener.get());
            mPresetHosting->SetBrowserStarter(std::make_unique<PresetBrowserStarter>(*mPresetHosting->Manager()));
            // An index refused (a link, another user's file) leaves the instrument without a browser, one on a full
            // disk with a browser that only reads it: the user hears why, not only the log.
            mPresetHosting->BrowserStarter()->Start();
            if (std::string notice = mPresetHosting->BrowserStarter()->GetUserNotice(); !notice.empty())
                PostDeferredEditorAction(
                    [notice = std::move(notice)](BaseController& controller) { controller.Notices().ShowRefusedFileNotice(notice); });
            mParams.Live().mSlots[0].mPreferences.Load();
            // Refused preferences (a link, say, kept by a tool that manages the user's settings) are
            // neither read nor saved: the user hears why, not only the log.
            if (std::string notice = mParams.Live().mSlots[0].mPreferences.GetRefusalNotice(); !notice.empty())
                PostDeferredEditorAction(
                    [notice = std::move(notice)](BaseController& controller) { controller.Notices().ShowRefusedFileNotice(notice); });

            if (mParams.Live().mSlots[0].mInstrumentId == 0)
                mParams.Live().mSlots[0].mInstrumentId = kMainInstrument;
            const InstrumentId instrument = mParams.Live().mSlots[0].mInstrumentId;
            // The controller models become the items of the "MIDI Controller" parameter.
            mControllerNames = ReadControllerNames(mControllerChoice->GetOutputMidiControllersFile());
            // Before the engine: its process-data manager feeds the manager's output queues.
            CreateOutputMidiManager();
            mContentLoader = CreateContentLoader(instrument, true, mControllerNames);

            mHostName.clear();
            if (FUnknownPtr<Vst::IHostApplication> host(context); host)
            {
                Vst::String128 name{};
                if (host->getName(name) == kResultOk)
                    mHostName = ToUtf8(name);
            }

            BindHostNks(context);

            MultiThreadLoader::LoadStatus status = MultiThreadLoader::NotLoaded;
            {
                CTiming timing("Read Parameter XML " + stlutils::GetFileName(mParamXML), CLog::Notice, true, "timing");
                status = mContentLoader->LoadOnce(mParamXML, {});
                if (const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument))
                    mResourcesVersion = descriptors->mGeneratedVersion;
            }
            if (status == MultiThreadLoader::Failed || FindParameterDescriptors(instrument) == nullptr)
                return kResultFalse;

            for (const bool loading : {false, true})
            {
                mParams.SetOf(loading).mSlots[0].mInstrumentId = 0;
                mParams.CreateSlotParameters(SlotData{0, instrument, loading}, instrument);
            }
            if (!InitializeMacroManager(instrument))
                return kResultFalse;
            BuildUnitsAndProgramLists();

            CreateAndAddAllParamActions(SlotData{0, instrument, false}, {});

            if (!InitProcessing())
                return kResultFalse;

            mPresetHosting->SetPresetLoadingFlag(true);
            {
                ScopedSlotHold hold(mPlugInsManager->GetActiveBusyFlag(0));
                SetUpSlotsInEngine(mParams.GetSlotContext(0));
            }
            mPresetHosting->SetPresetLoadingFlag(false);
            // A host that restores a state gives the first sound itself; the default preset is read
            // now and loaded over the connected engine like any preset once everything is set up.
            // No bank name: only effect products look for their default sound in the "Stereo" bank,
            // and this product is an instrument.
            const bool defaultPreset = !mState->IsStateReceived() && LoadDefaultPreset({});
            {
                ScopedSlotHold hold(mPlugInsManager->GetActiveBusyFlag(0));
                ApplySlotPreferenceParams(0);
            }

            RegisterReservedListeners();
            if (const std::optional<ParamId> panic = GetParamIdFromName(instrument, "Panic"))
                mPanicParamId = *panic;
            mHostApplication = DetectHostApplication();
            mChanges.SetHostKind(HostTypeOf(mHostApplication));

            // After the parameters exist: the configurations and the controllers file's actions name
            // them, and the output manager's feedback follows the configurations' RPN assignments.
            mMidi->LoadConfigurations(mControllerChoice->GetOutputMidiControllersFile());
            const bool controllersRead = mControllerChoice->LoadOutputMidiControllers();
            // After the preset manager and its browser, and the output manager that carries its writes.
            // Made on the message thread whenever this call can wait for it: the manager reads the
            // browser's current result as it is made, which the browser's fill, finishing on the
            // message thread's timer, is writing meanwhile (a VST2 host calls from its own thread).
            if (IsMessageThread() || LinuxMessageThread::Acquire()->IsHostRunLoopAttached())
                CreateOutputHWManager();
            else
                mPresetHosting->Manager()->RunOnMessageThreadAndWait([this] { CreateOutputHWManager(); });
            // Last: the choice may be made on the message thread at once, where it drives the hardware
            // manager, which must not be under construction here then.
            if (controllersRead)
                ChooseHardwareController();

            // The hardware filter display needs no reset to its first item: made just now, the
            // parameter is at its default, which is that item, and no preference restores it.
            OnSlotsSetUp();
            mSlots->PublishMultiCoreRequest();

            mLife.mInitialized.store(true);
            mLife.mTerminating.store(false);
            for (JuceNorvaneLib::IPresetManager::IListener* listener : mPresetHosting->Manager()->mListeners)
                listener->OnPresetLoaded();
            // The rest belongs to the message thread. While that is a thread of ours, this call waits
            // for it: a host may set or read values as soon as initialize returns, and the opening sound
            // is in force by then. While the host's own loop serves it, this call does not wait: the
            // host's thread may be waiting for this very call to return. What the host sets meanwhile
            // is kept and set again after the opening sound (see ApplyDefaultPreset), so the host's
            // value wins as if the sound had been in force before.
            // Run there, what fails is logged: nothing thrown may reach the toolkit's loop, or leave
            // the call above waiting.
            const auto finish = [this, defaultPreset] {
                try
                {
                    FinishInitialize(defaultPreset);
                }
                catch (const std::exception& e)
                {
                    Log().Log("init", CLog::Error, "The end of initialize failed on the message thread: ", e.what());
                }
                // Even when it failed before the opening load: the host's values are no longer kept.
                std::lock_guard lock(mOpeningLoadMutex);
                mOpeningLoadPending = false;
                mHostValuesBeforeOpening.clear();
            };
            if (IsMessageThread())
                FinishInitialize(defaultPreset);
            else if (!LinuxMessageThread::Acquire()->IsHostRunLoopAttached())
                mPresetHosting->Manager()->RunOnMessageThreadAndWait(finish);
            else
            {
                {
                    std::lock_guard lock(mOpeningLoadMutex);
                    if (defaultPreset)
                    {
                        mOpeningLoadPending = true;
                        mHostValuesBeforeOpening.clear();
                    }
                    mInitializeTail = finish;
                }
                RunOnMessageThreadLater([this] { RunInitializeTail(); });
            }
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

void BaseController::RunInitializeTail()
{
    std::function<void()> tail;
    {
        std::lock_guard lock(mOpeningLoadMutex);
        tail = std::exchange(mInitializeTail, nullptr);
    }
    if (tail)
        tail();
}

tresult PLUGIN_API BaseController::setComponentHandler(Vst::IComponentHandler* handler)
{
    return GuardEntry("IEditController::setComponentHandler", kResultFalse, [&]() -> tresult {
        bool changed = false;
        tresult result = kResultOk;
        {
            std::lock_guard lock(mComponentHandlerMutex);
            changed = handler != componentHandler;
            result = SingleComponentEffect::setComponentHandler(handler);
        }
        // The VST2 face's host reads every value itself once the effect is made.
        if (!changed || handler == nullptr || !mLife.IsInitialized() || mHostName == kVst2WrapperName ||
            !mMessageListener)
            return result;
        {
            // An opening load still to come tells the handler itself when it has run.
            std::lock_guard lock(mOpeningLoadMutex);
            if (mOpeningLoadPending)
                return result;
        }
        if (LinuxMessageThread::Acquire()->IsHostRunLoopAttached())
        {
            // The host's loop serves the message thread: posted there, the refresh reaches the host
            // on its own thread once this call returns, when it may still be making its copy.
            mMessageListener->Post(
                new BaseControllerMessageListener::WorkRequest([this] { TellHostValuesChanged(); }));
            return result;
        }
        // Otherwise the message thread is one of ours, and the host's own thread is this caller's:
        // the host is told here, on it. A host may make its copy of the values only after it set the
        // handler, and keep a second one for what it saves, begun from the defaults once the instance
        // is part of its session, that follows only a refresh which finds values changed: the host is
        // told again when it first activates the instance on this thread.
        mHostThread.store(std::this_thread::get_id());
        TellHostValuesChanged();
        mValuesOwedAtActivation.store(true);
        return result;
    });
}

// The handler is taken under its lock, held by a reference of ours, and called after the lock is
// let go: a host that waits inside restartComponent for its own thread, which may be giving us a
// handler at that moment, never meets our lock.
IPtr<Vst::IComponentHandler> BaseController::HeldComponentHandler()
{
    std::lock_guard lock(mComponentHandlerMutex);
    return componentHandler;
}

void BaseController::RestartHostComponent(int32 flags)
{
    if (const IPtr<Vst::IComponentHandler> handler = HeldComponentHandler())
        handler->restartComponent(flags);
}

void BaseController::TellHostValuesChanged()
{
    if (mLife.IsTerminating())
        return;
    if (const IPtr<Vst::IComponentHandler> handler = HeldComponentHandler())
        handler->restartComponent(Vst::kParamValuesChanged);
}

void BaseController::FinishInitialize(bool openingPreset)
{
    EnableMacroMappings();
    mState->ApplyPendingState();
    for (std::uint32_t slot = 1; slot <= kSlotCount; ++slot)
        SetSlotActive(slot, static_cast<std::int32_t>(mParams.Live().mSlots[slot - 1].mInstrumentId));

    // Nothing the process-data manager does differs under Live, so no flag is set for it there;
    // Digital Performer gets no MIDI from the instrument.
    if (mProcessDataManager && mHostApplication == 14)
        mProcessDataManager->SetMidiOutputEnabled(false);

    if (const std::optional<ParamId> accessibility =
            mParams.GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0))
    {
        bool on = mParams.GetParamFloatValue(*accessibility) > 0.5f;
        // In the machine-wide folder, where another user may have put anything at the name: never
        // waited on, never read through a link, and only a state no other user could have put
        // there counts. Only a missing state is written; anything else there is left as it is
        // and the instrument's own value is used.
        const std::filesystem::path statePath(mAccessibilityStatePath);
        const FileText state = MachineWideFolder(statePath.parent_path().parent_path().string())
                                   .ReadFile(statePath.filename().string(), 4096);
        if (state.IsRead())
            on = state.text.substr(0, state.text.find('\n')) == "1";
        else if (state.refusal == FileRefusal::Missing)
            WriteAccessibilityState(on);
        else
            NORVANE_LOG("init", CLog::Error, "The accessibility state was not read: ",
                        state.Reason(mAccessibilityStatePath));
        ParamValue value(on ? 1.0f : 0.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *accessibility, value);
    }
    if (openingPreset)
        ApplyDefaultPreset();
    // Also the sound of an instance that opens with no preset: an undo back to it is no edit.
    if (mPresetHosting->Manager())
        mPresetHosting->Manager()->RememberLoadedSound();
}

void BaseController::RegisterReservedListeners()
{
    const ReservedIdTables& tables = mParams.Live().mReserved[0];
    const auto listen = [&](ParamId first, std::uint32_t count) {
        if (first == kNoParamId)
            return;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const ParamId id = first + i;
            if (mReservedListenerIds.contains(id) || mParams.FindParamInterface(id, 0) == nullptr)
                continue;
            mReservedListenerIds.insert(id);
            mParams.Live().mListeners.Add(id, *mReservedParamListener);
        }
    };
    for (std::size_t i = 0; i < ReservedIdTables::kStateCount; ++i)
        listen(tables.mState[i], i < 2 ? 128u : (i == 2 ? 2u : (i == 3 ? 3u : 1u)));
    for (std::size_t i = 0; i < ReservedIdTables::kVstCount; ++i)
        listen(tables.mVst[i], i < 4 ? 16u : 1u);
    for (std::size_t i = 0; i < ReservedIdTables::kInternalCount; ++i)
        listen(tables.mInternal[i], i < 2 ? 20u : 1u);
}

void BaseController::WriteAccessibilityState(bool on)
{
    // Replaced in its folder, opened without following a link: a link, a FIFO or another user's
    // file at the name is refused and stays as it is.
    const std::filesystem::path path(mAccessibilityStatePath);
    const UserFolder folder = UserFolder::Open(path.parent_path().parent_path().string(),
                                               path.parent_path().filename().string(), {.create = true});
    const FileRefusal written =
        folder.IsOpen() ? folder.Replace(path.filename().string(), on ? "1" : "0") : folder.GetRefusal();
    if (written != FileRefusal::None)
        NORVANE_LOG("init", CLog::Error, "The accessibility state was not written: ",
                    folder.IsOpen() ? mAccessibilityStatePath + " " + std::string(DescribeFileRefusal(written))
                                    : folder.RefusalReason());
}

void BaseController::RunOnMessageThreadLater(std::function<void()> work)
{
    if (IsMessageThread() || !mMessageListener)
    {
        work();
        return;
    }
    mMessageListener->Post(new BaseControllerMessageListener::WorkRequest(std::move(work)));
}

void BaseController::ApplyDefaultPreset()
{
    const auto hostValues = [this] {
        std::lock_guard lock(mOpeningLoadMutex);
        mOpeningLoadPending = false;
        return std::exchange(mHostValuesBeforeOpening, {});
    };
    if (mState->IsStateReceived() || mPresetHosting->Manager() == nullptr)
    {
        hostValues();
        return;
    }
    // The opening sound is a preset like any the browser loads: what it leaves out (the macros it
    // assigns nothing) keeps the instrument's defaults, where a state would reset it. The history
    // starts at the opening sound: no undo takes an instance back to nothing. The load is kept out
    // of it rather than cleared away after it, which would drop the user's first edits of the next
    // seconds too.
    const bool recording = mHistory.IsRecording();
    mHistory.SetRecording(false, false);
    // Loaded under the path the browser lists it by, so that its list marks the opening sound.
    const JuceNorvaneLib::PresetLoader::PresetToLoadInfo opening{.mPath = mDefaultPresetListedPath};
    bool loaded = mPresetHosting->Manager()->Load(mDefaultPresetData, opening);
    if (!loaded && !mDefaultPresetIsStartingVoice)
    {
        // A saved opening preset that reads but does not load is passed over like one that does
        // not read.
        Log().Log("init", CLog::Warning, "The opening preset could not be applied: ", mDefaultPresetData.mId.mName,
                  "; the instance opens with the starting voice");
        const std::string voice = FindStartingVoicePath(CSingleton<Resources>::GetInstance().GetResourcesFolder());
        if (std::optional<JuceNorvaneLib::PresetData> starting =
                voice.empty() ? std::nullopt : ReadOpeningPreset(voice, JuceNorvaneLib::GetPresetsRootFolder()))
            loaded = mPresetHosting->Manager()->Load(
                *starting, {.mPath = FindInstalledStartingVoicePath(JuceNorvaneLib::GetPresetsRootFolder())});
    }
    if (!loaded)
        Log().Log("init", CLog::Warning, "The default preset could not be applied: ", mDefaultPresetData.mId.mName);
    mHistory.SetRecording(recording, false);
    for (const auto& [id, value] : hostValues())
        setParamNormalized(id, value);
}

bool BaseController::LoadDefaultPreset(const std::string& bankName)
{
    const std::string root = JuceNorvaneLib::GetPresetsRootFolder();
    const std::string chosen = FindDefaultPresetPath(ProductInfo::kName, bankName,
                                                     JuceNorvaneLib::GetDefaultPresetPath(bankName), root);
    // An instance opening with nothing chosen, or with a chosen file that no longer reads, starts
    // from the factory bank's starting voice, which plays in tune; the named default presets (mono,
    // stereo) have no such stand-in.
    const std::string startingVoice =
        bankName.empty() ? FindStartingVoicePath(CSingleton<Resources>::GetInstance().GetResourcesFolder())
                         : std::string();
    DiagnosticLog::LogStateCall("[InitDefaultPreset] Bank:", bankName, chosen);
    std::optional<JuceNorvaneLib::PresetData> preset;
    bool startingVoiceRead = !chosen.empty() && chosen == startingVoice;
    if (!chosen.empty())
        preset = ReadOpeningPreset(chosen, root);
    if (!preset && !startingVoice.empty() && startingVoice != chosen)
    {
        if (!chosen.empty())
            Log().Log("init", CLog::Warning, "The opening preset ", chosen,
                      " is passed over (left as it is); the instance opens with the starting voice");
        preset = ReadOpeningPreset(startingVoice, root);
        startingVoiceRead = true;
    }
    if (!preset)
    {
        if (chosen.empty() && startingVoice.empty())
            Log().Log("init", CLog::Error, "Load default preset failed - init preset path empty");
        return false;
    }
    mDefaultPresetData = std::move(*preset);
    mDefaultPresetIsStartingVoice = startingVoiceRead;
    mDefaultPresetListedPath = startingVoiceRead ? FindInstalledStartingVoicePath(root) : std::string();
    return true;
}

} // namespace Norvane::WrapperLib
