// The compositions over the curve-slope slider view with the first half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/CurveSlopeSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_FIRST(CurveSlopeSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
