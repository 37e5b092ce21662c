#pragma once

namespace Norvane::JuceNorvaneLib::Widgets {
class ButtonBase;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// Clicks a toggle button that is off as the user would (press, then release over it); one already on,
// or none, is left alone. Message thread.
void ClickToggleButton(Widgets::ButtonBase* button);

} // namespace Norvane::JuceNorvaneLib::Browser::Views
