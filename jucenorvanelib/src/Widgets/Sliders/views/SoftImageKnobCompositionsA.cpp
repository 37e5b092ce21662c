// Every composition over the image knob view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftImageKnob.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(SoftImageKnob);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
