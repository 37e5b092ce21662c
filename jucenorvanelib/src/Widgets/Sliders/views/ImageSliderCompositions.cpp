// Every composition over the image-strip view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/ImageSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(ImageSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
