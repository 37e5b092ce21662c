/*
 * Draws a rounded strip with a text at the left and a triangle at the right, and passes a click on
 * to the callback given at construction. The setters store their value and ask for a repaint, and
 * paint reads the stored state back.
 */
#include "Widgets/CablesKeyboards/ModuleSlotSelector.h"

#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

ModuleSlotSelector::ModuleSlotSelector(const Look& look, std::function<void()> onChoose)
    : mLook(look), mOnChoose(std::move(onChoose))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void ModuleSlotSelector::SetText(const std::string& text)
{
    if (text == mText)
        return;
    mText = text;
    setTitle(juce::String::fromUTF8(text.c_str()));
    repaint();
}

void ModuleSlotSelector::SetFontScale(float scale)
{
    mFontScale = scale;
    repaint();
}

void ModuleSlotSelector::paint(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    g.setColour(isMouseOver(true) ? mLook.mHover : mLook.mBackground);
    g.fillRoundedRectangle(area, 3.0f);
    // The arrow at the right says that a click chooses.
    const float h = area.getHeight();
    // The triangle is centred vertically: at height 20 its side is 8, its tip lies 2.4 below the
    // middle and its top edge 2.4 above it.
    const float side = h * 0.4f;
    const juce::Point<float> tip(area.getRight() - h * 0.5f, area.getCentreY() + side * 0.3f);
    juce::Path arrow;
    arrow.addTriangle(tip.x - side * 0.5f, tip.y - side * 0.6f, tip.x + side * 0.5f, tip.y - side * 0.6f, tip.x, tip.y);
    g.setColour(mLook.mText);
    g.fillPath(arrow);
    g.setFont(juce::Font(mLook.mFontSize * mFontScale));
    g.drawFittedText(juce::String::fromUTF8(mText.c_str()),
                     getLocalBounds().reduced(static_cast<int>(6.0f * mFontScale), 0).withTrimmedRight(static_cast<int>(h)),
                     juce::Justification::centredLeft, 1, 1.0f);
}

void ModuleSlotSelector::mouseUp(const juce::MouseEvent& e)
{
    // A press that turned into a drag, or a release outside the strip, chooses nothing.
    if (e.mouseWasClicked() && contains(e.getPosition()) && mOnChoose)
        mOnChoose();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
