// The compositions over the curve-slope slider view with the feature sets of the modulation display.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/CurveSlopeSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(CurveSlopeSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
