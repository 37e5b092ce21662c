#pragma once

#include "DeclarativeUI/GuiBorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace Norvane::JuceNorvaneLib {

// A mouse listener made of callables: the enter, exit, press, drag and release of the components it
// listens to reach the ones set (none at first); the other events keep the toolkit's defaults. A
// callable that throws is logged, never passed to the toolkit.
//
// Thread: the message thread only.
class MouseListener : public juce::MouseListener
{
public:
    using Callback = std::function<void(const juce::MouseEvent&)>;
    struct Callbacks
    {
        Callback mEnter;
        Callback mExit;
        Callback mDown;
        Callback mDrag;
        Callback mUp;
    };

    MouseListener() = default;
    explicit MouseListener(Callbacks callbacks) : mCallbacks(std::move(callbacks)) {}
    MouseListener(const MouseListener&) = delete;
    MouseListener& operator=(const MouseListener&) = delete;

    void SetCallbacks(Callbacks callbacks) { mCallbacks = std::move(callbacks); }
    void mouseEnter(const juce::MouseEvent& e) override { Call("MouseListener::mouseEnter", mCallbacks.mEnter, e); }
    void mouseExit(const juce::MouseEvent& e) override { Call("MouseListener::mouseExit", mCallbacks.mExit, e); }
    void mouseDown(const juce::MouseEvent& e) override { Call("MouseListener::mouseDown", mCallbacks.mDown, e); }
    void mouseDrag(const juce::MouseEvent& e) override { Call("MouseListener::mouseDrag", mCallbacks.mDrag, e); }
    void mouseUp(const juce::MouseEvent& e) override { Call("MouseListener::mouseUp", mCallbacks.mUp, e); }

private:
    static void Call(const char* where, const Callback& callback, const juce::MouseEvent& e)
    {
        if (callback)
            DeclarativeUI::GuiBorder::Run(where, [&] { callback(e); });
    }

    Callbacks mCallbacks;
};

} // namespace Norvane::JuceNorvaneLib
