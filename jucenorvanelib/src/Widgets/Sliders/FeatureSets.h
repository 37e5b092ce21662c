#pragma once

// Every feature set a slider element's "type" names, both halves. Every view accepts every set.

#include "Widgets/Sliders/FeatureSetsFirst.h"
#include "Widgets/Sliders/FeatureSetsSecond.h"

#include <tuple>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

using FeatureSets = decltype(std::tuple_cat(std::declval<FeatureSetsFirst>(), std::declval<FeatureSetsSecond>()));

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
