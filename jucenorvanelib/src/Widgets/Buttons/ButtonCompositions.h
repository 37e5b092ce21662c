/*
 * Ties each composed button's tag struct to the feature that gives it its behaviour. The tag's
 * kName serves twice: as the type looked up when a button is created and as the constant in its
 * attribute schema. A new composition needs a tag, an alias and an instantiation here, and an
 * entry in the creator's table.
 */
#pragma once

// The four composed buttons an "ibutton" element's "type" selects.

#include "Widgets/Buttons/ButtonComposer.h"
#include "Widgets/Buttons/features/WithIcon.h"
#include "Widgets/Buttons/features/WithMouseOverGroup.h"
#include "Widgets/Buttons/features/WithParamIncrement.h"
#include "Widgets/Buttons/features/WithToggleSwitch.h"

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

struct MouseGroupButton
{
    static constexpr const char* kName = "mousegroup";
};
struct ToggleSwitch
{
    static constexpr const char* kName = "toggle-switch";
};
struct IconButton
{
    static constexpr const char* kName = "icon";
};
struct IncrementButton
{
    static constexpr const char* kName = "increment";
};

using MouseGroupComposition = ButtonComposer<MouseGroupButton, WithMouseOverGroup>;
using ToggleSwitchComposition = ButtonComposer<ToggleSwitch, WithToggleSwitch>;
using IconComposition = ButtonComposer<IconButton, WithIcon>;
using IncrementComposition = ButtonComposer<IncrementButton, WithParamIncrement>;

// Keeps including files from instantiating the composer's members, whose definitions they cannot
// see; each line needs its matching instantiation definition.
extern template class ButtonComposer<MouseGroupButton, WithMouseOverGroup>;
extern template class ButtonComposer<ToggleSwitch, WithToggleSwitch>;
extern template class ButtonComposer<IconButton, WithIcon>;
extern template class ButtonComposer<IncrementButton, WithParamIncrement>;

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
