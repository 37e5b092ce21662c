/*
 * Shows a component blurred along one axis by drawing a picture of it in place of its live
 * content. SetMotionBlur asks for the picture, RefreshCachedImages takes it and hides the named
 * children, and the render method uploads it once and draws it through a blur shader until
 * ClearMotionBlur brings the children back. mSnapshotNeeded holds rendering back until the picture
 * is taken, and mSnapshotUploaded keeps later frames from loading it again. A new direction or
 * amount during a blur reuses the same picture.
 */
#include "Widgets/BlurableComponent.h"

#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/OpenGLGraphicalUtility.h"

#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

using namespace juce::gl;
using DeclarativeUI::NorvaneContext;

namespace {

// The component with its children at the scale of the display holding its corner; null when no
// display does.
juce::Image Snapshot(juce::Component& c)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(
        c.localPointToGlobal(juce::Point<int>()));
    if (display == nullptr || c.getWidth() <= 0 || c.getHeight() <= 0)
        return {};
    // The scale keeps the picture sharp: at display scale 2, a 300 by 200 component gives a 600 by
    // 400 image.
    return c.createComponentSnapshot(c.getLocalBounds(), true, static_cast<float>(display->scale));
}

void SetUniform(GLuint program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

} // namespace

BlurableComponent::BlurableComponent(const std::string& name) : SmartComponent(name) {}

BlurableComponent::~BlurableComponent() = default;

std::unique_ptr<BlurableComponent> BlurableComponent::Create(const std::string& name)
{
    auto component = std::make_unique<BlurableComponent>(name);
    component->SetOpenGLRendered(true);
    return component;
}

void BlurableComponent::RefreshCachedImages()
{
    if (mSnapshotNeeded)
    {
        // Must come before the children are hidden, since a snapshot leaves out invisible ones.
        // Children already hidden are not recorded below, so the end of the blur does not reveal
        // them.
        mSnapshot = Snapshot(*this);
        mSnapshotNeeded = false;
        for (auto* child : getChildren())
            if (!child->getName().isEmpty() && child->isVisible())
            {
                child->setVisible(false);
                mHiddenChildren.emplace_back(child);
            }
    }
    SmartComponent::RefreshCachedImages();
}

void BlurableComponent::SetMotionBlur(Direction direction, float amount)
{
    // The mouse settings are saved only when a blur starts; saving them again during one would
    // record the false, false set here and lose the originals.
    if (mBlurDirection == None)
    {
        getInterceptsMouseClicks(mSavedInterceptsClicks, mSavedAllowsClicksOnChildren);
        setInterceptsMouseClicks(false, false);
        mSnapshotNeeded = true;
        mSnapshotUploaded = false;
    }
    if (direction == mBlurDirection && amount == mBlurSize)
        return;
    mBlurDirection = direction;
    mBlurSize = amount;
    repaint();
}

void BlurableComponent::ClearMotionBlur()
{
    if (mBlurDirection == None)
        return;
    mBlurDirection = None;
    mBlurSize = 0.0f;
    mSnapshotNeeded = false;
    setInterceptsMouseClicks(mSavedInterceptsClicks, mSavedAllowsClicksOnChildren);
    // The list is emptied before the loop, so a nested call triggered by setVisible finds nothing
    // to restore twice.
    for (const auto& child : std::exchange(mHiddenChildren, {}))
        if (child != nullptr)
            child->setVisible(true);
    repaint();
}

void BlurableComponent::RenderOpenGLWithinParentContext()
{
    if (mSnapshotNeeded)
        return;
    NorvaneContext* context = GetRenderContext();
    if (context == nullptr || mBlurDirection == None)
        return;
    if (!mSnapshotUploaded)
    {
        // A null snapshot (no display held the component) leaves the texture empty.
        if (mSnapshot.isValid())
            mSnapshotTexture.loadImage(mSnapshot);
        mSnapshotUploaded = true;
    }
    const bool horizontal = mBlurDirection == Horizontal;
    context->UseShader(horizontal ? "common/BlurX" : "common/BlurY");
    // The uniforms need the program's id, so it is read back from OpenGL; with 0, no program is
    // bound and they are skipped.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0)
    {
        const auto id = static_cast<GLuint>(program);
        SetUniform(id, horizontal ? "width" : "height", static_cast<float>(horizontal ? getWidth() : getHeight()));
        glUniform1i(glGetUniformLocation(id, "texture0"), 0);
        // An amount of 0 reaches the shader as 1, and 2.5 as 3.5.
        SetUniform(id, "blurSize", mBlurSize + 1.0f);
        SetUniform(id, "bloom", 1.0f);
    }
    Graphics::OpenGLGraphicalUtility::DrawTexture(mSnapshotTexture.getTextureID(), getWidth(), getHeight(), false,
                                                  false);
    // Restores the default so that later drawing in this context does not inherit the blur.
    context->UseShader(NorvaneContext::kDefaultShader);
}

bool BlurableComponent::NeedsOpenGLRendering() const
{
    // Named children decide alone: if none of them needs OpenGL, the answer is false even when
    // this component's own flag is set. The flag counts only without named children.
    bool named = false;
    for (const auto* child : getChildren())
    {
        if (child->getName().isEmpty())
            continue;
        named = true;
        if (const auto* smart = dynamic_cast<const SmartComponent*>(child); smart != nullptr && smart->NeedsOpenGLRendering())
            return true;
    }
    return !named && IsOpenGLRendered();
}

void BlurableComponent::OpenGLContextClosing()
{
    // The texture belongs to the closing context, so it is released while that context still
    // exists.
    mSnapshotTexture.release();
    SmartComponent::OpenGLContextClosing();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
