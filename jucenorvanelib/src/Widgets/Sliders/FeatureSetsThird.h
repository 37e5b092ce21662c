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

#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The tags: kName is the "type" word.
struct Modulation { static constexpr std::string_view kName = "modulation"; };
struct MagneticModulation { static constexpr std::string_view kName = "magneticmodulation"; };
struct MagneticModFader { static constexpr std::string_view kName = "magneticmodfader"; };
// The word is spelled so in descriptions.
struct DoubleAndModulation { static constexpr std::string_view kName = "doubleandmod"; };
struct ModulationFader { static constexpr std::string_view kName = "modfader"; };
struct DoubleModulationFader { static constexpr std::string_view kName = "doublemodfader"; };
struct ModulationHighlight { static constexpr std::string_view kName = "modulationhighlight"; };
struct ModulationHighlightDiscretized { static constexpr std::string_view kName = "modulationhighlightdiscretized"; };
struct MagneticModulationHighlightDiscretized
{
    static constexpr std::string_view kName = "magneticmodulationhighlightdiscretized";
};
struct MagneticModulationHighlight { static constexpr std::string_view kName = "magneticmodulationhighlight"; };
struct ModulationDiscretized { static constexpr std::string_view kName = "modulationdiscretized"; };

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

template <>
struct FeatureSetHalf<2>
{
    using Sets = FeatureSetsThird;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
