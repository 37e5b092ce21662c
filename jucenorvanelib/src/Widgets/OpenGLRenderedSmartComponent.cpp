/*
 * Keeps a component's ordinary painting in a frame buffer and draws it as a texture between a
 * background and a foreground hook. Repaint requests reach CachedTexture, which gathers them in
 * mDirty; at the next frame RenderOpenGLWithinParentContext has RepaintFrameBuffer paint just that
 * region, then draws the texture. The component owns the cached image through the toolkit, and
 * mCachedTexture is a plain pointer to it that must be cleared whenever the image goes. Context
 * notifications install and remove the image, with mGeneration deciding which posted change still
 * counts.
 */
#include "Widgets/OpenGLRenderedSmartComponent.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/OpenGLGraphicalUtility.h"

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

using namespace juce::gl;
using DeclarativeUI::NorvaneContext;

namespace {

// Converting a double outside int's range is undefined, so it is limited first. The negated
// comparisons also catch NaN, which becomes the minimum.
int Saturate(double value)
{
    if (!(value > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

juce::Rectangle<int> ToFrameBufferPixels(juce::Rectangle<int> r, double s)
{
    const int left = Saturate(std::floor(r.getX() * s));
    const int top = Saturate(std::floor(r.getY() * s));
    const int right = Saturate(std::ceil((static_cast<double>(r.getX()) + r.getWidth()) * s));
    const int bottom = Saturate(std::ceil((static_cast<double>(r.getY()) + r.getHeight()) * s));
    return {left, top, right - left, bottom - top};
}

// True on the message thread and on a thread that holds the message manager's lock; false when
// there is no message manager.
bool HoldsMessageManager()
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

void WithProjectionReset(const std::function<void()>& hook)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    hook();
    // The hook may have changed the matrix mode, and the pop must hit the projection stack that
    // was pushed.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace

bool OpenGLRenderedSmartComponent::CachedTexture::invalidateAll()
{
    mDirty.clear();
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
        mDirty.add(mOwner.getLocalBounds());
    // True lets the toolkit carry the repaint on to the parent.
    return true;
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidate(const juce::Rectangle<int>& area)
{
    mDirty.add(area);
    return true;
}

void OpenGLRenderedSmartComponent::CachedTexture::releaseResources()
{
    // Without a current context the GL objects cannot be freed, so the frame buffer is kept.
    if (mFrameBuffer != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
        ReleaseFrameBuffer();
}

// Needs the owning context to be current; both callers here check for one. The next frame that
// finds no buffer makes a new one and repaints the whole component.
void OpenGLRenderedSmartComponent::CachedTexture::ReleaseFrameBuffer()
{
    if (mFrameBuffer == nullptr)
        return;
    mFrameBuffer->release();
    mFrameBuffer.reset();
}

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& name) : SmartComponent(name) {}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
    // Outdates a posted install or removal. The image is then dropped while this object is still
    // whole, as it holds a reference to it.
    ++mGeneration;
    mCachedTexture = nullptr;
    setCachedComponentImage(nullptr);
}

std::unique_ptr<OpenGLRenderedSmartComponent> OpenGLRenderedSmartComponent::Create(const std::string& name)
{
    auto component = std::make_unique<OpenGLRenderedSmartComponent>(name);
    component->SetOpenGLRendered(true);
    return component;
}

void OpenGLRenderedSmartComponent::InitRenderContext()
{
    SetRenderContext(GetRenderContext());
}

void OpenGLRenderedSmartComponent::InstallCachedTexture(bool install)
{
    const auto apply = [this, install] {
        if (install)
        {
            auto texture = std::make_unique<CachedTexture>(*this);
            mCachedTexture = texture.get();
            setCachedComponentImage(texture.release());
        }
        else if (getCachedComponentImage() != nullptr)
        {
            // Cleared before the call that destroys the object it points to.
            mCachedTexture = nullptr;
            setCachedComponentImage(nullptr);
        }
    };
    // Each request takes a new number. If an install posted as 4 is followed by a removal numbered
    // 5, the posted call finds 5 and does nothing.
    const int generation = ++mGeneration;
    if (HoldsMessageManager())
    {
        apply();
        return;
    }
    // Installing repaints the component, which only a holder of the message manager may do.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<OpenGLRenderedSmartComponent>(this), generation, apply] {
            if (safe != nullptr && safe->mGeneration.load() == generation)
                apply();
        });
}

void OpenGLRenderedSmartComponent::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    // The toolkit lays the view's ordinary painting over its OpenGL pass, so an overlay that paints
    // with the toolkit already covers everything under it; one moved into the pass would be hidden
    // by every opaque panel painted the ordinary way. Only the widgets made to be drawn in the pass
    // take it there.
    if (IsOpenGLRendered())
        InstallCachedTexture(true);
}

void OpenGLRenderedSmartComponent::OpenGLContextClosing()
{
    // Freed here while the context is current: the removal below may only be posted, and could run
    // after the context has gone.
    if (mCachedTexture != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
        mCachedTexture->ReleaseFrameBuffer();
    InstallCachedTexture(false);
    SmartComponent::OpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mCachedTexture != nullptr)
        mCachedTexture->invalidateAll();
}

// Expects an initialised buffer and a current context, both ensured by the caller. Clears the
// dirty pixels, paints them through the toolkit's renderer, then restores the GL state that the
// rest of the pass relies on.
void OpenGLRenderedSmartComponent::RepaintFrameBuffer(CachedTexture& texture, float scale)
{
    juce::OpenGLFrameBuffer& buffer = *texture.mFrameBuffer;
    juce::RectangleList<int> pixels;
    for (const auto& r : texture.mDirty)
        pixels.addWithoutMerging(ToFrameBufferPixels(r, scale));

    GLint viewport[4]{};
    GLint scissor[4]{};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    // Transparent, so whatever the widgets leave unpainted shows the drawing underneath.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.getFrameBufferID());
    for (const auto& r : pixels)
    {
        // GL counts y from the bottom: in a buffer 200 high, a rectangle at y 10 with height 30
        // starts at 200 - 30 - 10 = 160.
        glScissor(r.getX(), buffer.getHeight() - r.getHeight() - r.getY(), r.getWidth(), r.getHeight());
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));

