// Software painting of SmartComponent. The toolkit version in use has no hooks for painting
// bounds, buffering or child clip paths, so its own facilities stand in: unclipped painting with
// repaints through the parent, a cached component image that renders only when dirty, and a
// component effect that draws the rendered component under the clip path.
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/SharedImages.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/ShapeRecord.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Keeps one rendering of its component (children included) and draws it until invalidated.
class DirtyFlagImageCache : public juce::CachedComponentImage
{
public:
    // Holds a plain reference. The component owns this object through setCachedComponentImage, so
    // the reference stays valid for the cache's whole life.
    explicit DirtyFlagImageCache(juce::Component& owner) : mOwner(owner) {}

    // Renders at device resolution when needed, then draws the kept image. The owner's own paint
    // code runs only for a new rendering.
    void paint(juce::Graphics& g) override
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // Rounded up so that no fractional edge is lost: 101 units wide at scale 1.25 is 126.25
        // pixels, which makes an image 127 wide.
        const auto area = (mOwner.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        if (area.isEmpty())
            return;
        // Comparing sizes catches a resize as well as a move to a screen of another scale, since
        // both change the pixel area without anyone calling invalidate.
        if (mDirty || !mImage.isValid() || mImage.getBounds() != area.withZeroOrigin())
        {
            // Starts out transparent, because the component may leave parts of its area unpainted.
            mImage = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            juce::Graphics imageGraphics(mImage);
            imageGraphics.addTransform(juce::AffineTransform::scale(scale));
            // The true argument leaves the component's alpha out of the stored pixels. It is
            // applied when the image is drawn below, so it must not be baked in here as well.
            mOwner.paintEntireComponent(imageGraphics, true);
            mDirty = false;
        }
        juce::Graphics::ScopedSaveState state(g);
        // The image is already in physical pixels, so the context's scale is undone to draw it one
        // to one.
        g.addTransform(juce::AffineTransform::scale(1.0f / scale));
        g.setOpacity(mOwner.getAlpha());
        g.drawImageAt(mImage, 0, 0);
    }

    // Returning true lets the toolkit carry on with its own repaint. This call drops nothing by
    // itself, and the old image stays until the next paint replaces it.
    bool invalidateAll() override
    {
        mDirty = true;
        return true;
    }

    // The rectangle is ignored: a change to part of the component renders all of it again.
    bool invalidate(const juce::Rectangle<int>&) override
    {
        mDirty = true;
        return true;
    }

    // The flag needs no change here, since paint also renders whenever the image is invalid.
    void releaseResources() override { mImage = {}; }

private:
    juce::Component& mOwner;
    juce::Image mImage;
    bool mDirty = true;
};

// Draws the rendered component under its children clip path.
class ChildClipEffect : public juce::ImageEffectFilter
{
public:
    explicit ChildClipEffect(const SmartComponent& owner) : mOwner(owner) {}

    // The source holds the component's own look and its children, rendered in physical pixels, so
    // both are cut by the path. The path is in component units and needs scaleFactor to match.
    void applyEffect(juce::Image& source, juce::Graphics& destination, float scaleFactor, float alpha) override
    {
        juce::Graphics::ScopedSaveState state(destination);
        // Asked for at each drawing, so a change of size or corners is followed. Without a path
        // the image is drawn whole.
        if (const auto path = mOwner.GetChildrenClipPath())
            destination.reduceClipRegion(*path, juce::AffineTransform::scale(scaleFactor));
        destination.setOpacity(alpha);
        destination.drawImageAt(source, 0, 0);
    }

private:
    const SmartComponent& mOwner;
};

// Drops the fraction towards zero on both sides of it: 2.7 gives 2 and -2.7 gives -2, where
// rounding down would give -3.
int Trunc(double value)
{
    return static_cast<int>(value);
}

} // namespace

