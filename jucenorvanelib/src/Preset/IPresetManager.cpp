/*
 * Keeps the current preset in step with the parameters, the preset files and the listeners. A load
 * goes through the loader and, on success, into SetCurrentPreset, which replaces the preset or
 * merges one part into it; a save gathers the values from the parameter wrapper, writes the file
 * and then may make the record current. Part edits reach their identity and list through the
 * selected slot. Listeners are told by codes delivered on the message thread, and a focus code
 * carries no data, so the shared focus fields must be set before it is posted.
 */
#include "Preset/IPresetManager.h"

#include "Preset/IPresetParamWrapper.h"
#include "Preset/IUndoSystem.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetContent.h"
#include "Preset/PresetSlots.h"
#include "Preset/PresetUpgrade.h"

#include "CException.h"
#include "CLog.h"
#include "Resources.h"
#include "stlutils/Version.h"

#include <stdexcept>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Cuts or extends the child lists to one list per child.
void MatchChildLists(PresetData& preset)
{
    preset.mChildLists.resize(preset.mChildren.size());
}

} // namespace

void IPresetManagerMessageListener::handleMessage(const juce::Message& message)
{
    // A message of another type gives a null pointer and is ignored.
    if (const auto* notification = dynamic_cast<const Message*>(&message))
        mManager.DeliverListenerMessage(notification->mCode);
}

IPresetManager::IPresetManager(std::unique_ptr<PresetLoader> loader)
    : mPresetLoader(std::move(loader))
    , mResourcesFolder(Resources::GetInstance().GetResourcesFolder())
{
}

// The message listener is a member: destroying it drops whatever is still queued for it.
IPresetManager::~IPresetManager() = default;

// Factory presets can be saved in sound design mode alone; others can be saved in either mode.
bool IPresetManager::CanSave(const PresetData& preset)
{
    return !preset.mId.mIsFactory || IsSoundDesignModeEnabled();
}

void IPresetManager::CancelPendingLoad()
{
    if (mPresetLoader)
        mPresetLoader->CancelPendingLoad();
}

// On the message thread the listeners run before this returns, so callers must have finished their
// state changes. From another thread, or without a message manager, the code is queued instead.
void IPresetManager::PostListenerMessage(int code)
{
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager && messageManager->isThisTheMessageThread())
    {
        DeliverListenerMessage(code);
        return;
    }
    // JUCE owns posted messages (they are reference counted) and drops them when no loop runs.
    mMessageListener.postMessage(new IPresetManagerMessageListener::Message(code));
}

IPresetManager::ModifiedFlag& IPresetManager::ModifiedFlag::operator=(bool modified)
{
    // Assigning the value already held posts nothing, so listeners hear about real changes. The
    // new value is stored before posting because delivery may happen at once.
    if (modified == mModified)
        return *this;
    mModified = modified;
    mOwner.PostListenerMessage(kPresetModifiedChanged);
    return *this;
}

void IPresetManager::DeliverListenerMessage(int code)
{
    // Codes outside the known range are dropped; one inside it without its own case reaches
    // OnPresetManagerChanged.
    if (code < kFocusedPresetChanged || code > kPresetModifiedChanged)
        return;
    // A listener may leave the set (or add another) while it is told.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
    {
        // The copy may still hold a listener that an earlier one removed, perhaps already
        // destroyed, so the set decides whether the pointer is used. A listener added meanwhile is
        // not in the copy and waits for the next message.
        if (!mListeners.count(listener))
            continue;
        switch (code)
        {
        case kFocusedPresetChanged:
            // The focus is read at delivery, not at posting: two queued focus messages both report
            // the latest one.
            listener->OnFocusedPresetChanged(mFocusedId, mFocusedSlot, mFocusedChildIndex);
            break;
        case kPresetLoaded:
            listener->OnPresetLoaded();
            break;
        case kPresetModifiedChanged:
            listener->OnPresetModifiedChanged();
            break;
        default:
            listener->OnPresetManagerChanged();
            break;
        }
    }
}

// Calls the listeners directly on the caller's thread, without the queue that PostListenerMessage
// may use.
void IPresetManager::NotifyPresetLoaded()
{
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
        if (mListeners.count(listener))
            listener->OnPresetLoaded();
}

void IPresetManager::NotifySlotEdited(unsigned slot)
{
    mModified = true;
    // The message listener is a member, so there is always one to post to; with no listener
    // registered the posted notification reaches nobody.
    mFocusedId = mCurrentPreset.mId;
    mFocusedSlot = static_cast<int>(slot);
    // -1 tells listeners that no child is focused.
    mFocusedChildIndex = -1;
    PostListenerMessage(kFocusedPresetChanged);
}

