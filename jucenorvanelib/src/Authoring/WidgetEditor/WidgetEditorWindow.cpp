#include "Authoring/WidgetEditor/WidgetEditorWindow.h"

#include "Authoring/WidgetEditor/WidgetEditor.h"
#include "DeclarativeUI/GuiBorder.h"

namespace Norvane::JuceNorvaneLib::Debug {

WidgetEditorWindow::WidgetEditorWindow(IPresetManager* presetManager, WidgetEditorSettings settings)
    : juce::DocumentWindow("Widget Editor", juce::Colour(0xFF1B1B20), juce::DocumentWindow::allButtons, true),
      mBuilt(presetManager, std::move(settings))
{
    setName("WidgetEditorWindow");
    // The editor is a member: the content handling must never delete it.
    if (mBuilt.IsBuilt())
        setContentNonOwned(&mBuilt.GetEditor(), true);
    centreWithSize(BuiltWidgetEditor::kWidth, BuiltWidgetEditor::kHeight);
    setVisible(true);
}

WidgetEditorWindow::~WidgetEditorWindow()
{
    clearContentComponent();
}

void WidgetEditorWindow::closeButtonPressed()
{
    // The owner destroys the window; never while its own handler is still running.
    juce::MessageManager::callAsync([window = juce::Component::SafePointer<WidgetEditorWindow>(this)] {
        if (window != nullptr && window->mCloseCallback)
            DeclarativeUI::GuiBorder::Run("WidgetEditorWindow", [&] { window->mCloseCallback(); });
    });
}

} // namespace Norvane::JuceNorvaneLib::Debug
