#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

class ISlider;

// The base of every feature mixin of a composed slider: the way back to the slider it is part of
// and the anchor it offers for popups. Mixins are never deleted through it.
class SliderFeature
{
public:
    static constexpr int kNoAnchor = 0x7FFFFFFF;

    virtual ISlider& GetSlider() = 0;
    virtual const ISlider& GetSlider() const = 0;
    // (kNoAnchor, kNoAnchor): no anchor.
    virtual juce::Point<int> GetAnchorPoint() { return {kNoAnchor, kNoAnchor}; }

protected:
    SliderFeature() = default;
    SliderFeature(const SliderFeature&) = default;
    SliderFeature& operator=(const SliderFeature&) = default;
    ~SliderFeature() = default;
};

// The mixin of a plain view: no behaviour of its own.
class WithNoFeature : public SliderFeature
{
protected:
    ~WithNoFeature() = default;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
