/*
 * Shows a playlist's name as a button row that leaves the mouse to what lies behind it, and half
 * lights its background while it is a drop target.
 */
#include "PresetBrowser/Views/PlaylistDetailComponent.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

PlaylistDetailComponent::PlaylistDetailComponent(const std::string& componentName, const std::string& playlist)
    : Button(componentName, true), mPlaylist(playlist)
{
    setInterceptsMouseClicks(false, false);
    SetText(playlist);
    GetTextPart().WriteColour(juce::Colour(kTextColour));
    SetAccessibilityTexts(playlist, "Opens the playlist " + playlist, {}, false);
}

void PlaylistDetailComponent::LayoutChildren()
{
    Button::LayoutChildren();
    const int h = getHeight();
    if (getWidth() <= 0 || h <= 0)
        return;
    // A row 24 pixels high starts its text at 12; the bounds are written only when they differ.
    const juce::Rectangle<float> area = getLocalBounds().withTrimmedLeft(h / 2).toFloat();
    if (GetTextPart().GetDrawingRectangle() != area)
        GetTextPart().SetSubBounds(area);
}

void PlaylistDetailComponent::SetDropTarget(bool on)
{
    // A call that changes nothing asks for no repaint.
    if (on == mDropTarget)
        return;
    mDropTarget = on;
    repaint();
}

void PlaylistDetailComponent::PaintBackground(juce::Graphics& g)
{
    // A row switched on keeps its on look even while it is the drop target.
    if (mDropTarget && !GetToggleState())
    {
        // Under the name, which the button draws over it.
        g.setColour(GetStateBackgroundColour(true).withMultipliedAlpha(0.5f));
        g.fillRect(getLocalBounds());
    }
    Button::PaintBackground(g);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