    NorvaneContext* context = GetRenderContext();
    // The toolkit's renderer binds programs of its own behind the render context's back.
    if (context != nullptr)
        context->UseShader(NorvaneContext::kDefaultShader);
    {
        // The inner scope matters: its end destroys the renderer, which flushes its queued drawing
        // before the state is reset below.
        auto* glContext = juce::OpenGLContext::getCurrentContext();
        auto graphicsContext = juce::createOpenGLGraphicsContext(*glContext, buffer.getFrameBufferID(),
                                                                 buffer.getWidth(), buffer.getHeight());
        // The clip is already in pixels, so it is set before the scale is added; the other way
        // round it would be scaled twice.
        graphicsContext->clipToRectangleList(pixels);
        graphicsContext->addTransform(juce::AffineTransform::scale(scale));
        juce::Graphics g(*graphicsContext);
        // A widget's painting that throws must not leave the pass's state half changed.
        DeclarativeUI::GuiBorder::Run("OpenGLRenderedSmartComponent", [&] { paintEntireComponent(g, false); });
    }
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    // With the region empty, later frames reuse the texture until a new repaint request arrives.
    texture.mDirty.clear();
    ++mRepaints;
}

// Without a cached texture nothing is drawn here, hooks included. If the frame buffer cannot be
// made, both hooks still run and only the texture is left out.
void OpenGLRenderedSmartComponent::RenderOpenGLWithinParentContext()
{
    CachedTexture* texture = mCachedTexture;
    if (texture == nullptr)
        return;
    WithProjectionReset([this] { RenderOpenGLBackground(); });
    // Saves the blend switch and function changed below; the matching pop restores them before the
    // foreground hook.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    NorvaneContext* context = GetRenderContext();
    const float scale = context != nullptr ? context->mRenderScale.load() : 1.0f;
    if (auto* glContext = juce::OpenGLContext::getCurrentContext(); glContext != nullptr)
    {
        // Fractions are cut off: a width of 101 at scale 1.5 gives 151 pixels. A changed size or
        // scale makes the buffer anew.
        const int w = static_cast<int>(static_cast<float>(getWidth()) * scale);
        const int h = static_cast<int>(static_cast<float>(getHeight()) * scale);
        if (texture->mFrameBuffer == nullptr)
            texture->mFrameBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
        bool ready = true;
        juce::OpenGLFrameBuffer& buffer = *texture->mFrameBuffer;
        if (!buffer.isValid() || buffer.getWidth() != w || buffer.getHeight() != h)
        {
            GLint target = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
            ready = buffer.initialise(*glContext, w, h);
            // Initialising binds the toolkit's own target and leaves the new texture bound.
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            glBindTexture(GL_TEXTURE_2D, 0);
            if (ready)
            {
                // A new buffer holds no earlier painting, so the whole component replaces the
                // collected region.
                texture->mDirty.clear();
                texture->mDirty.add(getLocalBounds());
            }
        }
        if (ready)
        {
            if (!texture->mDirty.isEmpty())
                RepaintFrameBuffer(*texture, scale);
            glEnable(GL_BLEND);
            // The toolkit's colours are premultiplied by alpha. Half-transparent white is stored
            // as 0.5 and adds 0.5 over black; multiplying by source alpha again would give 0.25.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            if (context != nullptr)
            {
                context->ApplyClip();
                context->UseShader("common/Texture");
                GLint program = 0;
                glGetIntegerv(GL_CURRENT_PROGRAM, &program);
                // Points the sampler at texture unit 0, the unit RepaintFrameBuffer leaves active.
                if (program != 0)
                    glUniform1i(glGetUniformLocation(static_cast<GLuint>(program), "texture0"), 0);
            }
            glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
            Graphics::OpenGLGraphicalUtility::DrawTexture(buffer.getTextureID(), getWidth(), getHeight(), false,
                                                          false);
            if (context != nullptr)
                context->UseShader(NorvaneContext::kDefaultShader);
        }
    }
    glPopAttrib();
    WithProjectionReset([this] { RenderOpenGLForeground(); });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
