// The compositions over the digit-glyph view with the feature sets of the modulation display.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/ImageTextSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(ImageTextSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
