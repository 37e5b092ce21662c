// The compositions over the image knob view with the second half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftImageKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_SECOND(SoftImageKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
