/*
 * Draws one tag row from a state set from outside: a dot at the left, the name after it and, in
 * edit mode, a switch at the right. The geometry is computed from the row's size and that state at
 * each call, so painting and text placement agree without stored rectangles. A new state or a new
 * layout moves the name again, because the dot's place and the switch both limit its room.
 */
#include "PresetBrowser/Views/TagDetailComponent.h"

#include "LookAndFeel/NColour.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

TagDetailComponent::TagDetailComponent(const std::string& componentName, const std::string& tagName,
                                       const std::string& displayName, const std::string& colourText)
    : Button(componentName, false), mTagName(tagName), mDisplayName(displayName), mColourText(colourText),
      // A tag file's colour that is no colour draws in the text's colour rather than failing the list.
      mColour(LookAndFeel::NColour::TryParseColour(colourText).value_or(juce::Colour(0x00000000)))
{
    // Neither the row nor its children take clicks, so JUCE gives them to the list behind, with
    // positions in the list's own coordinates.
    setInterceptsMouseClicks(false, false);
    SetText(displayName);
    GetTextPart().WriteColour(juce::Colour(kTextColour));
    SetAccessibilityTexts(displayName, "Opens the " + displayName + " preset tag", {}, false);
}

void TagDetailComponent::SetState(const State& state)
{
    SetStateQuietly(state);
    repaint();
}

// Places the name as well, since edit mode and the dot's x change its room even when the row keeps
// its size.
void TagDetailComponent::SetStateQuietly(const State& state)
{
    mState = state;
    PlaceText();
}

void TagDetailComponent::LayoutChildren()
{
    Button::LayoutChildren();
    PlaceText();
}

juce::Rectangle<float> TagDetailComponent::GetTextArea() const
{
    // Whole-number division, the same as in GetDot, so that both use one dot size. With height 30
    // and dot x 12 the dot covers 12 to 22 and the name starts at 32, a gap of one dot.
    const int r = getHeight() / 3;
    const auto x = static_cast<float>(mState.mDotX + 2 * r);
    const float right = mState.mEditMode ? GetSwitchTrack().getX() : static_cast<float>(getWidth());
    // A row too narrow for its dot gets a text area of width 0, never a negative one.
    return {x, 0.0f, std::max(0.0f, right - x), static_cast<float>(getHeight())};
}

void TagDetailComponent::PlaceText()
{
    // Before the first layout there is no size to place the name in; LayoutChildren calls this
    // again once there is.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // The state looks find the area through their parent, the normal look.
    if (const juce::Rectangle<float> area = GetTextArea(); GetTextPart().GetDrawingRectangle() != area)
        GetTextPart().SetSubBounds(area);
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
    // All parts scale with the row: 200 x 30 in edit mode gives a track at (160, 9), 24 wide and
    // 14.1 high.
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
    // The margin is kept on the side the knob rests against, right for shown and left for hidden.
    // In a 200 x 30 row with margin 2 the knob is 10.1 wide and stands at 171.9 or at 162; on the
    // right it ends at 182, 2 before the track's end.
    const float x = mState.mShownInMenu ? 0.8f * w + 0.12f * w - 0.47f * h + m : 0.8f * w + m;
    return {x, 0.3f * h + m, diameter, diameter};
}

void TagDetailComponent::PaintBackground(juce::Graphics& g)
{
    // The state's background and the name as the button draws them, faded with the dot for a
    // hidden tag; the switch stays plain, as it is what turns the tag on again.
    if (mState.mDimmed)
        g.beginTransparencyLayer(kDimmedAlpha);
    Button::PaintBackground(g);
    // A missing or fully transparent tag colour falls back to the state's text colour, so that the
    // dot stays visible.
    g.setColour(mColourText.empty() || mColour.isTransparent() ? mState.mText : mColour);
    if (mState.mSelected)
        g.fillEllipse(GetDot());
    else
        g.drawEllipse(GetDot(), 1.0f);
    if (mState.mDimmed)
        g.endTransparencyLayer();

    if (!mState.mEditMode)
        return;
    const juce::Rectangle<float> track = GetSwitchTrack();
    g.setColour(mState.mShownInMenu ? mState.mSwitchColour : juce::Colour(kSwitchOffColour));
    // A quarter of the row's height is more than half the track's 0.47, so the ends come out fully
    // round.
    g.fillRoundedRectangle(track, 0.25f * static_cast<float>(getHeight()));
    g.setColour(juce::Colour(0xffffffffu));
    g.fillEllipse(GetSwitchKnob());
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
