// The compositions of the plain "slider" view, which draws nothing itself (its features draw),
// with the first half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_FIRST(ISlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