// For callers that cannot do without the controller. Load and Save treat it as optional and test
// the pointer themselves.
PresetBrowserController& IPresetManager::GetPresetBrowserController() const
{
    if (!mPresetBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *mPresetBrowserController;
}

// Throws instead of returning a status, so callers may dereference the wrapper right after it.
void IPresetManager::AssertPresetParamWrapper() const
{
    if (!mPresetParamWrapper)
        throw CException("You need to define a mPresetParamWrapper to use this function ", "IPresetManager",
                         __LINE__);
}

// Slot 0, or a preset of mode 0, replaces the whole current preset; slots 1 and 2 with another
// mode merge one part into it. Any other slot changes just the stored slot and path. The versions
// are updated and listeners told in each case.
void IPresetManager::SetCurrentPreset(const PresetData& preset, const std::string& path, int slot)
{
    mCurrentSlot = slot;
    mCurrentPath = path;
    // Without a path, one is built from the identity and the instrument's folder, so mCurrentPath
    // is set even for a preset that came without a file.
    if (mCurrentPath.empty())
    {
        const std::string folder = GetPresetsFolder() + "/" + GetInstrumentName(preset.mId.mInstrument, true);
        mCurrentPath = GetPresetFilePath(preset.mId, folder, preset.mId.mIsFactory);
        Log().Log("preset", CLog::Info, "SetCurrentPreset -> Got an empty path, set path to ",
                  QuotedPath(mCurrentPath));
    }

    if (slot == 0 || preset.mId.mMode == 0)
    {
        // The caller may pass the current preset itself. Then the identity alone is reassigned,
        // through a temporary, and the parameter values stay in place.
        if (&preset == &mCurrentPreset)
            mCurrentPreset.mId = PresetDataId(preset.mId);
        else
            mCurrentPreset = preset;
        if (slot == 0)
            MatchChildLists(mCurrentPreset);
        // A full replacement counts as unmodified. The merge below leaves the flag as it was.
        mModified = false;
    }
    else if (slot == 1 || slot == 2)
    {
        // A copy: the argument may be the current preset itself.
        const PresetData part = preset;
        const auto index = static_cast<std::size_t>(slot - 1);
        if (mCurrentPreset.mChildren.empty())
            mCurrentPreset.ConvertPresetToTimbrehallSlot(static_cast<std::uint32_t>(slot), mCurrentPreset.mId.mMode);
        MatchChildLists(mCurrentPreset);
        // The old part goes before the new entries and values are written, so the removal cannot
        // touch them. The index checks that follow skip an entry that either side lacks.
        mCurrentPreset.RemoveSlot(static_cast<std::uint32_t>(slot));
        if (index < mCurrentPreset.mChildren.size() && index < part.mChildren.size())
            mCurrentPreset.mChildren[index] = part.mChildren[index];
        if (index < mCurrentPreset.mChildLists.size() && index < part.mChildLists.size())
            mCurrentPreset.mChildLists[index] = part.mChildLists[index];
        if (index < mCurrentPreset.mChildren.size())
        {
            const PresetDataId& child = mCurrentPreset.mChildren[index];
            // The preset's identity repeats each part's instrument and variation. Slot 1 refreshes
            // the Part1 fields, slot 2 the Part2 fields, so they agree with the child just copied.
            std::int32_t& instrument = slot == 1 ? mCurrentPreset.mId.mInstrumentPart1 : mCurrentPreset.mId.mInstrumentPart2;
            std::int32_t& variation = slot == 1 ? mCurrentPreset.mId.mInstrumentPart1VariationIdx
                                                : mCurrentPreset.mId.mInstrumentPart2VariationIdx;
            instrument = child.mInstrument;
            variation = child.mVariationIdx;
            if (instrument == 0)
                mCurrentPreset.mId.mMode = 1;
        }
        // Merged by name: values the part carries overwrite the current ones, and names it lacks
        // keep theirs.
        for (const auto& [name, value] : part.mParamValues)
            mCurrentPreset.mParamValues[name] = value;
        for (const auto& [name, value] : part.mDataParamValues)
            mCurrentPreset.mDataParamValues[name] = value;
    }

    // Done after either branch and before the notification, so listeners find the versions
    // updated.
    if (mPresetParamWrapper)
        UpdatePresetInstrumentVersions(*mPresetParamWrapper, mCurrentPreset);
    PostListenerMessage(kPresetLoaded);
}

// A refused load leaves the current preset, slot and path untouched. A missing loader returns
// false, while a missing wrapper throws.
bool IPresetManager::Load(const PresetData& preset, const PresetLoader::PresetToLoadInfo& info)
{
    AssertPresetParamWrapper();
    if (!mPresetLoader)
        return false;
    const bool loaded =
        mPresetLoader->LoadPreset(preset, info.mSlot, *mPresetParamWrapper, IsRestoringState(), info.mAsync);
    if (loaded)
    {
        // On the message thread this already notifies the listeners, so they hear of the load
        // before the browser controller does.
        SetCurrentPreset(preset, info.mPath, info.mSlot);
        if (mPresetBrowserController)
            mPresetBrowserController->OnPresetLoaded(preset);
    }
    return loaded;
}

// The parameter values come from the wrapper, while the identity and children come from the
// argument. A caller can thus save the current sound under a new name.
SaveResult IPresetManager::Save(const PresetData& preset, const SaveOptions& options)
{
    const int slot = options.mSlot;
    const bool makeCurrent = options.mMakeCurrent;
    AssertPresetParamWrapper();
    // Must come before the values are read into the record.
    mPresetParamWrapper->PrepareSave();
    PresetData record = BuildCurrentPresetData(*mPresetParamWrapper, slot, 0);
    record.mId = preset.mId;
    if (mPresetBrowserController)
        mPresetBrowserController->OnPresetSaving(record);
    // Cleared after OnPresetSaving, so outside sound design mode the file carries no artist
    // whatever that call left in the record.
    if (!IsSoundDesignModeEnabled())
        record.mId.mArtist.clear();
    record.mChildren = preset.mChildren;
    record.mChildLists = preset.mChildLists;

    const SaveResult saved = SavePresetFileAndUpdatePresetList(record, slot, false, makeCurrent, options.mTaken);
    // A failed write, or a save not meant to become current, leaves the current preset alone.
    if (saved.mOk && makeCurrent)
    {
        const PresetDataId& current = mCurrentPreset.mId;
        // Worked out before SetCurrentPreset, because current refers to the identity that call
        // overwrites. Saving over the same name, bank and instrument opens no preset change.
        const bool otherPreset = record.mId.mName != current.mName || record.mId.mBank != current.mBank ||
                                 record.mId.mInstrument != current.mInstrument;
        if (otherPreset)
            BeginPresetChange(0);
        SetCurrentPreset(record, saved.mPath, slot);
        if (otherPreset)
            EndPresetChange();
    }
    return saved;
}

std::string IPresetManager::GetPluginInstrumentName()
{
    return GetInstrumentName(ThisInstrumentId, true);
}

// The slot is ignored: each one answers with the plug-in's own instrument.
std::string IPresetManager::GetSlotInstrumentName(int /*slot*/)
{
    return GetPluginInstrumentName();
}

PresetData IPresetManager::GetCurrentEditedPresetData()
{
    return GetCurrentEditedPresetData(0);
}

// Returns a fresh copy with the present parameter values; mCurrentPreset itself is not updated.
PresetData IPresetManager::GetCurrentEditedPresetData(int slot)
{
    AssertPresetParamWrapper();
    mPresetParamWrapper->PrepareSave();
    return BuildCurrentPresetData(*mPresetParamWrapper, slot, 0);
}

// Without a wrapper the name is empty, whereas GetParamIds throws.
std::string IPresetManager::GetParamName(std::uint32_t paramId)
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamName(paramId) : std::string();
}

