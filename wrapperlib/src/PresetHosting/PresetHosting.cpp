/*
 * Holds the instrument's preset manager and stands between it and the undo history, the browser
 * and the preview mode. BeginPresetChange copies the state before a load into mLoad;
 * EndPresetChange pairs that copy with the state after the load and hands both to the undo system
 * as one change. The query and forwarding methods look mManager up at the time of the call, and
 * several answer a neutral value when there is none. mSound keeps a raw pointer to the same
 * manager, so each method that sets or drops mManager updates mSound with it.
 */
#include "PresetHosting/PresetHosting.h"

#include "HostValues/PresetUndoableChange.h"
#include "HostValues/UndoSystem.h"
#include "ParamModel/ParameterModel.h"
#include "Preset/AsyncPresetLoader.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IPresetBrowserSelection.h"
#include "Preset/IStateBrowser.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetLoader.h"
#include "Preset/PresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

// Slot 0's reserved internal parameter that shows the preview mode.
constexpr std::int32_t kPresetHostingPreviewModeIndex = 10;

} // namespace

PresetHosting::PresetHosting(IPresetHostingSite& site, EditedSound& sound) : mSite(site), mSound(sound) {}

PresetHosting::~PresetHosting()
{
    // The sound outlives this object, so its pointer to the manager has to be cleared here; plain
    // member destruction would leave it dangling.
    ReleaseManager();
}

void PresetHosting::SetManager(std::unique_ptr<PresetManager> manager)
{
    mManager = std::move(manager);
    // Read from mManager because the parameter is empty after the move.
    mSound.SetPresets(mManager.get());
}

std::string PresetHosting::StartManager(std::unique_ptr<PresetManager> manager,
                                        JuceNorvaneLib::IPresetManager::IListener& listener)
{
    mManager = std::move(manager);
    mSound.SetPresets(mManager.get());
    // The listener joins before the browser starts, so whatever the start reports to listeners
    // reaches it too. The manager is dereferenced from here on and must not be null.
    mManager->AddListener(listener);
    mBrowserStarter = std::make_unique<PresetBrowserStarter>(*mManager);
    mBrowserStarter->Start();
    return mBrowserStarter->GetUserNotice();
}

void PresetHosting::AnnounceOpeningSound() const
{
    // There is no null check: a manager must be held when this is called.
    mManager->TellListenersPresetLoaded();
}

void PresetHosting::TerminateManager()
{
    if (mManager)
        mManager->Terminate();
}

void PresetHosting::ReleaseManager()
{
    // The starter was built on a reference to the manager, so it must be gone before the manager
    // is.
    mBrowserStarter.reset();
    // The road asks no manager that goes.
    mSound.SetPresets(nullptr);
    mManager.reset();
}

void PresetHosting::AnswerLoadingSetQuery(ParameterModel& params)
{
    // The lambda asks again at each query, so a manager set or released later counts without
    // registering anew. It captures this, so the hosting must outlive the model's use of it.
    params.SetLoadingSetQuery([this] { return LoaderUsesLoadingSet(); });
}

bool PresetHosting::LoaderUsesLoadingSet() const
{
    return mManager != nullptr && mManager->GetLoader().UsesLoadingSet();
}

void PresetHosting::FollowHistoryMoves()
{
    mSite.GetUndo().SetMoveEndedHandler([this] {
        if (mManager != nullptr)
            mManager->FollowLoadedSound();
    });
}

void PresetHosting::BeginPresetChange(std::int32_t kind)
{
    // The first begin wins: a second one before the end returns with the record intact, so the
    // undo step still starts from the sound before the first.
    PresetManager* const manager = mManager.get();
    // The preset manager has switched the recording of single edits off for the load.
    if (mLoad.mBegun || mSite.GetUndo().IsBusy() || IsRestoringState() || !mSite.IsInitialized() ||
        !mSite.IsRecordingHistory() || manager == nullptr)
        return;
    mLoad.mKind = kind;
    // The sound comes from GetCurrentPresetData, while id, children and child lists are then taken
    // from the loaded preset's record, unless that record has mInstrument 0.
    mLoad.mPreset = manager->GetCurrentPresetData();
    // The sound an instance starts with names no preset: the values' own identity stands then.
    if (const JuceNorvaneLib::PresetData& current = manager->GetCurrentPreset(); current.mId.mInstrument != 0)
    {
        mLoad.mPreset.mId = current.mId;
        mLoad.mPreset.mChildren = current.mChildren;
        mLoad.mPreset.mChildLists = current.mChildLists;
    }
    mLoad.mModified = manager->IsModified();
    // The browser may already show the preset being loaded: the sound heard until now is the
    // entry of the file it came from.
    mLoad.mSelection = manager->GetCurrentPresetPath();
    mLoad.mPlaylistEntry = LivePlaylistEntry();
    // Set last, so that a copy that throws above leaves no half-filled record marked as begun.
    mLoad.mBegun = true;
}

