#include "EditorHost/RetainedFrameCache.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace Norvane::WrapperLib {

namespace {

// The software renderer keeps its target, clip and transform in its state stack, which only a
// class of its own reaches: a pointer to the member named through this class is one of the base's.
struct SoftwareTarget final : juce::LowLevelGraphicsSoftwareRenderer
{
    using State = juce::RenderingHelpers::SoftwareRendererSavedState;
    using ListRegion = juce::RenderingHelpers::ClipRegions<State>::RectangleListRegion;

    static State& Of(juce::LowLevelGraphicsSoftwareRenderer& renderer) { return *(renderer.*(&SoftwareTarget::stack)); }
};

// One row of an opaque image onto a row of the target, in the target's pixel kind: what the
// renderer's opaque draw writes, without its per-pixel blending.
template <typename Target>
void CopyRow(const juce::PixelRGB* source, Target* target, int width)
{
    for (int x = 0; x < width; ++x)
        target[x].set(source[x]);
}

#if !JUCE_MAC && (defined(__x86_64__) || defined(__i386__))
// Onto the window's kind where the toolkit lays bytes out as on this platform (blue, green, red;
// the target's words 0xAARRGGBB, little-endian): sixteen pixels from three loads, each group of four
// spread into words by one byte shuffle and made opaque. A processor without the shuffle (older
// than 2006) takes the pixel loop.
__attribute__((target("ssse3"))) int CopyOpaqueRowsOfSixteen(const std::uint8_t* source, std::uint8_t* target,
                                                             int width)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 16 <= width; x += 16)
    {
        const auto* in = reinterpret_cast<const __m128i*>(source + 3 * x);
        const __m128i first = _mm_loadu_si128(in);
        const __m128i second = _mm_loadu_si128(in + 1);
        const __m128i third = _mm_loadu_si128(in + 2);
        const __m128i groups[4] = {first, _mm_alignr_epi8(second, first, 12), _mm_alignr_epi8(third, second, 8),
                                   _mm_srli_si128(third, 4)};
        auto* out = reinterpret_cast<__m128i*>(target + 4 * x);
        for (int group = 0; group < 4; ++group)
            _mm_storeu_si128(out + group, _mm_or_si128(_mm_shuffle_epi8(groups[group], spread), opaque));
    }
    return x;
}

template <>
void CopyRow(const juce::PixelRGB* source, juce::PixelARGB* target, int width)
{
    static const bool kShuffles = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    const int done = kShuffles ? CopyOpaqueRowsOfSixteen(reinterpret_cast<const std::uint8_t*>(source),
                                                         reinterpret_cast<std::uint8_t*>(target), width)
                               : 0;
    for (int x = done; x < width; ++x)
        target[x].set(source[x]);
}
#endif

// The closed editor whose frame is kept (message thread).
RetainedFrameCache* gKeptWhileClosed = nullptr;

} // namespace

bool RetainedFrameCache::CopyOntoSoftwareTarget(juce::Graphics& g, const juce::Rectangle<int>& bounds)
{
    // Only the plain case: an opaque image, no scale, full opacity, a clip of rectangles.
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&g.getInternalContext());
    if (renderer == nullptr || mImage.getFormat() != juce::Image::RGB || mOwner.getAlpha() < 1.0f)
        return false;
    SoftwareTarget::State& state = SoftwareTarget::Of(*renderer);
    const auto* clip = dynamic_cast<const SoftwareTarget::ListRegion*>(state.clip.get());
    const juce::Image::PixelFormat format = state.image.getFormat();
    if (clip == nullptr || !state.transform.isOnlyTranslated || mImage.getBounds() != bounds.withZeroOrigin()
        || (format != juce::Image::ARGB && format != juce::Image::RGB))
        return false;
    const juce::Point<int> offset = state.transform.offset;
    const juce::Rectangle<int> placed = (bounds + offset).getIntersection(state.image.getBounds());
    const juce::Image::BitmapData from(mImage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(state.image, juce::Image::BitmapData::readWrite);
    // Rows of packed pixels only (an image of another kind may pad them).
    const int targetStride = format == juce::Image::ARGB ? int{sizeof(juce::PixelARGB)} : int{sizeof(juce::PixelRGB)};
    if (from.pixelStride != int{sizeof(juce::PixelRGB)} || to.pixelStride != targetStride)
        return false;
    for (const juce::Rectangle<int>& area : clip->clip)
    {
        const juce::Rectangle<int> part = area.getIntersection(placed);
        for (int y = part.getY(); y < part.getBottom(); ++y)
        {
            const int fromX = part.getX() - offset.x - bounds.getX();
            const int fromY = y - offset.y - bounds.getY();
            const auto* source = reinterpret_cast<const juce::PixelRGB*>(from.getPixelPointer(fromX, fromY));
            if (format == juce::Image::ARGB)
                CopyRow(source, reinterpret_cast<juce::PixelARGB*>(to.getPixelPointer(part.getX(), y)), part.getWidth());
            else
                CopyRow(source, reinterpret_cast<juce::PixelRGB*>(to.getPixelPointer(part.getX(), y)), part.getWidth());
        }
    }
    ++mCopies;
    return true;
}

