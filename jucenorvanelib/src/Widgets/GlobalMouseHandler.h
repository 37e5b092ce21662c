#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Norvane::JuceNorvaneLib {

// A desktop-wide mouse listener that hands every mouse-up of the application to its owner: text
// fields end their edit when the user clicks elsewhere. Registered for its whole life (all handlers
// share one desktop listener).
//
// Thread: the message thread only.
class GlobalMouseHandler : public juce::MouseListener
{
public:
    explicit GlobalMouseHandler(std::function<void(const juce::MouseEvent&)> onMouseUp);
    ~GlobalMouseHandler() override;
    GlobalMouseHandler(const GlobalMouseHandler&) = delete;
    GlobalMouseHandler& operator=(const GlobalMouseHandler&) = delete;

    void mouseUp(const juce::MouseEvent& e) override;

private:
    std::function<void(const juce::MouseEvent&)> mOnMouseUp;
};

} // namespace Norvane::JuceNorvaneLib
