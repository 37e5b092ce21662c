#pragma once

#include "Widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// One playlist's row of the playlists menu: its name, on (in the selection's colour) while it is
// the playlist open, half lit while presets dragged over it would go into it. The menu owns the
// rows, lays them out and hands them their state; it takes the mouse for them, so a row only paints.
//
// Thread: the message thread only.
class PlaylistDetailComponent : public Widgets::Button
{
public:
    static constexpr juce::uint32 kOnColour = 0xFF2F8FC0;
    static constexpr juce::uint32 kTextColour = 0xFFCFD8DC;

    PlaylistDetailComponent(const std::string& componentName, const std::string& playlist);

    const std::string& GetPlaylistName() const { return mPlaylist; }
    // Presets dragged over the row would go into its playlist.
    void SetDropTarget(bool on);
    bool IsDropTarget() const { return mDropTarget; }

    void PaintBackground(juce::Graphics& g) override;

private:
    std::string mPlaylist;
    bool mDropTarget = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
