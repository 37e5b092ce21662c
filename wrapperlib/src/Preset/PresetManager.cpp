/*
 * Connects the plug-in's controller with the preset loader: requests go to the loader, and the
 * applier's events come back to make the loaded preset current, reload its mappings and tell the
 * listeners. The current preset, its path and the modified flag are shared by nearly all of this,
 * together with a snapshot of the sound as loaded, against which undone edits are compared. A
 * preset must be current before its mappings are read, and the snapshot is taken after them. The
 * controller may be null, in which case methods do nothing or give a neutral answer. On
 * destruction the message-thread calls are aborted and the loader goes before the other members.
 */
#include "Preset/PresetManager.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptor.h"
#include "Params/ParameterDescriptors.h"
#include "Preset/IPresetController.h"
#include "Preset/IStateBrowser.h"
#include "Preset/IUndoSystem.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetContent.h"
#include "Preset/PresetParamWrapper.h"
#include "Preset/PresetSignature.h"

#include "CLog.h"
#include "Resources.h"
#include "UserFolder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

// A negative slot stands for slot 0, so that the cast to unsigned cannot wrap. Methods that must
// not fall back to slot 0 test the sign themselves.
std::uint32_t SlotIndex(int slot)
{
    return slot < 0 ? 0u : static_cast<std::uint32_t>(slot);
}

constexpr const char* kMarkerFolderName = "Norvane";
constexpr const char* kSoundDesignMarkerName = "sounddesignmode.txt";

} // namespace

PresetManager::PresetManager(IPresetController* controller)
    : IPresetManager(nullptr)
    , mController(controller)
    , mApplier(controller, mPresetBrowserController)
{
    const JuceNorvaneLib::SoundDesignModeFlags modes = JuceNorvaneLib::DetectSoundDesignModes();
    mSoundDesignAvailable = modes.mAvailable;
    mSoundDesignEnabled = modes.mEnabled;
    mValidatorMode = modes.mValidator;
    mPresetParamWrapper = std::make_unique<PresetParamWrapper>(*this, mApplier);
    mLoadParamWrapper = std::make_unique<PresetParamWrapper>(*this, mApplier);
    // The bridges and the events are in place before the loader exists, so that no load can reach
    // an applier that lacks them.
    mApplier.AttachBridges(*mPresetParamWrapper, *mLoadParamWrapper);
    SubscribeToLoads();
    mPresetLoader = std::make_unique<AsyncPresetLoader>(mApplier, mMessageThreadCalls);
    GetLoader().SetGivenUpListener([this](const std::string& path) { TellLoadGivenUp(path); });
    // Without a resources folder no key is loaded here; SetSignatureKeyFile can name one later.
    if (!mResourcesFolder.empty())
        mApplier.LoadSignatureKey(mResourcesFolder + "/" + PresetSignatureVerifier::kKeyFileName);
}

PresetManager::~PresetManager()
{
    // The worker uses this manager and its message-thread calls: it goes first.
    Terminate();
    // Destroyed by hand while the applier and the message-thread calls, both handed to the loader,
    // still exist.
    mPresetLoader.reset();
}

PresetParamWrapper& PresetManager::GetParamWrapper()
{
    // The cast holds because the constructor fills this member with a PresetParamWrapper.
    return static_cast<PresetParamWrapper&>(*mPresetParamWrapper);
}

void PresetManager::Terminate()
{
    // Aborted before the loader is stopped: a worker may be waiting for the message thread in
    // RunAndWait, and a stop that waited for that worker from the message thread would never end.
    // The destructor runs this again after an explicit call.
    mMessageThreadCalls.Abort();
    if (mPresetLoader)
        GetLoader().Stop();
}

int PresetManager::GetStateCode() const
{
    return static_cast<const AsyncPresetLoader&>(*mPresetLoader).GetState();
}

bool PresetManager::IsLoadInProgress() const
{
    return static_cast<const AsyncPresetLoader&>(*mPresetLoader).IsLoadInProgress();
}

// ---------------------------------------------------------------------------------------------
// Loading

