/*
 * Guards for click handlers: one turns an exception into a log line and an error status, the other
 * turns the click away unless the controller is idle.
 */
#include "Authoring/SoundDesign/Views/SoundDesignGuard.h"

#include "Authoring/SoundDesign/SoundDesignerModeController.h"

#include "CLog.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

void GuardedEntry(SoundDesignerModeController& controller, const char* what, const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, what, ": ", error.what());
        controller.SetStatus(StatusLevel::Error, error.what());
        controller.RefreshInfoBar();
    }
}

bool RefuseWhileBusy(SoundDesignerModeController& controller)
{
    // Finished and StopRequested refuse as well, so a new action waits until the previous task has
    // been fully wound up.
    if (controller.GetTaskState() == TaskState::Idle)
        return false;
    controller.SetStatus(StatusLevel::Working, "A task is running. Wait or cancel it");
    controller.RefreshInfoBar();
    return true;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
