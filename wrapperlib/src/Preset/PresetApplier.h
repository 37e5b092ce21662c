#pragma once

#include "Preset/IPresetApplier.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"
#include "Preset/PresetSignature.h"

#include <atomic>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class PresetBrowserController;
}

namespace Norvane::WrapperLib {

class IPresetController;

// The instrument's side of a preset load, reached through the controller and the browser the
// preset manager hands it: the steps call it directly, so these calls never go up through the
// manager. It keeps the hardware presets' signature check and the state of the last one checked.
// Without a controller (none attached yet) it does nothing and answers "no preview";
// without a browser (none started yet, or gone) nothing is recorded.
// Thread: the load's own thread for the load's calls; the controller is attached on the message
// thread while no load runs, as the manager's is, and the browser is the manager's own member,
// read where the load runs as the manager read it. The signature's key is loaded on the message
// thread while no load runs; its state is read from any thread.
class PresetApplier final : public IPresetApplier
{
public:
    // `browser` is the manager's own browser member, which outlives this applier.
    PresetApplier(IPresetController* controller,
                  const std::unique_ptr<JuceNorvaneLib::PresetBrowserController>& browser)
        : mController(controller), mBrowser(browser)
    {
    }

    void AttachController(IPresetController* controller) { mController = controller; }

    void PrepareLoadUndo(unsigned slot) override;
    // Also the manager's check of its current preset.
    void CheckSignatureOf(const JuceNorvaneLib::PresetData& preset) override;
    bool IsPreviewMode() override;
    void ExchangeEngines(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request) override;
    void RecordOpened(const std::string& path) override;
    void RecordLoaded(const JuceNorvaneLib::PresetData& preset) override;

    // The public key of the check: a PEM file. Without one, hardware presets count as unverified.
    void LoadSignatureKey(const std::string& path) { mSignatureVerifier.LoadKeyFile(path); }
    // The check alone, leaving the state and preview as they are.
    bool VerifySignature(const JuceNorvaneLib::PresetData& preset) const { return mSignatureVerifier.Verify(preset); }
    // Whether the preset checked last failed its signature check.
    bool HasFailedSignature() const { return mSignatureFailed.load(); }

private:
    IPresetController* mController = nullptr;
    const std::unique_ptr<JuceNorvaneLib::PresetBrowserController>& mBrowser;
    PresetSignatureVerifier mSignatureVerifier;
    std::atomic<bool> mSignatureFailed{false};
};

} // namespace Norvane::WrapperLib
