/*
 * Paints shadows around or inside a widget's outline and keeps the result in an image between
 * repaints. Draw either calls the subclass's DrawShadows directly or renders it once into the
 * cached image and blits that. Subclasses call back into DrawShadow, which asks the owner for its
 * outline and chooses an ellipse, rectangle or general path renderer. Listening to the owner's
 * component is what drops the image when the geometry changes.
 */
#include "Graphics/ComponentShadowFX.h"

#include "Graphics/OpenGLGraphicalUtility.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

// Whether the outline is a plain rectangle: straight segments whose points are all corners of its
// bounds. Such an outline takes the gradient renderer instead of the blur.
bool IsRectangle(const juce::Path& path)
{
    const auto b = path.getBounds();
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return false;
    juce::Path::Iterator it(path);
    while (it.next())
    {
        using E = juce::Path::Iterator::PathElementType;
        if (it.elementType == E::quadraticTo || it.elementType == E::cubicTo)
            return false;
        if (it.elementType == E::closePath)
            continue;
        // Each point must lie on a vertical and a horizontal edge at once. With bounds 0,0 to
        // 10,10 the point (5,0) is on the top edge only, so the path goes to the general renderer.
        const bool onX = it.x1 == b.getX() || it.x1 == b.getRight();
        const bool onY = it.y1 == b.getY() || it.y1 == b.getBottom();
        if (!onX || !onY)
            return false;
    }
    return true;
}

// Tells a path that draws something from one holding only moves and closes, for which DrawShadow
// paints nothing.
bool HasSegments(const juce::Path& path)
{
    juce::Path::Iterator it(path);
    while (it.next())
    {
        using E = juce::Path::Iterator::PathElementType;
        if (it.elementType == E::lineTo || it.elementType == E::quadraticTo || it.elementType == E::cubicTo)
            return true;
    }
    return false;
}

} // namespace

ComponentShadowFX::ComponentShadowFX(IFxOwner& owner, Layer layer) : mOwner(owner), mLayer(layer)
{
    mOwner.GetFxComponent().addComponentListener(this);
}

ComponentShadowFX::~ComponentShadowFX()
{
    // The owner and its component must outlive this effect, because they are still used here.
    mOwner.GetFxComponent().removeComponentListener(this);
}

void ComponentShadowFX::SetUseCache(bool useCache)
{
    if (useCache != mUseCache)
        ReleaseCachedImage();
    mUseCache = useCache;
}

void ComponentShadowFX::Draw(juce::Graphics& g, juce::Rectangle<int> paintingBounds)
{
    if (!mUseCache)
    {
        DrawShadows(g);
        return;
    }
    if (paintingBounds.isEmpty())
        return;
    if (!mCachedImage.isValid())
    {
        mCachedImage = juce::Image(juce::Image::ARGB, paintingBounds.getWidth(), paintingBounds.getHeight(), true);
        juce::Graphics image(mCachedImage);
        // Shifts the owner's coordinates into the image. With bounds starting at (-8,-8), the
        // owner's origin lands on pixel (8,8), and drawing the image at (-8,-8) puts it back in
        // place.
        image.setOrigin(-paintingBounds.getPosition());
        DrawShadows(image);
    }
    g.drawImageAt(mCachedImage, paintingBounds.getX(), paintingBounds.getY());
}

float ComponentShadowFX::GetRenderScale() const
{
    return mOwner.GetFxScale();
}

void ComponentShadowFX::DrawShadow(juce::Graphics& g, const ShadowEffect& shadow, bool onInnerOutline) const
{
    const float scale = GetRenderScale();
    // The cast truncates: radius 3 at scale 1.5 gives 4. A radius that ends up as 0 paints
    // nothing, since juce::DropShadow requires a positive one.
    const int radius = static_cast<int>(shadow.radius * scale);
    if (!shadow.enabled || shadow.colour.getAlpha() == 0 || radius <= 0)
        return;
    const juce::Point<int> offset(static_cast<int>(static_cast<float>(shadow.offset.x) * scale),
                                  static_cast<int>(static_cast<float>(shadow.offset.y) * scale));
    const juce::DropShadow renderer(shadow.colour, radius, offset);
    // The widget's own outline (a custom shape, an ellipse) as its drawable describes it.
    const ShapeRecord outline = mOwner.GetFxOutline(onInnerOutline);
    const bool hasArea = outline.area.getWidth() > 0.0f && outline.area.getHeight() > 0.0f;
    if (mAllowApproximation && hasArea && outline.kind == ShapeRecord::Ellipse)
        return ShadowEffect::DrawForEllipse(renderer, g, outline.area, shadow.inner);
    const juce::Path path = outline.kind == ShapeRecord::Path ? outline.path : OpenGLGraphicalUtility::MakeShapePath(outline);
    if (mAllowApproximation && IsRectangle(path))
        ShadowEffect::DrawForRectangle(renderer, g, path.getBounds(), shadow.inner);
    else if (HasSegments(path))
        ShadowEffect::DrawForPath(renderer, g, path, shadow.inner);
}

void ComponentShadowFX::componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized)
{
    if ((wasMoved || wasResized) && mUseCache)
        ReleaseCachedImage();
}

} // namespace Norvane::JuceNorvaneLib::Graphics
