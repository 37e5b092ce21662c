#pragma once

#include <array>
#include <string_view>

// Attribute names and small name lists that several widget families read (the names both libraries
// share, shadows among them, are in SharedConstants.h).
namespace Norvane::JuceNorvaneLib::DeclarativeUI::WidgetAttributeNames {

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

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI::WidgetAttributeNames
