// Every composition over the text slider view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/TextSlider.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(TextSlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
