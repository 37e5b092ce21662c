// The compositions of the plain "slider" view, which draws nothing itself (its features draw),
// with the feature sets of the modulation display.

#include "Widgets/Sliders/SliderComposerImpl.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(ISlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
