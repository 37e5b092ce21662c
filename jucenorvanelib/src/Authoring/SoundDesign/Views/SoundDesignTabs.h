#pragma once

#include "Authoring/SoundDesign/Views/TabExport.h"
#include "Authoring/SoundDesign/Views/TabUtils.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

class SoundDesignerModeController;

// The utilities and export tabs work on what the window's controller holds: its pack choice, its
// status bar, its one task at a time and the export folder kept in the plug-in's settings. These
// join them; the controller must outlive what they return (the window destroys it last).
//
// Thread: the message thread; the tasks they start run on the controller's worker.

// Hands a tab's operation to the controller's runner, its stop, progress and status wired to it.
// False when another task runs (the status bar says so). With inThread false the operation runs at
// once on the calling (message) thread.
StartUtilityTask MakeUtilityTaskStarter(SoundDesignerModeController& controller,
                                        SoundDesignTaskRunner::StartOptions options = {});
ExportTabContext MakeExportTabContext(SoundDesignerModeController& controller);
UtilsTabContext MakeUtilsTabContext(SoundDesignerModeController& controller);

// The tabs as the window shows them; the utilities tab is registered as an observer.
std::unique_ptr<TabUtils> MakeUtilitiesTab(SoundDesignerModeController& controller);
std::unique_ptr<TabExport> MakeExportTab(SoundDesignerModeController& controller);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
