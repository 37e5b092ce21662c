/*
 * Keeps a view's off-screen image and its pixel mapping large enough for the root component at the
 * current render scale. Rebuild frees both when OpenGL is not needed, keeps an image that is big
 * enough, and otherwise allocates a new one and maps it.
 */
#include "DeclarativeUI/RenderBuffer.h"

#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Casting an out-of-range double to int is undefined, hence the limits. The negated comparison
// also sends NaN to the minimum.
int Saturate(double value)
{
    if (!(value > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace

void RenderBuffer::Rebuild(NorvaneContext& context)
{
    RenderBuffer& buffer = context.mBuffer;
    if (!context.mNeedsOpenGL)
    {
        buffer.Reset();
        return;
    }
    const juce::Component* root = context.mOwner;
    if (root == nullptr || root->getWidth() <= 0 || root->getHeight() <= 0)
        return;
    const double s = context.mRenderScale.load();
    const double x = root->getX(), y = root->getY(), w = root->getWidth(), h = root->getHeight();
    // Edges are rounded outwards to cover partly touched pixels: x 11, width 100 and scale 1.5
    // give 16 to 167, so 151 pixels rather than 150.
    const int left = Saturate(std::floor(x * s));
    const int top = Saturate(std::floor(y * s));
    const int right = Saturate(std::ceil(x * s + w * s));
    const int bottom = Saturate(std::ceil(y * s + h * s));
    const int width = right - left;
    const int height = bottom - top;
    if (buffer.mImage && buffer.mImage->getWidth() >= width && buffer.mImage->getHeight() >= height)
        return;
    buffer.Reset();
    buffer.mImage = std::make_unique<juce::Image>(juce::Image::ARGB, width, height, true, juce::NativeImageType());
    buffer.mBitmap =
        std::make_unique<juce::Image::BitmapData>(*buffer.mImage, juce::Image::BitmapData::readWrite);
}

void RenderBuffer::Clear()
{
    if (mImage)
        mImage->clear(mImage->getBounds());
}

void RenderBuffer::Reset()
{
    // The mapping writes back into the image when released, so it goes first.
    mBitmap.reset();
    mImage.reset();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
