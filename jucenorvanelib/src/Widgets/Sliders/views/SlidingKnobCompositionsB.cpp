// The compositions over the sliding knob view with the second half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SlidingKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_SECOND(SlidingKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
