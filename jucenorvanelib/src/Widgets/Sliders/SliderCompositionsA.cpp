// The compositions of the plain "slider" view, which draws nothing itself: its features draw.

#include "Widgets/Sliders/SliderComposerImpl.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(ISlider);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
