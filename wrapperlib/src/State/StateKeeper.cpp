// The plug-in state as the host saves and restores it.

#include "State/StateKeeper.h"

#include "State/IStateSite.h"
#include "Startup/IOpeningSound.h"
#include "Params/DiagnosticLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/IStateBrowser.h"
#include "Preset/IStatePresetSteps.h"
#include "Preset/PresetArchive.h"
#include "State/StateStream.h"
#include "HostLink/WrapperHostNames.h"
#include "NorvaneProcessor/HostApplication.h"
#include "ParamModel/ReservedIdTables.h"

#include "CLog.h"
#include "Resources.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;
using JuceNorvaneLib::PresetData;

namespace {

// How long a state given on the host's thread waits to be applied on a message thread of ours:
// only a message thread that hangs makes it wait that long.
constexpr std::chrono::milliseconds kStateApplyWait{5000};

CLog& StateLog()
{
    return CSingleton<CLog>::GetInstance();
}

bool StateDumpsWanted()
{
    return StateLog().IsEnabled("state", CLog::Debug);
}

// In the user's own folder: the resources folder lies in the bundle, which may be read-only.
std::string StateDumpPath(const std::string& name)
{
    // Without a home there is no such folder, and the file system's root is no place for it.
    const std::string folder = CSingleton<Resources>::GetInstance().PrepareUserTmpFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

void DumpStateBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream file(StateDumpPath(name), std::ios::binary | std::ios::trunc);
    if (!file)
    {
        StateLog().Log("state", CLog::Error, "Error when writing file to stream");
        return;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The name a state saved in the controller's name parameter: data of the name's bytes, padded with
// NULs by the release that wrote it; anything but data names no controller.
std::string SavedControllerNameText(const ParamValue& value)
{
    if (!value.IsData())
        return {};
    const auto* bytes = reinterpret_cast<const char*>(value.GetData());
    const std::string text(bytes, static_cast<std::size_t>(value.GetLength()));
    return text.substr(0, text.find('\0'));
}

void DumpStateRecord(const std::string& name, const PresetData& record)
{
    std::ostringstream text;
    PresetData copy = record;
    JuceNorvaneLib::WritePresetDataArchive(text, copy);
    DumpStateBytes(name, std::move(text).str());
}

// The raw bytes a host handed over, from the current position; the position is put back.
void DumpIncomingStateStream(IBStream* state, std::int32_t call)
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
    DumpStateBytes("debug_setStateControllerIBStream" + std::to_string(call) + ".bin", bytes);
}

// Hardware-controller names saved by earlier releases, in their current form.
std::string CurrentControllerName(const std::string& saved)
{
    if (saved == "Tonedeck 3")
        return "Tonedeck mk3";
    if (saved == "Tonedeck 25" || saved == "Tonedeck 49" || saved == "Tonedeck 61" || saved == "Tonedeck 88")
        return "Tonedeck";
    if (saved == "Tonedeck mkII 88")
        return "Tonedeck mkII";
    if (saved == "Palmkeys MKII")
        return "Palmkeys mkII";
    return saved;
}

} // namespace

tresult StateKeeper::GetState(IBStream* state)
{
    StateLog().Log("state", CLog::Debug, "getState");
    if (state == nullptr)
        throw std::invalid_argument("no stream to write the state to");
    IStatePresetSteps* steps = mSite.GetStatePresetSteps();
    if (steps == nullptr)
        throw std::runtime_error("no preset manager to build the state from");
    // Off the message thread, what is still queued there (the opening load, the host's last
    // states and edits) is not waited for: that thread may be the host's, waiting for this
    // call. It is taken as it will be applied. Taken before the values are read, so that what
    // runs meanwhile shows either way.
    std::optional<QueuedSound> queued;
    if (!mSite.IsMessageThread())
        queued = FindQueuedSound();
    // On the message thread the end of initialize may still be queued behind this call, which
    // cannot wait for it: it runs here, so that the state holds the opening preset.
    else
        mSite.OpeningSound().RunInitializeTail();
    // Through a bridge of its own: this call may come from any thread while the message thread or
    // the loader's thread transfers through the manager's bridges, each in its own mode.
    PresetData record = steps->BuildStateRecord();

    // Before any preset was loaded the current identity names no instrument; the running one
    // is the instrument of the state.
    const std::int32_t runningInstrument = record.mId.mInstrument;
    const PresetData& current = steps->GetCurrentPreset();
    record.mId = current.mId;
    if (record.mId.mInstrument == 0)
        record.mId.mInstrument = runningInstrument;
    if (record.mId.mName.empty() || record.mId.mBank.empty())
    {
        record.mId.mName = "STATE";
        record.mId.mBank = "STATE";
    }
    record.mChildren = current.mChildren;
    record.mChildLists = current.mChildLists;

    std::map<std::string, std::string>& reserved = record.mDataParamValues;
    reserved[kStateModified] = steps->IsCurrentPresetModified() ? "1" : "0";
    if (queued)
        ApplyQueuedSound(*queued, record);
    // Browser entries only where there is a browser to restore them to; the state itself is
    // written either way.
    if (const IStateBrowser* browser = steps->GetStateBrowser())
    {
        if (browser->GetBrowserMode() == 1 && current.mId.mIsFavorite)
            reserved[kStateLiked] = "1";
        if (browser->HasLivePlaylistController() && !browser->GetCurrentPlaylistEntryId().empty())
        {
            reserved[kStatePlaylist] = browser->GetCurrentPlaylistName();
            reserved[kStatePlaylistEntry] = browser->GetCurrentPlaylistEntryId();
        }
        if (browser->IsStageViewActive())
            reserved[kStateStageView] = "1";
    }
    // The standalone application keeps its MIDI configuration itself until the user edits it; every
    // host's project carries its own.
    if (!mSite.IsStandalone() || mSite.IsMidiConfigModified())
    {
        const std::string midiConfig = mSite.GetMidiConfigXml();
        if (!midiConfig.empty())
            reserved[kStateMidiConfig] = midiConfig;
    }
    else
        reserved.erase(kStateMidiConfig);

    DiagnosticLog::LogStateCall("[getState] Bank:", record.mId.mBank, record.mId.mName);
    if (!WriteStateArchive(state, record))
        return kResultFalse;
    if (StateDumpsWanted())
        DumpStateRecord("debug_getStateController.bin", record);
    return kResultOk;
}

tresult StateKeeper::SetState(IBStream* state)
{
    StateLog().Log("state", CLog::Debug, "setState");
    if (state == nullptr)
    {
        NORVANE_LOG("state", CLog::Notice, "Empty state");
        return kResultOk;
    }
    const std::int32_t call = ++mStateCallCount;
    if (StateDumpsWanted())
        DumpIncomingStateStream(state, call);

    PresetData record;
    const std::int32_t result = ReadState(state, record);
    DiagnosticLog::LogStateCall("[setState] Bank:", record.mId.mBank, record.mId.mName);
    if (result != kStateRead)
    {
        StateLog().Log("state", CLog::Warning, "setState error", result);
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
        StateLog().Log("state", CLog::Warning, "The state is refused: ", *refusal);
        return kResultFalse;
    }
    // The opening load hears of it first: whoever sees the state received also finds the opening
    // preset given up.
    mSite.OpeningSound().GiveWayToHostState();
    mStateReceived.store(true);
    mStateData = record;
    if (StateDumpsWanted())
        DumpStateRecord("debug_setStateController" + std::to_string(call) + ".bin", mStateData);

    if (!mSite.IsInitialized() || !mSite.HasMessageQueue())
        mStatePending = true; // initialize applies it
    else if (mSite.IsMessageThread())
    {
        if (!ApplyStateRecord(std::move(record)))
            return kResultFalse;
    }
    else if (!mSite.IsHostRunLoopAttached())
        ApplyStateWhileTheHostWaits(std::move(record));
    else
        mSite.PostStateRecord(std::move(record));
    return kResultOk;
}

StateKeeper::QueuedSound StateKeeper::FindQueuedSound()
{
    QueuedSound queued;
    queued.posted = mSite.GetPendingChanges();
    // The opening load runs before anything the host posted after initialize returned; a state
    // the host gave replaces it.
    std::optional<PresetData> opening =
        mSite.OpeningSound().FindQueuedPreset([&] { return !mStateReceived.load() && !queued.posted.state; });
    queued.opening = opening.has_value();
    if (queued.opening)
        queued.posted.state = std::move(opening);
    return queued;
}

void StateKeeper::ApplyQueuedSound(const QueuedSound& queued, PresetData& record) const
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
    IStatePresetSteps& steps = *mSite.GetStatePresetSteps();
    for (const auto& [id, posted] : queued.posted.values)
    {
        // The state holds the main slot's parameters by name, those it keeps.
        if (IsInternalParamId(id) || id >= kParamIdsPerSlot)
            continue;
        const std::string name = steps.GetStateParamName(id);
        ParamValue value = posted.value;
        if (posted.origin == kOriginHost || posted.origin == kOriginSingleGesture)
            mSite.RaiseToWholeUnit(id, value);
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

std::optional<std::string> StateKeeper::FindStateRefusal(const PresetData& record) const
{
    if (record.mId.mName.empty() || record.mId.mBank.empty())
        return "it names no preset";
    // Before initialize there is no preset manager yet; initialize's own load then decides.
    IStatePresetSteps* steps = mSite.GetStatePresetSteps();
    if (steps == nullptr)
        return std::nullopt;
    if (const std::optional<std::string> names = steps->FindForbiddenInstruments(record))
        return "it holds a forbidden instrument: " + *names;
    const std::int32_t instrument = record.mId.mInstrument;
    if (instrument > 0 && !AsyncPresetLoader::IsMultiInstrumentHost(instrument) &&
        FindParameterDescriptors(static_cast<InstrumentId>(instrument)) == nullptr)
        return "its instrument is not installed: " + record.mId.ToString();
    if (!steps->SupportsPresetVersion(record, record.mId.mInstrument))
        return "its instrument or its version is not installed: " + record.mId.ToString();
    return std::nullopt;
}

void StateKeeper::ApplyStateWhileTheHostWaits(PresetData record)
{
    // The message thread is one of ours; the host's own is this caller's, and the host reads the
    // values as soon as this returns. The state is applied there while this call waits, and the
    // host is told of its values here, on its own thread: a refresh the load asked for on the
    // message thread would reach the host on a thread not its own, and a host that takes it there
    // then finds nothing changed when it reads the values itself.
    // Told before the state too: a host whose copy follows only the values a refresh finds
    // changed may hold values the instance does not (the project's, set into its copy before the
    // state), which are then the ones the state seems not to change.
    mSite.TellHostValuesChanged();
    mHostAwaitsState.store(true);
    mSite.PostStateRecord(std::move(record));
    if (!mSite.WaitForPosted(kStateApplyWait))
        StateLog().Log("state", CLog::Warning, "setState returns before the state was applied");
    mHostAwaitsState.store(false);
    mSite.TellHostValuesChanged();
}

void StateKeeper::ApplyPendingState()
{
    if (!mStatePending || !mSite.HasMessageQueue())
        return;
    mStatePending = false;
    if (mSite.IsMessageThread())
        ApplyStateRecord(mStateData);
    else
        mSite.PostStateRecord(mStateData);
}

tresult StateKeeper::SetComponentState(IBStream* state)
{
    // Only that host, through the maker's audio-unit wrapper, hands a component state whose values
    // the next setState must take; any other host's is the processor's and is left to it.
    if (mSite.GetHostName() == kVst3AuWrapperName && mSite.DetectHostApplication() == kHostFruityLoops)
        ReadState(state, mComponentStateData);
    return kResultOk;
}

std::int32_t StateKeeper::ReadState(IBStream* state, PresetData& target)
{
    return ReadHostState(state, target, &target == &mComponentStateData ? &mStateData.mId : nullptr);
}

bool StateKeeper::ApplyStateRecord(PresetData record)
{
    // Cleared however the restore ends.
    struct RestoringScope
    {
        bool& flag;
        explicit RestoringScope(bool& f) : flag(f) { flag = true; }
        ~RestoringScope() { flag = false; }
        RestoringScope(const RestoringScope&) = delete;
        RestoringScope& operator=(const RestoringScope&) = delete;
    } restoring(mRestoringState);

    // The MIDI configuration of the state is applied below, not loaded as a preset value.
    std::optional<std::string> midiConfig;
    if (const auto found = record.mDataParamValues.find(kStateMidiConfig); found != record.mDataParamValues.end())
        midiConfig = found->second;

    // A state applied after setState returned is loaded as a preset, whose load tells the host to
    // read the values again.
    const bool applied = SetStateFromPresetData(record, true);
    if (!applied)
        StateLog().Log("state", CLog::Warning, "The restored state could not be applied");

    if (!mSite.IsStandalone())
    {
        const std::string saved = SavedControllerNameText(mSite.GetReservedInternalValue(ReservedInternal::MidiControllerName));
        StateLog().Log("state", CLog::Notice, "Midi controller saved in state ", saved);
        mSite.SelectMidiControllerByName(CurrentControllerName(saved));
    }

    if (midiConfig)
    {
        // Untrusted text: the reader bounds its size, depth and ranges and refuses it whole.
        if (!mSite.SetMidiConfigFromXml(*midiConfig))
            StateLog().Log("state", CLog::Warning, "The MIDI configuration of the state was refused");
    }
    else if (!mSite.IsStandalone())
    {
        if (const std::string fallback = mSite.GetFallbackMidiConfigName(); !fallback.empty())
            mSite.SelectMidiConfig(fallback);
    }
    mSite.ReloadMacroMappings();
    return applied;
}

bool StateKeeper::SetStateFromPresetData(const PresetData& preset, bool applyModified)
{
    DiagnosticLog::LogFunctionEntry("state", CLog::Info, Detail::SourceFileName(__FILE__), ":", __LINE__,
                                    "setStateFromPresetData");
    IStatePresetSteps* steps = mSite.GetStatePresetSteps();
    if (steps == nullptr)
        return false;

    // The engine is not run while the values change under it: the outputs stay silent.
    struct ApplyingScope
    {
        IStateSite& site;
        bool silenced;
        explicit ApplyingScope(IStateSite& s) : site(s), silenced(s.SilenceEngine()) { site.SetApplyingState(true); }
        ~ApplyingScope()
        {
            site.SetApplyingState(false);
            if (silenced)
                site.EndEngineSilence();
        }
        ApplyingScope(const ApplyingScope&) = delete;
        ApplyingScope& operator=(const ApplyingScope&) = delete;
    } applying(mSite);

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
    IStateBrowser* browser = steps->GetStateBrowser();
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
        applyModified && modified != reserved.end() && modified->second == "1" && mSite.IsInitialized())
    {
        reserved.erase(modified);
        markModified = true;
    }

    steps->ResetLoaderForStateRestore();
    const bool loaded = steps->LoadStatePreset(record);

    // What the engine writes back from before the state (formant bands it derived from an earlier
    // vowel) must not land on the restored parameters.
    mSite.FenceEngineOutputs();
    if (loaded)
    {
        steps->TakeStateParts(record);
        if (markModified)
        {
            steps->ForgetLoadedSound();
            steps->MarkRestoredPresetModified();
            // The load showed the hardware an unedited sound; its save light follows the mark.
            mSite.RefreshHardwarePresetState();
        }
    }
    DiagnosticLog::LogFunctionExit("state", CLog::Info, Detail::SourceFileName(__FILE__), ":", __LINE__,
                                   "setStateFromPresetData");
    return loaded;
}

} // namespace Norvane::WrapperLib
