/*
 * Carries a preset load through the controller and the bridges, from raising the loading flag to
 * lowering it again. BeginApply raises the flag, WriteValues picks the slots' instruments and
 * writes through the load bridge, and then either CompleteApply makes the result current or
 * AbandonApply drops it. Both endings close the preset change and lower the flag, so a load that
 * has begun needs one of them. The open mark and the saved undo setting are shared by all callers
 * of the preset change, including those outside a load.
 */
#include "Preset/PresetApplier.h"

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/IPresetController.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/IUndoSystem.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetLoadLane.h"
#include "Preset/PresetLoader.h"
#include "Preset/PresetParamWrapper.h"
#include "Preset/PresetUpgrade.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

void PresetApplier::PrepareLoadUndo(unsigned slot)
{
    if (mController)
        mController->PrepareLoadUndo(slot);
}

// The result is stored even without a controller. The preview mode must be the opposite of
// `verified`, so equal values mean it is out of date: verified with preview on switches it off,
// unverified with preview off switches it on, and the other two pairs make no call.
void PresetApplier::CheckSignatureOf(const PresetData& preset)
{
    const bool verified = mSignatureVerifier.Verify(preset);
    mSignatureFailed.store(!verified);
    if (!verified)
        NORVANE_LOG("preset", CLog::Warning, "Hardware preset not verified, preview mode: ", preset.mId.ToString());
    if (mController && mController->IsPreviewMode() == verified)
        mController->SetPreviewMode(!verified);
}

bool PresetApplier::IsPreviewMode()
{
    return mController && mController->IsPreviewMode();
}

bool PresetApplier::UsesLoadingSet() const
{
    return PresetLoadLane::UsesLoadingSet();
}

void PresetApplier::TellPartEdited(unsigned slot)
{
    if (mEvents.mPartEdited)
        mEvents.mPartEdited(slot);
}

void PresetApplier::BeginApply(int slot, const PresetApplyState& state)
{
    // Checked before the flag is raised, so the exception leaves neither a raised flag nor an open
    // preset change behind.
    if (mSharedBridge == nullptr || mLoadBridge == nullptr)
        throw CException("You need to define a mPresetParamWrapper to use this function ", "PresetApplier", __LINE__);
    SetLoadingFlag(true, slot);
    // A staged load opens its preset change with its second step, where its values go live.
    if (!state.mStaged)
        BeginPresetChange(0);
}

bool PresetApplier::WriteValues(const PresetData& preset, const PresetToLoadInfo& info)
{
    // Comes before any slot's instrument is touched: a refused version returns with the slots as
    // they were.
    if (!JuceNorvaneLib::IsPresetVersionInstalled(*mSharedBridge, preset, preset.mId.mInstrument))
    {
        NORVANE_LOG("preset", CLog::Error, "Preset version not supported by the installed instruments: ",
                    preset.mId.ToString());
        return false;
    }
    const std::string name = "Load '" + preset.mId.mName + "' Step 1 " + (info.mAsync != 0 ? "Async" : "Sync");
    JuceNorvaneLib::Performance::ScopedTimer timer(name.c_str(), nullptr, CLog::Info);
    SetSlotInstruments(preset, info.mSlot);
    const bool restoring = mController && mController->IsRestoringState();
    return JuceNorvaneLib::PresetLoader::ApplyThrough(*mLoadBridge, preset, info.mSlot, restoring, info.mAsync);
}

void PresetApplier::SetSlotInstruments(const PresetData& preset, int slot)
{
    if (!mController)
        return;
    // Slot 0 or below means the whole preset. Child n goes to slot n + 1, and at most two children
    // are placed: with three, slots 1 and 2 are set and the third child is passed over.
    if (slot <= 0)
    {
        mController->SetSlotInstrument(0, static_cast<InstrumentId>(preset.mId.mInstrument));
        for (std::uint32_t part = 1; part <= preset.mChildren.size() && part <= 2; ++part)
            mController->SetSlotInstrument(part, static_cast<InstrumentId>(preset.mChildren[part - 1].mInstrument));
        return;
    }
    const auto part = static_cast<std::uint32_t>(slot);
    // A part slot takes its matching child, or the preset's own instrument when there is none.
    // With one child, slot 1 takes mChildren[0] and slot 2 takes mId.mInstrument.
    const std::int32_t instrument =
        part <= preset.mChildren.size() ? preset.mChildren[part - 1].mInstrument : preset.mId.mInstrument;
    mController->SetSlotInstrument(part, static_cast<InstrumentId>(instrument));
}

void PresetApplier::ExchangeEngines(const PresetData& preset, const PresetLoadRequest& request)
{
    if (mController)
        mController->ExchangeEnginesForLoad(PresetParamWrapper::SlotsTakingPart(preset, request.mSlot));
}