PresetLoadRequest PresetManager::WithCurrentPreset(PresetLoadRequest request) const
{
    // The copy is made on the requesting thread, so that the worker can read it while
    // mCurrentPreset goes on changing. PresetLoadSteps::Read refuses a part request that has
    // neither a file nor this copy. A whole load does without it, and a copy already given is
    // kept.
    if (request.mSlot >= 1 && !request.mCurrentPresetAtRequest)
        request.mCurrentPresetAtRequest = std::make_shared<const PresetData>(mCurrentPreset);
    return request;
}

bool PresetManager::RequestLoad(const PresetLoadRequest& request)
{
    return GetLoader().Load(WithCurrentPreset(request));
}

PresetLoadOutcome PresetManager::LoadNow(const PresetLoadRequest& request)
{
    return GetLoader().LoadNow(WithCurrentPreset(request));
}

void PresetManager::LoadPresetFile(const PresetFileLoadRequest& request)
{
    PresetLoadRequest converted;
    converted.mPath = request.mPath;
    converted.mSlot = 0;
    converted.mInstrumentId = request.mInstrumentId;
    converted.mAsync = request.mAsync ? 1 : 0;
    // Goes straight to the loader: with slot 0 there is no current preset to attach. The fields
    // not set above keep their defaults, so the request does not ask for the listeners to be told.
    GetLoader().Load(converted);
}

bool PresetManager::Load(const PresetData& preset, const PresetToLoadInfo& info)
{
    // The loader's steps own every apply, also of a preset read here by the caller.
    return GetLoader().ApplyInHand(preset, info);
}

void PresetManager::SubscribeToLoads()
{
    // The handlers capture this manager. They are stored in its own applier, and the loader that
    // drives them is destroyed first, so they do not outlive it.
    PresetLoadEvents events;
    events.mPartEdited = [this](unsigned slot) { NotifySlotEdited(slot); };
    events.mMadeCurrent = [this](const PresetData& preset, const std::string& path, int slot) {
        TakeLoadedPreset(preset, path, slot);
    };
    events.mLoaded = [this](bool edited) { TellListenersLoaded(edited); };
    events.mLoadingEnded = [this] { TellLoadingEnded(); };
    mApplier.SetEvents(std::move(events));
}

void PresetManager::TakeLoadedPreset(const PresetData& preset, const std::string& path, int slot)
{
    // The macro mappings are read from the current preset: it must be the loaded one before they
    // are reloaded, or the previous preset's macros would be analysed and kept.
    SetCurrentPreset(preset, path, slot);
    if (mController)
    {
        mController->ReloadMappings(SlotIndex(slot));
        // Kept for FixMacroMappings, which reports it once: by then the ranges are already
        // repaired, and a second pass alone could find nothing to tell.
        mLoadRepairedMacros = RepairMacroRanges();
        // The mappings just read wrote the macros' own values: they are part of the sound as loaded.
        RememberLoadedSound();
    }
}

bool PresetManager::RepairMacroRanges()
{
    if (!mController)
        return false;
    bool repaired = false;
    // Instrument 60 has pages 1 and 2 repaired before page 0, the others page 0 alone. The call
    // stands to the left of || on purpose: the other way round, a repair on page 1 would skip page
    // 2.
    if (mCurrentPreset.mId.mInstrument == 60)
        for (const std::uint32_t page : {1u, 2u})
            repaired = mController->RepairMacroRanges(page, 0) || repaired;
    repaired = mController->RepairMacroRanges(0, 3) || repaired;
    return repaired;
}

void PresetManager::SetCurrentPart(int part)
{
    // The part is remembered whatever its number, but only 1 to 3 have a view: 0 or 4 is stored
    // and nothing is shown.
    mCurrentPart = part;
    if (mController == nullptr || part < 1 || part > 3)
        return;
    // Reached from widgets and host callbacks: a view that cannot be shown must not end the host.
    try
    {
        mController->ShowPartView(static_cast<std::uint32_t>(part));
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("gui", CLog::Error, "Cannot show the view of part ", part, ": ", e.what());
    }
    catch (...)
    {
        NORVANE_LOG("gui", CLog::Error, "Cannot show the view of part ", part);
    }
}

void PresetManager::SetPresetLoadingParam(bool on, int slot)
{
    mApplier.SetLoadingFlag(on, slot);
}

