// Every composition over the knob view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(SoftKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