std::string IPresetManager::GetParamShortName(std::uint32_t paramId)
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamShortName(paramId) : std::string();
}

std::vector<std::uint32_t> IPresetManager::GetParamIds(int slot)
{
    AssertPresetParamWrapper();
    return mPresetParamWrapper->GetParamIds(slot, 0);
}

std::pair<std::string, std::string> IPresetManager::GetParamDisplayValue(const std::string& name, float value)
{
    // std::to_string writes six decimals, so 0.5 is shown as "0.500000".
    return {name, std::to_string(value)};
}

std::vector<std::uint32_t> IPresetManager::GetPreparedParamIds(int slot)
{
    AssertPresetParamWrapper();
    // The wrapper is prepared for the slot before its ids are asked for; GetParamIds skips that
    // step.
    mPresetParamWrapper->PrepareApply(slot);
    return mPresetParamWrapper->GetParamIds(slot, 0);
}

// Starts from a copy of the current preset held by the wrapper's manager, so what the wrapper does
// not overwrite is carried over. The parameters of the slot and part are then stored one by one.
PresetData IPresetManager::BuildCurrentPresetData(IPresetParamWrapper& wrapper, int slot, int part)
{
    PresetData preset = wrapper.GetPresetManager().mCurrentPreset;
    wrapper.FillPresetData(preset, slot, part);
    for (const std::uint32_t id : wrapper.GetParamIds(slot, part))
        wrapper.StoreParam(preset, id, part);
    return preset;
}

