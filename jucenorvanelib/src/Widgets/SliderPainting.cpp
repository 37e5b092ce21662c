// The slider's looks, one routine per style family. Every routine ends with the MIDI-learn overlay
// of the current parameter painted over the shape it drew.

#include "Widgets/Slider.h"

#include "Widgets/SliderValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Transparent white stands for "no foreground". The comparison covers RGB as well as alpha, so
// transparent black would count as a colour that is set.
const juce::Colour kUnset(0x00FFFFFFu);

// Cuts toward zero instead of rounding: 10.9 gives 10 and -0.5 gives 0.
int Trunc(float v)
{
    return static_cast<int>(v);
}

// Negative sizes become 0, so a length computed below zero paints nothing.
void FillRect(juce::Graphics& g, int x, int y, int w, int h)
{
    g.fillRect(x, y, std::max(w, 0), std::max(h, 0));
}

} // namespace

// The final true makes drawImage use only the alpha of img, as a mask filled with the current
// colour. The caller must therefore set the colour on g first.
void Slider::TintImage(juce::Graphics& g, const juce::Image& img, juce::Rectangle<int> r)
{
    g.drawImage(img, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, img.getWidth(), img.getHeight(), true);
}

juce::Colour Slider::GhostBarColour() const
{
    // The foreground's own alpha is replaced by 0x80, about half. contrasting(0.1f) then shifts it
    // slightly toward black or white, so the ghost stands out from a bar painted in the same
    // foreground.
    return GetForeground().GetColour().withAlpha(static_cast<juce::uint8>(0x80)).contrasting(0.1f);
}

void Slider::PaintBackground(juce::Graphics& g)
{
    // The two combined styles go to the bar routines, which call PaintFaderCursor themselves once
    // the bar is down.
    switch (mStyle)
    {
    case kVerticalFader:
    case kHorizontalFader:
        PaintFaderCursor(g);
        break;
    case kVerticalBar:
    case kVerticalFaderAndBar:
        PaintVerticalBar(g);
        break;
    case kHorizontalBar:
    case kHorizontalFaderAndBar:
        PaintHorizontalBar(g);
        break;
    case kDraggableText:
        PaintDraggableText(g);
        break;
    case kDraggableIcon:
        PaintDraggableIcon(g);
        break;
    default:
        PaintImageStrip(g);
        break;
    }
}

void Slider::PaintHoverTint(juce::Graphics& g, const juce::Image& img, juce::Rectangle<int> r)
{
    const juce::Colour hover = GetHoverColour();
    // isMouseOver(false) ignores child components, so hovering over a child does not tint the
    // slider. A hover colour with zero alpha turns the effect off.
    if (!IsDisabledInTree() && isMouseOver(false) && hover.getAlpha() != 0)
    {
        g.setColour(hover);
        TintImage(g, img, r);
    }
}

void Slider::PaintImageStrip(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const juce::Image img = GetImageFromStrip(mCurrentFrame);
    // Without a usable frame the gauge takes over completely, and none of the image layers below
    // are painted.
    if (!img.isValid() || mImageCount <= 0)
    {
        PaintGauge(g, GetDisplayedPosition());
        return;
    }
    const juce::Rectangle<int> all(0, 0, W, H);
    g.drawImage(img, 0, 0, W, H, 0, 0, img.getWidth(), img.getHeight());
    PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { TintImage(gg, img, all); });
    // A negative mGhostValue means there is no ghost to show.
    if (mShowGhost && mGhostValue >= 0.0f)
    {
        const juce::Image ghost = GetImageFromStrip(mGhostFrame);
        if (ghost.isValid())
        {
            const juce::Graphics::ScopedSaveState keep(g);
            // withAlpha replaces the background's alpha, so the opacity is 128/255, about 0.5,
            // whatever the background colour is. The saved state confines it to the ghost.
            g.setOpacity(GetBackground().GetColour().withAlpha(static_cast<juce::uint8>(0x80)).getFloatAlpha());
            g.drawImage(ghost, 0, 0, W, H, 0, 0, ghost.getWidth(), ghost.getHeight());
        }
    }
    PaintHoverTint(g, img, all);
    // This tint covers the whole frame, so it has to come after the frame and ghost are drawn. A
    // fully transparent foreground leaves them unchanged.
    g.setColour(GetForeground().GetColour());
    TintImage(g, img, all);
    if (IsDisabledInTree() && GetDisableOverlayColour().getAlpha() != 0)
    {
        g.setColour(GetDisableOverlayColour());
        TintImage(g, img, all);
    }
}

