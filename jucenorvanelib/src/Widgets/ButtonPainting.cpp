// How a button draws itself: state image, vector image, drawables, icon glyph and switch knob; its
// icon layout and its hit test.
#include "Widgets/Button.h"

#include "Graphics/ShadowEffect.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

bool EndsWithSvg(const std::string& path)
{
    // The length test rejects short paths before a juce::String is built; the case is ignored, so
    // "a.SVG" passes.
    return path.size() >= 4 && juce::String(path).endsWithIgnoreCase(".svg");
}

// Stops at the first pixel that is not fully transparent, so only a wholly transparent image is
// scanned to the end. The image must be valid; FillImageShape checks that first.
bool HasOpaquePixel(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (data.getPixelColour(x, y).getAlpha() != 0)
                return true;
    return false;
}

} // namespace

// Disabled wins over hovered, and hovered over the plain state. The disabled key is chosen only if
// such an image exists, otherwise the other rules apply; the hover keys are returned without that
// check.
std::string Button::StateImageKey(bool state, bool hovered, bool disabled) const
{
    if (disabled && GetImage("img-disable").isValid())
        return "img-disable";
    if (hovered)
        return state ? "img-hover-on" : "img-hover-off";
    return state ? "img-on" : "img-off";
}

juce::Image Button::GetImageForState(bool state) const
{
    return GetImage(StateImageKey(state, IsHovered(), IsDisabledInTree()));
}

// Ignores hovering and disabling, so the area that hitTest derives from it does not change merely
// because the pointer enters the button.
juce::Image Button::GetPlainStateImage() const
{
    return GetImage(mToggleState ? "img-on" : "img-off");
}

// Uses the image's alpha as a stencil for the colour already set on g, so the caller must set that
// colour first. A missing or wholly transparent image gives no shape, and the full bounds are
// filled instead.
void Button::FillImageShape(juce::Graphics& g, const juce::Image& image) const
{
    if (image.isValid() && HasOpaquePixel(image))
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), true);
    else
        g.fillRect(getLocalBounds());
}

void Button::PaintStateImage(juce::Graphics& g)
{
    const juce::Image image = GetImageForState(mToggleState);
    if (!image.isValid())
    {
        // Without a bitmap for the state, its path may still name a vector image.
        PaintSvgForState(g);
        return;
    }
    g.drawImage(image, getLocalBounds().toFloat());
    const bool disabled = IsDisabledInTree();
    const juce::Colour hover = GetHoverDrawable().GetBackground().GetColour();
    // The hover tint goes over the image, and is left out while any mouse button is down, when
    // disabled, or when the tint is fully transparent.
    if (IsHovered() && !disabled && !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
        && hover.getAlpha() != 0)
    {
        g.setColour(hover);
        FillImageShape(g, image);
    }
    if (disabled)
    {
        g.setColour(GetDisableOverlayColour());
        // drawImage takes its opacity from the current fill, so the image is drawn a second time
        // at the overlay's alpha, before the overlay colour is laid over its shape.
        g.setOpacity(GetDisableOverlayColour().getFloatAlpha());
        g.drawImage(image, getLocalBounds().toFloat());
        g.setColour(GetDisableOverlayColour());
        FillImageShape(g, image);
    }
}

void Button::PaintSvgForState(juce::Graphics& g)
{
    const std::string path = GetImagePath(StateImageKey(mToggleState, IsHovered(), IsDisabledInTree()));
    if (!EndsWithSvg(path))
        return;
    juce::Drawable* drawable = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().GetDrawable(path);
    if (drawable == nullptr)
        return;
    const juce::Colour text = GetTextPart().GetColour();
    // Black parts take the label's colour for this one drawing. The drawable belongs to the shared
    // image manager, so the label colour is turned back into black afterwards and the next drawing
    // finds black to replace again.
    drawable->replaceColour(juce::Colours::black, text);
    drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    drawable->replaceColour(text, juce::Colours::black);
}

