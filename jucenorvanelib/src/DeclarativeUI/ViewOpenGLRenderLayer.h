#pragma once

#include "DeclarativeUI/IOpenGLViewRenderer.h"
#include "DeclarativeUI/IViewRenderLayer.h"
#include "DeclarativeUI/OpenGLViewLayer.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class ViewComp;

// The root view's accelerated drawing through an OpenGL layer: each frame draws the view's
// OpenGL background, then walks the view's tree inside the render context's frame.
//
// Thread: the IViewRenderLayer operations on the message thread; the renderer steps on the OpenGL
// render thread while the message manager is locked for the frame.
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
