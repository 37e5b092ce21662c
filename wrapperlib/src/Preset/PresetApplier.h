#pragma once

#include "Preset/IPresetApplier.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class PresetBrowserController;
}

namespace Norvane::WrapperLib {

class IPresetController;

// The instrument's side of a preset load, reached through the controller and the browser the
// preset manager hands it: the steps call it directly, so these calls never go up through the
// manager. Without a controller (none attached yet) it does nothing and answers "no preview";
// without a browser (none started yet, or gone) nothing is recorded.
// Thread: the load's own thread for the load's calls; the controller is attached on the message
// thread while no load runs, as the manager's is, and the browser is the manager's own member,
// read where the load runs as the manager read it.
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
    bool IsPreviewMode() override;
    void ExchangeEngines(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request) override;
    void RecordOpened(const std::string& path) override;
    void RecordLoaded(const JuceNorvaneLib::PresetData& preset) override;

private:
    IPresetController* mController = nullptr;
    const std::unique_ptr<JuceNorvaneLib::PresetBrowserController>& mBrowser;
};

} // namespace Norvane::WrapperLib
