#pragma once

#include <functional>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

class SoundDesignerModeController;

// Runs one entry of the user's clicks: an exception is logged and shown in the status bar, never
// passed on to the host.
void GuardedEntry(SoundDesignerModeController& controller, const char* what, const std::function<void()>& body);
// True (and "A task is running. Wait or cancel it" shown) while a task runs.
bool RefuseWhileBusy(SoundDesignerModeController& controller);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