// With a host kind, an instrument's identity is wrapped as part 1 of that host. With any other
// kind it is taken over as it is.
void IPresetManager::SetCurrentPresetIdentity(const PresetDataId& id, int hostKind)
{
    PresetDataId& current = mCurrentPreset.mId;
    current = id;
    if (!IsHostKind(hostKind))
        return;
    if (!IsHostKind(current.mInstrument))
        current.mMode = 0;
    // The instrument and version must move to the part 1 fields before the host's own values
    // overwrite them.
    current.mInstrumentPart1 = current.mInstrument;
    current.mInstVersionPart1 = current.mInstrumentVersion;
    current.mInstrument = hostKind;
    current.mInstrumentVersion = id.mTimbrehallVersionLast;
    if (current.mMode == 0)
    {
        // A single preset in a host gets two children: the identity as passed in and an empty one
        // for the free slot.
        mCurrentPreset.mChildren.resize(2);
        mCurrentPreset.mChildren[0] = id;
        mCurrentPreset.mChildren[1] = PresetDataId();
    }
}

bool IPresetManager::IsPresetVersionSupported(const PresetData& preset, int instrument)
{
    // Instrument 0 is refused before the wrapper is needed, so this answer also works without one.
    if (instrument == 0)
        return false;
    AssertPresetParamWrapper();
    return IsPresetVersionInstalled(*mPresetParamWrapper, preset, instrument);
}

// In a host preset, slot 2 gives mChildren[1]. Slot 0, a slot without a child or a preset outside
// a host gives the preset's own identity. The reference may point into mChildren, so resizing that
// vector invalidates it.
PresetDataId& IPresetManager::GetEditedIdentity()
{
    const int slot = mSelectedSlot;
    if (IsHostKind(mCurrentPreset.mId.mInstrument) && slot >= 1 &&
        static_cast<std::size_t>(slot) <= mCurrentPreset.mChildren.size())
        return mCurrentPreset.mChildren[static_cast<std::size_t>(slot - 1)];
    return mCurrentPreset.mId;
}

const PresetDataId& IPresetManager::GetEditedIdentity() const
{
    // The other overload changes nothing, so casting const away keeps one selection rule for both.
    return const_cast<IPresetManager*>(this)->GetEditedIdentity();
}

// Selects by the same test as GetEditedIdentity, so the two belong together: a host slot has its
// own list, otherwise the preset's children are the list.
std::vector<PresetDataId>& IPresetManager::GetEditedList()
{
    const int slot = mSelectedSlot;
    if (IsHostKind(mCurrentPreset.mId.mInstrument) && slot >= 1 &&
        static_cast<std::size_t>(slot) <= mCurrentPreset.mChildren.size())
    {
        // The lists may be fewer than the children, and the slot was checked against the children,
        // so they are matched before indexing.
        MatchChildLists(mCurrentPreset);
        return mCurrentPreset.mChildLists[static_cast<std::size_t>(slot - 1)];
    }
    return mCurrentPreset.mChildren;
}

void IPresetManager::SetCurrentPresetFavorite(bool on)
{
    // Goes to the preset's own identity even when a slot is selected, and does not raise the
    // modified flag.
    mCurrentPreset.mId.mIsFavorite = on;
}

void IPresetManager::ClearCurrentPresetComment()
{
    mCurrentPreset.mId.mComment.clear();
}

