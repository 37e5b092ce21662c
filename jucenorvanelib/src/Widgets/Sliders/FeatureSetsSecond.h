#pragma once

// The second half of the feature sets (FeatureSets.h joins the halves).

#include "Widgets/Sliders/FeatureSet.h"
#include "Widgets/Sliders/features/WithAutoFoldFader.h"
#include "Widgets/Sliders/features/WithCustomResetValue.h"
#include "Widgets/Sliders/features/WithDiscretization.h"
#include "Widgets/Sliders/features/WithFader.h"
#include "Widgets/Sliders/features/WithFaderRandom.h"
#include "Widgets/Sliders/features/WithFeedback.h"
#include "Widgets/Sliders/features/WithGhost.h"
#include "Widgets/Sliders/features/WithHideOnDefaultValue.h"
#include "Widgets/Sliders/features/WithMagnetism.h"
#include "Widgets/Sliders/features/WithParamConstrainer.h"
#include "Widgets/Sliders/features/WithSwitch.h"
#include "Widgets/Sliders/features/WithVaryingColor.h"

#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The tags: kName is the "type" word.
struct Switch { static constexpr std::string_view kName = "switch"; };
struct MagneticSwitch { static constexpr std::string_view kName = "magneticswitch"; };
struct Fader { static constexpr std::string_view kName = "fader"; };
struct GhostFader { static constexpr std::string_view kName = "ghostfader"; };
struct MagneticFader { static constexpr std::string_view kName = "magneticfader"; };
struct CustomResetFader { static constexpr std::string_view kName = "customresetfader"; };
struct ConstrainedFader { static constexpr std::string_view kName = "constrainedfader"; };
struct MagneticConstrainedFader { static constexpr std::string_view kName = "magneticconstrainedfader"; };
struct MagneticFaderSwitch { static constexpr std::string_view kName = "magneticfaderswitch"; };
struct AutoFold { static constexpr std::string_view kName = "autofold"; };
struct RandomFader { static constexpr std::string_view kName = "randomfader"; };
struct MagneticRandomFader { static constexpr std::string_view kName = "magneticrandomfader"; };
// The word is spelled so in descriptions.
struct RandomFaderAndTooltip { static constexpr std::string_view kName = "radomfaderandtooltip"; };
struct Feedback { static constexpr std::string_view kName = "feedback"; };
struct FaderFeedback { static constexpr std::string_view kName = "faderfeedback"; };
// A read-out knob that also shows a pick-up controller's ghost.
struct FeedbackGhost { static constexpr std::string_view kName = "feedbackghost"; };
// A lit bar (a sequencer step) that also shows a pick-up controller's ghost.
struct FaderFeedbackGhost { static constexpr std::string_view kName = "faderfeedbackghost"; };
struct MagneticFeedback { static constexpr std::string_view kName = "magneticfeedback"; };
struct MagneticHiddenAndVaryingFeedback { static constexpr std::string_view kName = "magnetichiddenandvaryingfeedback"; };

using FeatureSetsSecond = std::tuple<FeatureSet<Switch, WithSwitch>,
                                     FeatureSet<MagneticSwitch, WithMagnetism, WithSwitch>,
                                     FeatureSet<Fader, WithFader>,
                                     FeatureSet<GhostFader, WithGhost, WithFader, WithDiscretization>,
                                     FeatureSet<MagneticFader, WithMagnetism, WithFader>,
                                     FeatureSet<CustomResetFader, WithCustomResetValue, WithFader>,
                                     FeatureSet<ConstrainedFader, WithParamConstrainer, WithFader>,
                                     FeatureSet<MagneticConstrainedFader, WithMagnetism, WithParamConstrainer, WithFader>,
                                     FeatureSet<MagneticFaderSwitch, WithMagnetism, WithFader, WithSwitch>,
                                     FeatureSet<AutoFold, WithAutoFoldFader>, FeatureSet<Feedback, WithFeedback>,
                                     FeatureSet<FaderFeedback, WithFeedback, WithFader>,
                                     FeatureSet<FeedbackGhost, WithFeedback, WithGhost>,
                                     FeatureSet<FaderFeedbackGhost, WithFeedback, WithFader, WithGhost>,
                                     FeatureSet<MagneticFeedback, WithMagnetism, WithFeedback>,
                                     FeatureSet<MagneticHiddenAndVaryingFeedback, WithMagnetism, WithHideOnDefaultValue,
                                                WithVaryingColor, WithFeedback>,
                                     FeatureSet<RandomFader, WithFaderRandom>,
                                     FeatureSet<MagneticRandomFader, WithMagnetism, WithFaderRandom>,
                                     FeatureSet<RandomFaderAndTooltip, WithFaderRandomAndTooltip>>;

template <>
struct FeatureSetHalf<1>
{
    using Sets = FeatureSetsSecond;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
