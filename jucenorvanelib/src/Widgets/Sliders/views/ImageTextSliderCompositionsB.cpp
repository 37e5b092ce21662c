// The compositions over the digit-glyph view with the second half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/ImageTextSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_SECOND(ImageTextSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
