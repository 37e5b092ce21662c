#include "VST3/RetainedFrameCache.h"

namespace Norvane::WrapperLib {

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
    g.setColour(juce::Colours::black.withAlpha(mOwner.getAlpha()));
    g.drawImageTransformed(mImage,
                           juce::AffineTransform::scale(static_cast<float>(bounds.getWidth())
                                                            / static_cast<float>(imageBounds.getWidth()),
                                                        static_cast<float>(bounds.getHeight())
                                                            / static_cast<float>(imageBounds.getHeight())),
                           false);
    ++mDraws;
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
