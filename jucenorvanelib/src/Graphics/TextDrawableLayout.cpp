// Laying a text drawable out into glyphs and painting them.

#include "Graphics/TextDrawable.h"

#include "Graphics/ShadowEffect.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

constexpr int kBottom = juce::Justification::bottom;
constexpr int kVerticallyCentred = juce::Justification::verticallyCentred;
// A fitted text stops shrinking once its font is this small.
constexpr float kSmallestFittedHeight = 8.0f;
constexpr float kFittedStep = 0.1f;
constexpr int kLargestGlowRadius = 254;

float LimitHeight(float height)
{
    return juce::jlimit(0.1f, 10000.0f, height);
}

// The lines of an arrangement: glyphs whose tops truncate to the same whole number share one.
std::size_t LineCount(juce::GlyphArrangement& glyphs)
{
    std::set<long> tops;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const juce::PositionedGlyph& glyph = glyphs.getGlyph(i);
        const float top = glyph.getTop();
        // Clamped before the conversion: a NaN or huge coordinate must not be undefined behaviour.
        tops.insert(std::isfinite(top) ? static_cast<long>(std::clamp(top, -1.0e9f, 1.0e9f)) : 0L);
    }
    return tops.size();
}

} // namespace

void TextDrawable::BuildGlyphs(juce::GlyphArrangement& glyphs, const std::string& text, bool allowEllipsis) const
{
    const juce::Font font = GetFont();
    const juce::Rectangle<float> box = GetDrawingRectangle();
    const bool ellipsis = GetEllipsize() && allowEllipsis;
    const juce::String shown = juce::String::fromUTF8(ApplyDisplayCase(text).c_str());
    switch (GetLayoutMode())
    {
    case SingleLine: LayOutSingleLine(glyphs, shown, font, box, ellipsis); break;
    case MultiLine: LayOutLines(glyphs, shown, font, box, ellipsis); break;
    case Fitted: LayOutFitted(glyphs, shown, font, box); break;
    default: break;
    }
}

void TextDrawable::LayOutSingleLine(juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                                    juce::Rectangle<float> box, bool ellipsis) const
{
    juce::Font used = font;
    if (GetAutoReduceFontSize())
        if (const float width = font.getStringWidthFloat(text); width > box.getWidth())
            used = font.withHeight(LimitHeight(font.getHeight() * box.getWidth() / width));
    glyphs.addCurtailedLineOfText(used, text, 0.0f, 0.0f, box.getWidth(), ellipsis);
    glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                         juce::Justification(GetJustification()));
}

void TextDrawable::LayOutLines(juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                               juce::Rectangle<float> box, bool ellipsis) const
{
    const int justification = GetJustification();
    glyphs.addJustifiedText(font, text, box.getX(), 0.0f, box.getWidth(), juce::Justification(justification), 0.0f);
    if (ellipsis && glyphs.getNumGlyphs() > 0)
    {
        const float limit = glyphs.getGlyph(0).getTop() + box.getHeight();
        int overflowing = -1;
        for (int i = 0; i < glyphs.getNumGlyphs() && overflowing < 0; ++i)
            if (glyphs.getGlyph(i).getBottom() > limit)
                overflowing = i;
        if (overflowing > 0)
        {
            const float right = box.getRight() - std::ceil(font.getStringWidthFloat("..."));
            // The last glyph kept: the one before the overflow when "..." fits after it, else the
            // one before the last whitespace that ends early enough.
            int cut = -1;
            if (glyphs.getGlyph(overflowing - 1).getRight() < right)
                cut = overflowing - 1;
            else
                for (int j = overflowing - 1; j >= 0; --j)
                {
                    const juce::PositionedGlyph& glyph = glyphs.getGlyph(j);
                    if (glyph.isWhitespace() && glyph.getRight() < right)
                    {
                        cut = j - 1;
                        break;
                    }
                }
            if (cut >= 1)
            {
                glyphs.removeRangeOfGlyphs(cut + 1, -1);
                const juce::PositionedGlyph& last = glyphs.getGlyph(cut);
                glyphs.addCurtailedLineOfText(font, "...", last.getRight(), last.getBaselineY(), 1.0e10f, false);
            }
        }
    }

    const juce::Rectangle<float> block = glyphs.getBoundingBox(0, -1, true);
    float dy = 0.0f;
    if ((justification & kBottom) != 0)
        dy = box.getBottom() - block.getBottom();
    else
    {
        dy = box.getY() - block.getY();
        if ((justification & kVerticallyCentred) != 0)
            dy += (box.getHeight() - block.getHeight()) * 0.5f;
    }
    if (dy != 0.0f)
        glyphs.moveRangeOfGlyphs(0, -1, 0.0f, dy);
}