void PresetManager::TellLoadingEnded()
{
    // The copy survives listeners that leave during the round. The membership test passes over one
    // that left before its turn, whose pointer may no longer be valid.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
        if (mListeners.count(listener))
            listener->OnPresetLoadingEnded();
}

// ---------------------------------------------------------------------------------------------
// State queries

bool PresetManager::IsRestoringState()
{
    return mController && mController->IsRestoringState();
}

// Wider than IsPresetBeingApplied, which asks for the loading flag alone: this is also true while
// the controller applies preset data.
bool PresetManager::IsControllerBusy()
{
    return mController && (mController->GetPresetLoadingFlag() || mController->IsApplyingPresetData());
}

bool PresetManager::IsSlotLoading()
{
    return mController && mController->IsSlotLoading();
}

bool PresetManager::IsPreviewMode()
{
    return mController && mController->IsPreviewMode();
}

bool PresetManager::IsPresetBeingApplied() const
{
    return mController && mController->GetPresetLoadingFlag();
}

bool PresetManager::IsCurrentPresetMulti() const
{
    // The mode alone does not make a multi: both parts must name an instrument. A preset of
    // instrument 60 in mode 1 whose part 2 is still 0 is answered with false.
    const PresetDataId& id = mCurrentPreset.mId;
    return id.mMode == 1 && (id.mInstrument == 1 || id.mInstrument == 60) && id.mInstrumentPart1 != 0 &&
           id.mInstrumentPart2 != 0;
}

// ---------------------------------------------------------------------------------------------
// Signature

void PresetManager::SetSignatureKeyFile(const std::string& path)
{
    mApplier.LoadSignatureKey(path);
}

bool PresetManager::VerifyPresetSignature()
{
    return mApplier.VerifySignature(mCurrentPreset);
}

// The id is ignored: the check needs a whole preset and takes the current one.
bool PresetManager::UpdateSignatureState(const PresetDataId& /*id*/)
{
    return UpdateSignatureStateOf(mCurrentPreset);
}

bool PresetManager::UpdateSignatureStateOf(const PresetData& preset)
{
    mApplier.CheckSignatureOf(preset);
    // True says that the check was made, not that the signature holds; VerifyPresetSignature
    // returns the verdict itself.
    return true;
}

// ---------------------------------------------------------------------------------------------
// Single and multi

bool PresetManager::ConvertSingleOnSlot1ToMulti()
{
    // Refused, not postponed: the load under way is about to make its own preset current, which
    // would replace the converted one. The three conversions below keep the same rule.
    if (IsLoadInProgress())
    {
        NORVANE_LOG("preset", CLog::Warning, "Cannot convert to multi during a preset load");
        return false;
    }
    IPresetManager::ConvertSingleOnSlot1ToMulti();
    return true;
}

bool PresetManager::TurnMultiToSingle(int slot)
{
    if (IsLoadInProgress())
    {
        NORVANE_LOG("preset", CLog::Warning, "Cannot come back to single during a preset load");
        return false;
    }
    IPresetManager::TurnMultiToSingle(slot);
    return true;
}

void PresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool fillParts)
{
    if (IsLoadInProgress())
    {
        NORVANE_LOG("preset", CLog::Warning, "Cannot convert to multi during a preset load");
        return;
    }
    IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(fillParts);
    // Run after the conversion, because it reads the mode from the current preset.
    UpdateMultiModeParam(mSelectedSlot);
}

void PresetManager::ConvertCurrentEditedPresetFromMultiToSingle()
{
    if (IsLoadInProgress())
    {
        NORVANE_LOG("preset", CLog::Warning, "Cannot come back to single during a preset load");
        return;
    }
    IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle();
}

void PresetManager::UpdateMultiModeParam(int slot)
{
    // A negative slot is left alone here, not taken as slot 0, so that the whole preset's
    // parameter is not written by mistake.
    if (!mController || slot < 0)
        return;
    const std::optional<ParamId> id = mController->GetMultiModeParamId(SlotIndex(slot));
    if (!id)
        return;
    std::int32_t mode = mCurrentPreset.mId.mMode;
    if (slot > 0)
    {
        // Slots count from 1 and children from 0: slot 2 reads mChildren[1]. A slot without a
        // child counts as mode 0, which writes 0.0 to its parameter.
        const auto index = static_cast<std::size_t>(slot - 1);
        mode = index < mCurrentPreset.mChildren.size() ? mCurrentPreset.mChildren[index].mMode : 0;
    }
    mController->SetParamValue(PresetParamWrapper::kPresetOrigin, *id, ParamValue(mode == 1 ? 1.0f : 0.0f));
}

