/*
 * Draws drop shadows and inner shadows with juce::Graphics and reads shadow settings from XML. A
 * free path goes through a blurred single-channel mask, while rectangles and ellipses are
 * approximated with gradients and need no off-screen image. Both gradient versions take their
 * geometry from ShadowAreas, where a negative radius turns the outer layout into the inner one.
 * The drawing methods work from the juce::DropShadow they are given and restore the graphics state
 * afterwards. The offset travels as "x,y" text, which ParseOffset reads for both OffsetFromText
 * and InitFromXML.
 */
#include "Graphics/ShadowEffect.h"

#include "CException.h"
#include "Description/AttributeUtils.h"
#include "Description/ISharedContext.h"
#include "Description/NColour.h"
#include "SharedConstants.h"

#include <limits>
#include <string>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

constexpr int kMinBlurRadius = 2;
// Also the last index of the factor tables, so a radius has to be clamped before it reaches
// BlurLine.
constexpr int kMaxBlurRadius = 254;

// StackBlur divides each weighted sum by (r + 1)² as a multiply and a shift: the smallest shift
// whose multiplier ceil(2^shift / (r + 1)²) exceeds 256 (the classic 255-entry tables).
struct BlurFactors
{
    std::array<std::uint32_t, kMaxBlurRadius + 1> mul{};
    std::array<std::uint32_t, kMaxBlurRadius + 1> shift{};

    constexpr BlurFactors()
    {
        for (std::uint64_t r = 0; r <= kMaxBlurRadius; ++r)
        {
            const std::uint64_t divisor = (r + 1) * (r + 1);
            std::uint64_t s = 0;
            // Demanding more than 256 keeps the error from rounding the multiplier up below one
            // grey level, so a full-white window still gives 255 and does not wrap in 8 bits. For
            // r = 2 the divisor is 9: shift 11 gives 228, too small, and shift 12 gives 456. White
            // sums to 2295, and 2295 * 456 >> 12 is 255.
            while (((std::uint64_t{1} << s) + divisor - 1) / divisor <= 256)
                ++s;
            mul[r] = static_cast<std::uint32_t>(((std::uint64_t{1} << s) + divisor - 1) / divisor);
            shift[r] = static_cast<std::uint32_t>(s);
        }
    }
};

constexpr BlurFactors kBlurFactors;

// One line of pixels, `step` bytes apart, blurred in place.
void BlurLine(std::uint8_t* line, int length, int step, int r, std::vector<std::uint32_t>& stack)
{
    // The window has 2r + 1 pixels with weights rising to the centre, 1 2 3 2 1 for r = 2, which
    // add up to (r + 1)². stack is a ring holding the window's original values, so the line can be
    // overwritten as it is read. sumOut covers the left half and the centre, sumIn the right half.
    // length must be at least 1 and stack must hold div entries.
    const int div = 2 * r + 1;
    const int last = length - 1;
    const std::uint64_t mul = kBlurFactors.mul[static_cast<std::size_t>(r)];
    const std::uint32_t shift = kBlurFactors.shift[static_cast<std::size_t>(r)];
    std::uint32_t sum = 0;
    std::uint32_t sumIn = 0;
    std::uint32_t sumOut = 0;
    const std::uint32_t first = line[0];
    for (int i = 0; i <= r; ++i)
    {
        stack[static_cast<std::size_t>(i)] = first;
        sum += first * static_cast<std::uint32_t>(i + 1);
        sumOut += first;
    }
    for (int i = 1; i <= r; ++i)
    {
        // Positions past the end repeat the last pixel, also when the line is shorter than the
        // radius.
        const std::uint32_t p = line[std::min(i, last) * step];
        stack[static_cast<std::size_t>(i + r)] = p;
        sum += p * static_cast<std::uint32_t>(r + 1 - i);
        sumIn += p;
    }
    int sp = r;
    int xp = std::min(r, last);
    for (int x = 0; x < length; ++x)
    {
        line[x * step] = static_cast<std::uint8_t>((sum * mul) >> shift);
        // Moving the window by one pixel takes one weight from each pixel in sumOut and gives one
        // to each in sumIn. sumOut must therefore be subtracted before it changes, and sumIn added
        // after the incoming pixel has joined it.
        sum -= sumOut;
        // The oldest entry, r places behind the centre in the ring; the incoming pixel takes over
        // its slot.
        int start = sp + div - r;
        if (start >= div)
            start -= div;
        sumOut -= stack[static_cast<std::size_t>(start)];
        if (xp < last)
            ++xp;
        // xp is ahead of x, so this pixel is not yet overwritten. In the last round it is, but
        // that sum is no longer used.
        const std::uint32_t incoming = line[xp * step];
        stack[static_cast<std::size_t>(start)] = incoming;
        sumIn += incoming;
        sum += sumIn;
        if (++sp >= div)
            sp = 0;
        // The new centre passes from the right half to the left one.
        sumOut += stack[static_cast<std::size_t>(sp)];
        sumIn -= stack[static_cast<std::size_t>(sp)];
    }
}

