// The compositions over the sliding knob view with the feature sets of the modulation display.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SlidingKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(SlidingKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
