/*
 * Paints a slider's picture at mPosition instead of the slider's own value. PaintBackground asks
 * the real slider for its style and images on each paint, then either picks one frame of an image
 * strip or moves a single image along the fader's track. Other styles paint nothing.
 */
#include "Actions/FakeSlider.h"

#include "Widgets/Slider.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {

using Widgets::Slider;

FakeSlider::FakeSlider(Slider& slider) : SmartComponent("Fake " + slider.GetTitle()), mSlider(&slider) {}

FakeSlider::~FakeSlider()
{
    mSlider = nullptr;
}

Slider* FakeSlider::GetSlider() const
{
    return mSlider.getComponent();
}

void FakeSlider::PaintBackground(juce::Graphics& g)
{
    const Slider* slider = GetSlider();
    if (slider == nullptr)
        return;
    const int frames = slider->GetImageCount();
    int frame = 1;
    if (frames > 0)
    {
        // Frames count from 1. With 64 frames, position 0.5 gives index 32 and frame 33; position
        // 1 would give index 64, so it is capped at 63, frame 64.
        const int i = std::min(frames - 1, static_cast<int>(static_cast<float>(frames) * mPosition));
        frame = i <= 0 ? 1 : i + 1;
    }
    const int style = slider->GetStyle();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const bool fader = style == Slider::kVerticalFader || style == Slider::kHorizontalFader;
    if (style == Slider::kRotaryKnob || (fader && frames > 0))
    {
        const juce::Image image = slider->GetImageFromStrip(frame);
        if (image.isValid())
            g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
        return;
    }
    if (!fader)
        return;
    const juce::Image image = slider->GetImage("image");
    // The sizes are divisors below, so a zero width or height must stop here.
    if (!image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;
    const float iw = static_cast<float>(image.getWidth());
    const float ih = static_cast<float>(image.getHeight());
    if (style == Slider::kVerticalFader)
    {
        // The image is scaled to the full width and keeps its proportions. A 20x40 image in a
        // 10x100 area gets height 20; position 1 puts it at y 0, position 0 at y 80.
        const int e = static_cast<int>(ih * w / iw);
        const int y = static_cast<int>((h - static_cast<float>(e)) * (1.0f - mPosition));
        g.drawImage(image, 0, y, getWidth(), e, 0, 0, image.getWidth(), image.getHeight());
    }
    else
    {
        const int v = static_cast<int>(iw * h / ih);
        const int x = static_cast<int>(mPosition * (w - static_cast<float>(v)));
        g.drawImage(image, x, 0, v, getHeight(), 0, 0, image.getWidth(), image.getHeight());
    }
}

} // namespace Norvane::JuceNorvaneLib
