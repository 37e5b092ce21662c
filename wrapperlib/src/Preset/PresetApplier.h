#pragma once

#include "Preset/IPresetApplier.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"

namespace Norvane::WrapperLib {

class IPresetController;

// The instrument's side of a preset load, reached through the controller the preset manager hands
// it: the steps call it directly, so these calls never go up through the manager. Without a
// controller (none attached yet) it does nothing and answers "no preview".
// Thread: the load's own thread for the load's calls; the controller is attached on the message
// thread while no load runs, as the manager's is.
class PresetApplier final : public IPresetApplier
{
public:
    explicit PresetApplier(IPresetController* controller) : mController(controller) {}

    void AttachController(IPresetController* controller) { mController = controller; }

    void PrepareLoadUndo(unsigned slot) override;
    bool IsPreviewMode() override;
    void ExchangeEngines(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request) override;

private:
    IPresetController* mController = nullptr;
};

} // namespace Norvane::WrapperLib
