#pragma once

// The feature sets a slider element's "type" names: a tag whose kName is the word, and its mixins
// in template order. Every view accepts every set listed in FeatureSets.

#include "Widgets/Sliders/SliderFeature.h"

#include <string_view>
#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

template <class Tag, class... Mixins>
struct FeatureSet
{
};

struct NoFeature
{
    static constexpr std::string_view kName = "";
};

using FeatureSets = std::tuple<FeatureSet<NoFeature, WithNoFeature>>;

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
