#pragma once

// What a feature set is: a tag whose TypeName is the slider element's "type" word, and its mixins in
// template order. The sets are listed in two halves (FeatureSetsFirst.h, FeatureSetsSecond.h).

#include "Widgets/Sliders/SliderFeature.h"

#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

template <class Tag, class... Mixins>
struct FeatureSet
{
};

// The sets of one half (0 the first, 1 the second), as a tuple of FeatureSet; each half's header
// defines its own.
template <int Half>
struct FeatureSetHalf;

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
