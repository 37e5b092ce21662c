// The compositions over the image-strip view with the second half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/ImageSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_SECOND(ImageSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