void PresetManager::SetCurrentPreset(const PresetData& preset, const std::string& path, int slot)
{
    // The base call comes first: the two after it read the preset and path it has just set.
    IPresetManager::SetCurrentPreset(preset, path, slot);
    UpdateMultiModeParam(slot);
    RememberLoadedSound();
}

void PresetManager::RememberLoadedSound()
{
    // An undo that brings back an earlier preset is no load: the sound it restores may be edited.
    const JuceNorvaneLib::IUndoSystem* undo = GetUndoSystem();
    // A preset already modified is not remembered either: its edited values would then pass for
    // the loaded sound, and FollowLoadedSound would clear the flag.
    if (mModified || mController == nullptr || (undo != nullptr && undo->IsBusy()))
        return;
    // The path and name are kept beside the values, so that a later comparison can tell whether
    // the same preset is still current.
    mLoadedSound = LoadedSound{mCurrentPath, mCurrentPreset.mId.mName, GetCurrentPresetData().mParamValues};
}

namespace {

// An undone edit of a macro's destination derives the macro's range from the destination's value
// again, which may miss the loaded range in its last bits: values this close are one setting.
constexpr float kSameSoundTolerance = 1e-6f;

bool SameSoundValues(const std::map<std::string, float>& a, const std::map<std::string, float>& b)
{
    // The sizes are compared first because this form of std::equal reads as many entries from b as
    // a has. Both maps are sorted by name, so equal sets line up pair by pair. Against 0.5, a
    // value of 0.5000005 is the same setting and 0.50001 is not.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && std::abs(x.second - y.second) <= kSameSoundTolerance;
           });
}

} // namespace

void PresetManager::FollowLoadedSound()
{
    // Without a snapshot of this very preset there is nothing to compare with, and the flag stays
    // as it was.
    if (!mLoadedSound || mController == nullptr || mLoadedSound->mPath != mCurrentPath
        || mLoadedSound->mName != mCurrentPreset.mId.mName)
        return;
    // Works in both directions: undoing the last edit clears the flag, redoing it sets the flag
    // again.
    mModified = !SameSoundValues(GetCurrentPresetData().mParamValues, mLoadedSound->mValues);
}

// ---------------------------------------------------------------------------------------------
// Reserved parameters

namespace {

// Entries 11 and 12 of the reserved host parameters of a slot.
constexpr const char* kBrowseStateParam = "Active Filter Preset";
constexpr const char* kBrowsePositionParam = "Active Filter Category";
constexpr const char* kFilterDisplayParam = "Hardware TonedeckMk2 Filter Display";
constexpr const char* kFilterModeParam = "Hardware TonedeckMk2 Filter Mode";

} // namespace

void PresetManager::WriteReserved(const char* name, float value)
{
    if (!mController)
        return;
    // The value is written as given, so callers pass a normalised one; WriteReservedIndex does the
    // scaling for list rows. A name that slot 0 does not know is passed over.
    if (const std::optional<ParamId> id = mController->FindParamId(0, name))
        mController->SetParamValue(PresetParamWrapper::kPresetOrigin, *id, ParamValue(value));
}

void PresetManager::WriteReservedIndex(const char* name, double index)
{
    if (!mController)
        return;
    const std::optional<ParamId> id = mController->FindParamId(0, name);
    if (!id)
        return;
    // Stays 0 when the descriptors, the parameter or its list cannot be found, and the value is
    // then 0. With five texts, index 2 gives 2 / 4 = 0.5 and index 9 is held at 1. A list of one
    // also gives 0, which avoids dividing by zero.
    std::size_t items = 0;
    if (const ParameterDescriptors* descriptors = FindParameterDescriptors(mController->GetSlotInstrument(0)))
    {
        // Keeps only the internal bit and the index of the id, the form in which the slot's
        // descriptors are asked.
        const ParamId local = (*id & kInternalParamBit) | ParamIndexOf(*id);
        // Internal and VST parameters are counted apart, so the index is checked against the count
        // of its own kind before the descriptor is fetched.
        const std::size_t count =
            IsInternalParamId(local) ? descriptors->GetNbInternalParams() : descriptors->GetNbVstParams();
        if (ParamIndexOf(local) < count)
            if (const SItemList* list = descriptors->GetDescriptor(local).mItemList)
                items = list->mTexts.size();
    }
    // An index past the list (a stale playlist row) still gives a normalised value.
    const double value = items > 1 ? std::clamp(index / static_cast<double>(items - 1), 0.0, 1.0) : 0.0;
    mController->SetParamValue(PresetParamWrapper::kPresetOrigin, *id, ParamValue(static_cast<float>(value)));
}