Graphics::NDrawable& Button::GetCurrentDrawable()
{
    // A momentary button that is on is drawn with its own drawable; otherwise the base class
    // chooses.
    if (!mToggleable && mToggleState)
        return *this;
    return SmartComponent::GetCurrentDrawable();
}

void Button::PaintBackground(juce::Graphics& g)
{
    // The order is the stacking order: the state image lies at the bottom, the base background
    // covers it, and the icon and the switch knob come on top.
    PaintStateImage(g);
    SmartComponent::PaintBackground(g);
    PaintIcon(g);
    PaintSwitch(g);
}

void Button::PaintDisabledOverlay(juce::Graphics& g)
{
    // PaintStateImage has already put the disabled overlay on a bitmap, so a second one here would
    // darken it twice.
    if (GetImageForState(mToggleState).isValid())
        return;
    SmartComponent::PaintDisabledOverlay(g);
}

juce::Colour Button::IconColour() const
{
    if (IsDisabledInTree())
    {
        const juce::Colour disabled = const_cast<Button*>(this)->GetDisableDrawable().GetTextPart().GetColour();
        // The disabled label colour is used if one was set, otherwise the normal one, and the
        // overlay colour is laid over either.
        const juce::Colour base = IsUnset(disabled) ? GetTextPart().GetColour() : disabled;
        return base.overlaidWith(GetDisableOverlayColour());
    }
    // The hover colour gives way when the button is on and its state colours are in force; the
    // icon then keeps the label's colour.
    if (!IsUnset(mTextHoverColour) && IsHovered() && (!mToggleState || !mTextColoursInForce))
        return mTextHoverColour;
    return GetTextPart().GetColour();
}

void Button::PaintIcon(juce::Graphics& g)
{
    if (!mHasIcon || mIconText.empty())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The icon box is stored as fractions of the button: {0.1, 0, 0.2, 1} on 100 by 40 is a box at
    // x 10, 20 wide and 40 high.
    const juce::Rectangle<float> box(mIconBox[0] * w, mIconBox[1] * h, mIconBox[2] * w, mIconBox[3] * h);
    // In the automatic side-by-side layout the glyph sits at the right end of its box, because a
    // box left of the text includes the margin before the glyph. A box set by hand, or one for the
    // vertical layout, centres it.
    const juce::Justification justification = (!mAutoIconBox || mVerticalIcon)
                                                  ? juce::Justification::centred
                                                  : juce::Justification::centredRight;
    // Keeps the rotation below from affecting what is painted after the icon.
    juce::Graphics::ScopedSaveState state(g);
    if (mIconRotation > 0.0f)
        g.addTransform(juce::AffineTransform::rotation(mIconRotation, box.getCentreX(), box.getCentreY()));
    const juce::Colour colour = IconColour();
    g.setColour(colour);
    g.setFont(mIconFont);
    const juce::String text = juce::String::fromUTF8(mIconText.c_str());
    if (!GetTextPart().GetGlow())
    {
        g.drawText(text, box, justification, false);
        return;
    }
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(mIconFont, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification, 1);
    juce::Path outline;
    glyphs.createPath(outline);
    // The glow reaches half the height: a button 40 high gets strokes for k from 20 down to 0,
    // with widths from 21 to 1.
    const int steps = static_cast<int>(h / 2.0f);
    // A bell curve that is 1 at the outline and 0 past the last step; at a height of 40, k = 10
    // gives exp(-1), about 0.37.
    const auto falloff = [h, steps](int k) {
        return k > steps ? 0.0f : std::exp(-std::pow(4.0f * static_cast<float>(k) / h, 2.0f));
    };
    for (int k = steps; k >= 0; --k)
    {
        // Strokes go from wide to narrow and each covers the earlier ones, so a stroke adds only
        // the share of opacity still lacking to reach its falloff. At height 40 and k = 10 the
        // ratio is about 0.1, giving an alpha of 2; at k = 0 it is 1, giving 18. The divisor stays
        // above zero because k + 1 is at least 1.
        const float ratio = (falloff(k) - falloff(k + 1)) / (1.0f - falloff(k + 1));
        const int alpha = std::min(255, static_cast<int>(std::lround(18.0f * ratio)));
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(std::max(0, alpha))));
        g.strokePath(outline, juce::PathStrokeType(static_cast<float>(k + 1), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }
    g.setColour(colour);
    g.fillPath(outline);
}

