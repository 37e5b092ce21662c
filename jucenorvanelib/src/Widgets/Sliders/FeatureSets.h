#pragma once

// Every feature set a slider element's "type" names, all three groups. Every view accepts every set.

#include "Widgets/Sliders/FeatureSetsFirst.h"
#include "Widgets/Sliders/FeatureSetsSecond.h"
#include "Widgets/Sliders/FeatureSetsThird.h"

#include <tuple>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

using FeatureSets = decltype(std::tuple_cat(std::declval<FeatureSetsFirst>(), std::declval<FeatureSetsSecond>(),
                                            std::declval<FeatureSetsThird>()));

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
