// Every composition over the digit-glyph view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/ImageTextSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(ImageTextSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
