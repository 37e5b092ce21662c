#pragma once

#include "Preset/IPresetApplier.h"
#include "Preset/IPresetBridgeSite.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"
#include "Preset/PresetSignature.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetParamWrapper;
class PresetBrowserController;
}

namespace Norvane::WrapperLib {

class IPresetController;

// What a load tells the keeper of the current preset and of its listeners (the preset manager,
// which subscribes before any load runs). Each runs on the thread of the call that raises it.
struct PresetLoadEvents
{
    // A part of the current preset changes: the preset is edited and the focus moves to the part.
    std::function<void(unsigned slot)> mPartEdited;
    // The preset applied is the current one now: its record is kept and its mappings are read
    // from it, before the preset change closes.
    std::function<void(const JuceNorvaneLib::PresetData& preset, const std::string& path, int slot)> mMadeCurrent;
    // The listeners hear of a load; `edited`: the current preset counts as modified.
    std::function<void(bool edited)> mLoaded;
    // The loading flag went off.
    std::function<void()> mLoadingEnded;
};

// The instrument's side of a preset load, reached through the controller, the bridges and the
// browser the preset manager hands it: the steps call it directly, so these calls never go up
// through the manager. It keeps the hardware presets' signature check and the state of the last
// one checked, the loading flag and the preset change a load opens around its apply; what the
// current preset becomes it tells through the events. The bridges are handed it as their site: it
// answers them the controller it holds and, for the calling thread, the load lane's set.
// Without a controller (none attached yet) it does nothing and answers "no preview";
// without a browser (none started yet, or gone) nothing is recorded.
// Thread: the load's own thread for the load's calls; the controller, the bridges and the events
// are attached on the message thread while no load runs, as the manager's controller is, and the
// browser is the manager's own member, read where the load runs as the manager read it. The
// signature's key is loaded on the message thread while no load runs; its state is read from any
// thread. The preset change and the loading flag are also the message thread's (its playlist steps,
// undo and edits). The bridges' questions come from any thread, each answered for the caller.
class PresetApplier final : public IPresetApplier, public IPresetBridgeSite
{
public:
    using PresetData = JuceNorvaneLib::PresetData;
    using PresetToLoadInfo = JuceNorvaneLib::PresetLoader::PresetToLoadInfo;

    // `browser` is the manager's own browser member, which outlives this applier.
    PresetApplier(IPresetController* controller,
                  const std::unique_ptr<JuceNorvaneLib::PresetBrowserController>& browser)
        : mController(controller), mBrowser(browser)
    {
    }

    void AttachController(IPresetController* controller) { mController = controller; }
    // `shared` answers the installed instruments' versions; `load` is the loads' own bridge, whose
    // mode belongs to the load. Both outlive this applier's loads.
    void AttachBridges(JuceNorvaneLib::IPresetParamWrapper& shared, JuceNorvaneLib::IPresetParamWrapper& load)
    {
        mSharedBridge = &shared;
        mLoadBridge = &load;
    }
    void SetEvents(PresetLoadEvents events) { mEvents = std::move(events); }

    void PrepareLoadUndo(unsigned slot) override;
    // Also the manager's check of its current preset.
    void CheckSignatureOf(const PresetData& preset) override;
    bool IsPreviewMode() override;
    void TellPartEdited(unsigned slot) override;
    // Throws CException without bridges, as a manager without its bridge does.
    void BeginApply(int slot, const PresetApplyState& state) override;
    bool WriteValues(const PresetData& preset, const PresetToLoadInfo& info) override;
    void ExchangeEngines(const PresetData& preset, const PresetLoadRequest& request) override;
    void CompleteApply(const PresetData& preset, const PresetToLoadInfo& info, const PresetApplyState& state) override;
    void AbandonApply(const PresetData& preset, int slot, const PresetApplyState& state) override;
    void TellListenersLoaded() override;
    void RecordOpened(const std::string& path) override;
    void RecordLoaded(const PresetData& preset) override;

    // IPresetBridgeSite
    IPresetController* GetController() const override { return mController; }
    bool UsesLoadingSet() const override;

    // The controller's preset-loading flag, and for slot 0 outside a state restore its
    // "PresetLoading" parameter; turned off, the loading-ended event follows.
    void SetLoadingFlag(bool on, int slot);
    // The preset change of the undo history (kind as the controller takes it): opened once (ignored
    // while one is open or the undo history is busy) with the history's recording off, then ended
    // or cancelled, which puts the recording back as it was.
    void BeginPresetChange(int kind);
    void EndPresetChange();
    void CancelPresetChange();

    // The public key of the check: a PEM file. Without one, hardware presets count as unverified.
    void LoadSignatureKey(const std::string& path) { mSignatureVerifier.LoadKeyFile(path); }
    // The check alone, leaving the state and preview as they are.
    bool VerifySignature(const PresetData& preset) const { return mSignatureVerifier.Verify(preset); }
    // Whether the preset checked last failed its signature check.
    bool HasFailedSignature() const { return mSignatureFailed.load(); }

private:
    // The instrument of each slot the preset fills, before its values are written.
    void SetSlotInstruments(const PresetData& preset, int slot);
    // Ends the preset change; `cancel` drops what it recorded.
    void ClosePresetChange(bool cancel);

    IPresetController* mController = nullptr;
    const std::unique_ptr<JuceNorvaneLib::PresetBrowserController>& mBrowser;
    JuceNorvaneLib::IPresetParamWrapper* mSharedBridge = nullptr;
    JuceNorvaneLib::IPresetParamWrapper* mLoadBridge = nullptr;
    PresetLoadEvents mEvents;
    PresetSignatureVerifier mSignatureVerifier;
    std::atomic<bool> mSignatureFailed{false};
    bool mPresetChangeOpen = false;
    bool mUndoWasEnabled = false;
};

} // namespace Norvane::WrapperLib
