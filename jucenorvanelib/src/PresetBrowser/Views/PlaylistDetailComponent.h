#pragma once

#include "Widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// One playlist's row of the playlists menu: its name, on (in the menu's active colour) while it is
// the playlist open, half lit in that colour while presets dragged over it would go into it. The
// name is the button's own text, inset by half the row's height, so that it takes the menu's look
// (justification, size, colours by state). The menu owns the rows, lays them out and hands them
// their state; it takes the mouse for them, so a row only paints.
//
// Thread: the message thread only.
class PlaylistDetailComponent : public Widgets::Button
{
public:
    // The menu's active colour and the name's colour until the description gives others.
    static constexpr juce::uint32 kOnColour = 0xFF2F8FC0;
    static constexpr juce::uint32 kTextColour = 0xFFCFD8DC;

    PlaylistDetailComponent(const std::string& componentName, const std::string& playlist);

    const std::string& GetPlaylistName() const { return mPlaylist; }
    // Presets dragged over the row would go into its playlist.
    void SetDropTarget(bool on);
    bool IsDropTarget() const { return mDropTarget; }

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

private:
    std::string mPlaylist;
    bool mDropTarget = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
