#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "UserPresets/JsonData.h"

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

// The playlist editor ("playlistcomponent", "Playlist Editor" in the page): the songs of the
// current playlist, each a header row followed by its presets. A click on a preset loads it; the
// arrow keys step through the presets; a preset dragged up or down within its song moves there
// (one edit of the playlist's file and rows); Delete removes the selected preset's entry and its
// copy. Presets dropped from the result list are appended to the last song.
//
// Thread: the message thread only.
class PlaylistComponent : public DeclarativeUI::SmartComponent,
                          public Dialogs::PopupsHelper,
                          public juce::DragAndDropTarget
{
public:
    struct Row
    {
        std::string mSong;
        // -1 for the song's header row.
        int mIndex = -1;
        std::string mName;
        std::string mUuid;
        std::string mPath;
    };

    PlaylistComponent(const std::string& name, IPresetManager* presetManager, int rowHeight);
    static std::unique_ptr<PlaylistComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void SetPlaylist(const std::string& name);
    const std::string& GetPlaylist() const { return mPlaylist; }
    // Reads the playlist's file again.
    void Refresh();
    const std::vector<Row>& GetRows() const { return mRows; }
    int GetRowAt(int y) const;
    int GetSelectedRow() const { return mSelected; }

    // Selects and loads the preset of the row (a song row is only selected).
    void SelectRow(int row);
    // Moves the preset of row to the place of target within its song.
    void MoveRow(int row, int target);
    void RemoveRow(int row);
    void DropPresets(const std::vector<std::string>& paths);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    IPresetManager* mPresetManager;
    int mRowHeight;
    std::string mPlaylist;
    std::vector<Row> mRows;
    int mSelected = -1;
    int mPressedRow = -1;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
