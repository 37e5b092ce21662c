#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "UserPresets/LivePlaylist.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The look of the live view's big items, read from the element: text colours on and off, the
// background of the item that is on, the hover colour (transparent white: none), the item height
// and the text inset, both before the view's scale.
struct PlaylistLiveItemLook
{
    juce::Colour mTextOn = juce::Colour(0x00000000);
    juce::Colour mTextOff = juce::Colour(0x00000000);
    juce::Colour mBackgroundOn = juce::Colour(0x00000000);
    juce::Colour mHover = juce::Colour(0x00000000);
    int mItemHeight = 60;
    int mTextInset = 0;
};

// The live view's column of big preset buttons ("liveplaylistcomponent"): one item per preset of
// the live playlist's song being played (the first song before any preset is), top to bottom; the
// playing preset's item is on, and the one a hardware controller is browsing (the focus) takes the
// hover colour while it is not. A click plays that preset. The column is as tall as its items (one
// pixel and hidden without any), so that a scrolling parent scrolls through them.
//
// Thread: the message thread only.
class PlaylistLiveComponent : public DeclarativeUI::SmartComponent, public Dialogs::PopupsHelper
{
public:
    PlaylistLiveComponent(const std::string& name, IPresetManager* presetManager, const PlaylistLiveItemLook& look);
    ~PlaylistLiveComponent() override;
    static std::unique_ptr<PlaylistLiveComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // Reads the live playlist's song and entry again.
    void Refresh();
    const std::string& GetSong() const { return mSong; }
    const std::vector<LivePlaylist::Entry>& GetItems() const { return mItems; }
    // The item that is on, -1 when the song's presets hold none being played.
    int GetOnItem() const { return mOnItem; }
    // The item of the live playlist's focused row, -1 when it shows none.
    int GetFocusedItem() const { return mFocusedItem; }
    int GetItemHeight() const;
    int GetItemAt(int y) const;
    void ClickItem(int item);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    IPresetManager* mPresetManager;
    PlaylistLiveItemLook mLook;
    std::string mSong;
    std::vector<LivePlaylist::Entry> mItems;
    int mOnItem = -1;
    int mFocusedItem = -1;
    int mHoveredItem = -1;
    bool mListening = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