// The look of a slider without image strip: a vertical gauge from the origin to the value.
void Slider::PaintGauge(juce::Graphics& g, float d)
{
    const int W = getWidth();
    const int H = getHeight();
    // d counts from the bottom and mOrigin from the top. With H = 100, d = 0.75 and mOrigin = 1, T
    // is 25 and O is 100, so the gauge covers y 25 to 100. With d and mOrigin both 0.5 the two
    // edges meet at 50, and the minimum height of 1 leaves a thin line.
    const int T = Trunc(static_cast<float>(H) * (1.0f - d));
    const int O = Trunc(static_cast<float>(H) * mOrigin);
    const juce::Rectangle<int> r =
        T < O ? juce::Rectangle<int>(0, T, W, std::max(O - T, 1)) : juce::Rectangle<int>(0, O, W, std::max(T - O, 1));
    g.setColour(GetBackground().GetColour());
    g.fillRect(r);
    const juce::Colour f = GetForeground().GetColour();
    if (f != kUnset)
    {
        // The gradient runs from the foreground at the value edge to transparent at the origin, so
        // the background filled just before shows through more and more toward the origin.
        if (GetBackground().GetUseGradient())
            g.setGradientFill(juce::ColourGradient(f, 0.0f, static_cast<float>(T), kUnset, 0.0f, static_cast<float>(O),
                                                   false));
        else
            g.setColour(f);
        g.fillRect(r);
    }
    PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { gg.fillRect(r); });
    PaintBorderLayer(g);
}

// Scales the image to fill the slider across its travel, keeping the aspect ratio, then places it
// by v. The travel is the slider's length minus the cursor's, so at 0 and 1 the cursor sits flush
// with the ends unless cropping applies. Image sizes are raised to at least 1 to avoid dividing by
// zero.
juce::Rectangle<int> Slider::GetFaderCursorBounds(const juce::Image& img, float v) const
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const float iw = static_cast<float>(std::max(img.getWidth(), 1));
    const float ih = static_cast<float>(std::max(img.getHeight(), 1));
    if (IsHorizontal())
    {
        // A 40x20 image in a slider 200 wide and 30 high becomes 60 wide, and v = 0.5 puts it at x
        // = 70.
        const int cw = Trunc(iw * H / ih);
        return {Trunc((W - static_cast<float>(cw)) * v), 0, cw, getHeight()};
    }
    const int ch = Trunc(ih * W / iw);
    const float travel = H - static_cast<float>(ch);
    const float e = (1.0f - v) * travel;
    // Before the tree fixed the reference height, the slider's own height stands for it.
    const float reference = mReferenceHeight > 0 ? static_cast<float>(mReferenceHeight) : H;
    int x = 0;
    int cw = getWidth();
    if (mShift != 0)
    {
        // The shift is given at the reference height and scaled to the current one. The cursor
        // gives up k pixels of width and slides across them as v changes: shift 10, reference 200
        // and H = 100 give k = 5, so x runs from 0 at v = 0 to 5 at v = 1. A negative shift slides
        // the other way.
        const int k = std::abs(Trunc(H * static_cast<float>(mShift) / reference));
        cw = getWidth() - k;
        x = mShift > 0 ? Trunc(static_cast<float>(k) * v) : Trunc(static_cast<float>(k) * (1.0f - v));
    }
    int y = Trunc(e);
    // The travel check guards the division below, as a cursor exactly as tall as the slider has no
    // travel.
    if ((mCroppingMin != 0 || mCroppingMax != 0) && travel != 0.0f)
    {
        const float cmin = static_cast<float>(mCroppingMin) * H / reference;
        const float cmax = static_cast<float>(mCroppingMax) * H / reference;
        // Stretches the travel past both ends, by cmin at the top and cmax at the bottom. With
        // travel 80, cmin 5 and cmax 10, v = 1 gives y = -5 and v = 0 gives 80 + 15 - 5 = 90.
        y = Trunc(static_cast<float>(Trunc(e)) * (1.0f + (cmin + cmax) / travel) - cmin);
    }
    return {x, y, cw, ch};
}

