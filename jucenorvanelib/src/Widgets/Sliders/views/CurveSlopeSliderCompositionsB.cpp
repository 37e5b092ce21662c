// The compositions over the curve-slope slider view with the second half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/CurveSlopeSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_SECOND(CurveSlopeSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
