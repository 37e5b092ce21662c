// Every composition over the sliding knob view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SlidingKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(SlidingKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
