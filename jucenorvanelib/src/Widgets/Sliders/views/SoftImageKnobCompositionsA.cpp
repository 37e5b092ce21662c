// The compositions over the image knob view with the first half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftImageKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_FIRST(SoftImageKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
