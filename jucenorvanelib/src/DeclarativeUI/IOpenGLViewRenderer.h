#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// What the root view does for its OpenGL layer, one operation per step of a frame's life. The
// toolkit's renderer interface has only three of these; the layer calls the other two itself.
//
// Thread: all run on the OpenGL render thread; renderOpenGLBackground, renderOpenGL and
// shouldRenderOpenGL only while the message manager is locked for the frame.
class IOpenGLViewRenderer
{
public:
    virtual ~IOpenGLViewRenderer() = default;
    virtual void newOpenGLContextCreated() = 0;
    // Before every rendered frame.
    virtual void renderOpenGLBackground() = 0;
    virtual void renderOpenGL() = 0;
    virtual void openGLContextClosing() = 0;
    // Asked first; false skips the frame.
    virtual bool shouldRenderOpenGL() = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
