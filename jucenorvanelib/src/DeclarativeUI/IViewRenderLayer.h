#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class BaseView;

// The accelerated drawing of the root view's tree: a graphics context attached to the editor view,
// its frame pacing and pixel format. The root view draws in software while it has no layer, or
// while its layer reports that no context could be made.
//
// Thread: the message thread; the layer runs its own render thread behind these calls.
class IViewRenderLayer
{
public:
    virtual ~IViewRenderLayer() = default;
    // Makes and attaches a context on the view; false when drawing stays in software.
    virtual bool Attach(BaseView& view) = 0;
    // Detaches and destroys the context; nothing when there is none.
    virtual void Release() = 0;
    virtual void ApplyPixelFormat(bool multisampling) = 0;
    // Frames per second; 0 means no limit.
    virtual void SetFrameRate(int framesPerSecond) = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
