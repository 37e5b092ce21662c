#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class SmartComponent;
}
namespace Dialogs {
class MessagePopup;
class PopupsHelper;
} // namespace Dialogs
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

// A question in the shared message popup: its title (empty keeps the kind's own), its message, an
// Ok button (labelled mOkLabel) that runs mOnOk and a Cancel button that runs mOnCancel (either may
// be empty); both close the popup. The callers' actions guard themselves and hold their widget
// weakly: the answer may come after the widget is gone.
struct Question
{
    std::int32_t mKind = 0;
    std::string mTitle;
    std::string mMessage;
    std::string mOkLabel = "Ok";
    std::function<void()> mOnOk;
    std::function<void()> mOnCancel;
};
void Ask(Dialogs::MessagePopup& popup, const Question& question);

// The folder of the browser's shared pictures (the preset backgrounds, the instruments' pictures);
// names under it take the size folder of the current resolution as "__SIZE__".
inline constexpr const char* kBrowserPictureFolder = "__SHARED__/images/quillset8_images/bmp/";
// A picture name with the image manager's shared folder and size folder put in (the shared folder
// chosen now, so that it follows the product's installation).
std::string ResolveSharedPicture(const std::string& name);

// The component of that name in the description the component is part of: found from the nearest
// container that holds it (in a host, the outermost component is the host's view, which names none
// of the description's components). Null when none does.
DeclarativeUI::SmartComponent* FindInDescription(const juce::Component& from, const std::string& name);

// The preset browser behind the editor's preset manager; null when there is none (no manager, or
// the database could not be opened), and the views then show nothing instead of failing to build.
PresetBrowserController* FindBrowser(IPresetManager* manager);

} // namespace Norvane::JuceNorvaneLib::Browser::Views