void Slider::PaintFaderCursor(juce::Graphics& g)
{
    if (mImageCount >= 1)
    {
        PaintImageStrip(g);
        return;
    }
    const juce::Image img = GetSingleImage();
    // mImageCount is below 1 here, so PaintImageStrip always ends in its gauge.
    if (!img.isValid())
    {
        PaintImageStrip(g);
        return;
    }
    const float d = GetDisplayedPosition();
    const juce::Rectangle<int> r = GetFaderCursorBounds(img, d);
    g.drawImage(img, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, img.getWidth(), img.getHeight());
    PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { TintImage(gg, img, r); });
    if (mShowGhost && mGhostValue >= 0.0f && mGhostValue != d)
    {
        // The ghost copies the cursor's size and its place across the travel; only the coordinate
        // along the travel is recomputed.
        juce::Rectangle<int> ghost = r;
        if (IsHorizontal())
            ghost.setX(Trunc(static_cast<float>(getWidth() - r.getWidth()) * mGhostValue));
        else
            ghost.setY(Trunc(static_cast<float>(getHeight() - r.getHeight()) * (1.0f - mGhostValue)));
        const juce::Graphics::ScopedSaveState keep(g);
        g.setOpacity(GetBackground().GetColour().withAlpha(static_cast<juce::uint8>(0x80)).getFloatAlpha());
        g.drawImage(img, ghost.getX(), ghost.getY(), ghost.getWidth(), ghost.getHeight(), 0, 0, img.getWidth(),
                    img.getHeight());
    }
    PaintHoverTint(g, img, r);
}

void Slider::PaintVerticalBar(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const float d = GetDisplayedPosition();
    const juce::Image img = GetSingleImage();
    int x0 = 0;
    int w = W;
    if (mInnerWidth < 1.0f)
    {
        // mInnerWidth is a fraction of the width. Rounding up keeps a pixel for any fraction above
        // 0: W = 21 at 0.5 gives w = 11 and x0 = 5.
        w = static_cast<int>(std::ceil(mInnerWidth * static_cast<float>(W)));
        x0 = (W - w) / 2;
    }
    g.setColour(GetBackground().GetColour());
    FillRect(g, x0, 0, w, H);
    const int filled = Trunc(static_cast<float>(H) * d);
    const int top = H - filled;
    // In the combined style the single image is the fader cursor, so the bar itself is filled with
    // plain colour.
    if (img.isValid() && mStyle == kVerticalBar)
    {
        // The whole image is squeezed into the filled part, not cropped to it.
        g.drawImage(img, x0, top, w, filled, 0, 0, img.getWidth(), img.getHeight());
        PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { TintImage(gg, img, {x0, top, W, H}); });
    }
    else
    {
        g.setColour(GetForeground().GetColour());
        FillRect(g, x0, top, w, filled);
        PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { FillRect(gg, x0, top, w, filled); });
        if (mStyle == kVerticalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != d)
        {
            g.setColour(GhostBarColour());
            const int G = Trunc(static_cast<float>(H) * mGhostValue);
            const int gt = H - G;
            // A ghost below the value is painted over the bar, one above it only on the stretch
            // beyond the bar. With H = 100 and d = 0.7, a ghost at 0.4 fills y 60 to 100, and a
            // ghost at 0.9 fills y 10 to 30.
            if (top < gt)
                FillRect(g, x0, gt, w, G);
            else
                FillRect(g, x0, gt, w, top - gt);
        }
    }
    if (mStyle == kVerticalFaderAndBar)
        PaintFaderCursor(g);
}

