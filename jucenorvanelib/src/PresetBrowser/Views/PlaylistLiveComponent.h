#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "PresetBrowser/Views/PlaylistLiveItem.h"
#include "PresetBrowser/Views/PresetLiveComponent.h"
#include "UserPresets/LivePlaylist.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace Widgets {
class ZoomableComponent;
}
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// Waits for a browser that starts after the editor (its database held a moment by another
// instance): while Wait was told there is none, each notice of the preset manager's change runs
// attach, until attach finds the browser (returns true). Stops listening when it goes.
class LateBrowserWatch
{
public:
    LateBrowserWatch(IPresetManager* manager, std::function<bool()> attach);
    ~LateBrowserWatch();
    LateBrowserWatch(const LateBrowserWatch&) = delete;
    LateBrowserWatch& operator=(const LateBrowserWatch&) = delete;
    // Listens from now on unless attachedNow.
    void Wait(bool attachedNow);

private:
    class Listener;
    std::unique_ptr<Listener> mListener;
};

// Registers view with the live playlist of the browser the manager holds, once: a controller
// already set is kept, and it stays null while there is no browser. True once attached.
bool AttachToLivePlaylist(IPresetManager* manager, IPlaylistController*& controller,
                          IPlaylistController::IView& view);

// The live view's column of big preset buttons ("liveplaylistcomponent"): one PresetLiveComponent
// per preset of a song of the live playlist, top to bottom (a preset without a name or a file has
// none); the playing preset's item is on, and the one a hardware controller is browsing (the focus)
// takes the hover colour while it is not. On its own the column shows the song being played (the
// first song before any preset is) and finds the focus itself; the stage panel that names it
// "Live Playlist Component" chooses the song and the focus instead. A click on a preset's button
// plays that item's entry (the column's own, whoever chose the song), a turn of the message loop
// after the click (the load rebuilds the buttons, the clicked one among them). The
// column is as tall as its items (one pixel and hidden without any), so that its scroll area, the
// ZoomableComponent named "Playlist Content Viewport" that the description must hold (else the
// build fails), scrolls through them.
//
// Thread: the message thread only.
class PlaylistLiveComponent : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public Dialogs::PopupsHelper,
                              public IPlaylistController::IView
{
public:
    PlaylistLiveComponent(const std::string& name, IPresetManager* presetManager, const PlaylistLiveItemLook& look);
    ~PlaylistLiveComponent() override;
    static std::unique_ptr<PlaylistLiveComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // Reads the live playlist's song and entry again.
    void Refresh();
    // The live playlist's notifications: each but a scroll (the stage panel's, or nothing to do on
    // its own) reads it again.
    void OnPlaylistUpdated() override;
    void OnCurrentEntryChanged(int entry) override;
    void ScrollToEntry(int entry) override;
    void SelectEntry(int entry) override;
    void OnControllerGone() override { mController = nullptr; }
    const std::string& GetSong() const { return mSong; }
    const std::vector<LivePlaylist::Entry>& GetItems() const { return mItems; }
    // The item that is on, -1 when the song's presets hold none being played.
    int GetOnItem() const { return mOnItem; }
    // The item of the live playlist's focused row, -1 when it shows none.
    int GetFocusedItem() const { return mFocusedItem; }
    int GetItemHeight() const;
    // Plays the live playlist's entry with that uuid, as a click on its item does once the click
    // is over.
    void ClickEntry(const std::string& uuid);
    const std::vector<std::unique_ptr<PresetLiveComponent>>& GetButtons() const { return mButtons; }

    // The stage panel's choices: the song shown by its position in the playlist (-1: none), and
    // the item highlighted for the hardware's focus (-1: none). Once chosen, the column no longer
    // follows the song being played by itself.
    void SetSong(int song);
    void SetFocusedItem(int item);
    // Scrolls the scrolling parent, when there is one, so that the item is in view: its middle
    // goes to the middle of the view when part of it is outside. Nothing for an item in view.
    void ScrollToItem(int item);

    // A click on one of the buttons plays its item's entry (ClickEntry) once the click is over.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    // The items fill the column's width, and the column keeps its items' height (one pixel and
    // hidden without any) whatever size its layout gave it.
    void LayoutChildren() override;

private:
    // Becomes a view of the browser's live playlist, once; false while there is no browser.
    bool AttachController();
    void MakeButtons();
    void FitToItems();

    static constexpr const char* kScrollAreaName = "Playlist Content Viewport";

    IPresetManager* mPresetManager;
    PlaylistLiveItemLook mLook;
    juce::Component::SafePointer<Widgets::ZoomableComponent> mScrollArea;
    std::string mSong;
    // The song the stage panel chose (-1: none); until it chooses, the column follows the song
    // played.
    bool mSongChosen = false;
    int mChosenSong = -1;
    std::vector<std::unique_ptr<PresetLiveComponent>> mButtons;
    // Each item's position within its song (an entry without an item leaves a gap).
    std::vector<int> mPresetIndices;
    std::vector<LivePlaylist::Entry> mItems;
    int mOnItem = -1;
    int mFocusedItem = -1;
    IPlaylistController* mController = nullptr;
    LateBrowserWatch mBrowserWatch;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