// A rectangle whose width and height may be negative: the inner variant cuts "negative" amounts,
// which extend outward.
struct SignedRect
{
    float x, y, w, h;

    // A cut returns the strip and takes it off this rectangle. With y = 0 and h = 10, CutTop(-3)
    // returns the strip between 0 and -3 and leaves y = -3, h = 13, so the rectangle grows.
    SignedRect CutTop(float a) { const SignedRect r{x, y, w, a}; y += a; h -= a; return r; }
    SignedRect CutBottom(float a) { const SignedRect r{x, y + h - a, w, a}; h -= a; return r; }
    SignedRect CutLeft(float a) { const SignedRect r{x, y, a, h}; x += a; w -= a; return r; }
    SignedRect CutRight(float a) { const SignedRect r{x + w - a, y, a, h}; w -= a; return r; }

    // The fractions follow the signed size: with a negative width, At(1, 0) lies to the left of
    // At(0, 0). This is what turns the gradients round for inner shadows.
    juce::Point<float> At(float fx, float fy) const { return {x + fx * w, y + fy * h}; }
    juce::Rectangle<float> Normalised() const
    {
        return {w < 0 ? x + w : x, h < 0 ? y + h : y, std::abs(w), std::abs(h)};
    }
};

juce::Rectangle<int> RoundedEach(const juce::Rectangle<float>& r)
{
    // The width is rounded by itself, not the right edge: x = 0.4 and width 10.4 give 0 and 10,
    // although the edge at 10.8 would round to 11.
    return {juce::roundToInt(r.getX()), juce::roundToInt(r.getY()), juce::roundToInt(r.getWidth()),
            juce::roundToInt(r.getHeight())};
}

juce::Rectangle<int> RoundedEach(const SignedRect& r)
{
    return RoundedEach(r.Normalised());
}

juce::Colour WithAlphaTimes(juce::Colour colour, float factor)
{
    // Limited to 0..255 before the cast to 8 bits, where 256 would become 0.
    const int alpha = std::min(255, juce::roundToInt(colour.getAlpha() * factor));
    return colour.withAlpha(static_cast<juce::uint8>(std::max(0, alpha)));
}

// The proportions 0.05, 0.15, ..., 0.95 of the fades, accumulated in single precision.
template <class Visit>
void ForEachFadeStep(Visit&& visit)
{
    float i = 0.05f;
    for (int step = 0; step < 10; ++step, i += 0.1f)
        visit(i);
}

struct SignedAreas
{
    SignedRect a;
    SignedRect b;
};

SignedAreas ShadowAreas(const juce::DropShadow& shadow, const juce::Rectangle<float>& area, float r)
{
    // a is the moved area inset by r / 2, and b reaches 1.5 * r beyond a. For an area (0, 0, 100,
    // 50) without offset, r = 4 gives a = (2, 2, 96, 46) and b = (-4, -4, 108, 58). With r = -4, a
    // = (-2, -2, 104, 54) is the larger one and b = (4, 4, 92, 42) the smaller. Sizes stop at 0
    // for small areas.
    const float inset = r / 2.0f;
    const float e = 1.5f * r;
    const SignedRect a{area.getX() + static_cast<float>(shadow.offset.x) + inset,
                       area.getY() + static_cast<float>(shadow.offset.y) + inset, std::max(0.0f, area.getWidth() - r),
                       std::max(0.0f, area.getHeight() - r)};
    const SignedRect b{a.x - e, a.y - e, std::max(0.0f, a.w + 3.0f * r), std::max(0.0f, a.h + 3.0f * r)};
    return {a, b};
}

