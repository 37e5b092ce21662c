#include "PresetBrowser/Views/PlaylistDetailComponent.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

PlaylistDetailComponent::PlaylistDetailComponent(const std::string& componentName, const std::string& playlist)
    : Button(componentName, true), mPlaylist(playlist)
{
    setInterceptsMouseClicks(false, false);
    SetAccessibilityTexts(playlist, "Opens the playlist " + playlist, {}, false);
}

void PlaylistDetailComponent::SetDropTarget(bool on)
{
    if (on == mDropTarget)
        return;
    mDropTarget = on;
    repaint();
}

void PlaylistDetailComponent::PaintBackground(juce::Graphics& g)
{
    Button::PaintBackground(g);
    const int h = getHeight();
    if (GetToggleState() || mDropTarget)
    {
        g.setColour(juce::Colour(kOnColour).withAlpha(GetToggleState() ? 1.0f : 0.5f));
        g.fillRect(getLocalBounds());
    }
    g.setColour(juce::Colour(kTextColour));
    g.setFont(juce::Font(static_cast<float>(h) * 0.6f));
    g.drawText(juce::String(mPlaylist), getLocalBounds().withTrimmedLeft(h / 2), juce::Justification::centredLeft,
               true);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
