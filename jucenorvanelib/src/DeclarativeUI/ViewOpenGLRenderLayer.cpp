#include "DeclarativeUI/ViewOpenGLRenderLayer.h"

#include "CLog.h"
#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/ViewComp.h"
#include "LookAndFeel/NorvaneImageManager.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

ViewOpenGLRenderLayer::ViewOpenGLRenderLayer(ViewComp& view) : mView(view), mLayer(*this, view.GetRenderContext()) {}

ViewOpenGLRenderLayer::~ViewOpenGLRenderLayer()
{
    // The render thread calls back into this object until the context is gone.
    mLayer.Release();
}

bool ViewOpenGLRenderLayer::Attach(BaseView& view)
{
    mOptions.frameRate = mView.GetFrameRate();
    mLayer.SetVersionHandler([this, &view](const std::optional<std::string>& version) {
        view.mOpenGLVersion = version.value_or(std::string());
        if (!version || version->empty())
            return;
        // An animated background needs a frame every period; the tree alone draws on repaints.
        mLayer.SetContinuousRepainting(mView.mOpenGLBackground != nullptr);
        const auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
        CSingleton<CLog>::GetInstance().Log("timing", CLog::Notice, "[Images] Total Loading time : ",
                                            images.GetTotalLoadTime() / 1000, " ms.");
    });
    mLayer.Attach(view, mOptions);
    return mLayer.HasContext();
}

void ViewOpenGLRenderLayer::Release()
{
    mLayer.Release();
}

void ViewOpenGLRenderLayer::ApplyPixelFormat(bool multisampling)
{
    mOptions.multisampling = multisampling;
    mLayer.ApplyPixelFormat(multisampling);
}

void ViewOpenGLRenderLayer::SetFrameRate(int framesPerSecond)
{
    mOptions.frameRate = framesPerSecond;
    mLayer.SetFrameRate(framesPerSecond);
}

void ViewOpenGLRenderLayer::newOpenGLContextCreated()
{
    mView.NewOpenGLContextCreated();
}

void ViewOpenGLRenderLayer::renderOpenGLBackground()
{
    using namespace juce::gl;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A view shown as a still image (an animation or a blur over it) has the background in it.
    if (mView.mOpenGLBackground != nullptr && !mView.IsInSnapshotState())
        mView.mOpenGLBackground->RenderBackground();
}

void ViewOpenGLRenderLayer::renderOpenGL()
{
    if (!mView.IsOpenGLRenderingEnabled() || !mView.isVisible() || mView.IsInSnapshotState())
        return;
    NorvaneContext& context = mView.GetRenderContext();
    // Framebuffer pixels per unit of the view: the display's scale and any scaling of the view on
    // its way to the window. The clips and the widgets' line widths are drawn at it. Written only
    // when it changes (a move to another display): widgets painted on the message thread read it.
    if (const juce::OpenGLContext* gl = mLayer.GetContext())
        if (const auto scale = static_cast<float>(gl->getRenderingScale()); scale != context.mRenderScale.load())
            context.mRenderScale.store(scale);
    context.BeginFrame(mView.getBounds());
    mView.RenderOpenGL({});
    context.EndFrame();
    mView.SetFrameRendered(true);
}

void ViewOpenGLRenderLayer::openGLContextClosing()
{
    mView.OpenGLContextClosing();
    mView.GetRenderContext().ReleaseShaderPrograms();
    mView.SetFrameRendered(false);
}

bool ViewOpenGLRenderLayer::shouldRenderOpenGL()
{
    // The editor view knows whether the host shows it (its answer is an atomic the message thread
    // keeps); with no view there is no one to hide it.
    BaseView* view = mView.GetBaseView();
    return view == nullptr || view->ShouldRenderOpenGL();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