void Slider::PaintHorizontalBar(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const float d = GetDisplayedPosition();
    const juce::Image img = GetSingleImage();
    int y0 = 0;
    int h = H;
    if (mInnerWidth < 1.0f)
    {
        h = static_cast<int>(std::ceil(mInnerWidth * static_cast<float>(H)));
        y0 = (H - h) / 2;
    }
    g.setColour(GetBackground().GetColour());
    FillRect(g, 0, y0, W, h);
    const int L = Trunc(static_cast<float>(W) * d);
    if (img.isValid() && mStyle == kHorizontalBar)
    {
        g.drawImage(img, 0, y0, L, h, 0, 0, img.getWidth(), img.getHeight());
        PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { TintImage(gg, img, {0, y0, W, H}); });
    }
    else
    {
        // The bar spans origin to value in either direction: W = 200, mOrigin = 0.5 and d = 0.25
        // give L = 50, o = 100 and a bar from x 50 to 100. Unlike the gauge it has no minimum
        // length, so a value at the origin shows no bar.
        const int o = Trunc(static_cast<float>(W) * mOrigin);
        const int len = std::abs(o - L);
        g.setColour(GetForeground().GetColour());
        FillRect(g, std::min(L, o), y0, len, h);
        PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { FillRect(gg, std::min(L, o), y0, len, h); });
        if (mStyle == kHorizontalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != d)
        {
            g.setColour(GhostBarColour());
            const int G = Trunc(static_cast<float>(W) * mGhostValue);
            if (G < len)
                FillRect(g, 0, y0, G, h);
            else
                FillRect(g, len, y0, G - len, h);
        }
    }
    if (mStyle == kHorizontalFaderAndBar)
        PaintFaderCursor(g);
}

void Slider::PaintDraggableText(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    GetBackground().FillPath(g, GetShapeIn(getLocalBounds().toFloat()));
    g.setColour(GetTextPart().GetColour());
    g.setFont(GetTextPart().GetFont());
    // With mStepCount at -1 the text comes from the value, and stays empty while there is no
    // controller. Any other step count shows the slider's own text.
    const std::string text = mStepCount == -1 ? (HasController() ? GetValueText(-1) : std::string()) : GetText();
    g.drawFittedText(juce::String::fromUTF8(text.c_str()), 0, 0, W, H,
                     juce::Justification(GetTextPart().GetJustification()), 1);
    PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { gg.fillRect(0, 0, W, H); });
    if (IsDisabledInTree() && GetDisableOverlayColour().getAlpha() != 0)
    {
        g.setColour(GetDisableOverlayColour());
        g.fillRect(0, 0, W, H);
    }
}

void Slider::PaintDraggableIcon(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const float d = GetDisplayedPosition();
    const juce::Font font = GetTextPart().GetFont();
    const float fh = font.getHeight();
    const int e = Trunc((1.0f - d) * static_cast<float>(H));
    const int o = Trunc(static_cast<float>(H) * mOrigin);
    // At least one pixel, so a value level with the origin still gets a line.
    const int len = std::max(std::abs(o - e), 1);
    const int top = std::min(e, o);
    int x = 0;
    int w = W;
    if (mInnerWidth < 1.0f)
    {
        w = static_cast<int>(std::ceil(mInnerWidth * static_cast<float>(W)));
        x = w / 2;
    }
    g.setColour(GetBackground().GetColour());
    g.fillRect(0, 0, W, H);
    if (GetForeground().GetColour() != kUnset)
    {
        g.setColour(GetForeground().GetColour());
        FillRect(g, x, top, w, len);
    }
    g.setColour(GetTextPart().GetColour());
    g.setFont(font);
    // The text is centred vertically on the value's edge and moves with it: H = 100, d = 0.75 and
    // a font height of 12 give e = 25 and a text box from y 19 to 31.
    g.drawText(juce::String::fromUTF8(GetText().c_str()),
               juce::Rectangle<float>(0.0f, static_cast<float>(e - Trunc(fh * 0.5f)),
                                      static_cast<float>(std::min(W, H)), fh),
               juce::Justification(GetTextPart().GetJustification()), false);
    PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { FillRect(gg, x, top, w, len); });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
