/*
 * Binds slider "type" words to the feature mixins that build them. A tag struct holds the word, a
 * FeatureSet entry in the tuple ties the tag to its mixins, and a FeatureSetHalf specialisation
 * makes the tuple reachable by number. A new set needs both a tag and a tuple entry: a tag alone
 * still compiles but never reaches the list. The tuple does not follow the order in which the tags
 * are declared, so an index into it must be taken from the tuple itself.
 */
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

#include <string>
#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The tags: TypeName is the "type" word, one string for every view.
struct NoFeature { static inline const std::string TypeName{""}; };
// TypeName is a std::string built at run time, so it cannot be used in a constant expression.
// Being inline, it is one object shared by all units that include the header.
struct Magnetic { static inline const std::string TypeName{"magnetic"}; };
struct Discretized { static inline const std::string TypeName{"discretized"}; };
struct CustomReset { static inline const std::string TypeName{"customreset"}; };
struct MagneticDiscretized { static inline const std::string TypeName{"magneticdiscretized"}; };
// This word has an underscore, unlike the other words in this half.
struct MappedSensitivity { static inline const std::string TypeName{"mapped_sensitivity"}; };
// The word does not echo its mixin here: "double" selects WithSecondaryParam.
struct Double { static inline const std::string TypeName{"double"}; };
// WithSecondaryParam comes before WithMagnetism in this set, whereas the other magnetic sets of
// this half start with WithMagnetism. Mixin order is part of the FeatureSet type, so swapping the
// two names a different type.
struct DoubleMagnetic { static inline const std::string TypeName{"doublemagnetic"}; };
// Two mixins stand behind this word, WithHideOnDefaultValue followed by WithVaryingColor. The
// magnetic variant puts WithMagnetism in front of the same pair.
struct HiddenAndVarying { static inline const std::string TypeName{"hiddenandvarying"}; };
struct MagneticHiddenAndVarying { static inline const std::string TypeName{"magnetichiddenandvarying"}; };
struct AutoFade { static inline const std::string TypeName{"autofade"}; };
struct Ghost { static inline const std::string TypeName{"ghost"}; };
struct Highlight { static inline const std::string TypeName{"highlight"}; };
struct Constrained { static inline const std::string TypeName{"constrained"}; };
// Selects WithNotifyOnMouseUp; despite the similar name, MouseDownParam is a separate set with its
// own mixin.
struct MouseUpNotifier { static inline const std::string TypeName{"mouseupnotifier"}; };
struct MouseDownParam { static inline const std::string TypeName{"mousedownparam"}; };
struct ParameterSum { static inline const std::string TypeName{"parametersum"}; };
// Joins WithDiscretization and WithMappedSensitivity, in that order. The word is written without
// the underscore that "mapped_sensitivity" has, so it cannot be formed by joining the two single
// words.
struct DiscretizedMappedSensitivity { static inline const std::string TypeName{"discretizedmappedsensitivity"}; };
// A pick-up controller's ghost on the kinds that edit one value: centred knobs, stepped and bounded
// value fields.
struct MagneticGhost { static inline const std::string TypeName{"magneticghost"}; };
// The ghost variants in this half put WithGhost last, after the mixin of the plain set they
// extend.
struct DiscretizedGhost { static inline const std::string TypeName{"discretizedghost"}; };
struct ConstrainedGhost { static inline const std::string TypeName{"constrainedghost"}; };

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

// Selects this tuple for index 0. The primary template is only declared, so using an index that
// has no visible specialisation fails to compile instead of giving an empty list.
template <>
struct FeatureSetHalf<0>
{
    using Sets = FeatureSetsFirst;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