RetainedFrameCache::~RetainedFrameCache()
{
    if (gKeptWhileClosed == this)
        gKeptWhileClosed = nullptr;
}

void RetainedFrameCache::SetClosed(bool closed)
{
    if (!closed)
    {
        if (gKeptWhileClosed == this)
            gKeptWhileClosed = nullptr;
        return;
    }
    if (gKeptWhileClosed != nullptr && gKeptWhileClosed != this)
        gKeptWhileClosed->ReleaseFrame();
    gKeptWhileClosed = this;
}

void RetainedFrameCache::ReleaseFrame()
{
    mImage = juce::Image();
    mValidArea.clear();
}

void RetainedFrameCache::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Rectangle<int> bounds = mOwner.getLocalBounds();
    const juce::Rectangle<int> imageBounds = (bounds.toFloat() * scale).getSmallestIntegerContainer();
    if (imageBounds.isEmpty())
        return;
    if (!mImage.isValid() || mImage.getBounds() != imageBounds.withZeroOrigin() || scale != mScale)
    {
        mImage = juce::Image(mOwner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, imageBounds.getWidth(),
                             imageBounds.getHeight(), !mOwner.isOpaque());
        mScale = scale;
        mValidArea.clear();
    }
    if (!mValidArea.containsRectangle(bounds))
    {
        juce::Graphics imageGraphics(mImage);
        juce::LowLevelGraphicsContext& context = imageGraphics.getInternalContext();
        context.addTransform(juce::AffineTransform::scale(scale));
        // Only what was asked to repaint is painted again.
        for (const juce::Rectangle<int>& valid : mValidArea)
            context.excludeClipRectangle(valid);
        if (!mOwner.isOpaque())
        {
            context.setFill(juce::Colours::transparentBlack);
            context.fillRect(bounds, true);
            context.setFill(juce::Colours::black);
        }
        if (mValidArea.isEmpty())
            ++mFullRenders;
        mOwner.paintEntireComponent(imageGraphics, true);
        mValidArea = bounds;
        ++mRenders;
    }
    ++mDraws;
    if (scale == 1.0f && CopyOntoSoftwareTarget(g, bounds))
        return;
    g.setColour(juce::Colours::black.withAlpha(mOwner.getAlpha()));
    g.drawImageTransformed(mImage,
                           juce::AffineTransform::scale(static_cast<float>(bounds.getWidth())
                                                            / static_cast<float>(imageBounds.getWidth()),
                                                        static_cast<float>(bounds.getHeight())
                                                            / static_cast<float>(imageBounds.getHeight())),
                           false);
}

bool RetainedFrameCache::invalidateAll()
{
    mValidArea.clear();
    TellFrameRequested();
    return true;
}

bool RetainedFrameCache::invalidate(const juce::Rectangle<int>& area)
{
    mValidArea.subtract(area);
    TellFrameRequested();
    return true;
}

} // namespace Norvane::WrapperLib
