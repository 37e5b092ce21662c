#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "PresetBrowser/Views/PlaylistLiveComponent.h"
#include "PresetBrowser/Views/PlaylistLiveItem.h"
#include "UserPresets/IPlaylistController.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class LivePlaylist;
namespace DeclarativeUI {
class SShared;
}
namespace Widgets {
class ZoomableComponent;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The song column of the live playlist's stage ("liveplaylistpanel"): one big PlaylistLiveItem
// button per song of the playlist, top to bottom; the song shown is on, and a click on another song
// plays its first preset and shows it (SelectSong, a turn of the message loop after the click: the
// load rebuilds the buttons, the clicked one among them; the song played is only shown). A click
// on a preset is the live column's own: the panel leaves the preset buttons to it. The panel is as tall
// as its songs (one pixel and hidden without any) and is the content of the viewport named
// "Playlist Live Viewport", which scrolls a song shown out of view to its middle. The song shown
// follows every selection, and a hardware controller's focus moving to a preset of another song
// (its AutoScrollToIndex, a turn of the message loop later) shows that song too: a focus met
// before its song is shown waits for it (the pending focus), and then lights its preset in the
// live column named "Live Playlist Component", which lists the song shown and scrolls to the
// preset. The component named "Stage Choose Playlist Menu Button" (of any kind) shows the
// playlist's name, and its click opens the playlists' menu. A missing viewport, column or chooser,
// or a viewport or column of another class, fails the build. The items' look comes from the
// element ("item-height", "item-text-x-pos", the "item-..." colours, as the live column reads
// them). A song button's background while off is the panel's fill at the rebuild (the one it
// inherits when it sets none; transparent black when nothing does).
// The step buttons and the big texts of the stage are widgets of the description wired to the
// panel. Slots: "previous-preset" and "next-preset" step through the presets, song after song
// (back from nothing played does nothing); "previous-song" and "next-song" show the song before or
// after the one shown, as a click on it. The song steps named "Stage Previous Song" and "Stage Next
// Song", when the page has them, say the model's word for a song at each rebuild. With the
// keyboard, down and up are the preset steps, right and left the song steps. Each step loads the
// entry's preset; the saved project keeps the playlist and the entry. Each layout rebuilds the songs as the playlist's notification does.
// Signals (each with one text): "song-name-changed" (the song shown, also before anything of it
// plays; empty without songs),
// "preset-name-changed" (the preset played when it is of the song shown, else empty),
// "song-preset-name-changed" (song, " : ", preset) and "preset-comments-changed" (the comment of
// the preset played, empty while none is shown). Each is sent whenever what it carries changes;
// besides, every rebuild of the playlist (its notification, a layout, another song shown, a
// playlist chosen) sends all four and every change of the entry played the three of the preset, so that a
// label connected late hears them at the next one.
//
// Thread: the message thread only.
class PlaylistLivePanel : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public Dialogs::PopupsHelper,
                          public IPlaylistController::IView
{
public:
    // What the slots, the keys and the chooser's click do.
    enum Action
    {
        kChooser,
        kPreviousSong,
        kPreviousPreset,
        kNextPreset,
        kNextSong,
        kNone
    };
    // The chooser's text while no playlist is current.
    static constexpr const char* kNoPlaylist = "Choose a playlist";
    static constexpr const char* kLiveColumnName = "Live Playlist Component";
    static constexpr const char* kChooserName = "Stage Choose Playlist Menu Button";
    static constexpr const char* kViewportName = "Playlist Live Viewport";
    // The stage's song steps, which the panel gives the model's word for a song; a page may go
    // without them.
    static constexpr const char* kPreviousSongStepName = "Stage Previous Song";
    static constexpr const char* kNextSongStepName = "Stage Next Song";

    // A step's text: the song steps say what the model calls a song (the plain word without a
    // model); presets are presets in every model. Empty for the chooser and kNone.
    static std::string GetStepText(Action action, const IPlaylistController* model);

    PlaylistLivePanel(const std::string& name, IPresetManager* presetManager, const PlaylistLiveItemLook& look = {});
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

    // The song shown, by its position in the playlist.
    int GetDisplayedSong() const { return mDisplayedSong; }
    bool IsFocusPending() const { return mPendingFocus; }
    const std::vector<std::unique_ptr<PlaylistLiveItem>>& GetSongButtons() const { return mSongButtons; }
    // How far the viewport shows the songs scrolled up.
    int GetSongScroll() const;
    // A click on a song's item: plays its first preset unless the song is the one played, and
    // shows it.
    void SelectSong(int song);
    // Brings the row of the live playlist into view, a turn of the message loop later: its song is
    // shown and scrolled to, and (past a song's first preset) the preset in the live column. Only
    // a preset's row does anything.
    void AutoScrollToIndex(int row);

    // The live playlist's notifications. The panel reads the playlist, its current entry and its
    // focus again; a scroll brings the row into view (AutoScrollToIndex); a focus is lit at once in
    // the song shown, else once its song is.
    void OnPlaylistUpdated() override;
    void OnCurrentEntryChanged(int entry) override;
    void ScrollToEntry(int entry) override;
    void SelectEntry(int entry) override;
    void OnControllerGone() override { mController = nullptr; }

    void Press(Action action);
    // Makes the playlist current and plays its first preset; the playlist being played does
    // nothing.
    void ChoosePlaylist(const std::string& name);

    // The chooser's click opens the playlists' menu; a song button's click shows its song. A
    // chooser or live column that goes is forgotten.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void LayoutChildren() override;

protected:
    bool RegisterSlotImpl(const std::string& name) override;

private:
    // Which signals a rebuild sends even when their text stays: mSong "song-name-changed", mEntry
    // the three of the preset played. The others go only when their text changed.
    struct Tell
    {
        bool mSong = false;
        bool mEntry = false;
    };
    static constexpr Tell kTellAll{.mSong = true, .mEntry = true};
    void Rebuild(const Tell& tell);
    // The hardware's focus moved to the row: lit at once in the song shown, else once its song is.
    void FocusRow(int row);
    void ShowSong(int song, int preset);
    void MakeSongButtons(const std::vector<std::string>& songs);
    // As tall as the songs' items, at least one pixel; hidden without any.
    void FitToSongs();
    void ShowPlaylistName();
    void ShowSongStepWords(const IPlaylistController* model);
    // Centres the song's item in the viewport unless it is wholly in view already.
    void ScrollSongsTo(int song);
    // The song shown before (-1) or after (+1) the one shown now, as SelectSong; nothing past the
    // ends.
    void StepShownSong(int step);
    // The playlist made current and its first preset asked for, the panel's notices held meanwhile.
    void PlayFirstPreset(LivePlaylist& live, const std::string& name);
    // Becomes a view of the browser's live playlist, once; false while there is no browser.
    bool AttachController();

    IPresetManager* mPresetManager;
    PlaylistLiveItemLook mLook;
    juce::Component::SafePointer<PlaylistLiveComponent> mColumn;
    DeclarativeUI::SmartComponent* mChooser = nullptr;
    juce::Component::SafePointer<Widgets::ZoomableComponent> mViewport;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPreviousSongStep;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mNextSongStep;
    std::vector<std::unique_ptr<PlaylistLiveItem>> mSongButtons;
    int mDisplayedSong = 0;
    bool mPendingFocus = false;
    int mLastCurrentRow = -1;
    int mLastFocusedRow = -1;
    bool mChoosing = false;
    bool mFitting = false;
    std::string mPlaylist;
    std::string mSong;
    std::string mPreset;
    std::string mComments;
    IPlaylistController* mController = nullptr;
    // Declared after mController and mPresetManager, which it reads.
    LateBrowserWatch mBrowserWatch;
    boost::signals2::signal<void(const std::string&)>* mSongNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mPresetNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mSongPresetNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mPresetCommentsChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
