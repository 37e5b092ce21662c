#pragma once

#include <juce_graphics/juce_graphics.h>

#include <deque>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class ViewComp;

// The render state the root view shares with its whole tree: scales, the animation time of the
// frame and the accelerated layer's stacks. The root view owns it.
//
// Thread: written on the message thread; the accelerated layer reads and writes its stacks on its
// render thread while a frame is drawn.
struct NorvaneContext
{
    ViewComp* mOwner = nullptr;
    std::string mName;
    juce::AffineTransform mTransform;
    std::unique_ptr<juce::Image> mBuffer;
    float mTime = 0.0f;
    std::deque<juce::Rectangle<int>> mScissorStack;
    std::deque<juce::Rectangle<int>> mViewportStack;
    float mUIScale = 1.0f;
    float mMaxDisplayScale = 1.0f;
    float mRenderScale = 1.0f;
    bool mNeedsOpenGL = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
