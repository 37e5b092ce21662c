#pragma once

#include <memory>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib::TutoEditor {

class TutoEditorWindow;

// Opens the tour editor over a built editor, as the settings menu does: only in the in-house mode
// "tutoeditor", and only when the builder holds no tour editor yet. The window works on the build's
// tour action ("Tutorial"), zone picker and context, stays behind the host's windows, and is kept
// by the builder (it must not outlive the build it points into). Its close button hides it at once
// and lets the builder destroy it from the message loop (the click runs inside the window).
// Null when nothing was opened.
//
// Thread: the message thread only.
TutoEditorWindow* OpenTutoEditorOver(DeclarativeUI::UIBuilder& builder, IPresetManager* presets,
                                     juce::Component& editorRoot);

} // namespace Norvane::JuceNorvaneLib::TutoEditor