void PresetManager::SetHardwareFilterDisplay(float item)
{
    WriteReservedIndex(kFilterDisplayParam, item);
}

void PresetManager::SetHardwareFilterMode(float value)
{
    WriteReserved(kFilterModeParam, value);
}

void PresetManager::RefreshSmartFilters()
{
    GetPresetBrowserController().UpdateSmartFilledControllers(true);
}

void PresetManager::TellListenersPresetLoaded()
{
    for (IListener* listener : mListeners)
        listener->OnPresetLoaded();
}

void PresetManager::TellListenersManagerChanged()
{
    // A listener may leave the manager while it hears of the change (a view closing).
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
        if (mListeners.contains(listener))
            listener->OnPresetManagerChanged();
}

bool PresetManager::ShowConnectedController(const std::string& name)
{
    if (mPresetBrowserController == nullptr)
        return false;
    mPresetBrowserController->SetConnectedControllerName(name);
    return true;
}

void PresetManager::TellCurrentPresetLoaded()
{
    // The other browser calls here pass over a missing browser; this one throws, before anyone has
    // been told.
    if (!mPresetBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    mPresetBrowserController->OnPresetLoaded(mCurrentPreset);
    NotifyPresetLoaded();
}

void PresetManager::SetPlaylistPositionParam(double index)
{
    WriteReservedIndex(kBrowsePositionParam, index);
}

void PresetManager::SetTypeShortcutParam(double index)
{
    // The same parameter as SetPlaylistPositionParam writes: whichever was called last determines
    // its value.
    WriteReservedIndex(kBrowsePositionParam, index);
}

void PresetManager::SetBrowseStateParam(double value)
{
    WriteReserved(kBrowseStateParam, static_cast<float>(value));
}

double PresetManager::GetBrowseStateParam()
{
    if (!mController)
        return 0.0;
    const std::optional<ParamId> id = mController->FindParamId(0, kBrowseStateParam);
    const std::optional<ParamValue> value = id ? mController->GetParamValue(*id) : std::nullopt;
    // A caller cannot tell a stored 0 from a missing controller, an unknown parameter, or a value
    // that is absent or not a float.
    return value && value->IsFloat() ? value->GetFloat() : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Edits and undo

bool PresetManager::MarkPresetModified(ParamId /*id*/, int /*slot*/, int /*presetGroup*/)
{
    // Only the first edit posts a message; the following ones return false until the flag is
    // cleared. Which parameter or slot was edited makes no difference.
    if (mModified)
        return false;
    mModified = true;
    PostListenerMessage(kPresetLoaded);
    return true;
}

JuceNorvaneLib::IUndoSystem* PresetManager::GetUndoSystem()
{
    return mController ? mController->GetUndoSystem() : nullptr;
}

void PresetManager::SelectMidiController(const std::string& name)
{
    if (mController)
        mController->SelectMidiController(name);
}

JuceNorvaneLib::IPlaylistHardware* PresetManager::GetPlaylistHardware()
{
    return mController != nullptr ? mController->GetPlaylistHardware() : nullptr;
}

void PresetManager::AnnounceForAccessibility(const std::string& text)
{
    if (mController)
        mController->AnnounceForAccessibility(text);
}

bool PresetManager::IsStandalone() const
{
    return mController != nullptr && mController->IsStandalone();
}

void PresetManager::ShowNksDescription()
{
    if (mController != nullptr)
        mController->ShowNksDescription();
}

void PresetManager::BeginPresetChange(int kind)
{
    mApplier.BeginPresetChange(kind);
}

void PresetManager::EndPresetChange()
{
    mApplier.EndPresetChange();
}

void PresetManager::CancelPresetChange()
{
    mApplier.CancelPresetChange();
}

void PresetManager::TellListenersLoaded(bool edited)
{
    // False leaves the flag untouched instead of clearing it. The flag is set before the notice,
    // so that listeners asking about it already see the edit.
    if (edited)
        mModified = true;
    NotifyPresetLoaded();
}

void PresetManager::TellLoadGivenUp(const std::string& path)
{
    // Nothing was applied, so the preset change is cancelled before the browser hears that the
    // load came to nothing.
    CancelPresetChange();
    if (mPresetBrowserController)
        mPresetBrowserController->OnPresetLoadGivenUp(path);
}

// ---------------------------------------------------------------------------------------------
// Settings and modes

bool PresetManager::GetSlotSetting(const std::string& key, std::string& value, int slot) const
{
    if (!mController)
        return false;
    const std::optional<std::string> found = mController->GetSlotSetting(SlotIndex(slot), key);
    if (!found)
        return false;
    // Written only when the setting exists, so that a default the caller put in `value` survives a
    // false return.
    value = *found;
    return true;
}

void PresetManager::SetSlotSetting(const std::string& key, const std::string& value, bool save, int slot)
{
    if (mController)
        mController->SetSlotSetting(SlotIndex(slot), key, value, save);
}

std::optional<double> PresetManager::GetPreference(const std::string& key)
{
    std::string text;
    if (!GetSlotSetting(key, text, 0))
        return std::nullopt;
    // Read without the process's locale (a host may set one with a decimal comma). A damaged entry
    // counts as absent: the browser keeps what its description built.
    const juce::String number = juce::String::fromUTF8(text.c_str()).trim();
    // Filters by character, before the conversion: "1,5", "nan" and "0x10" count as absent, while
    // " 0.25 " is trimmed and read as 0.25 and "1e-3" as 0.001.
    if (number.isEmpty() || !number.containsOnly("0123456789.-+eE"))
        return std::nullopt;
    return number.getDoubleValue();
}

void PresetManager::SetPreference(const std::string& key, double value)
{
    // Saved in slot 0, where GetPreference looks, and with juce::String's decimal point, which its
    // filter accepts.
    SetSlotSetting(key, juce::String(value).toStdString(), true, 0);
}

void PresetManager::SetSoundDesignModeEnabled(bool enabled)
{
    // The mode changes in memory whatever becomes of the marker: a failed write is only logged.
    mSoundDesignEnabled = enabled;
    // The machine-wide folder: every user may have put something at the marker's name. Written as
    // the user files are, never through a link, over a FIFO or over another user's file.
    const UserFolder folder =
        UserFolder::Open(Resources::GetInstance().GetProgramDataFolder(), kMarkerFolderName, {.create = true});
    // A folder that cannot be opened and a file that cannot be written end in the same value, so
    // that one test covers both. The log then asks the folder which of the two it was.
    const FileRefusal written =
        folder.IsOpen() ? folder.Replace(kSoundDesignMarkerName, enabled ? "1" : "0") : folder.GetRefusal();
    // Switching the mode off also writes a marker, with "0", so the mode counts as available after
    // either choice.
    if (written == FileRefusal::None)
        mSoundDesignAvailable = true;
    else
        NORVANE_LOG("preset", CLog::Error, "Couldn't write the sound design marker ",
                    folder.IsOpen() ? folder.PathOf(kSoundDesignMarkerName) + " " + std::string(DescribeFileRefusal(written))
                                    : folder.RefusalReason());
}

bool PresetManager::SetStateFromPresetData(const PresetData& preset)
{
    // Without a controller there is nothing to set, and that counts as success; ApplyPresetData
    // answers false in the same case.
    return mController ? mController->SetStateFromPresetData(preset, true) : true;
}

std::string PresetManager::GetSlotInstrumentName(int slot)
{
    if (!mController)
        return GetPluginInstrumentName();
    // With a controller, a negative slot has an empty name. Without one, the plug-in's own name
    // was returned above, whatever the slot.
    if (slot < 0)
        return {};
    return JuceNorvaneLib::GetInstrumentName(mController->GetSlotInstrument(static_cast<std::uint32_t>(slot)), true);
}

bool PresetManager::ApplyPresetData(const PresetData& preset)
{
    // What an earlier load repaired is not this preset's: only the load below may report a repair.
    mLoadRepairedMacros = false;
    // Emptied ahead of the early return, so that a preset the controller does not take leaves none
    // of the previous one's range ends behind.
    mRefusedRangeEnds.clear();
    if (!mController || !mController->SetStateFromPresetData(preset, true))
        return false;
    // A range end the instrument cannot hold is not taken: it keeps a value within 0..1 instead.
    for (const auto& [name, value] : preset.mParamValues)
        if ((value < 0.0f || value > 1.0f) && mController->IsMacroRangeEnd(0, name))
            if (const std::optional<ParamId> id = mController->FindParamId(0, name))
                mRefusedRangeEnds.push_back(*id);
    // Out-of-range ends do not fail the call. One stored as 1.2 is only noted by its id, and
    // FixMacroMappings, called afterwards, resets it; exactly 0 or 1 is in range and not noted.
    return true;
}

bool PresetManager::FixMacroMappings()
{
    // Both notes are taken and cleared in one go, so that a second call does not report the same
    // repair again.
    const bool byLoad = std::exchange(mLoadRepairedMacros, false);
    const std::vector<std::uint32_t> refused = std::exchange(mRefusedRangeEnds, {});
    bool repaired = RepairMacroRanges();
    // The reset stands before ||, so that it runs even when the pass above has already repaired
    // something.
    if (mController && !refused.empty())
        repaired = mController->ResetMacroRanges(0, refused) || repaired;
    // A refused end changed the preset's values even where no macro drives its destination.
    return repaired || byLoad || !refused.empty();
}

JuceNorvaneLib::PresetData PresetManager::GetCurrentPresetData()
{
    if (!mController)
        return {};
    return GetCurrentEditedPresetData(0);
}

bool PresetManager::GenerateSlotMacros(int slot, std::uint32_t macroIndex, bool single)
{
    // The sign is tested before the cast, and a negative slot is refused instead of going through
    // SlotIndex, which would generate the macros of slot 0. ReloadSlotMappings keeps the same
    // rule.
    return mController != nullptr && slot >= 0
           && mController->GenerateSlotMacros(static_cast<std::uint32_t>(slot), macroIndex, single);
}

bool PresetManager::ReloadSlotMappings(int slot, std::uint32_t macroIndex, bool single)
{
    return mController != nullptr && slot >= 0
           && mController->ReloadSlotMappings(static_cast<std::uint32_t>(slot), macroIndex, single);
}

JuceNorvaneLib::PresetData PresetManager::BuildStateRecord()
{
    // A wrapper of its own: the filter set on it must not stay on mPresetParamWrapper, which is
    // shared.
    PresetParamWrapper wrapper(*this, mApplier);
    wrapper.SetParamFilter(ParamFlags::SavedInState);
    return BuildCurrentPresetData(wrapper, 0, 0);
}

IStateBrowser* PresetManager::GetStateBrowser() const
{
    // Null both when there is no browser controller and when the one in place does not implement
    // IStateBrowser, so callers have to test the result.
    return dynamic_cast<IStateBrowser*>(mPresetBrowserController.get());
}

bool PresetManager::LoadStatePreset(const PresetData& preset)
{
    mReservedFlag1 = false;
    mReservedFlag2 = false;
    PresetToLoadInfo info;
    info.mAsync = 0;
    // Applied at once on the calling thread by ApplyInHand, so the result says whether the preset
    // became current. The lane's queue is not involved.
    return Load(preset, info);
}

void PresetManager::TakeStateParts(const PresetData& preset)
{
    // Takes over the parts and their lists alone: the preset's id, its path, the modified flag and
    // the remembered sound stay as they are.
    mCurrentPreset.mChildren = preset.mChildren;
    mCurrentPreset.mChildLists = preset.mChildLists;
}

void PresetManager::MarkRestoredPresetModified()
{
    // Posts its message even when the flag was already set, unlike MarkPresetModified, which stays
    // silent then.
    mModified = true;
    PostListenerMessage(kFocusedPresetChanged);
}

} // namespace Norvane::WrapperLib