struct SectionFill
{
    SignedRect section;
    bool radial;
    juce::Point<float> from; // (fx, fy) of the full colour
    juce::Point<float> to;   // (fx, fy) of the transparent end
};

} // namespace

void ShadowEffect::StackBlur(juce::Image& singleChannel, int radius)
{
    // A radius of 0 still blurs, with radius 2.
    const int r = std::clamp(radius, kMinBlurRadius, kMaxBlurRadius);
    const int width = singleChannel.getWidth();
    const int height = singleChannel.getHeight();
    if (width <= 0 || height <= 0)
        return;
    const juce::Image::BitmapData data(singleChannel, juce::Image::BitmapData::readWrite);
    // One buffer serves all lines because BlurLine refills it at its start.
    std::vector<std::uint32_t> stack(static_cast<std::size_t>(2 * r + 1));
    for (int y = 0; y < height; ++y)
        BlurLine(data.getLinePointer(y), width, data.pixelStride, r, stack);
    // The columns are blurred from the result of the rows, stepping by lineStride to go down one
    // pixel.
    for (int x = 0; x < width; ++x)
        BlurLine(data.getPixelPointer(x, 0), height, data.lineStride, r, stack);
}

void ShadowEffect::DrawForPath(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Path& path, bool inner)
{
    const juce::Rectangle<int> box = path.getBounds().getSmallestIntegerContainer();
    // The shape's box moved by the offset, with room for the blur: a 100 by 50 box at (0, 0) with
    // offset (3, 3) and radius 8 gives (-6, -6, 118, 68). The clip is widened as well, because
    // mask pixels just outside it blur into the visible part.
    juce::Rectangle<int> work = box.translated(shadow.offset.x, shadow.offset.y)
                                    .expanded(shadow.radius + 1)
                                    .getIntersection(g.getClipBounds().expanded(shadow.radius + 1));
    // An inner shadow can reach any part of the shape, so the mask must cover the whole box, even
    // where the offset has moved work away from it.
    if (inner && box.getWidth() > 0 && box.getHeight() > 0)
        work = work.isEmpty() ? box : work.getUnion(box);
    if (work.getWidth() <= 2 || work.getHeight() <= 2)
        return;

    juce::Image mask(juce::Image::SingleChannel, work.getWidth(), work.getHeight(), true);
    {
        juce::Graphics maskGraphics(mask);
        maskGraphics.setColour(juce::Colours::white);
        // Maps the path to mask coordinates, where work's corner is (0, 0), with the shadow's
        // offset included.
        const auto toMask = juce::AffineTransform::translation(static_cast<float>(shadow.offset.x - work.getX()),
                                                               static_cast<float>(shadow.offset.y - work.getY()));
        if (inner)
        {
            juce::Path outside;
            outside.setUsingNonZeroWinding(false);
            outside.addRectangle(0.0f, 0.0f, static_cast<float>(mask.getWidth()),
                                 static_cast<float>(mask.getHeight()));
            // Under the even-odd rule the path cuts a hole in the rectangle, so what gets filled
            // and blurred is the surroundings, whose soft edge then reaches into the shape.
            outside.addPath(path, toMask);
            maskGraphics.reduceClipRegion(outside);
            maskGraphics.fillAll();
        }
        else if (!maskGraphics.getClipBounds().isEmpty() && !path.isEmpty())
        {
            maskGraphics.fillPath(path, toMask);
        }
    }
    StackBlur(mask, shadow.radius);

    g.saveState();
    g.setColour(shadow.colour);
    if (inner)
    {
        g.reduceClipRegion(path);
    }
    else
    {
        juce::Path aroundShape;
        aroundShape.setUsingNonZeroWinding(false);
        aroundShape.addRectangle(work);
        // The path is added without the offset, as a hole at the shape itself, so a translucent
        // shape does not show the shadow underneath.
        aroundShape.addPath(path);
        g.reduceClipRegion(aroundShape);
    }
    // The final true uses the mask as alpha for the current colour instead of drawing it as a
    // picture.
    g.drawImageAt(mask, work.getX(), work.getY(), true);
    g.restoreState();
}

