// Every composition over the curve-slope slider view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/CurveSlopeSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(CurveSlopeSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