void PresetApplier::CompleteApply(const PresetData& preset, const PresetToLoadInfo& info, const PresetApplyState& state)
{
    if (state.mStaged)
        BeginPresetChange(0);
    if (mController)
    {
        // Every slot the preset wrote goes live together, the parts of a multi preset with slot 0.
        for (const std::uint32_t slot : PresetParamWrapper::SlotsTakingPart(preset, info.mSlot))
        {
            // The swap precedes the sync and the send, so that the engine is given the set this
            // load filled. A load that is not staged has nothing to swap.
            if (state.mStaged)
                mController->SwapSlotSets(slot);
            mController->SyncLoadingSetAfterLoad(slot);
            mController->SendSlotValuesToEngine(slot);
        }
    }
    // Inside the preset change: the mappings read from the new current preset are part of the load.
    if (mEvents.mMadeCurrent)
        mEvents.mMadeCurrent(preset, info.mPath, info.mSlot);
    EndPresetChange();
    if (mEvents.mLoaded)
        mEvents.mLoaded(false);
    // Lowered last, so the loading-ended event comes after the new preset is current and its
    // listeners have been told.
    SetLoadingFlag(false, info.mSlot);
}

// Discards the loading sets of a staged load only. The cancel has no effect if no preset change is
// open, as when a staged load stops before CompleteApply and nobody else opened one.
void PresetApplier::AbandonApply(const PresetData& preset, int slot, const PresetApplyState& state)
{
    if (state.mStaged && mController)
        for (const std::uint32_t target : PresetParamWrapper::SlotsTakingPart(preset, slot))
        {
            mController->DiscardLoadingSet(target);
            // Its engine may already be the one that took this load's values.
            if (state.mEnginesExchanged)
                mController->SendSlotValuesToEngine(target);
        }
    // Also a change a playlist's step opened before this load was asked for.
    CancelPresetChange();
    if (state.mRefused)
        NORVANE_LOG("preset", CLog::Error, "Preset '", preset.mId.mName,
                    "' could not be loaded, the previous preset stays loaded");
    SetLoadingFlag(false, slot);
}

void PresetApplier::TellListenersLoaded()
{
    if (mEvents.mLoaded)
        mEvents.mLoaded(true);
}

void PresetApplier::RecordOpened(const std::string& path)
{
    // mBrowser refers to the manager's own pointer, so a browser started after this applier was
    // built is found here too.
    if (mBrowser)
        mBrowser->UpdateTimeLastOpen(path);
}

void PresetApplier::RecordLoaded(const PresetData& preset)
{
    if (mBrowser)
        mBrowser->OnPresetLoaded(preset);
}

void PresetApplier::SetLoadingFlag(bool on, int slot)
{
    if (!mController)
        return;
    // Read before the flag is overwritten: the ended event needs a real change from on to off, and
    // lowering a flag that is already down raises nothing.
    const bool wasOn = mController->GetPresetLoadingFlag();
    mController->SetPresetLoadingFlag(on);
    if (slot == 0 && !mController->IsRestoringState())
    {
        if (const std::optional<ParamId> id = mController->FindParamId(0, "PresetLoading"))
        {
            const float value = on ? 1.0f : 0.0f;
            CSingleton<CLog>::GetInstance().Log("audio_engine", CLog::Notice, "[Controller] set param PresetLoading to ",
                                                value);
            mController->SetParamValue(PresetParamWrapper::kPresetOrigin, *id, ParamValue(value));
        }
    }
    if (wasOn && !on && mEvents.mLoadingEnded)
        mEvents.mLoadingEnded();
}

void PresetApplier::BeginPresetChange(int kind)
{
    // Without an undo system the change still opens. A call turned away here leaves the open mark
    // as it is.
    JuceNorvaneLib::IUndoSystem* undo = mController ? mController->GetUndoSystem() : nullptr;
    if (!mController || mPresetChangeOpen || (undo && undo->IsBusy()))
        return;
    mPresetChangeOpen = true;
    // Saved before recording is switched off. The open check above protects it: a second begin
    // would save the disabled state, and recording would stay off after the close.
    mUndoWasEnabled = undo && undo->IsEnabled();
    if (undo)
        undo->SetEnabled(false);
    mController->BeginPresetChange(kind);
}

void PresetApplier::EndPresetChange()
{
    ClosePresetChange(false);
}

void PresetApplier::CancelPresetChange()
{
    ClosePresetChange(true);
}

void PresetApplier::ClosePresetChange(bool cancel)
{
    if (!mController || !mPresetChangeOpen)
        return;
    // Cleared before calling out, so a close reached again from those calls returns at the check
    // above. Recording is restored before the controller ends or cancels the change, mirroring the
    // begin, which switches it off first.
    mPresetChangeOpen = false;
    if (JuceNorvaneLib::IUndoSystem* undo = mController->GetUndoSystem())
        undo->SetEnabled(mUndoWasEnabled);
    if (cancel)
        mController->CancelPresetChange();
    else
        mController->EndPresetChange();
}

} // namespace Norvane::WrapperLib
