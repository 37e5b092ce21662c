#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Dialogs/PopupsHelper.h"
#include "Widgets/Button.h"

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

// The button that makes a playlist ("newplaylistbutton"). A click asks for a name (the next free
// "Playlist n" proposed) and makes the playlist with an empty first song, "Song 1"; presets
// dropped on it become the new playlist's content (in one song, nothing else); the slot
// "NewPlaylistFromToolbar" fills it with the result list's selected rows when there are several,
// else with the current preset. A taken name is made unique; a refused one is shown in "Error"
// and the name stays asked. While presets are dragged over it the label takes its hover colour,
// kept until the drop or the slot "DragEnded" (the drag's source tells when the drag is over).
// The new playlist becomes the one the playlists panel shows.
//
// Thread: the message thread only.
class NewPlaylistButton : public Widgets::Button,
                          public DeclarativeUI::ISmartComponentListener,
                          public Dialogs::PopupsHelper,
                          public juce::DragAndDropTarget
{
public:
    static constexpr int kNameLength = 32;
    // The icon font's new-playlist glyph (U+EB2B), shown in the naming popup.
    static constexpr const char* kGlyph = "\xEE\xAC\xAB";
    // The result list whose selection "NewPlaylistFromToolbar" takes.
    static constexpr const char* kResultListName = "PRL Body";

    NewPlaylistButton(const std::string& name, bool toggleable, IPresetManager* presetManager);
    ~NewPlaylistButton() override;
    // Refused (std::runtime_error) without a preset manager.
    static std::unique_ptr<NewPlaylistButton> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    bool RegisterSlotImpl(const std::string& name) override;

    // Asks the name of a playlist made of the presets at paths (none: one empty "Song 1").
    virtual void CreateNewPlaylist(std::vector<std::string> paths);
    // The presets "NewPlaylistFromToolbar" takes: the readable files of the selected rows when
    // several are selected, else the current preset's file. Throws without a browser.
    std::vector<std::string> CollectToolbarPresets() const;
    bool IsDragHovering() const { return mDragHover; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    // The OK of the naming popup; false (the popup stays) when the playlist could not be made.
    bool MakePlaylist(const std::string& name, const std::vector<std::string>& paths);
    void ShowMadePlaylist(const std::string& name);
    void EnterDragHover();
    void EndDragHover();

    IPresetManager* mPresetManager;
    bool mDragHover = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
