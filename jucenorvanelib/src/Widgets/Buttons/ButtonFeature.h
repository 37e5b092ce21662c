#pragma once

#include <cstddef>

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

class IButton;

// The base of every feature of a composed button: its way back to the button it is part of. A
// feature keeps no pointer to the button; it is only ever destroyed with its composition.
class ButtonFeature
{
public:
    virtual ~ButtonFeature() = default;
    virtual IButton& GetButton() = 0;
    virtual const IButton& GetButton() const = 0;

protected:
    ButtonFeature() = default;
    ButtonFeature(const ButtonFeature&) = default;
    ButtonFeature& operator=(const ButtonFeature&) = default;
};

// The six looks of a feature's drawable set, in the order of their attribute prefixes ("", "hover-",
// "disable-", "active-", "hover-active-", "disable-active-").
enum Look : std::size_t
{
    Base,
    Hover,
    Disable,
    Active,
    HoverActive,
    DisableActive,
    kLooks
};

// The look of the button's state (off or on) and visual state: disabled wins over hovered.
Look CurrentLook(const IButton& button);

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