void PresetHosting::EndPresetChange()
{
    // Cleared before the early returns, so whichever one is taken, the next load can be noted
    // afresh.
    const bool begun = std::exchange(mLoad.mBegun, false);
    if (!mSite.IsRecordingHistory())
        return;
    UndoSystem& undo = mSite.GetUndo();
    if (IsRestoringState() || !mSite.IsInitialized())
    {
        // Tested before begun, because BeginPresetChange notes nothing in these two states: the
        // history must be cleared although no load was noted.
        undo.Clear();
        return;
    }
    PresetManager* const manager = mManager.get();
    if (!begun || undo.IsBusy() || manager == nullptr)
        return;
    const JuceNorvaneLib::PresetData after = manager->GetCurrentPresetData();
    // A load is a step of its own, however soon after the last edit it comes.
    undo.SetPendingName({});
    // Before and after go in pairs: the noted selection with the one shown now, then the noted
    // playlist entry with the one played now. Moving the noted strings out is fine, since the next
    // begin assigns both again.
    undo.AddChange(std::make_unique<PresetUndoableChange>(
        *manager, mLoad.mModified, mLoad.mPreset, after, mLoad.mKind, std::string(), manager->IsModified(),
        PresetSelection{std::move(mLoad.mSelection), SelectedBrowserEntry(), std::move(mLoad.mPlaylistEntry),
                        LivePlaylistEntry()}));
    mLoad.mKind = 0;
}

void PresetHosting::CancelPresetChange()
{
    // With the flag down, a later EndPresetChange adds no step. The copied preset stays in the
    // record until the next begin overwrites it.
    mLoad.mBegun = false;
    mLoad.mKind = 0;
}

void PresetHosting::SetPreviewMode(bool on)
{
    mPreviewMode.store(on);
    // The mode read back, not the argument: a call on another thread meanwhile has the last word.
    const bool current = mPreviewMode.load();
    // Off the message thread the announcement is only queued, so the parameter below may be
    // written before the listeners hear of the mode. For example, if one thread stores true and
    // another stores false before the first reads back, both announce and mirror false.
    if (mSite.IsMessageThread())
        AnnouncePreviewMode(current);
    else
        mSite.PostToMessageThread([this, current] { AnnouncePreviewMode(current); });
    if (const std::optional<ParamId> mode = mSite.GetReservedInternalParamId(kPresetHostingPreviewModeIndex))
    {
        ParamValue mirrored(current ? 1.0f : 0.0f);
        mSite.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *mode, mirrored);
    }
}

void PresetHosting::AnnouncePreviewMode(bool on)
{
    // Looked up when the announcement runs, since a posted one may come after the manager was
    // released. Listeners are told for on and off alike.
    if (PresetManager* const manager = mManager.get())
        manager->TellListenersManagerChanged();
    if (on)
        mSite.ClosePartViews();
}

JuceNorvaneLib::PresetData PresetHosting::GetCurrentPresetData() const
{
    const PresetManager* const manager = mManager.get();
    return manager != nullptr ? manager->GetCurrentPreset() : JuceNorvaneLib::PresetData{};
}

const JuceNorvaneLib::PresetData* PresetHosting::CurrentPreset() const
{
    const PresetManager* const manager = mManager.get();
    // Points into the manager's own record, unlike GetCurrentPresetData, which returns a copy.
    return manager != nullptr ? &manager->GetCurrentPreset() : nullptr;
}

bool PresetHosting::IsPresetModified() const
{
    const PresetManager* const manager = mManager.get();
    return manager != nullptr && manager->IsModified();
}

const std::vector<JuceNorvaneLib::PresetDataId>* PresetHosting::CurrentPresetParts() const
{
    const JuceNorvaneLib::PresetData* const preset = CurrentPreset();
    return preset != nullptr ? &preset->mChildren : nullptr;
}

PresetBrowserReach PresetHosting::GetBrowserReach() const
{
    const PresetManager* const manager = mManager.get();
    if (manager == nullptr)
        return PresetBrowserReach::NoPresetManager;
    return manager->mPresetBrowserController != nullptr ? PresetBrowserReach::Ready : PresetBrowserReach::NotReady;
}