// The area this component may paint, in its parent's coordinates: the bounds, or the extended area
// in their place, joined with what the effects cover.
juce::Rectangle<int> SmartComponent::GetPaintingBounds() const
{
    auto r = getBounds();
    const auto& e = mExtendPaintingBounds;
    if (e.getWidth() > 0 && e.getHeight() > 0)
    {
        const double w = r.getWidth();
        const double h = r.getHeight();
        // The extension is in fractions of the component's size and replaces the bounds. Bounds
        // (10, 20, 100, 50) with (-0.25, -0.5, 1.5, 2.0) give (-15, -5, 150, 100). Fractions below
        // 1 for width or height make the area smaller than the component.
        r = {r.getX() + Trunc(w * e.getX()), r.getY() + Trunc(h * e.getY()), Trunc(w * e.getWidth()),
             Trunc(h * e.getHeight())};
    }
    if (mEffects == nullptr)
        return r;
    juce::Rectangle<int> effects;
    for (const auto& effect : *mEffects)
    {
        // Effects measure from the plain bounds, not from the extended area. IsEnabled is not
        // asked here, so an effect that is switched off counts if it still reports an area.
        const auto painted = effect->GetPaintingBounds(getBounds());
        if (painted.isEmpty())
            continue;
        effects = effects.isEmpty() ? painted : effects.getUnion(painted);
    }
    if (effects.isEmpty())
        return r;
    return r.isEmpty() ? effects : r.getUnion(effects);
}

// A width or height of zero or less turns the extension off.
void SmartComponent::SetExtendedPaintingBounds(juce::Rectangle<double> r)
{
    mExtendPaintingBounds = r;
    UpdateUnclippedPainting();
}

// Has to run after each change of the extension or the effect stack, or painting outside the
// bounds would be cut off. An empty stack counts as no stack.
void SmartComponent::UpdateUnclippedPainting()
{
    const bool extended = mExtendPaintingBounds.getWidth() > 0 && mExtendPaintingBounds.getHeight() > 0;
    setPaintingIsUnclipped(extended || (mEffects != nullptr && !mEffects->empty()));
}

// Takes ownership of the stack; null removes all effects. The clipping flag is brought up to date
// before the repaint is asked for.
void SmartComponent::SetEffects(std::unique_ptr<Graphics::ComponentFXStack> effects)
{
    mEffects = std::move(effects);
    UpdateUnclippedPainting();
    RepaintPaintingBounds();
}

// Adding at the end keeps the indices of the earlier effects, which the activation slots rely on,
// and draws the new effect over earlier ones of its layer.
void SmartComponent::AppendEffect(std::unique_ptr<Graphics::IComponentFX> effect)
{
    if (mEffects == nullptr)
        mEffects = std::make_unique<Graphics::ComponentFXStack>();
    mEffects->push_back(std::move(effect));
    UpdateUnclippedPainting();
    RepaintPaintingBounds();
}

// The index counts from 0. One outside the stack changes nothing but still causes a repaint.
void SmartComponent::ActivateEffect(std::size_t index, bool on)
{
    if (mEffects != nullptr && index < mEffects->size())
    {
        Graphics::IComponentFX& effect = *(*mEffects)[index];
        // Going from off to on drops the effect's stored image, so a rendering from before it was
        // switched off is not shown again. Switching on an active effect keeps its image.
        if (on && !effect.IsEnabled())
            effect.ReleaseCachedImage();
        effect.SetEnabled(on);
    }
    RepaintPaintingBounds();
}

void SmartComponent::DrawEffects(juce::Graphics& g, Graphics::IComponentFX::Layer layer)
{
    if (mEffects == nullptr)
        return;
    // Effects draw in the component's own coordinates, so the position is taken off again:
    // painting bounds (-15, -5, 150, 100) of a component at (10, 20) become (-25, -25, 150, 100).
    const auto area = GetPaintingBounds() - getPosition();
    for (const auto& effect : *mEffects)
        if (effect->GetLayer() == layer && effect->IsEnabled())
            effect->Draw(g, area);
}

