#include "Debug/DebugWindow.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/GuiBorder.h"

namespace Norvane::JuceNorvaneLib::Debug {

DebugWindow::DebugWindow(int notOnTop, IPresetManager* presetManager, bool openWidgetEditor)
    : juce::DocumentWindow("Debug Tool Window", juce::Colour(0xFF1B1B20), juce::DocumentWindow::allButtons, true)
    , mPresetManager(presetManager)
    , mKind(notOnTop)
    , mOpenedWithWidgetEditor(openWidgetEditor)
    , mController(presetManager, openWidgetEditor)
{
    setName("DebugWindow");
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    setWantsKeyboardFocus(true);
    // The controller is a member: the content handling must never delete it.
    setContentNonOwned(&mController, false);
    setAlwaysOnTop(notOnTop == 0);
}

DebugWindow::~DebugWindow()
{
    clearContentComponent();
}

void DebugWindow::RequestClose()
{
    // The callback destroys this window: nothing of it may be touched afterwards.
    if (auto callback = mCloseCallback)
        callback();
}

void DebugWindow::closeButtonPressed()
{
    PostCloseRequest();
}

void DebugWindow::PostCloseRequest()
{
    // The owner destroys the window; never while one of its own handlers is still running.
    juce::MessageManager::callAsync([window = juce::Component::SafePointer<DebugWindow>(this)] {
        if (window != nullptr)
            DeclarativeUI::GuiBorder::Run("DebugWindow", [&] { window->RequestClose(); });
    });
}

bool DebugWindow::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return DocumentWindow::keyPressed(key);
    PostCloseRequest();
    return true;
}

DebugWindow* DebugWindowOf(const DeclarativeUI::UIBuilder& builder)
{
    return dynamic_cast<DebugWindow*>(builder.GetDebugWindow());
}

} // namespace Norvane::JuceNorvaneLib::Debug
