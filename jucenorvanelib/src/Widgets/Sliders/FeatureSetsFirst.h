#pragma once

// The first half of the feature sets (FeatureSets.h joins the halves). Each view's compositions
// come in two translation units, one per half, so that no unit grows with the whole list.

#include "Widgets/Sliders/FeatureSet.h"
#include "Widgets/Sliders/features/WithAutoFade.h"
#include "Widgets/Sliders/features/WithCustomResetValue.h"
#include "Widgets/Sliders/features/WithDiscretization.h"
#include "Widgets/Sliders/features/WithGhost.h"
#include "Widgets/Sliders/features/WithHideOnDefaultValue.h"
#include "Widgets/Sliders/features/WithHighlightedRegion.h"
#include "Widgets/Sliders/features/WithMagnetism.h"
#include "Widgets/Sliders/features/WithMappedSensitivity.h"
#include "Widgets/Sliders/features/WithMouseDownParam.h"
#include "Widgets/Sliders/features/WithNotifyOnMouseUp.h"
#include "Widgets/Sliders/features/WithParamConstrainer.h"
#include "Widgets/Sliders/features/WithParamSum.h"
#include "Widgets/Sliders/features/WithSecondaryParam.h"
#include "Widgets/Sliders/features/WithVaryingColor.h"

#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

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
struct AutoFade { static constexpr std::string_view kName = "autofade"; };
struct Ghost { static constexpr std::string_view kName = "ghost"; };
struct Highlight { static constexpr std::string_view kName = "highlight"; };
struct Constrained { static constexpr std::string_view kName = "constrained"; };
struct MouseUpNotifier { static constexpr std::string_view kName = "mouseupnotifier"; };
struct MouseDownParam { static constexpr std::string_view kName = "mousedownparam"; };
struct ParameterSum { static constexpr std::string_view kName = "parametersum"; };
struct DiscretizedMappedSensitivity { static constexpr std::string_view kName = "discretizedmappedsensitivity"; };
// A pick-up controller's ghost on the kinds that edit one value: centred knobs, stepped and bounded
// value fields.
struct MagneticGhost { static constexpr std::string_view kName = "magneticghost"; };
struct DiscretizedGhost { static constexpr std::string_view kName = "discretizedghost"; };
struct ConstrainedGhost { static constexpr std::string_view kName = "constrainedghost"; };

using FeatureSetsFirst = std::tuple<FeatureSet<NoFeature, WithNoFeature>, FeatureSet<Magnetic, WithMagnetism>,
                               FeatureSet<Discretized, WithDiscretization>, FeatureSet<CustomReset, WithCustomResetValue>,
                               FeatureSet<MagneticDiscretized, WithMagnetism, WithDiscretization>,
                               FeatureSet<MappedSensitivity, WithMappedSensitivity>,
                               FeatureSet<DiscretizedMappedSensitivity, WithDiscretization, WithMappedSensitivity>,
                               FeatureSet<Double, WithSecondaryParam>,
                               FeatureSet<DoubleMagnetic, WithSecondaryParam, WithMagnetism>,
                               FeatureSet<HiddenAndVarying, WithHideOnDefaultValue, WithVaryingColor>,
                               FeatureSet<MagneticHiddenAndVarying, WithMagnetism, WithHideOnDefaultValue, WithVaryingColor>,
                               FeatureSet<Ghost, WithGhost>, FeatureSet<Highlight, WithHighlightedRegion>,
                               FeatureSet<AutoFade, WithAutoFade>, FeatureSet<Constrained, WithParamConstrainer>,
                               FeatureSet<MouseUpNotifier, WithNotifyOnMouseUp>,
                               FeatureSet<MouseDownParam, WithMouseDownParam>, FeatureSet<ParameterSum, WithParamSum>,
                               FeatureSet<MagneticGhost, WithMagnetism, WithGhost>,
                               FeatureSet<DiscretizedGhost, WithDiscretization, WithGhost>,
                               FeatureSet<ConstrainedGhost, WithParamConstrainer, WithGhost>>;

template <>
struct FeatureSetHalf<0>
{
    using Sets = FeatureSetsFirst;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
