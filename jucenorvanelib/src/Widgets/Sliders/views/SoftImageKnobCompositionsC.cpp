// The compositions over the image knob view with the feature sets of the modulation display.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftImageKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(SoftImageKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
