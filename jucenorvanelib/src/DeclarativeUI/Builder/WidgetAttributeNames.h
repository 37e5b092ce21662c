#pragma once

#include <array>
#include <string>
#include <string_view>

// Attribute names and small name lists that several widget families read. One object each for the
// whole plug-in, built at load (the composed names from their parts) and never modified.
namespace Norvane::JuceNorvaneLib::DeclarativeUI::WidgetAttributeNames {

// Shadows of the component effects and slider views.
inline const std::string kShadow = "shadow";
inline const std::string kShadowColor = kShadow + "-color";
inline const std::string kShadowRadius = kShadow + "-radius";
inline const std::string kShadowOffset = kShadow + "-offset";
inline const std::string kDropPrefix = "drop-";
inline const std::string kInnerPrefix = "inner-";
inline const std::string kUseCache = "use-cache";
inline const std::string kOn = "on";
inline const std::string kDropShadow = kDropPrefix + kShadow;
inline const std::string kDropShadowApproximation = kDropShadow + "-allow-approximation";
inline const std::string kInnerShadow = kInnerPrefix + kShadow;
inline const std::string kInnerShadowOverChildren = kInnerShadow + "-over-children";
inline const std::string kInnerShadowApproximation = kInnerShadow + "-allow-approximation";
inline const std::string kDualInnerShadow = "dual-" + kInnerPrefix + kShadow;
inline const std::string kDualInnerShadowOverChildren = kDualInnerShadow + "-over-children";
inline const std::string kDualInnerShadowApproximation = kDualInnerShadow + "-allow-approximation";

// Envelope and function editors.
inline constexpr std::array<std::string_view, 13> kFunctionEditorAttributes = {
    "horizontal-grid",
    "vertical-grid",
    "snap-to-grid",
    "sustain-point",
    "loopstart-point",
    "tension-mode",
    "feedback-phase",
    "feedback-next-segment-index",
    "feedback-phase-additional",
    "feedback-next-segment-index-additional",
    "bipolar",
    "draw-mode",
    "current-preset-path"};
inline constexpr std::array<std::string_view, 1> kFunctionEditorDataAttributes = {"function-data"};

// Expected parameter names of the free piano roll and velocity roll.
inline constexpr std::array<std::string_view, 6> kFreePianoRollParameters = {
    "IsRunning", "CurentPosition", "Data", "TrackLength", "Scale", "ScaleMode"};
inline constexpr std::array<std::string_view, 3> kFreeVelocityRollParameters = {"IsRunning", "CurentPosition",
                                                                                "TrackLength"};

inline constexpr std::string_view kLiked = "Liked";
inline constexpr std::string_view kSelectedItem = "selected-item";
inline constexpr std::string_view kEmpty = "";

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI::WidgetAttributeNames
