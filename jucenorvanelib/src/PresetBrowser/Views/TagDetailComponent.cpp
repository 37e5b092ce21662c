#include "PresetBrowser/Views/TagDetailComponent.h"

#include "LookAndFeel/NColour.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

TagDetailComponent::TagDetailComponent(const std::string& componentName, const std::string& tagName,
                                       const std::string& displayName, const std::string& colourText)
    : Button(componentName, false), mTagName(tagName), mDisplayName(displayName), mColourText(colourText),
      // A tag file's colour that is no colour draws in the text's colour rather than failing the list.
      mColour(LookAndFeel::NColour::TryParseColour(colourText).value_or(juce::Colour(0x00000000)))
{
    setInterceptsMouseClicks(false, false);
    SetAccessibilityTexts(displayName, "Opens the " + displayName + " preset tag", {}, false);
}

void TagDetailComponent::SetState(const State& state)
{
    mState = state;
    repaint();
}

juce::Rectangle<float> TagDetailComponent::GetDot() const
{
    const int r = getHeight() / 3;
    return {static_cast<float>(mState.mDotX), static_cast<float>(r), static_cast<float>(r), static_cast<float>(r)};
}

juce::Rectangle<float> TagDetailComponent::GetSwitchTrack() const
{
    if (!mState.mEditMode)
        return {};
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return {0.8f * w, 0.3f * h, 0.12f * w, 0.47f * h};
}

juce::Rectangle<float> TagDetailComponent::GetSwitchKnob() const
{
    if (!mState.mEditMode)
        return {};
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float m = mState.mSwitchMargin;
    const float diameter = 0.47f * h - 2.0f * m;
    const float x = mState.mShownInMenu ? 0.8f * w + 0.12f * w - 0.47f * h + m : 0.8f * w + m;
    return {x, 0.3f * h + m, diameter, diameter};
}

void TagDetailComponent::PaintBackground(juce::Graphics& g)
{
    Button::PaintBackground(g);
    const float alpha = mState.mDimmed ? 0.4f : 1.0f;
    g.setColour((mColourText.empty() || mColour.isTransparent() ? mState.mText : mColour).withMultipliedAlpha(alpha));
    if (mState.mSelected)
        g.fillEllipse(GetDot());
    else
        g.drawEllipse(GetDot(), 1.0f);

    const int r = getHeight() / 3;
    g.setColour(mState.mText.withMultipliedAlpha(alpha));
    g.setFont(juce::Font(mState.mFontHeight));
    const int textX = mState.mDotX + 2 * r;
    const int textRight = mState.mEditMode ? static_cast<int>(GetSwitchTrack().getX()) : getWidth();
    g.drawText(juce::String(mDisplayName), juce::Rectangle<int>(textX, 0, std::max(0, textRight - textX), getHeight()),
               juce::Justification::centredLeft, true);

    if (!mState.mEditMode)
        return;
    const juce::Rectangle<float> track = GetSwitchTrack();
    g.setColour(mState.mShownInMenu ? mState.mSwitchColour : juce::Colour(kSwitchOffColour));
    g.fillRoundedRectangle(track, 0.25f * static_cast<float>(getHeight()));
    g.setColour(juce::Colour(0xffffffffu));
    g.fillEllipse(GetSwitchKnob());
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
