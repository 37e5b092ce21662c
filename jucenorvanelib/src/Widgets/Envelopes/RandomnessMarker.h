#pragma once

#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// A passive overlay on a point showing how far it may wander at random: fading wedges above and
// below (vertical amount) and left and right (horizontal amount) of a central dot. It takes no
// clicks; its owner sizes, places and fills it.
//
// Thread: the message thread only.
class RandomnessMarker : public DeclarativeUI::SmartComponent
{
public:
    RandomnessMarker(const std::string& name, int index);

    int GetIndex() const { return mIndex; }
    void SetHighlighted(bool on) { mHighlighted = on; }
    void SetColour(juce::Colour colour) { mColour = colour; }
    void SetDotSize(int pixels) { mDotSize = pixels; }
    // Fractions of the marker's width and height.
    void SetAmounts(float horizontal, float vertical)
    {
        mHorizontal = horizontal;
        mVertical = vertical;
    }

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override {}

private:
    int mIndex;
    bool mHighlighted = false;
    juce::Colour mColour{0xFFFFFFFF};
    int mDotSize = 0;
    float mHorizontal = 0.0f;
    float mVertical = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