// The plug-in's manager keeps this one: turning a single preset of the multi-instrument host into a
// multi one as its part is focused concerns only a current preset of that host, which this
// instrument never holds (its presets are its own, and nothing here focuses a part yet).
void IPresetManager::FocusPresetOnSlot(int slotIndex, int childIndex)
{
    // Raised before the returns below, so it is set even when the slot does not exist or nobody
    // listens.
    mModified = true;
    const PresetDataId* target = nullptr;
    if (slotIndex != 0)
    {
        const auto index = static_cast<std::size_t>(slotIndex - 1);
        if (slotIndex < 1 || index >= mCurrentPreset.mChildren.size())
            return;
        const PresetDataId& child = mCurrentPreset.mChildren[index];
        const std::vector<PresetDataId>* list =
            index < mCurrentPreset.mChildLists.size() ? &mCurrentPreset.mChildLists[index] : nullptr;
        // Slot 2 with child index 1 reaches mChildLists[1][1], provided that the child has mode 1
        // and the list is long enough. Otherwise the child itself is focused and the index becomes
        // -1, so listeners get no index that was not used.
        if (child.mMode == 1 && childIndex >= 0 && list && static_cast<std::size_t>(childIndex) < list->size())
            target = &(*list)[static_cast<std::size_t>(childIndex)];
        else
        {
            target = &child;
            childIndex = -1;
        }
    }
    else if (mCurrentPreset.mId.mMode == 1 && childIndex >= 0 &&
             static_cast<std::size_t>(childIndex) < mCurrentPreset.mChildren.size())
        target = &mCurrentPreset.mChildren[static_cast<std::size_t>(childIndex)];
    else
    {
        target = &mCurrentPreset.mId;
        childIndex = -1;
    }
    if (mListeners.empty())
        return;
    // A copy, because target points into the current preset, which may change before a queued
    // message is delivered.
    mFocusedId = *target;
    mFocusedSlot = slotIndex;
    mFocusedChildIndex = childIndex;
    PostListenerMessage(kFocusedPresetChanged);
}

void IPresetManager::FocusCurrentPreset(int slot)
{
    // The flag changes even with no listener; the stored focus does not.
    mModified = true;
    if (mListeners.empty())
        return;
    mFocusedId = mCurrentPreset.mId;
    mFocusedSlot = slot;
    mFocusedChildIndex = -1;
    PostListenerMessage(kFocusedPresetChanged);
}

bool IPresetManager::ConvertSingleOnSlot1ToMulti()
{
    PresetDataId& current = mCurrentPreset.mId;
    Log().Log("preset", CLog::Notice, "Convert Single On Slot 1 To Multi ", current.ToString());
    current.mMode = 1;
    // Flag A is the low byte of the run-time word, flag B its high byte.
    current.mTransientWord = static_cast<std::uint16_t>(current.mTransientWord | 0x0001);
    const bool flagB = (current.mTransientWord & 0xFF00) != 0;
    // Flag B is added when both parts are filled and its byte is still empty: 0x0000 ends as
    // 0x0101. A word of 0x0200 already has a bit there and ends as 0x0201.
    if ((current.mInstrument == TimbrehallId || current.mInstrument == 1) && current.mInstrumentPart1 != 0 &&
        current.mInstrumentPart2 != 0 && !flagB)
        current.mTransientWord = static_cast<std::uint16_t>(current.mTransientWord | 0x0100);
    mModified = true;
    PostListenerMessage(kPresetLoaded);
    return true;
}

bool IPresetManager::TurnMultiToSingle(int slot)
{
    Log().Log("preset", CLog::Notice, "Turn Multi to Single By removing slot ", slot);
    mCurrentPreset.mId.mMode = 0;
    // The preset takes the name of the part that stays: removing slot 2 keeps the first child's
    // name, another slot the second's. The children themselves are not removed here.
    if (mCurrentPreset.mChildren.size() == 2)
        mCurrentPreset.mId.mName = mCurrentPreset.mChildren[slot == 2 ? 0 : 1].mName;
    PostListenerMessage(kPresetLoaded);
    return true;
}

// Resets the mode of the edited identity, which may be a host slot's child, and leaves its part
// list as it is.
void IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle()
{
    PresetDataId& edited = GetEditedIdentity();
    NORVANE_LOG("preset", CLog::Error, "Convert Multi To Single ", edited.ToString());
    edited.mMode = 0;
    UpdateMultiModeParam(mSelectedSlot);
    PostListenerMessage(kPresetLoaded);
}

void IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool fillParts)
{
    {
        const PresetDataId& edited = GetEditedIdentity();
        NORVANE_LOG("preset", CLog::Error, "Convert Single To Multi ", edited.ToString());
        // Already multi: leave before a transaction is opened or a listener told.
        if (edited.mMode == 1)
            return;
    }
    IUndoSystem* undo = GetUndoSystem();
    bool transactionOpened = false;
    // Inside a running transaction the conversion becomes part of it. transactionOpened records
    // whether this call has one of its own to close.
    if (undo && !undo->IsInTransaction())
    {
        BeginPresetChange(0);
        undo->BeginTransaction("Convert to Multi", true);
        transactionOpened = true;
    }

    {
        // The list and the identity may live in different vectors of the preset: take the list
        // first, then the identity, so that neither reference outlives a resize of its own vector.
        std::vector<PresetDataId>& list = GetEditedList();
        // A copy taken while the mode is still the single one. Each new part therefore stays
        // single, and the edited identity alone becomes multi further down.
        const PresetDataId edited = GetEditedIdentity();
        list.assign(GetPartCount(edited.mInstrument), edited);
    }
    // Assigning to mChildren may change its size, which calls for fresh empty lists. For a host
    // slot GetEditedList has already matched the sizes, so the list just filled is kept.
    if (mCurrentPreset.mChildren.size() != mCurrentPreset.mChildLists.size())
        mCurrentPreset.mChildLists.assign(mCurrentPreset.mChildren.size(), {});
    // Fetched again, since the assignment above may have replaced the storage.
    GetEditedIdentity().mMode = 1;

    if (fillParts)
    {
        AssertPresetParamWrapper();
        mPresetParamWrapper->SetPartTransferMode();
        const std::size_t parts = GetEditedList().size();
        // Part 0 is the one copied from, so the loop starts at 1: with three parts it pairs 0 with
        // 1, then 0 with 2. The loading parameter is raised around each copy and lowered after it.
        for (std::size_t i = 1; i < parts; ++i)
        {
            const int slot = mSelectedSlot;
            SetPresetLoadingParam(true, slot);
            AssertPresetParamWrapper();
            mPresetParamWrapper->SetPartTransferMode();
            CopyPartParameters(*mPresetParamWrapper, 0, static_cast<int>(i), slot, 0);
            SetPresetLoadingParam(false, slot);
        }
    }
    UpdateMultiModeParam(mSelectedSlot);
    PostListenerMessage(kPresetLoaded);

    // A transaction opened by someone else is left for its owner to end.
    if (transactionOpened)
    {
        CancelPresetChange();
        undo->EndTransaction(true);
    }
}

void IPresetManager::LoadSingleIntoPart(const PresetDataId& id, int source, int destination)
{
    // A refused identity returns before the transaction and the loading parameter are touched, so
    // nothing needs undoing.
    if (!UpdateSignatureState(id))
        return;
    const int slot = mSelectedSlot;
    IUndoSystem* undo = GetUndoSystem();
    bool transactionOpened = false;
    if (undo && !undo->IsInTransaction())
    {
        // Parts count from 0 but are labelled from 1: destination 0 reads "Single 1 Load : " and
        // the name.
        undo->BeginTransaction("Single " + std::to_string(destination + 1) + " Load : " + id.mName, true);
        transactionOpened = true;
    }
    SetPresetLoadingParam(true, slot);
    AssertPresetParamWrapper();
    mPresetParamWrapper->SetPartTransferMode();

    // When no data can be read, the parameters and the part list keep their content, and the
    // cleanup at the end still runs.
    if (std::optional<PresetData> loaded = LoadPresetDataForId(mPresetParamWrapper->GetPresetManager(), id))
    {
        PresetData& preset = *loaded;
        // A source of -1 means child 0. The data is moved to the destination child and then to the
        // slot, so that it is in place before the destination's ids are applied.
        preset.ConvertPresetChildXToChildY(source == -1 ? 0 : source, destination);
        preset.ConvertPresetToTimbrehallSlot(static_cast<std::uint32_t>(slot), 2);
        // The ids are those of the destination part, which limits what the two apply steps are
        // asked to write.
        const std::vector<std::uint32_t> ids = GetPartParamIds(*mPresetParamWrapper, destination, slot, 0);
        ApplyPresetDataToPart(*mPresetParamWrapper, ids, preset, slot, 0);
        for (const std::uint32_t paramId : ids)
            mPresetParamWrapper->ApplyParam(preset, paramId, 0);
        std::vector<PresetDataId>& list = GetEditedList();
        // The list records the new identity after the parameters were applied; a destination
        // outside the list is skipped.
        if (destination >= 0 && static_cast<std::size_t>(destination) < list.size())
            list[static_cast<std::size_t>(destination)] = id;
    }

    // Lowered whether or not the data was found, so the slot does not stay marked as loading.
    SetPresetLoadingParam(false, slot);
    if (transactionOpened)
        undo->EndTransaction(false);
}

} // namespace Norvane::JuceNorvaneLib
