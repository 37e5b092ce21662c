// The plug-in state as the host saves and restores it.

#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Params/DiagnosticLog.h"
#include "Preset/IStateBrowser.h"
#include "VST3/StateStream.h"
#include "VST3/EntryGuard.h"

#include "NorvaneProcessor/HostApplication.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "Preset/PresetParamWrapper.h"

#include "CLog.h"
#include "Resources.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace Norvane::WrapperLib {

using namespace Steinberg;
using JuceNorvaneLib::PresetData;

namespace {

// How long a state given on the host's thread waits to be applied on a message thread of ours:
// only a message thread that hangs makes it wait that long.
constexpr std::chrono::milliseconds kQueuedRequestsWait{5000};

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

bool DumpsWanted()
{
    return Log().IsEnabled("state", CLog::Debug);
}

// In the user's own folder: the resources folder lies in the bundle, which may be read-only.
std::string DumpPath(const std::string& name)
{
    // Without a home there is no such folder, and the file system's root is no place for it.
    const std::string folder = CSingleton<Resources>::GetInstance().PrepareUserTmpFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

void DumpBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream file(DumpPath(name), std::ios::binary | std::ios::trunc);
    if (!file)
    {
        Log().Log("state", CLog::Error, "Error when writing file to stream");
        return;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void DumpRecord(const std::string& name, const PresetData& record)
{
    std::ostringstream text;
    PresetData copy = record;
    JuceNorvaneLib::WritePresetDataArchive(text, copy);
    DumpBytes(name, std::move(text).str());
}

// The raw bytes a host handed over, from the current position; the position is put back.
void DumpIncomingStream(IBStream* state, std::int32_t call)
{
    int64 start = 0;
    if (state->tell(&start) != kResultOk)
        return;
    std::string bytes;
    try
    {
        bytes = ReadRemainingBytes(state);
    }
    catch (const std::exception&)
    {
    }
    state->seek(start, IBStream::kIBSeekSet, nullptr);
    DumpBytes("debug_setStateControllerIBStream" + std::to_string(call) + ".bin", bytes);
}

IStateBrowser* StateBrowserOf(JuceNorvaneLib::IPresetManager& manager)
{
    return dynamic_cast<IStateBrowser*>(manager.mPresetBrowserController.get());
}

} // namespace

tresult PLUGIN_API BaseController::getState(IBStream* state)
{
    return GuardEntry("IComponent::getState", kResultFalse, [&]() -> tresult {
        Log().Log("state", CLog::Debug, "getState");
        if (state == nullptr)
            throw std::invalid_argument("no stream to write the state to");
        if (mPresetManager == nullptr)
            throw std::runtime_error("no preset manager to build the state from");
        // Off the message thread, what is still queued there (the opening load, the host's last
        // states and edits) is not waited for: that thread may be the host's, waiting for this
        // call. It is taken as it will be applied. Taken before the values are read, so that what
        // runs meanwhile shows either way.
        std::optional<QueuedSound> queued;
        if (!IsMessageThread())
            queued = FindQueuedSound();
        // On the message thread the end of initialize may still be queued behind this call, which
        // cannot wait for it: it runs here, so that the state holds the opening preset.
        else
            RunInitializeTail();
        // A bridge of its own: this call may come from any thread while the message thread or the
        // loader's thread transfers through the manager's bridges, each in its own mode.
        PresetParamWrapper wrapper(*mPresetManager);
        wrapper.SetParamFilter(ParamFlags::SavedInState);
        PresetData record = mPresetManager->BuildCurrentPresetData(wrapper, 0, 0);

        // Before any preset was loaded the current identity names no instrument; the running one
        // is the instrument of the state.
        const std::int32_t runningInstrument = record.mId.mInstrument;
        record.mId = mPresetManager->mCurrentPreset.mId;
        if (record.mId.mInstrument == 0)
            record.mId.mInstrument = runningInstrument;
        if (record.mId.mName.empty() || record.mId.mBank.empty())
        {
            record.mId.mName = "STATE";
            record.mId.mBank = "STATE";
        }
        record.mChildren = mPresetManager->mCurrentPreset.mChildren;
        record.mChildLists = mPresetManager->mCurrentPreset.mChildLists;

        std::map<std::string, std::string>& reserved = record.mDataParamValues;
        reserved[kStateModified] = mPresetManager->mModified ? "1" : "0";
        if (queued)
            ApplyQueuedSound(*queued, record);
        // Browser entries only where there is a browser to restore them to; the state itself is
        // written either way.
        if (const IStateBrowser* browser = StateBrowserOf(*mPresetManager))
        {
            if (browser->GetBrowserMode() == 1 && mPresetManager->mCurrentPreset.mId.mIsFavorite)
                reserved[kStateLiked] = "1";
            if (browser->HasLivePlaylistController() && !browser->GetCurrentPlaylistEntryId().empty())
            {
                reserved[kStatePlaylist] = browser->GetCurrentPlaylistName();
                reserved[kStatePlaylistEntry] = browser->GetCurrentPlaylistEntryId();
            }
            if (browser->IsStageViewActive())
                reserved[kStateStageView] = "1";
        }
        if (mHostName != kStandaloneName || mMidi->GetCurrentMidiConfig(false).modified)
        {
            const std::string midiConfig = mMidi->GetCurrentMidiConfigAsXml();
            if (!midiConfig.empty())
                reserved[kStateMidiConfig] = midiConfig;
        }
        else
            reserved.erase(kStateMidiConfig);

        DiagnosticLog::LogStateCall("[getState] Bank:", record.mId.mBank, record.mId.mName);
        if (!WriteStateArchive(state, record))
            return kResultFalse;
        if (DumpsWanted())
            DumpRecord("debug_getStateController.bin", record);
        return kResultOk;
    });
}

tresult PLUGIN_API BaseController::setState(IBStream* state)
{
    return GuardEntry("IComponent::setState", kResultFalse, [&]() -> tresult {
        Log().Log("state", CLog::Debug, "setState");
        if (state == nullptr)
        {
            NORVANE_LOG("state", CLog::Notice, "Empty state");
            return kResultOk;
        }
        const std::int32_t call = ++mStateCallCount;
        if (DumpsWanted())
            DumpIncomingStream(state, call);

        PresetData record;
        const std::int32_t result = readState(state, record);
        DiagnosticLog::LogStateCall("[setState] Bank:", record.mId.mBank, record.mId.mName);
        if (result != kStateRead)
        {
            Log().Log("state", CLog::Warning, "setState error", result);
            return result == kStateNothingToRead ? kResultOk : kResultFalse;
        }

        if (mComponentStateData.mId.mTransientFlag != 0)
        {
            for (const auto& [name, value] : mComponentStateData.mParamValues)
                record.mParamValues[name] = value;
            mComponentStateData = PresetData();
        }
        // A state that cannot load is refused here, where the host still hears of it: the load
        // itself may run later on the message thread.
        if (const std::optional<std::string> refusal = FindStateRefusal(record))
        {
            Log().Log("state", CLog::Warning, "The state is refused: ", *refusal);
            return kResultFalse;
        }
        mStateReceived.store(true);
        mStateData = record;
        if (DumpsWanted())
            DumpRecord("debug_setStateController" + std::to_string(call) + ".bin", mStateData);

        if (!mLife.IsInitialized() || !mMessageListener)
            mStatePending = true; // initialize applies it
        else if (IsMessageThread())
        {
            if (!ApplyStateRecord(std::move(record)))
                return kResultFalse;
        }
        else if (!LinuxMessageThread::Acquire()->IsHostRunLoopAttached())
            ApplyStateWhileTheHostWaits(std::move(record));
        else
            mMessageListener->Post(new BaseControllerMessageListener::ApplyStateRequest(std::move(record)));

        OnStateSet();
        return kResultOk;
    });
}

BaseController::QueuedSound BaseController::FindQueuedSound()
{
    QueuedSound queued;
    if (mMessageListener)
        queued.posted = mMessageListener->GetPendingChanges();
    // The opening load runs before anything the host posted after initialize returned; a state
    // the host gave replaces it.
    std::lock_guard lock(mOpeningLoadMutex);
    queued.opening = mOpeningLoadPending && !mStateReceived.load() && !queued.posted.state;
    if (queued.opening)
        queued.posted.state = mDefaultPresetData;
    return queued;
}

void BaseController::ApplyQueuedSound(const QueuedSound& queued, PresetData& record)
{
    std::map<std::string, std::string>& reserved = record.mDataParamValues;
    if (const std::optional<PresetData>& sound = queued.posted.state)
    {
        // The sound's own values where it has them; the others keep the instrument's, as a load
        // leaves them.
        for (auto& [name, value] : record.mParamValues)
            if (const auto found = sound->mParamValues.find(name); found != sound->mParamValues.end())
                value = found->second;
        for (auto& [name, value] : reserved)
            if (const auto found = sound->mDataParamValues.find(name); found != sound->mDataParamValues.end())
                value = found->second;
        const std::int32_t instrument = record.mId.mInstrument;
        record.mId = sound->mId;
        if (record.mId.mInstrument == 0)
            record.mId.mInstrument = instrument;
        record.mChildren = sound->mChildren;
        record.mChildLists = sound->mChildLists;
        if (queued.opening)
            reserved[kStateModified] = "0";
    }
    for (const auto& [id, posted] : queued.posted.values)
    {
        // The state holds the main slot's parameters by name, those it keeps.
        if (IsInternalParamId(id) || id >= kParamIdsPerSlot)
            continue;
        const std::string name = mPresetManager->GetParamName(id);
        ParamValue value = posted.value;
        if (posted.origin == kOriginHost || posted.origin == kOriginSingleGesture)
            mChanges.RaiseToWholeUnit(id, value);
        if (const auto found = record.mParamValues.find(name); found != record.mParamValues.end() && value.IsFloat())
            found->second = value.GetFloat();
        else if (const auto data = reserved.find(name); data != reserved.end() && value.IsData())
            data->second.assign(reinterpret_cast<const char*>(value.GetData()),
                                static_cast<std::size_t>(value.GetLength()));
        else
            continue;
        if (posted.origin != kOriginSilent && posted.origin != kOriginSilentAction &&
            posted.origin != kOriginMacroSilent && posted.origin != kOriginEngine)
            reserved[kStateModified] = "1";
    }
}

std::optional<std::string> BaseController::FindStateRefusal(const PresetData& record)
{
    if (record.mId.mName.empty() || record.mId.mBank.empty())
        return "it names no preset";
    // Before initialize there is no preset manager yet; initialize's own load then decides.
    PresetManager* manager = mPresetManager.get();
    if (manager == nullptr)
        return std::nullopt;
    if (const std::optional<std::string> names = manager->GetLoader().FindForbiddenInstruments(record))
        return "it holds a forbidden instrument: " + *names;
    const std::int32_t instrument = record.mId.mInstrument;
    if (instrument > 0 && !AsyncPresetLoader::IsMultiInstrumentHost(instrument) &&
        FindParameterDescriptors(static_cast<InstrumentId>(instrument)) == nullptr)
        return "its instrument is not installed: " + record.mId.ToString();
    if (!manager->IsPresetVersionSupported(record, record.mId.mInstrument))
        return "its instrument or its version is not installed: " + record.mId.ToString();
    return std::nullopt;
}

void BaseController::ApplyStateWhileTheHostWaits(JuceNorvaneLib::PresetData record)
{
    // The message thread is one of ours; the host's own is this caller's, and the host reads the
    // values as soon as this returns. The state is applied there while this call waits, and the
    // host is told of its values here, on its own thread: a refresh the load asked for on the
    // message thread would reach the host on a thread not its own, and a host that takes it there
    // then finds nothing changed when it reads the values itself.
    // Told before the state too: a host whose copy follows only the values a refresh finds
    // changed may hold values the instance does not (the project's, set into its copy before the
    // state), which are then the ones the state seems not to change.
    TellHostValuesChanged();
    mHostAwaitsState.store(true);
    mMessageListener->Post(new BaseControllerMessageListener::ApplyStateRequest(std::move(record)));
    if (!mMessageListener->WaitForPosted(kQueuedRequestsWait))
        Log().Log("state", CLog::Warning, "setState returns before the state was applied");
    mHostAwaitsState.store(false);
    TellHostValuesChanged();
}

void BaseController::ApplyPendingState()
{
    if (!mStatePending || !mMessageListener)
        return;
    mStatePending = false;
    if (IsMessageThread())
        ApplyStateRecord(mStateData);
    else
        mMessageListener->Post(new BaseControllerMessageListener::ApplyStateRequest(mStateData));
}

tresult PLUGIN_API BaseController::setComponentState(IBStream* state)
{
    return GuardEntry("IEditController::setComponentState", kResultFalse, [&]() -> tresult {
        if (mHostName == kVst3AuWrapperName && DetectHostApplication() == 15)
            readState(state, mComponentStateData);
        return kResultOk;
    });
}

std::int32_t BaseController::readState(IBStream* state, PresetData& target)
{
    return ReadHostState(state, target, &target == &mComponentStateData ? &mStateData.mId : nullptr);
}

bool BaseController::setStateFromPresetData(const PresetData& preset, bool applyModified)
{
    DiagnosticLog::LogFunctionEntry("state", CLog::Info, Detail::SourceFileName(__FILE__), ":", __LINE__,
                                    "setStateFromPresetData");
    if (mPresetManager == nullptr)
        return false;

    // The engine is not run while the values change under it: the outputs stay silent.
    struct ApplyingScope
    {
        bool& flag;
        std::atomic<bool>& silence;
        bool silenced;
        ApplyingScope(bool& f, std::atomic<bool>& s) : flag(f), silence(s), silenced(!s.exchange(true)) { flag = true; }
        ~ApplyingScope()
        {
            flag = false;
            if (silenced)
                silence.store(false);
        }
    } applying(mApplyingStateData, mStateRestoreSilence);

    PresetData record = preset;
    std::map<std::string, std::string>& reserved = record.mDataParamValues;
    const auto take = [&reserved](const char* name) -> std::optional<std::string> {
        const auto found = reserved.find(name);
        if (found == reserved.end())
            return std::nullopt;
        std::string value = std::move(found->second);
        reserved.erase(found);
        return value;
    };

    // The browser entries go to the browser when there is one; never into the preset.
    IStateBrowser* browser = StateBrowserOf(*mPresetManager);
    const std::optional<std::string> liked = take(kStateLiked);
    const std::optional<std::string> playlist = take(kStatePlaylist);
    const std::optional<std::string> playlistEntry = take(kStatePlaylistEntry);
    const std::optional<std::string> stageView = take(kStateStageView);
    if (browser != nullptr)
    {
        browser->SetBrowserMode(liked.has_value());
        bool playlistKnown = false;
        if (playlist && browser->PlaylistExists(*playlist))
        {
            playlistKnown = true;
            browser->SelectPlaylist(*playlist);
            // Without a stored entry the playlist's own selection stands.
            if (playlistEntry && !browser->SelectPlaylistEntry(*playlistEntry))
                browser->SelectPlaylistEntry(0, 0, true);
        }
        if (stageView)
            browser->SetStageView(*stageView == "1");
        browser->SetRestoredFromState(stageView.has_value() || liked.has_value() || playlistKnown);
    }

    bool markModified = false;
    if (const auto modified = reserved.find(kStateModified);
        applyModified && modified != reserved.end() && modified->second == "1" && mLife.IsInitialized())
    {
        reserved.erase(modified);
        markModified = true;
    }

    mPresetManager->GetLoader().ResetForStateRestore();
    mPresetManager->mReservedFlag1 = false;
    mPresetManager->mReservedFlag2 = false;

    JuceNorvaneLib::PresetLoader::PresetToLoadInfo info;
    info.mAsync = 0;
    const bool loaded = mPresetManager->Load(record, info);

    // What the engine writes back from before the state (formant bands it derived from an earlier
    // vowel) must not land on the restored parameters.
    if (mProcessDataManager)
        mProcessDataManager->FenceEngineOutputs();
    if (loaded)
    {
        mPresetManager->mCurrentPreset.mChildren = record.mChildren;
        mPresetManager->mCurrentPreset.mChildLists = record.mChildLists;
        if (markModified)
        {
            mPresetManager->ForgetLoadedSound();
            mPresetManager->mModified = true;
            mPresetManager->PostListenerMessage(JuceNorvaneLib::IPresetManager::kFocusedPresetChanged);
            // The load showed the hardware an unedited sound; its save light follows the mark.
            RefreshHardwarePresetState();
        }
    }
    DiagnosticLog::LogFunctionExit("state", CLog::Info, Detail::SourceFileName(__FILE__), ":", __LINE__,
                                   "setStateFromPresetData");
    return loaded;
}

bool BaseController::SetStateFromPresetData(const PresetData& preset, bool applyModified)
{
    return setStateFromPresetData(preset, applyModified);
}

} // namespace Norvane::WrapperLib
