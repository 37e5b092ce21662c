#pragma once

namespace Norvane::JuceNorvaneLib {

// The widget that paints the background of each OpenGL frame of the root view.
// Thread: the OpenGL render thread, while the message manager is locked for the frame.
class IOpenGLBackground
{
public:
    virtual ~IOpenGLBackground() = default;
    virtual void RenderBackground() = 0;
};

} // namespace Norvane::JuceNorvaneLib
