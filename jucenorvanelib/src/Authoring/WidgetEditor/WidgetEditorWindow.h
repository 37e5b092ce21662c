#pragma once

#include "Authoring/WidgetEditor/BuiltWidgetEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Norvane::JuceNorvaneLib::Debug {

// The in-house widget editor's window ("Widget Editor"), opened from the debug window, showing the
// built widget editor. The window never deletes itself: its close button asks the close callback,
// from the message loop.
//
// Thread: the message thread only.
class WidgetEditorWindow : public juce::DocumentWindow
{
public:
    WidgetEditorWindow(IPresetManager* presetManager, WidgetEditorSettings settings);
    ~WidgetEditorWindow() override;

    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }
    void closeButtonPressed() override;

    bool IsBuilt() const { return mBuilt.IsBuilt(); }
    WidgetEditor& GetEditor() const { return mBuilt.GetEditor(); }

private:
    std::function<void()> mCloseCallback;
    BuiltWidgetEditor mBuilt;
};

} // namespace Norvane::JuceNorvaneLib::Debug
