// The compositions over the text slider view with the feature sets of the modulation display.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/TextSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(TextSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
