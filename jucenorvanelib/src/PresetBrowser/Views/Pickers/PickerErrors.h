#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// Shows a panel-preset manager's error code in the shared message popup titled "Error" (its text,
// or no message line for a code without one), with an "Ok" that only closes.
void ShowLocalPresetError(Dialogs::MessagePopup& popup, std::int32_t code);

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