// To be used in place of repaint() where effects or an extended area may be visible outside the
// bounds. A transformed component falls back to repaint(), because its painting bounds are
// computed without the transform.
void SmartComponent::RepaintPaintingBounds()
{
    auto* parent = getParentComponent();
    const auto painting = GetPaintingBounds();
    // The toolkit repaints only inside the bounds; a wider area goes through the parent.
    if (parent != nullptr && painting != getBounds() && !isTransformed())
    {
        // Repainting the parent does not invalidate this component's own cached image, so it is
        // done by hand; otherwise the old rendering would be drawn again.
        if (auto* cache = getCachedComponentImage())
            cache->invalidateAll();
        parent->repaint(painting);
    }
    else
        repaint();
}

// The component takes ownership of the new cache object, and setting null deletes it.
void SmartComponent::SetBufferedToImage(bool buffered)
{
    mBufferedToImage = buffered;
    // A second switch-on keeps the rendering already cached.
    if (!buffered)
        setCachedComponentImage(nullptr);
    else if (getCachedComponentImage() == nullptr)
        setCachedComponentImage(new DirtyFlagImageCache(*this));
}

// True if this component or the nearest SmartComponent above it is buffered. That one asks its own
// ancestors in turn, so the answer covers the whole chain; parents of other classes are stepped
// over.
bool SmartComponent::IsBufferedToImage() const
{
    if (mBufferedToImage)
        return true;
    for (const auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (const auto* smart = dynamic_cast<const SmartComponent*>(p))
            return smart->IsBufferedToImage();
    return false;
}

// Asks for no repaint: the new rendering is made whenever the component is next painted. Without a
// cache it does nothing.
void SmartComponent::MarkBufferDirty()
{
    if (auto* cache = getCachedComponentImage())
        cache->invalidateAll();
}

// The inside-borders choice counts only while clipping is on.
void SmartComponent::SetClipChildren(bool clip, bool insideBorders)
{
    mClipChildren = clip;
    mClipInsideBorders = clip && insideBorders;
    if (clip && mChildClipEffect == nullptr)
        mChildClipEffect = std::make_unique<ChildClipEffect>(*this);
    // The toolkit keeps just the raw pointer, so the effect must stay alive in mChildClipEffect
    // while it is set. Switching off detaches it and keeps the object for reuse.
    setComponentEffect(clip ? mChildClipEffect.get() : nullptr);
}

// No value means no clipping, which differs from an empty path, under which nothing would be
// drawn.
std::optional<juce::Path> SmartComponent::GetChildrenClipPath() const
{
    if (!mClipChildren)
        return std::nullopt;
    return mClipInsideBorders ? GetInnerShape() : GetOuterShape();
}

namespace {

// A kind other than Path and Ellipse becomes the plain rectangle of its area.
juce::Path PathOf(const Graphics::ShapeRecord& shape)
{
    if (shape.kind == Graphics::ShapeRecord::Path)
        return shape.path;
    juce::Path path;
    if (shape.kind == Graphics::ShapeRecord::Ellipse)
        path.addEllipse(shape.area);
    else
        path.addRectangle(shape.area);
    return path;
}

} // namespace

// The outline the looks are filled in (its corners rounded by the drawables' own rule, a widget's
// own outline where it has one), so that what is clipped or veiled is what is painted.
juce::Path SmartComponent::GetOuterShape() const
{
    return PathOf(GetShapeRecord());
}

juce::Path SmartComponent::GetInnerShape() const
{
    return PathOf(GetInnerShapeRecord());
}

// Paints what lies under the children. The excluded region is cut out first, so it also applies to
// the effects of both layers drawn here.
void SmartComponent::paint(juce::Graphics& g)
{
    GuiBorder::Run("paint", [&] {
        juce::Graphics::ScopedSaveState state(g);
        const auto& ex = mExcludedRegion;
        if (ex.getWidth() > 0 && ex.getHeight() > 0)
        {
            const double w = getWidth();
            const double h = getHeight();
            // Also in fractions of the size: (0.25, 0.5, 0.5, 0.25) in a 200 by 100 component
            // leaves out (50, 50, 100, 25).
            g.excludeClipRegion({Trunc(w * ex.getX()), Trunc(h * ex.getY()), Trunc(w * ex.getWidth()),
                                 Trunc(h * ex.getHeight())});
        }
        DrawEffects(g, Graphics::IComponentFX::BeforeBackground);
        // Runs before PaintBackground so that the look is chosen and drawn from updated state.
        UpdateBeforePaint();
        PaintBackground(g);
        DrawEffects(g, Graphics::IComponentFX::AfterBackground);
    });
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    GuiBorder::Run("paintOverChildren", [&] {
        {
            juce::Graphics::ScopedSaveState state(g);
            const auto& ex = mExcludedRegion;
            if (ex.getWidth() > 0 && ex.getHeight() > 0)
            {
                const double w = getWidth();
                const double h = getHeight();
                g.excludeClipRegion({Trunc(w * ex.getX()), Trunc(h * ex.getY()), Trunc(w * ex.getWidth()),
                                     Trunc(h * ex.getHeight())});
            }
            // SmartComponentOver draws its whole look from this call, which is why the excluded
            // region is applied here too.
            PaintDebugOverlay(g);
        }
        // Effects over the children are not cut by the excluded region.
        DrawEffects(g, Graphics::IComponentFX::OverChildren);
    });
}

// Disabled wins over hovered, and hovered over normal. A state without a picture of its own falls
// through, so a disabled widget under the mouse may show the hover picture.
std::string SmartComponent::GetCurrentBackgroundImageKey() const
{
    const auto has = [this](const char* key) { return mImages.find(key) != mImages.end(); };
    if (IsDisabledInTree() && has("disable-bg-image"))
        return "disable-bg-image";
    if (IsHovered() && has("bg-image-hover"))
        return "bg-image-hover";
    return "bg-image";
}

// Gives an invalid image when there is no picture, so callers test isValid before drawing.
juce::Image SmartComponent::GetImage(const std::string& key) const
{
    const std::string path = GetImagePath(key);
    if (path.empty() || path == "NO_IMAGE")
        return {};
    // The process's pictures keep each file decoded once.
    return LookAndFeel::SharedImages::FromFile(juce::File(juce::String::fromUTF8(path.c_str())));
}

// A valid image replaces everything PaintBackground would draw, text included; an invalid one
// brings the normal painting back.
void SmartComponent::SetCachedImage(const juce::Image& image)
{
    mCachedImage = image;
    repaint();
}

void SmartComponent::PaintBackgroundImage(juce::Graphics& g, Graphics::NDrawable& d)
{
    const float s = GetScale();
    const float mx = mBgImageMarginX * s;
    const float my = mBgImageMarginY * s;
    // Each side is inset by twice the margin, hence four margins off the size: width 100 with a
    // scaled margin of 5 gives x 10 and width 80. Small widgets stop at zero instead of going
    // negative.
    const juce::Rectangle<float> area(2.0f * mx, 2.0f * my, juce::jmax(getWidth() - 4.0f * mx, 0.0f),
                                      juce::jmax(getHeight() - 4.0f * my, 0.0f));
    const std::string key = GetCurrentBackgroundImageKey();
    const std::string path = GetImagePath(key);
    // The length test keeps size() - 4 from wrapping round on short paths. The match is
    // case-sensitive.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
    {
        // Parsed again only when the path changes. A failed parse is remembered too, so a bad file
        // is not read at each paint.
        if (mSvgPath != path)
        {
            mSvg = juce::Drawable::createFromSVGFile(juce::File(juce::String::fromUTF8(path.c_str())));
            mSvgPath = path;
        }
        if (mSvg == nullptr)
            return;
        // A monochrome icon takes the text colour; the copy leaves the parsed one unchanged.
        const auto icon = mSvg->createCopy();
        icon->replaceColour(juce::Colour(0xFF000000), d.GetTextPart().GetColour());
        // Keeps the icon's proportions, unlike the bitmap below, which is stretched to fill the
        // area.
        icon->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    const juce::Image image = GetImage(key);
    if (!image.isValid())
        return;
    juce::Graphics::ScopedSaveState state(g);
    // Cuts the picture to the rounded outline, and only where there are corners to respect.
    if (mBgImageCorners && d.GetScaledCornerSize() > 0.0f)
        g.reduceClipRegion(GetOuterShape());
    g.drawImage(image, area);
}

void SmartComponent::PaintNoise(juce::Graphics& g, Graphics::NDrawable& d)
{
    if (!mNoise)
        return;
    const juce::Image texture = GetImage("bg-noise-texture");
    if (!texture.isValid())
        return;
    juce::Graphics::ScopedSaveState state(g);
    if (mBgImageCorners && d.GetScaledCornerSize() > 0.0f)
        g.reduceClipRegion(GetOuterShape());
    // Tiles start at the component's own corner, so the grain moves with it.
    g.setTiledImageFill(texture, 0, 0, mNoiseAlpha);
    g.fillRect(getLocalBounds());
}

// Paints in a fixed order, each step over the one before: fill, picture, noise, border, debug
// frame, text, extra drawables, foreground.
void SmartComponent::PaintBackground(juce::Graphics& g)
{
    if (mCachedImage.isValid())
    {
        g.drawImage(mCachedImage, getLocalBounds().toFloat());
        return;
    }
    // This may be the component itself, which is also the drawable of its normal look, or a
    // separate one for another state.
    Graphics::NDrawable& d = GetCurrentDrawable();
    const auto bounds = juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(getWidth()),
                                               static_cast<float>(getHeight()));
    // The state looks share the normal look's rectangle.
    if (&d != this)
        d.SetBounds(bounds);
    // The look's own outline (rounded corners, border offset), as the drawable paints itself; a
    // widget of another outline paints its own background.
    const Graphics::ShapeRecord shape = d.NDrawable::GetShapeIn(std::nullopt);
    d.GetBackground().FillPath(g, shape);
    PaintBackgroundImage(g, d);
    PaintNoise(g, d);
    // Only the bordered sides, along the same outline.
    d.PaintBorderLayer(g);
    if ((mDebugEvents & 1) != 0 && getName() != "RootWindow")
    {
        g.drawRect(getLocalBounds(), 1);
        g.drawText(getName(), getLocalBounds(), juce::Justification::centred, true);
    }
    if (d.GetTextDisplay() && !d.GetTextPart().IsInvisible())
        d.GetTextPart().Draw(g);
    for (const auto& drawable : mExtraDrawables)
        drawable->Draw(g);
    // The foreground comes last because it veils everything drawn so far.
    d.GetForeground().FillPath(g, shape);
}

// The colour 0x00FFFFFF means that no overlay is set.
void SmartComponent::PaintDisabledOverlay(juce::Graphics& g)
{
    if (!IsDisabledInTree() || mDisableOverlayColour == juce::Colour(0x00FFFFFF))
        return;
    g.setColour(mDisableOverlayColour);
    g.fillPath(GetOuterShape());
}

void SmartComponent::PaintDebugOverlay(juce::Graphics& g)
{
    if (mDebugFill)
    {
        g.setColour(juce::Colour(0x33FF0000));
        g.fillPath(GetOuterShape());
        g.setColour(juce::Colour(0xFFFF0000));
        // The stroke is centred on the outline, so half of its 3 units falls outside the shape.
        g.strokePath(GetOuterShape(), juce::PathStrokeType(3.0f));
    }
    if (mDebugOutline)
    {
        const juce::Colour background = GetBackground().GetColour();
        juce::Colour outline(0xFFFFFF00);
        if (background.getAlpha() != 0)
        {
            const double r = background.getRed(), gr = background.getGreen(), b = background.getBlue();
            // A weighted brightness from 0 to 1; the weights add up to 1. Pure green gives about
            // 0.83 and a black outline, pure red about 0.49 and a white one. A fully transparent
            // background keeps yellow.
            const double brightness = std::sqrt(0.241 * r * r + 0.691 * gr * gr + 0.068 * b * b) / 255.0;
            outline = brightness >= 0.5 ? juce::Colour(0xFF000000) : juce::Colour(0xFFFFFFFF);
        }
        g.setColour(outline);
        g.strokePath(GetOuterShape(), juce::PathStrokeType(3.0f));
    }
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
