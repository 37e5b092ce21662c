#pragma once

// The parameters a feature finds among a slider's bound parameters by their titles
// (<multiple_params title="...">).

#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

class ISlider;

// The position of the first bound parameter titled title; -1 when none is.
int FindParamTitle(const DeclarativeUI::SParameterAttribute& parameters, std::string_view title);

// The id of the bound parameter at index; -1 for a negative index or one past the list.
int ParamIdAt(const ISlider& slider, int index);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
