#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A widget painted with the toolkit's ordinary graphics whose painting is kept in a frame buffer of
// its own and drawn in the view's OpenGL pass, in tree order with the OpenGL-drawn widgets, so it
// can cover them (overlays, popups, tooltips). Until the view's OpenGL context exists it paints like
// any component.
//
// Thread: RenderOpenGLWithinParentContext and the hooks run on the OpenGL render thread while the
// message manager is locked for the frame; the context notifications on the thread that delivers
// them; everything else on the message thread. The dirty region written by repaint requests and read
// by the render thread is guarded by the message manager's lock alone.
class OpenGLRenderedSmartComponent : public DeclarativeUI::SmartComponent
{
public:
    // The cached image of the toolkit through which the painting reaches the frame buffer.
    class CachedTexture : public juce::CachedComponentImage
    {
    public:
        explicit CachedTexture(OpenGLRenderedSmartComponent& owner) : mOwner(owner) {}
        ~CachedTexture() override = default;

        // The component is left out of its parent's ordinary painting.
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override;
        bool invalidate(const juce::Rectangle<int>& area) override;
        // Only where an OpenGL context is current: the frame buffer belongs to it.
        void releaseResources() override;

        // In component coordinates.
        const juce::RectangleList<int>& GetDirtyRegion() const { return mDirty; }
        juce::OpenGLFrameBuffer* GetFrameBuffer() const { return mFrameBuffer.get(); }
        void ReleaseFrameBuffer();

    private:
        friend class OpenGLRenderedSmartComponent;
        juce::RectangleList<int> mDirty;
        OpenGLRenderedSmartComponent& mOwner;
        std::unique_ptr<juce::OpenGLFrameBuffer> mFrameBuffer;
    };

    explicit OpenGLRenderedSmartComponent(const std::string& name);
    ~OpenGLRenderedSmartComponent() override;

    // The creator of the "opengl-smartcomponent" element.
    static std::unique_ptr<OpenGLRenderedSmartComponent> Create(const std::string& name);

    // OpenGL thread: under the cached texture and over it, with an identity projection and the
    // component's viewport and scissor box in force.
    virtual void RenderOpenGLForeground() {}
    virtual void RenderOpenGLBackground() {}

    void RenderOpenGLWithinParentContext() override;
    void NewOpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    // Its OpenGL drawing is its own software painting: nothing to read back for snapshots.
    void InitRenderContext() override;
    void LayoutChildren() override;
    bool NeedsOpenGLRendering() const override { return false; }
    // Once its painting goes to the frame buffer, only the OpenGL pass can draw it: its ordinary
    // painting is left out then.
    bool IsDrawnInOpenGLPass() const override { return IsOpenGLRendered() || mCachedTexture != nullptr; }

    CachedTexture* GetCachedTexture() const { return mCachedTexture; }
    // Frame-buffer repaints so far (each one paints the dirty region); for the tests and the
    // benchmarks. Any thread.
    int GetRepaintCount() const { return mRepaints.load(); }

private:
    // Applied at once where the message manager is held, else posted to the message thread; a
    // posted change that a later notification overtook is dropped.
    void InstallCachedTexture(bool install);
    void RepaintFrameBuffer(CachedTexture& texture, float scale);

    CachedTexture* mCachedTexture = nullptr;
    std::atomic<int> mGeneration{0};
    std::atomic<int> mRepaints{0};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