juce::Rectangle<float> Button::GetSwitchKnobBounds() const
{
    const float scale = GetScale();
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    const float kw = scale * mSwitch.mWidth;
    const float kh = scale * mSwitch.mHeight;
    const float roomW = bounds.getWidth() - kw;
    const float roomH = bounds.getHeight() - kh;
    // Half the smaller free space serves as the margin on both axes. A 20 by 20 knob in 60 by 30
    // leaves 40 and 10, so the margin is 5; side 8 then puts the knob at x 35, y 5.
    const float m = std::min(roomW, roomH) / 2.0f;
    const int side = mToggleState ? mSwitch.mPositionOn : mSwitch.mPositionOff;
    // A side other than 1, 2, 4 or 8 leaves the knob at the origin.
    juce::Point<float> at;
    if (side == 1 || side == 4)
        at = {m, m};
    else if (side == 2)
        at = {m, roomH - m};
    else if (side == 8)
        at = {roomW - m, m};
    return {at.x, at.y, kw, kh};
}

void Button::PaintSwitch(juce::Graphics& g)
{
    if (!mSwitch.mEnabled)
        return;
    const float scale = GetScale();
    const juce::Rectangle<float> knob = GetSwitchKnobBounds();
    const juce::Colour colour = (!mToggleState && mSwitch.mHasInactiveColour) ? mSwitch.mInactiveColour : mSwitch.mColour;
    const Graphics::Sides corners = GetRoundedCorners();
    const float cornerSize = GetScaledCornerSize();
    juce::Path shape;
    if (corners != 0)
        shape.addRoundedRectangle(knob.getX(), knob.getY(), knob.getWidth(), knob.getHeight(), cornerSize, cornerSize,
                                  (corners & 5) != 0, (corners & 9) != 0, (corners & 6) != 0, (corners & 10) != 0);
    else
        shape.addRectangle(knob);
    if (mSwitch.mShadowRadius > 0.0f)
    {
        // Scaling and truncation can bring a small radius down to 0, so it is raised to 1, as a
        // JUCE shadow needs a positive radius.
        const juce::DropShadow shadow(mSwitch.mShadowColour, std::max(1, static_cast<int>(scale * mSwitch.mShadowRadius)),
                                      {static_cast<int>(scale * mSwitch.mShadowX), static_cast<int>(scale * mSwitch.mShadowY)});
        if (corners == 0)
            Graphics::ShadowEffect::DrawForRectangle(shadow, g, knob, false);
        else if (knob.getWidth() == knob.getHeight() && cornerSize >= knob.getWidth() / 2.0f)
            Graphics::ShadowEffect::DrawForEllipse(shadow, g, knob, false);
        else
            Graphics::ShadowEffect::DrawForPath(shadow, g, shape, false);
    }
    g.setColour(colour);
    g.fillPath(shape);
    if (mSwitch.mBorderThickness > 0.0f)
    {
        g.setColour(mSwitch.mBorderColour);
        // The stroke is centred on the outline, so half of its thickness lies outside the knob.
        g.strokePath(shape, juce::PathStrokeType(scale * mSwitch.mBorderThickness));
    }
}

bool Button::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;
    if (GetIgnoreAlpha())
        return true;
    const juce::Image image = GetPlainStateImage();
    // Without an image the background decides: a fully transparent one lets the click through.
    if (!image.isValid())
        return GetBackground().GetColour().getAlpha() != 0;
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    // Maps the point into image pixels: x 50 on a button 100 wide is column 100 of an image 200
    // wide. The size check above prevents a division by zero.
    const int ix = x * image.getWidth() / getWidth();
    const int iy = y * image.getHeight() / getHeight();
    return image.getPixelAt(ix, iy).getAlpha() / 255.0f >= GetAlphaHitTestThreshold();
}

