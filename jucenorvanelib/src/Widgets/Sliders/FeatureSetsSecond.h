/*
 * Lists the switch, fader, feedback and random sets as compile-time pairs of a tag and its mixins.
 * The tags come first because the tuple names them, and FeatureSetHalf<1> then exposes the tuple
 * by number. Removing a set means taking out its tuple entry together with its tag, since the
 * entry does not compile without the tag. Changing a TypeName changes the word a description has
 * to use, while renaming the struct leaves that word as it is.
 */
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

#include <string>
#include <tuple>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The tags: TypeName is the "type" word, one string for every view.
struct Switch { static inline const std::string TypeName{"switch"}; };
// WithMagnetism is the first mixin in every magnetic set of this half, and the mixins of the plain
// set follow it.
struct MagneticSwitch { static inline const std::string TypeName{"magneticswitch"}; };
struct Fader { static inline const std::string TypeName{"fader"}; };
// Has three mixins although its name suggests two: WithGhost, WithFader and then
// WithDiscretization. The plain fader set has no discretization, so the two differ in more than
// the ghost.
struct GhostFader { static inline const std::string TypeName{"ghostfader"}; };
struct MagneticFader { static inline const std::string TypeName{"magneticfader"}; };
// WithCustomResetValue stands before WithFader, as the constraint does in ConstrainedFader.
struct CustomResetFader { static inline const std::string TypeName{"customresetfader"}; };
struct ConstrainedFader { static inline const std::string TypeName{"constrainedfader"}; };
struct MagneticConstrainedFader { static inline const std::string TypeName{"magneticconstrainedfader"}; };
// The only set in this half that combines WithFader with WithSwitch.
struct MagneticFaderSwitch { static inline const std::string TypeName{"magneticfaderswitch"}; };
// Uses the single mixin WithAutoFoldFader; WithFader is not listed beside it.
struct AutoFold { static inline const std::string TypeName{"autofold"}; };
// WithFaderRandom stands alone here too, so a change to the plain fader's mixin list does not
// carry over to the random sets.
struct RandomFader { static inline const std::string TypeName{"randomfader"}; };
struct MagneticRandomFader { static inline const std::string TypeName{"magneticrandomfader"}; };
// The word is spelled so in descriptions.
struct RandomFaderAndTooltip { static inline const std::string TypeName{"radomfaderandtooltip"}; };
struct Feedback { static inline const std::string TypeName{"feedback"}; };
// The word puts the fader first, but the mixin order is WithFeedback and then WithFader. The ghost
// variant keeps that order and adds WithGhost at the end.
struct FaderFeedback { static inline const std::string TypeName{"faderfeedback"}; };
// A read-out knob that also shows a pick-up controller's ghost.
struct FeedbackGhost { static inline const std::string TypeName{"feedbackghost"}; };
// A lit bar (a sequencer step) that also shows a pick-up controller's ghost.
struct FaderFeedbackGhost { static inline const std::string TypeName{"faderfeedbackghost"}; };
struct MagneticFeedback { static inline const std::string TypeName{"magneticfeedback"}; };
// The longest set of this half, with four mixins: magnetism, hiding on the default value, varying
// colour and feedback, in that order.
struct MagneticHiddenAndVaryingFeedback { static inline const std::string TypeName{"magnetichiddenandvaryingfeedback"}; };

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

// Index 1 belongs to this tuple. The specialisation has to be visible before the first use of
// FeatureSetHalf<1>, so code that uses it must include this header.
template <>
struct FeatureSetHalf<1>
{
    using Sets = FeatureSetsSecond;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
