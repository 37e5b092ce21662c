// The compositions over the bar view with the first half of the feature sets.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftBar.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_FIRST(SoftBar);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
