#pragma once

#include "Hardware/HardwarePresetDisplay.h"
#include "Preset/IPresetManager.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

// What the preset manager tells the plug-in object: a loaded preset refreshes what the hardware
// shows of it. Wherever the manager reports: the message thread, the host's thread during initialize.
struct BaseController::PresetListener final : JuceNorvaneLib::IPresetManager::IListener
{
    explicit PresetListener(BaseController& owner) : mOwner(owner) {}

    void OnPresetManagerChanged() override {}
    void OnPresetLoaded() override
    {
        mOwner.mHardwarePresetDisplay->RefreshPresetState(mOwner.mPresetHosting->IsPresetModified());
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
