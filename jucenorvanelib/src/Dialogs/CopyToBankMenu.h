#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

class IMessagePopup;
class TextInputPopup;

// The preset browser's "Copy To Bank" sub-menu for the preset files at paths: one item per user
// bank, in the database's order, that copies the presets into it, then "+ New Bank", which asks
// for a name in the text-input popup and copies them into a bank of that name (made when it does
// not exist yet). A refused name is told in the message popup while the text input stays open.
// The items hold copies of the paths; the browser and the popups must outlive the menu.
//
// Thread: the message thread only.
juce::PopupMenu MakeCopyToBankMenu(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                                   IMessagePopup& messagePopup, TextInputPopup& textInputPopup);

// What validating a new bank's name does; true lets the text-input popup close.
bool ConfirmNewBank(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                    IMessagePopup& messagePopup, const std::string& name);

} // namespace Norvane::JuceNorvaneLib::Dialogs
