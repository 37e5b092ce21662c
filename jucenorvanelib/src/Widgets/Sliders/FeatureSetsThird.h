/*
 * Pairs tag types, which carry the description word of a slider kind, with the feature mixins that
 * make up that kind, and gathers the pairs in one compile-time list. No object of a tag is needed:
 * the word is reached through the type's static TypeName. A kind joins the group once its
 * FeatureSet entry is in the tuple; a tag alone adds nothing. The tuple is handed on through the
 * FeatureSetHalf specialisation at the end.
 */
#pragma once

// The third group of feature sets: those with the modulation display (FeatureSets.h joins the
// groups). Each view's compositions of this group are a translation unit of their own.

#include "Widgets/Sliders/FeatureSet.h"
#include "Widgets/Sliders/features/WithDiscretization.h"
#include "Widgets/Sliders/features/WithFader.h"
#include "Widgets/Sliders/features/WithHighlightedRegion.h"
#include "Widgets/Sliders/features/WithMagnetism.h"
#include "Widgets/Sliders/features/WithModulationDisplay.h"
#include "Widgets/Sliders/features/WithSecondaryParam.h"

#include <string>
#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The tags: TypeName is the "type" word, one string for every view.
struct Modulation { static inline const std::string TypeName{"modulation"}; };
struct MagneticModulation { static inline const std::string TypeName{"magneticmodulation"}; };
struct MagneticModFader { static inline const std::string TypeName{"magneticmodfader"}; };
// The word is spelled so in descriptions.
struct DoubleAndModulation { static inline const std::string TypeName{"doubleandmod"}; };
// The word need not match the struct's name: here it is "modfader", not "modulationfader". Go by
// TypeName when matching a description.
struct ModulationFader { static inline const std::string TypeName{"modfader"}; };
struct DoubleModulationFader { static inline const std::string TypeName{"doublemodfader"}; };
struct ModulationHighlight { static inline const std::string TypeName{"modulationhighlight"}; };
struct ModulationHighlightDiscretized { static inline const std::string TypeName{"modulationhighlightdiscretized"}; };
// Magnetism stands last in this kind's FeatureSet entry but first in those of the other magnetic
// kinds. The order is part of the type, so swapping two mixins names a different FeatureSet.
struct MagneticModulationHighlightDiscretized
{
    static inline const std::string TypeName{"magneticmodulationhighlightdiscretized"};
};
struct MagneticModulationHighlight { static inline const std::string TypeName{"magneticmodulationhighlight"}; };
struct ModulationDiscretized { static inline const std::string TypeName{"modulationdiscretized"}; };

using FeatureSetsThird =
    std::tuple<FeatureSet<Modulation, WithModulationDisplay>,
               FeatureSet<MagneticModulation, WithMagnetism, WithModulationDisplay>,
               FeatureSet<MagneticModFader, WithMagnetism, WithModulationDisplay, WithFader>,
               FeatureSet<DoubleAndModulation, WithModulationDisplay, WithSecondaryParam>,
               FeatureSet<ModulationFader, WithModulationDisplay, WithFader>,
               FeatureSet<DoubleModulationFader, WithModulationDisplay, WithFader, WithSecondaryParam>,
               FeatureSet<ModulationHighlight, WithModulationDisplay, WithHighlightedRegion>,
               FeatureSet<ModulationHighlightDiscretized, WithModulationDisplay, WithHighlightedRegion,
                          WithDiscretization>,
               FeatureSet<MagneticModulationHighlightDiscretized, WithModulationDisplay, WithHighlightedRegion,
                          WithDiscretization, WithMagnetism>,
               FeatureSet<MagneticModulationHighlight, WithMagnetism, WithModulationDisplay, WithHighlightedRegion>,
               FeatureSet<ModulationDiscretized, WithModulationDisplay, WithDiscretization>>;

// Index 2 selects this group. An explicit specialisation must be declared before the first use
// that would instantiate FeatureSetHalf<2>, so users of that index need this header first.
template <>
struct FeatureSetHalf<2>
{
    using Sets = FeatureSetsThird;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
