#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

class IMessagePopup;
class MessagePopup;
class TextInputPopup;

// The preset browser's "Copy To Bank" sub-menu for the preset files at paths: one item per user
// bank, in the database's order, that copies the presets into it, then "+ New Bank", which asks
// for a name in the text-input popup and copies them into a bank of that name (made when it does
// not exist yet). A refused name is told in the message popup while the text input stays open; a
// copy that left presets out names them in the message popup.
//
// The toolkit runs an item's action after the menu is gone, maybe after the editor is: the items
// hold the popups weakly (the browser lives longer than they do) and do nothing once either is
// gone, and nothing they throw reaches the toolkit (it is logged and shown as an "Error").
//
// Thread: the message thread only.
juce::PopupMenu MakeCopyToBankMenu(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                                   MessagePopup& messagePopup, TextInputPopup& textInputPopup);

// What validating a new bank's name does; true lets the text-input popup close.
bool ConfirmNewBank(Browser::PresetBrowserController& browser, const std::vector<std::string>& paths,
                    IMessagePopup& messagePopup, const std::string& name);

// Copies the presets into the bank and, when some were left out, says how many were copied and
// which were not, and why, in the message popup.
void CopyToBankAndReport(Browser::PresetBrowserController& browser, const std::string& bank,
                         const std::vector<std::string>& paths, IMessagePopup& messagePopup);

} // namespace Norvane::JuceNorvaneLib::Dialogs
