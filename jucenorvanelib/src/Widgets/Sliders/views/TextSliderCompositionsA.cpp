// The compositions over the text slider view with the first half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/TextSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_FIRST(TextSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
