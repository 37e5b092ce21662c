#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// A container shown as a motion-blurred still while it slides: at the slide's start the sliding
// group asks for a snapshot, which the next refresh takes before hiding the children; each frame of
// the slide draws the snapshot through a one-directional blur; at the end the group shows the
// children again.
//
// Thread: the sliding group writes the slide fields on the message thread; RefreshCachedImages,
// RenderOpenGLWithinParentContext and OpenGLContextClosing run on the render thread while the
// message manager is locked for the frame, which keeps the two apart.
class BlurableComponent : public DeclarativeUI::SmartComponent
{
public:
    enum Direction : int
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
    };

    explicit BlurableComponent(const std::string& name);
    ~BlurableComponent() override;
    // The creator of the "blurable-component" element.
    static std::unique_ptr<BlurableComponent> Create(const std::string& name);

    // Before the frame's painting: takes the snapshot when one is asked for and hides the children.
    void RefreshCachedImages() override;
    void RenderOpenGLWithinParentContext() override;
    void OpenGLContextClosing() override;
    // Without named children its own flag; else whether a named child, shown or hidden (a slide
    // hides them), draws with OpenGL.
    bool NeedsOpenGLRendering() const override;

    const juce::Image& GetSnapshot() const { return mSnapshot; }

    // Starts or updates a blur along one direction (Horizontal or Vertical). The start of a blur
    // asks for a snapshot and takes no clicks until ClearMotionBlur, which gives back the clicks it
    // took before and shows again the children the snapshot stood in for.
    void SetMotionBlur(Direction direction, float amount);
    void ClearMotionBlur();

    // Written by the sliding group.
    bool mSnapshotUploaded = false;
    bool mSavedInterceptsClicks = true;
    bool mSavedAllowsClicksOnChildren = true;
    float mBlurSize = 0.0f;
    int mBlurDirection = None;
    bool mSnapshotNeeded = false;

private:
    // The children the snapshot hid.
    std::vector<juce::Component::SafePointer<juce::Component>> mHiddenChildren;
    juce::OpenGLTexture mSnapshotTexture;
    juce::Image mSnapshot;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
