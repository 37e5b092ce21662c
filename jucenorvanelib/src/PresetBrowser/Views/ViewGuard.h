#pragma once

#include <functional>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace Dialogs {
class PopupsHelper;
}
namespace Browser {
class PresetBrowserController;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// Runs the work of one user action that came from the toolkit (a click, a key, a menu's answer, a
// timer, a drop). Nothing it throws reaches the toolkit, whose loop would end the host: the failure
// is logged in the "gui" category and shown in the editor's "Error" message (when popups has one).
// True when the work ran through.
bool RunUserAction(const char* where, Dialogs::PopupsHelper* popups, const std::function<void()>& work) noexcept;

// The preset browser behind the editor's preset manager; null when there is none (no manager, or
// the database could not be opened), and the views then show nothing instead of failing to build.
PresetBrowserController* FindBrowser(IPresetManager* manager);

} // namespace Norvane::JuceNorvaneLib::Browser::Views