void ShadowEffect::DrawForRectangle(const juce::DropShadow& shadow, juce::Graphics& g,
                                    const juce::Rectangle<float>& area, bool inner)
{
    // The negative radius makes the cuts below extend the rectangle instead of shrinking it.
    const float r = inner ? -static_cast<float>(shadow.radius) : static_cast<float>(shadow.radius);
    g.saveState();
    if (inner)
        g.reduceClipRegion(RoundedEach(area));
    else
        g.excludeClipRegion(RoundedEach(area));

    juce::ColourGradient gradient(shadow.colour, 0.0f, 0.0f, shadow.colour.withAlpha(static_cast<juce::uint8>(0)),
                                  1.0f, 0.0f, false);
    // The alpha falls off as a square: i = 0.05 puts 0.0025 of it at position 0.95, near the
    // transparent end, and i = 0.95 puts 0.9025 at 0.05.
    ForEachFadeStep([&](float i) { gradient.addColour(1.0 - i, WithAlphaTimes(shadow.colour, i * i)); });

    auto [a, b] = ShadowAreas(shadow, area, r);
    const float e = 1.5f * r;
    // The order decides who owns the corners: top and bottom take the full width, the corners are
    // cut from those strips, and left and right get the remaining height. The minimum stops a cut
    // at what is left. For b = (-4, -4, 108, 58) and e = 6, b ends up as (2, 2, 96, 46), which is
    // a again.
    SignedRect top = b.CutTop(std::min(e, b.h));
    SignedRect bottom = b.CutBottom(std::min(e, b.h));
    const SignedRect topLeft = top.CutLeft(std::min(e, top.w));
    const SignedRect topRight = top.CutRight(std::min(e, top.w));
    const SignedRect bottomLeft = bottom.CutLeft(std::min(e, bottom.w));
    const SignedRect bottomRight = bottom.CutRight(std::min(e, bottom.w));
    const SignedRect left = b.CutLeft(std::min(e, b.w));
    const SignedRect right = b.CutRight(std::min(e, b.w));

    const std::array<SectionFill, 8> sections{{
        {topLeft, true, {1, 1}, {0, 1}},
        {topRight, true, {0, 1}, {1, 1}},
        {top, false, {0, 1}, {0, 0}},
        {bottomLeft, true, {1, 0}, {0, 0}},
        {bottomRight, true, {0, 0}, {1, 0}},
        {bottom, false, {0, 0}, {0, 1}},
        {left, false, {1, 0}, {0, 0}},
        {right, false, {0, 0}, {1, 0}},
    }};
    for (const SectionFill& fill : sections)
    {
        // The stops stay the same for all sections; just the shape and the end points change. In a
        // corner, point1 is the centre and the distance to point2 the radius.
        gradient.isRadial = fill.radial;
        gradient.point1 = fill.section.At(fill.from.x, fill.from.y);
        gradient.point2 = fill.section.At(fill.to.x, fill.to.y);
        g.setGradientFill(gradient);
        g.fillRect(fill.section.Normalised());
    }

    g.setColour(shadow.colour);
    if (inner)
    {
        // b now covers the unshaded middle. What remains of area is the part uncovered by the
        // offset: with radius 4 and offset (10, 0), the strip from x = 0 to 8 of a wide area is
        // filled solid.
        g.excludeClipRegion(RoundedEach(b));
        g.fillRect(area);
    }
    else
    {
        // The solid middle. The area itself is clipped out, so it shows only where the offset
        // pushes it past the shape.
        g.fillRect(a.Normalised());
    }
    g.restoreState();
}

