#pragma once

#include "Preset/IBoundListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <unordered_set>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SmartComponent;

// An observer of widgets (actions, containers, controllers and widgets themselves). A listener may
// watch many components; both sides keep the registration so that whichever goes first leaves the
// other: a destroyed listener unregisters from every component it watches, and a destroyed
// component tells its listeners and drops itself from their sets. A parameter's record may keep one
// registered as bound to the parameter (IBoundListener).
//
// Thread: the message thread only.
class ISmartComponentListener : public IBoundListener
{
public:
    explicit ISmartComponentListener(std::string name) : mName(std::move(name)) {}
    ~ISmartComponentListener() override;
    ISmartComponentListener(const ISmartComponentListener&) = delete;
    ISmartComponentListener& operator=(const ISmartComponentListener&) = delete;

    virtual void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentFocusGained(SmartComponent*) {}
    virtual void onSmartComponentFocusLost(SmartComponent*) {}
    virtual void onSmartComponentReturnKey(SmartComponent*) {}
    virtual bool onSmartComponentEscapeKey(SmartComponent*) { return false; }
    virtual bool onSmartComponentArrowKey(SmartComponent*, bool /*isUp*/) { return false; }
    virtual void onSmartComponentResized(SmartComponent*) {}
    virtual void onSmartComponentMoved(SmartComponent*) {}
    // Asked before a visibility change; false refuses it.
    virtual bool onSmartComponentVisibilityChanging(SmartComponent*, bool /*visible*/) { return true; }
    virtual void onSmartComponentShowingChanged(SmartComponent*, bool /*showing*/) {}
    virtual void onSmartComponentDeleted(SmartComponent*) {}
    // A text widget applied a new value; the edit it belongs to ends with onSmartComponentEditFinished
    // (validated: Return or a click elsewhere; not validated: Escape).
    virtual void onSmartComponentTextChanged(SmartComponent*) {}
    virtual void onSmartComponentEditFinished(SmartComponent*, bool /*validated*/) {}
    // A button changed its toggle state; the listener reads the new one from the button.
    virtual void onSmartComponentToggleStateChanged(SmartComponent*) {}
    virtual void onAllGUILoaded() {}

    const std::string& GetListenerName() const { return mName; }
    bool IsDestroying() const { return mDestroying; }

private:
    friend class SmartComponent;

    std::string mName;
    bool mDestroying = false;
    std::unordered_set<SmartComponent*> mWatched;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
