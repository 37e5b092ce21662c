// Every composition over the bar view, in one translation unit.

#include "Widgets/Sliders/SliderComposerImpl.h"
#include "Widgets/Sliders/views/SoftBar.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(SoftBar);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