void TextDrawable::LayOutFitted(juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                                juce::Rectangle<float> box) const
{
    const int maxLines = GetFittedMaxLines();
    const float minScale = GetFittedMinScale();
    const juce::Justification justification(GetJustification());
    juce::Font working = font;
    const auto layOut = [&] {
        glyphs.addFittedText(working, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification,
                             maxLines, minScale);
    };
    layOut();
    // Each pass lowers the height by a fixed step, so the loop ends even when the lines never
    // fit (a maximum of 0 lines, or a word that no height can wrap).
    while (LineCount(glyphs) > static_cast<std::size_t>(std::max(maxLines, 0))
           && working.getHeight() > kSmallestFittedHeight)
    {
        glyphs.clear();
        working = working.withHeight(LimitHeight(working.getHeight() - kFittedStep));
        layOut();
    }
}

juce::Rectangle<float> TextDrawable::GetTextBounds(const std::string& text, bool allowEllipsis) const
{
    if (text.empty())
        return {};
    juce::GlyphArrangement glyphs;
    BuildGlyphs(glyphs, text, allowEllipsis);
    return glyphs.getBoundingBox(0, -1, true);
}

void TextDrawable::Draw(juce::Graphics& g)
{
    if (IsInvisible())
        return;
    const juce::Graphics::ScopedSaveState saved(g);
    const std::string text = GetText();
    const juce::Colour colour = GetColour();
    const juce::Rectangle<float> box = GetDrawingRectangle();

    if (const TextDrawable* setter = FindSetter(&TextDrawable::mRotation); setter && *setter->mRotation != 0.0f)
    {
        const juce::Point<float> pivot =
            GetRotationStyle() == Rotation::AboutTopLeft ? box.getTopLeft() : box.getCentre();
        g.addTransform(juce::AffineTransform::rotation(*setter->mRotation, pivot.x, pivot.y));
    }
    // The mirror line lies at half the box width from the origin, not from the box's left side:
    // descriptions place mirrored texts with that in mind.
    if (GetFlipHorizontally())
        g.addTransform(juce::AffineTransform(-1.0f, 0.0f, box.getWidth(), 0.0f, 1.0f, 0.0f));

    juce::GlyphArrangement glyphs;
    BuildGlyphs(glyphs, text, true);
    if (GetGlow())
        DrawGlow(g, glyphs, colour, box);
    g.setColour(colour);
    glyphs.draw(g);
}

void TextDrawable::DrawGlow(juce::Graphics& g, juce::GlyphArrangement& glyphs, juce::Colour textColour,
                            juce::Rectangle<float> box)
{
    juce::Path outlines;
    outlines.setUsingNonZeroWinding(true);
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        glyphs.getGlyph(i).createPath(outlines);
    // A tenth of the text's alpha, rounded half to even.
    const double alpha = std::nearbyint(textColour.getAlpha() * 0.1);
    const juce::Colour halo = textColour.withAlpha(static_cast<juce::uint8>(std::min(255.0, alpha)));
    // The shadow renderer's largest radius bounds the halo (and the image it is drawn through).
    const float height = box.getHeight() > 0.0f ? std::min(box.getHeight(), 2.0f * kLargestGlowRadius) : 0.0f;
    const int radius = static_cast<int>(height) / 2;
    // The product's shadow renderer, as for every other shadow: its blur, painted outside the glyphs.
    ShadowEffect::DrawForPath(juce::DropShadow(halo, radius, {}), g, outlines, false);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
