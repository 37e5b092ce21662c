#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The stage panel of the live playlist ("liveplaylistpanel"): the playlist's name at the top (a
// click there chooses another playlist), the current song and preset in big letters, and four
// big buttons along the bottom: previous song, previous preset, next preset, next song. The
// arrow keys step as well (left and right through the presets, up and down through the songs).
// Each step loads the entry's preset; the saved project keeps the playlist and the entry.
// Signals (each with one text): "song-name-changed" (the song shown, or empty),
// "preset-name-changed" (the preset shown, or empty) and "song-preset-name-changed" (song, " : ",
// preset), whenever what they carry changes, and "preset-comments-changed" (the comment of the
// preset played, empty while none is) with them. Slots: "previous-preset", "next-preset",
// "previous-song" and "next-song" step as the buttons do.
//
// Thread: the message thread only.
class PlaylistLivePanel : public DeclarativeUI::SmartComponent, public Dialogs::PopupsHelper
{
public:
    enum Zone
    {
        kChooser,
        kPreviousSong,
        kPreviousPreset,
        kNextPreset,
        kNextSong,
        kNone
    };
    static constexpr const char* kNoPlaylist = "Choose a playlist";

    PlaylistLivePanel(const std::string& name, IPresetManager* presetManager);
    ~PlaylistLivePanel() override;
    static std::unique_ptr<PlaylistLivePanel> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // Reads the live playlist's current song and preset again.
    void Refresh();
    const std::string& GetSongText() const { return mSong; }
    const std::string& GetPresetText() const { return mPreset; }
    const std::string& GetPlaylistText() const { return mPlaylist; }
    const std::string& GetCommentsText() const { return mComments; }

    Zone GetZoneAt(juce::Point<int> position) const;
    juce::Rectangle<int> GetZoneArea(Zone zone) const;
    void Press(Zone zone);
    void ChoosePlaylist(const std::string& name);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void PaintBackground(juce::Graphics& g) override;

protected:
    bool RegisterSlotImpl(const std::string& name) override;

private:
    IPresetManager* mPresetManager;
    std::string mPlaylist;
    std::string mSong;
    std::string mPreset;
    std::string mComments;
    bool mListening = false;
    boost::signals2::signal<void(const std::string&)>* mSongNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mPresetNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mSongPresetNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mPresetCommentsChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
