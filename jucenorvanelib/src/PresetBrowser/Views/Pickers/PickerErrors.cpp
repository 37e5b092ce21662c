/*
 * Turns a preset error code into a one-button error dialog: the popup is reset first, then given
 * its text and button, and shown last.
 */
#include "PresetBrowser/Views/Pickers/PickerErrors.h"

#include "Actions/LocalPresetManager.h"
#include "Dialogs/MessagePopup.h"

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

void ShowLocalPresetError(Dialogs::MessagePopup& popup, std::int32_t code)
{
    popup.Reset(Dialogs::MessageKind::Error);
    popup.SetMessage(Actions::LocalPresetManager::ErrorText(code));
    popup.SetButton(0, "Ok", [] { return true; }, true, true);
    popup.Show();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
