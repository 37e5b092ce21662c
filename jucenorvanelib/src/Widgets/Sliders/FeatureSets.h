#pragma once

// The feature sets a slider element's "type" names: a tag whose kName is the word, and its mixins
// in template order. Every view accepts every set listed in FeatureSets.

#include "Widgets/Sliders/SliderFeature.h"
#include "Widgets/Sliders/features/WithCustomResetValue.h"
#include "Widgets/Sliders/features/WithDiscretization.h"
#include "Widgets/Sliders/features/WithHideOnDefaultValue.h"
#include "Widgets/Sliders/features/WithMagnetism.h"
#include "Widgets/Sliders/features/WithMappedSensitivity.h"
#include "Widgets/Sliders/features/WithSecondaryParam.h"
#include "Widgets/Sliders/features/WithVaryingColor.h"

#include <string_view>
#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

template <class Tag, class... Mixins>
struct FeatureSet
{
};

// The tags: kName is the "type" word.
struct NoFeature { static constexpr std::string_view kName = ""; };
struct Magnetic { static constexpr std::string_view kName = "magnetic"; };
struct Discretized { static constexpr std::string_view kName = "discretized"; };
struct CustomReset { static constexpr std::string_view kName = "customreset"; };
struct MagneticDiscretized { static constexpr std::string_view kName = "magneticdiscretized"; };
struct MappedSensitivity { static constexpr std::string_view kName = "mapped_sensitivity"; };
struct Double { static constexpr std::string_view kName = "double"; };
struct DoubleMagnetic { static constexpr std::string_view kName = "doublemagnetic"; };
struct HiddenAndVarying { static constexpr std::string_view kName = "hiddenandvarying"; };
struct MagneticHiddenAndVarying { static constexpr std::string_view kName = "magnetichiddenandvarying"; };
struct DiscretizedMappedSensitivity { static constexpr std::string_view kName = "discretizedmappedsensitivity"; };

using FeatureSets = std::tuple<FeatureSet<NoFeature, WithNoFeature>, FeatureSet<Magnetic, WithMagnetism>,
                               FeatureSet<Discretized, WithDiscretization>, FeatureSet<CustomReset, WithCustomResetValue>,
                               FeatureSet<MagneticDiscretized, WithMagnetism, WithDiscretization>,
                               FeatureSet<MappedSensitivity, WithMappedSensitivity>,
                               FeatureSet<DiscretizedMappedSensitivity, WithDiscretization, WithMappedSensitivity>,
                               FeatureSet<Double, WithSecondaryParam>,
                               FeatureSet<DoubleMagnetic, WithSecondaryParam, WithMagnetism>,
                               FeatureSet<HiddenAndVarying, WithHideOnDefaultValue, WithVaryingColor>,
                               FeatureSet<MagneticHiddenAndVarying, WithMagnetism, WithHideOnDefaultValue, WithVaryingColor>>;

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
