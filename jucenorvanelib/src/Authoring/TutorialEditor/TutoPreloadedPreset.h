#pragma once

#include "Authoring/TutorialEditor/TutoEditorFiles.h"

#include <string>

namespace Norvane::JuceNorvaneLib::TutoEditor {

class TutoEditorController;

// "<tour file name>_Step<N>": the preloaded preset of the current step (N counted from 1), without
// extension.
std::string PreloadedPresetName(const TutoEditorController& controller);

// Saves the instrument's current state as the current step's preloaded preset: written by the
// preset manager, then moved over <tutorial presets folder>/<PreloadedPresetName>, and the step's
// "preset" attribute set to <preset path prefix>/<name>. A save or move that fails leaves the step
// and an existing preset as they were and says why.
FileResult SavePreloadedPreset(TutoEditorController& controller);

} // namespace Norvane::JuceNorvaneLib::TutoEditor
