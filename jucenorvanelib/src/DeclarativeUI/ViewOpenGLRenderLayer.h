#pragma once

#include "DeclarativeUI/IOpenGLViewRenderer.h"
#include "DeclarativeUI/IViewRenderLayer.h"
#include "DeclarativeUI/OpenGLViewLayer.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class ViewComp;

// The root view's accelerated drawing through an OpenGL layer: each frame draws the view's
// OpenGL background, then walks the view's tree inside the render context's frame.
//
// A frame asks the editor view first whether it is shown; it draws the background unless the view
// is shown as a still image, then the tree while OpenGL rendering is on and the view is visible.
// With an OpenGL background frames come continuously at the frame rate, else on repaints.
//
// Thread: the IViewRenderLayer operations on the message thread; the renderer steps on the OpenGL
// render thread while the message manager is locked for the frame, so that the message thread,
// which writes them, is held while they read the view's base view, its background, its rendering
// switch, its visibility and its snapshot state. The base view's answer is an atomic of its own.
class ViewOpenGLRenderLayer : public IViewRenderLayer, private IOpenGLViewRenderer
{
public:
    explicit ViewOpenGLRenderLayer(ViewComp& view);
    ~ViewOpenGLRenderLayer() override;
    ViewOpenGLRenderLayer(const ViewOpenGLRenderLayer&) = delete;
    ViewOpenGLRenderLayer& operator=(const ViewOpenGLRenderLayer&) = delete;

    bool Attach(BaseView& view) override;
    void Release() override;
    void ApplyPixelFormat(bool multisampling) override;
    void SetFrameRate(int framesPerSecond) override;

    OpenGLViewLayer& GetLayer() { return mLayer; }

private:
    void newOpenGLContextCreated() override;
    void renderOpenGLBackground() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    bool shouldRenderOpenGL() override;

    ViewComp& mView;
    OpenGLViewLayer::Options mOptions;
    OpenGLViewLayer mLayer;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
