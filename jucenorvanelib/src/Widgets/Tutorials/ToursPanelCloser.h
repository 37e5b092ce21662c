#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

// Closes an open panel as a popup closes: on Escape, and on a click elsewhere in the editor. It
// watches the editor's root for presses anywhere below it. An open panel holds the keyboard focus,
// as a popup does, so that Escape reaches it first whatever had the focus before (a text field that
// takes Escape itself, or nothing, when the host's window holds the editor below a view of its own);
// once closed it gives the focus back. A press that opened the panel (a button that opens it when
// pressed or released) does not close it.
//
// Thread: the message thread only.
class ToursPanelCloser : private juce::MouseListener, private juce::KeyListener, private juce::ComponentListener
{
public:
    ToursPanelCloser() = default;
    ~ToursPanelCloser() override;
    ToursPanelCloser(const ToursPanelCloser&) = delete;
    ToursPanelCloser& operator=(const ToursPanelCloser&) = delete;

    // Watches root for the panel; a second call moves the watch.
    void Watch(juce::Component& root, DeclarativeUI::SmartComponent& panel);

private:
    void Unwatch();
    bool IsOpen() const;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void TakeFocus();
    void GiveFocusBack();

    juce::Component::SafePointer<juce::Component> mRoot;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPanel;
    // What had the keyboard focus when the panel opened; it has it again when the panel closes.
    juce::Component::SafePointer<juce::Component> mFocusReturn;
    // The last component pressed while the panel was open.
    juce::Component::SafePointer<juce::Component> mPressed;
    bool mPressedOutsideOpenPanel = false;
    // The toolkit's count of presses when a press opened the panel; -1 when none did.
    int mOpenedByPress = -1;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
