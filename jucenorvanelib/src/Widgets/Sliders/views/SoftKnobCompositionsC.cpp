// The compositions over the knob view with the feature sets of the modulation display.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(SoftKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