void PresetHosting::ShowMidiPortLockState(int state)
{
    PresetManager* const manager = mManager.get();
    if (manager != nullptr && manager->mPresetBrowserController != nullptr)
        manager->mPresetBrowserController->SetMidiPortLockState(state);
}

void PresetHosting::RunOnMessageThreadAndWait(const std::function<void()>& work)
{
    // The manager is used unchecked, so the work is never silently dropped for want of one.
    mManager->RunOnMessageThreadAndWait(work);
}

IPresetBrowserSelection* PresetHosting::GetPresetBrowserSelection() const
{
    // The browser is made after the controller: a message that comes first finds none, which is
    // no fault of anyone's.
    const PresetManager* const manager = mManager.get();
    if (manager == nullptr || manager->mPresetBrowserController == nullptr)
        return nullptr;
    return dynamic_cast<IPresetBrowserSelection*>(manager->mPresetBrowserController.get());
}

void PresetHosting::ForgetBrowsedPreset()
{
    PresetManager* const manager = mManager.get();
    // A cast of null yields null, so the single test below covers no manager, no browser and a
    // browser of another type.
    auto* const browser = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(
        manager != nullptr ? manager->mPresetBrowserController.get() : nullptr);
    if (browser == nullptr || browser->GetPendingRow() < 0)
        return;
    // The pending row is reset before the list is refreshed; -1 means none, while row 0 is a valid
    // pending row.
    browser->GetModel().mPendingRow = -1;
    browser->ShowCurrentPresetInList();
}

void PresetHosting::ShowConnectedControllerName(const std::string& name)
{
    if (mManager != nullptr && mManager->mPresetBrowserController != nullptr)
        mManager->mPresetBrowserController->SetConnectedControllerName(name);
}

bool PresetHosting::ToggleLikeFromHardware()
{
    if (mManager == nullptr)
        return false;
    if (mManager->mPresetBrowserController == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // True is returned even when nothing was toggled, because the browser is not ready or has no
    // like support: the result says only that a manager and a browser exist.
    if (auto* browser = dynamic_cast<IStateBrowser*>(mManager->mPresetBrowserController.get());
        browser != nullptr && browser->IsReadyForLikeToggle())
        browser->ToggleLikeCurrentPreset();
    return true;
}

bool PresetHosting::IsPresetBeingApplied() const
{
    const PresetManager* const manager = mManager.get();
    return manager != nullptr && manager->IsPresetBeingApplied();
}

bool PresetHosting::IsCurrentPresetMulti() const
{
    const PresetManager* const manager = mManager.get();
    return manager != nullptr && manager->IsCurrentPresetMulti();
}

void PresetHosting::MarkPresetModified(ParamId id, int slot, int presetGroup)
{
    if (PresetManager* const manager = mManager.get())
        manager->MarkPresetModified(id, slot, presetGroup);
}

bool PresetHosting::LoadPreset(const JuceNorvaneLib::PresetData& preset, const std::string& listedPath)
{
    PresetManager* const manager = mManager.get();
    // Only the path is filled in; the other load settings keep their defaults.
    return manager != nullptr &&
           manager->Load(preset, JuceNorvaneLib::PresetLoader::PresetToLoadInfo{.mPath = listedPath});
}

void PresetHosting::RememberLoadedSound()
{
    if (PresetManager* const manager = mManager.get())
        manager->RememberLoadedSound();
}

std::string PresetHosting::GetInstrumentSplashName(std::int32_t instrument) const
{
    // The same fault as the manager's own for a browser not made yet.
    if (mManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return mManager->GetPresetBrowserController().GetInstrumentSplashName(instrument);
}

std::string PresetHosting::LivePlaylistEntry() const
{
    const PresetManager* const manager = mManager.get();
    if (manager == nullptr || manager->mPresetBrowserController == nullptr)
        return {};
    return manager->mPresetBrowserController->GetLivePlaylistCurrentPath();
}

std::string PresetHosting::SelectedBrowserEntry() const
{
    // An instrument without a browser (a presets folder it cannot write) has nothing selected.
    const PresetManager* const manager = mManager.get();
    if (manager == nullptr || manager->mPresetBrowserController == nullptr)
        return {};
    return manager->mPresetBrowserController->GetSelectedEntry();
}

} // namespace Norvane::WrapperLib
