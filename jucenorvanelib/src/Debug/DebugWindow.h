#pragma once

#include "Debug/DebugController.h"
#include "DeclarativeUI/Builder/BuilderServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib::Debug {

// The in-house debug window of the editor ("Debug Tool Window"), holding the debug controller:
// the component mover, the parameter editor, the log-level editor, Rebuild, the repaint zones and
// the widget editor. The builder makes the controller the listener of every component it built.
// The window never deletes itself: closing calls the close callback, and the builder that opened
// it destroys it (the library's builder services make it for the builder).
//
// Thread: the message thread only.
class DebugWindow : public juce::DocumentWindow, public DeclarativeUI::IDebugWindow
{
public:
    // notOnTop 0 keeps the window above the others.
    DebugWindow(int notOnTop, IPresetManager* presetManager, bool openWidgetEditor);
    ~DebugWindow() override;

    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }
    juce::Component& GetWindowComponent() override { return *this; }
    DeclarativeUI::IDebugListener& GetListener() override { return mController; }
    DebugController& GetController() { return mController; }

    // What the window knows of the component last under the mouse: its name and bounds.
    std::string GetInspectedText() const { return mController.GetInspectedText(); }
    DeclarativeUI::ViewComp* GetRootView() const { return mController.GetRootView(); }
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    int GetKind() const { return mKind; }
    bool HasPresetTools() const { return mOpenedWithWidgetEditor; }

    // The window's tools, as its buttons run them.
    void SetShowRepaints(bool show) { mController.SetShowRepaints(show); }
    void RecopyXmlFiles() { mController.RecopyXmlFiles(); }
    // Asks the owner to close the window now; the close button and Escape ask from the message
    // loop, after their own handler has returned.
    void RequestClose();

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void PostCloseRequest();

    IPresetManager* mPresetManager;
    int mKind;
    bool mOpenedWithWidgetEditor;
    DebugController mController;
    std::function<void()> mCloseCallback;
};

// The builder's open debug window, or null when none is open.
DebugWindow* DebugWindowOf(const DeclarativeUI::UIBuilder& builder);

} // namespace Norvane::JuceNorvaneLib::Debug