void ShadowEffect::DrawForEllipse(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Rectangle<float>& area,
                                  bool inner)
{
    const float radius = static_cast<float>(shadow.radius);
    const auto [a, b] = ShadowAreas(shadow, area, inner ? -radius : radius);
    // The larger of the two rectangles for either variant, so the gradient ends at the outer limit
    // of the fade.
    const juce::Rectangle<float> e = (inner ? a : b).Normalised();
    if (e.getWidth() <= 0.0f)
        return; // no band to fade across
    // The share of the gradient's radius taken by the fade. A 100 by 100 area with an outer radius
    // of 4 gives a width of 108 and f = 0.111: full colour up to 48 from the centre, nothing at
    // 54.
    const float f = 3.0f * radius / e.getWidth();
    const float t = inner ? 0.0f : 1.0f;

    juce::ColourGradient gradient(WithAlphaTimes(shadow.colour, t), e.getCentre(),
                                  WithAlphaTimes(shadow.colour, 1.0f - t), {e.getCentreX(), e.getBottom()}, true);
    // For an inner shadow f exceeds 1 when the area is narrower than twice the radius: width 10
    // and radius 10 give 1.5, and the positions would turn negative without the clamp.
    const auto at = [](float proportion) { return static_cast<double>(std::clamp(proportion, 0.0f, 1.0f)); };
    ForEachFadeStep([&](float i) {
        gradient.addColour(at(1.0f - i * f), WithAlphaTimes(shadow.colour, inner ? 1.0f - i * i : i * i));
    });
    gradient.addColour(at(1.0f - f), WithAlphaTimes(shadow.colour, t));

    juce::Path clip;
    if (inner)
    {
        clip.addEllipse(area);
    }
    else
    {
        // Even-odd winding leaves the ellipse out of the rectangle, so the shadow is painted
        // around the shape only.
        clip.setUsingNonZeroWinding(false);
        clip.addRectangle(b.Normalised());
        clip.addEllipse(area);
    }
    g.saveState();
    g.reduceClipRegion(clip);
    g.setGradientFill(gradient);
    g.fillRect(inner ? area : b.Normalised());
    g.restoreState();
}

} // namespace Norvane::JuceNorvaneLib::Graphics

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {
[[noreturn]] void ThrowBadOffset(const std::string& text)
{
    NORVANE_THROW("[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"" + text + "\".");
}

juce::Point<int> ParseOffset(const std::string& text, const ConstantsHashMap& numbers)
{
    // Splits at each comma, so "3" and "1,2,3" are both rejected.
    const juce::StringArray fields = juce::StringArray::fromTokens(juce::String(text), ",", "");
    if (fields.size() != 2)
        ThrowBadOffset(text);
    const auto field = [&numbers](const juce::String& part) {
        // A field may be an arithmetic expression over the given constants; the cast to int drops
        // any fraction.
        return static_cast<int>(ArithmeticExpression(part.toStdString()).Evaluate(numbers));
    };
    return {field(fields[0]), field(fields[1])};
}
} // namespace

std::string ShadowEffect::OffsetToText(juce::Point<int> offset)
{
    return std::to_string(offset.x) + "," + std::to_string(offset.y);
}

juce::Point<int> ShadowEffect::OffsetFromText(const std::string& text)
{
    // Empty text means no offset, (0, 0). Other text is evaluated without named constants.
    if (text.empty())
        return {};
    return ParseOffset(text, ConstantsHashMap{});
}

void ShadowEffect::InitFromXML(ShadowEffect& shadow, const rapidxml::xml_node<>* node,
                               const rapidxml::xml_node<>* style, const DeclarativeUI::ISharedContext& shared,
                               std::string_view prefix)
{
    const std::string p(prefix);
    const ConstantsHashMap& numbers = shared.GetNumericConstants();
    // enabled and radius are assigned on each call, while colour and offset keep their values when
    // their attribute is absent. prefix goes in front of each attribute name, so one node can
    // describe several shadows.
    shadow.enabled = XMLUtils::GetBoolAttributeValue(p + std::string(ShadowAttr), node, style, false, numbers);
    if (const auto* colour = XMLUtils::FindAttributeOrStyle(p + std::string(ShadowColorAttr), node, style))
        shadow.colour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    shadow.radius = XMLUtils::GetAttributeValue<float>(p + std::string(ShadowRadiusAttr), node, style, numbers,
                                                       shadow.radius, std::numeric_limits<float>::max());
    const std::string offset = XMLUtils::GetStringAttribute(shared, p + std::string(ShadowOffsetAttr), node, style, "");
    if (offset.empty())
        return;
    // A malformed offset throws here, after the other settings have already been stored.
    shadow.offset = ParseOffset(offset, numbers);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