void Button::LayoutChildren()
{
    // The base lays out first, since the icon layout starts from the label's rectangle.
    SmartComponent::LayoutChildren();
    UpdateIconLayout();
}

// Places icon and label for the current width, and does nothing without an icon or a width, as
// nearly all results are divided by that width. It is safe to repeat, because sizes already
// converted to fractions are not converted again.
void Button::UpdateIconLayout()
{
    const float W = static_cast<float>(getWidth());
    if (!mHasIcon || W <= 0.0f)
        return;
    if (mIconFontFollowsWidth && mIconFontSizeRelative && mIconFont.getHeight() != W * mIconFontSize)
        mIconFont.setHeight(W * mIconFontSize);
    // Both pixel margins become fractions in one go, and the flag prevents a second division. A
    // margin of -1 means automatic and stays as it is.
    if (!mIconMarginsRelative)
    {
        for (float* margin : {&mIconMarginBefore, &mIconMarginAfter})
            if (*margin != -1.0f)
                *margin /= W;
        mIconMarginsRelative = true;
    }
    if (!mAutoIconBox)
        return;
    const float H = static_cast<float>(getHeight());
    const float scale = GetScale();
    Graphics::TextDrawable& label = GetTextPart();
    juce::Rectangle<float> t = label.GetDrawingRectangle();
    mIconBox = {0.0f, 0.0f, 0.0f, 1.0f};
    // The glyph's width, rounded up to a whole pixel, as a fraction of the button: 15.2 pixels on
    // a width of 80 becomes 16 / 80 = 0.2.
    const float g = std::ceil(mIconFont.getStringWidthFloat(juce::String::fromUTF8(mIconText.c_str()))) / W;
    if (mIconText.empty())
        t.setWidth(W - (scale * mTextMarginAfter + t.getX()));
    else if (GetText().empty())
    {
        // An icon alone is centred unless a margin before it is given: a width of 0.2 starts at
        // 0.4. The label has nothing to show, so its rectangle is left alone.
        mIconBox[2] = g;
        mIconBox[0] = mIconMarginBefore != -1.0f ? mIconMarginBefore : 0.5f - g / 2.0f;
        return;
    }
    else if (mVerticalIcon)
    {
        mIconBox = {0.5f - g / 2.0f, mTextBeforeIcon ? 0.45f : 0.1f, g, 0.5f};
        t = {0.0f, H * (mTextBeforeIcon ? 0.1f : 0.45f), W, H * 0.5f};
    }
    else
    {
        // An automatic margin is 8 pixels, whatever the width.
        const float before = mIconMarginBefore != -1.0f ? mIconMarginBefore : 8.0f / W;
        const float after = mIconMarginAfter != -1.0f ? mIconMarginAfter : 8.0f / W;
        if (mTextBeforeIcon)
        {
            // With a width of 100, a glyph of 0.2 and both margins 0.08, the icon starts at 0.72
            // and the text gets (0.72 - 0.08) * 100 = 64 pixels.
            mIconBox[0] = 1.0f - (after + g);
            mIconBox[2] = g;
            t.setX(0.0f);
            t.setWidth((mIconBox[0] - before) * W);
        }
        else
        {
            // The box starts at 0 and contains the margin. With the same numbers it is 0.28 wide
            // and the text starts at 36. The minimum keeps a large margin from pushing the glyph
            // beyond the centre of the button.
            mIconBox[2] = std::min(0.5f - g / 2.0f, before) + g;
            t.setX((mIconBox[2] + after) * W);
            t.setWidth(W - (scale * mTextMarginAfter + t.getX()));
        }
    }
    if (label.GetDrawingRectangle() != t)
        label.SetSubBounds(t);
    // The hover and disabled labels get the same rectangle, so the text does not jump when the
    // button changes its look.
    for (Graphics::NDrawable* d : {&GetHoverDrawable(), &GetDisableDrawable()})
        if (d->GetTextPart().GetDrawingRectangle() != t)
            d->GetTextPart().SetSubBounds(t);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
