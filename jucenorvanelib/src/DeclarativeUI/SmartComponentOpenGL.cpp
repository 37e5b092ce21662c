// The OpenGL render pass of the widget tree. It runs on the view's OpenGL thread while the view's
// OpenGL layer holds the message manager's lock, so the tree it walks cannot change under it.
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using namespace juce::gl;

namespace {

// Plain JUCE components between two widgets are stepped over, so the result need not be the direct
// parent.
const SmartComponent* NearestSmartAncestor(const juce::Component& c)
{
    for (const auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (const auto* smart = dynamic_cast<const SmartComponent*>(p))
            return smart;
    return nullptr;
}

bool ParentBuffered(const SmartComponent& c)
{
    const SmartComponent* ancestor = NearestSmartAncestor(c);
    return ancestor != nullptr && ancestor->IsBufferedToImage();
}

void SetBlending()
{
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 * 0.5 + 0.5
    // = 0.75. DrawFramebuffer reads this alpha back with the colours.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

// The framebuffer rows (bottom-up, BGRA) of the area read into the buffer's top rows, then drawn
// flipped over g.
void DrawFramebuffer(NorvaneContext& context, juce::Graphics& g, juce::Rectangle<int> area)
{
    RenderBuffer& buffer = context.mBuffer;
    if (!buffer.IsValid())
        return;
    const int w = juce::jmin(area.getWidth(), buffer.GetImage()->getWidth());
    const int h = juce::jmin(area.getHeight(), buffer.GetImage()->getHeight());
    if (w <= 0 || h <= 0)
        return;
    buffer.Clear();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The row length is counted in pixels and the stride in bytes, at 4 bytes per BGRA pixel: a
    // stride of 1024 gives 256. It goes back to 0 after the read so that later reads use their own
    // width.
    glPixelStorei(GL_PACK_ROW_LENGTH, buffer.GetLineStride() / 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, buffer.GetPixels());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    const juce::Image part = buffer.GetImage()->getClippedImage({0, 0, w, h});
    juce::Graphics::ScopedSaveState state(g);
    // Maps y to h - y: with h = 100, the first row read, the bottom one, lands between 99 and 100.
    // The saved state keeps the flip from leaking into the caller's later drawing.
    g.addTransform(juce::AffineTransform::verticalFlip(static_cast<float>(h)));
    g.drawImageAt(part, 0, 0);
}

} // namespace

NorvaneContext* SmartComponent::GetRenderContext() const
{
    if (mRenderContext != nullptr)
        return mRenderContext;
    // Without a context of its own, the widget asks up the tree and stores nothing;
    // InitRenderContext is what caches the answer.
    const SmartComponent* ancestor = NearestSmartAncestor(*this);
    return ancestor != nullptr ? ancestor->GetRenderContext() : nullptr;
}

void SmartComponent::InitRenderContext()
{
    NorvaneContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    mRenderContext = context;
    // Passes on a request made through SetOpenGLRendered before a context could be found.
    if (mOpenGLRendered)
        context->mNeedsOpenGL = true;
}

void SmartComponent::SetOpenGLRendered(bool on)
{
    mOpenGLRendered = on;
    // Switching off leaves the context's flag set, since other widgets may still need it;
    // NeedsOpenGLRendering gives the answer for one subtree.
    if (NorvaneContext* context = on ? GetRenderContext() : nullptr)
        context->mNeedsOpenGL = true;
}

bool SmartComponent::NeedsOpenGLRendering() const
{
    if (mOpenGLRendered)
        return true;
    for (const auto* child : getChildren())
        if (const auto* smart = dynamic_cast<const SmartComponent*>(child))
            if (smart->NeedsOpenGLRendering())
                return true;
    return false;
}

// Draws the widget, then its children, then the overlay colour on top. The offset is the widget's
// top-left corner, measured downwards from the top of the framebuffer.
void SmartComponent::RenderOpenGL(juce::Point<int> offset)
{
    NorvaneContext* context = GetRenderContext();
    // Returning before the child loops leaves out the whole subtree, not just this widget.
    if (mBufferedToImage || mSnapshotState || context == nullptr || ParentBuffered(*this))
        return;
    if (IsDrawnInOpenGLPass())
        RenderOpenGLWithinParentContext();
    // With no OpenGL context only the positions are followed, without clips, transforms or
    // overlay: offset (10, 20) and a child at (5, 5) give (15, 25).
    if (context->mGLContext == nullptr)
    {
        for (auto* child : getChildren())
            if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->isVisible())
                smart->RenderOpenGL(offset + smart->getPosition());
        return;
    }
    for (auto* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->isVisible())
            RenderChildOpenGL(*smart, offset, smart->getBounds());
    if (mOpenGLOverlayColour.getAlpha() != 0)
    {
        // RenderChildOpenGL applies the clip only for widgets drawn in this pass, so one that has
        // nothing but an overlay needs it applied here.
        context->ApplyClip();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
        SetBlending();
        glColor4f(mOpenGLOverlayColour.getFloatRed(), mOpenGLOverlayColour.getFloatGreen(),
                  mOpenGLOverlayColour.getFloatBlue(), mOpenGLOverlayColour.getFloatAlpha());
        glRectf(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
        glPopMatrix();
    }
}

void SmartComponent::RenderChildOpenGL(SmartComponent& child, juce::Point<int> offset, juce::Rectangle<int> bounds)
{
    NorvaneContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    SmartComponent* smart = &child;
    const auto box = bounds.toFloat().transformedBy(smart->getTransform()).transformedBy(context->mTransform);
    const int x0 = juce::roundToInt(box.getX());
    const int y0 = juce::roundToInt(box.getY());
    // The size comes from the rounded edges, so neighbours that share an edge leave no gap: 10.4
    // to 20.6 becomes 10 to 21, width 11, where rounding the width 10.2 would give 10.
    const juce::Rectangle<int> r(x0 + offset.x, y0 + offset.y, juce::roundToInt(box.getRight()) - x0,
                                 juce::roundToInt(box.getBottom()) - y0);
    // OpenGL counts rows from the bottom: in a framebuffer 600 high, y = 100 with height 50
    // becomes 600 - 100 - 50 = 450.
    context->PushClip({r.getX(), context->mFramebufferHeight - r.getY() - r.getHeight(), r.getWidth(),
                       r.getHeight()});
    const juce::AffineTransform saved = context->mTransform;
    bool pushedMatrix = false;
    if (smart->isTransformed() && !smart->getTransform().isIdentity())
    {
        const juce::AffineTransform t = smart->getTransform();
        if (smart->GetRotation() != 0.0f)
        {
            // In the viewport's pixels: about the viewport's centre, the child's unrotated
            // area centred there.
            const juce::Rectangle<int> v = context->GetViewport();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            // These calls act on a point in reverse order. For a 100 x 40 child turned by 90 in a
            // 120 x 120 viewport, corner (0, 0) moves to (-50, -20), turns to (-20, 50) and ends
            // at (40, 110).
            glTranslatef(v.getWidth() / 2.0f, v.getHeight() / 2.0f, 0.0f);
            glRotatef(-smart->GetRotation(), 0.0f, 0.0f, 1.0f);
            glTranslatef(-smart->getWidth() / 2.0f, -smart->getHeight() / 2.0f, 0.0f);
            pushedMatrix = true;
        }
        // The translation is dropped because r already contains it and reaches the descendants as
        // their offset; keeping it would count it twice. Under a scale of 2, a grandchild at (10,
        // 5) still lands at offset + (20, 10).
        context->mTransform = t.withAbsoluteTranslation(0.0f, 0.0f).followedBy(context->mTransform);
    }
    const juce::Rectangle<int> scissor = context->GetScissor();
    // An empty clip area skips the child with its subtree. The pops below still run, as they pair
    // with the pushes above.
    if (context->mScissorStack.empty() || (scissor.getWidth() > 0 && scissor.getHeight() > 0))
    {
        if (smart->IsDrawnInOpenGLPass())
        {
            context->ApplyClip();
            glEnable(GL_LINE_SMOOTH);
            // The projection must be selected before the identity is loaded, or the load would
            // wipe the rotation just put on the modelview matrix.
            glMatrixMode(GL_PROJECTION);
            SetBlending();
            glLoadIdentity();
        }
        smart->RenderOpenGL(r.getPosition());
    }
    if (pushedMatrix)
    {
        // Drawing may have left the projection stack selected, and the pop has to hit the stack
        // that was pushed.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    // Restored by value: undoing through the inverse would drift over many frames.
    context->mTransform = saved;
    context->PopClip();
    // Puts the enclosing clip back into effect for whatever is drawn next.
    if (smart->IsDrawnInOpenGLPass())
        context->ApplyClip();
}

void SmartComponent::NewOpenGLContextCreated()
{
    // Hidden children are told too, unlike in the render pass.
    for (auto* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->NewOpenGLContextCreated();
}

void SmartComponent::OpenGLContextClosing()
{
    for (auto* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextClosing();
}

void SmartComponent::RefreshCachedImages()
{
    for (auto* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->isVisible())
            smart->RefreshCachedImages();
}

void SmartComponent::TriggerOpenGLRepaint()
{
    NorvaneContext* context = GetRenderContext();
    if (context != nullptr && context->mGLContext != nullptr && isShowing())
        context->mGLContext->triggerRepaint();
}

juce::Image SmartComponent::RenderToImage()
{
    // The display under the widget's top-left corner decides the scale; if there is none, the
    // result is a null image.
    const auto corner = localPointToGlobal(juce::Point<int>());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(corner);
    if (display == nullptr)
        return {};
    const float scale = static_cast<float>(display->scale);
    const juce::Image software = createComponentSnapshot(getLocalBounds(), true, scale);
    // A snapshot of an opaque component can come without an alpha channel, so it is copied into an
    // image that has one.
    juce::Image image(juce::Image::ARGB, software.getWidth(), software.getHeight(), true);
    juce::Graphics g(image);
    g.drawImageAt(software, 0, 0);
    NorvaneContext* context = GetRenderContext();
    // When OpenGL has nothing to add or cannot run, the software snapshot alone is the result.
    if (context == nullptr || context->mGLContext == nullptr || !context->mNeedsOpenGL || !NeedsOpenGLRendering()
        || !context->mRunOnGLThread || !isVisible())
        return image;
    if (!context->mBuffer.IsValid())
        RenderBuffer::Rebuild(*context);
    const int rootHeight = context->mOwner != nullptr ? context->mOwner->getHeight() : getHeight();
    const juce::Rectangle<int> area = image.getBounds();
    const bool isRoot = context->mOwner == this;
    // The view's OpenGL background goes under the software snapshot, the OpenGL widgets over it.
    juce::Image withBackground;
    bool drewBackground = false;
    // The lambda uses locals by reference, so it has to finish before this method goes on.
    context->mRunOnGLThread([&] {
        GuiBorder::Run("RenderToImage", [&] {
            const int savedHeight = context->mFramebufferHeight;
            // RenderChildOpenGL flips rows with this height, so it is set to match the offset
            // passed below and put back afterwards.
            context->mFramebufferHeight = rootHeight;
            context->PushClip(getLocalBounds());
            context->ApplyClip();
            if (isRoot)
            {
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                SetBlending();
                drewBackground = RenderSnapshotBackground();
                if (drewBackground)
                {
                    withBackground = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
                    juce::Graphics backgroundGraphics(withBackground);
                    DrawFramebuffer(*context, backgroundGraphics, area);
                }
            }
            // The background has already been read out by now; clearing to transparent leaves only
            // the widgets for the second read.
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Moves the widget to the framebuffer's bottom-left corner, where DrawFramebuffer
            // reads. With a root height of 600 and a widget height of 200 the offset is 400, so a
            // child 50 high at its top starts at row 600 - 400 - 50 = 150.
            RenderOpenGL({0, juce::jmax(rootHeight - getHeight(), 0)});
            context->PopClip();
            context->mFramebufferHeight = savedHeight;
            DrawFramebuffer(*context, g, area);
        });
    });
    if (!drewBackground)
        return image;
    // The image already holds the snapshot with the OpenGL widgets over it, so only the background
    // has to go beneath.
    juce::Graphics over(withBackground);
    over.drawImageAt(image, 0, 0);
    return withBackground;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
