#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "UserPresets/JsonData.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <functional>
#include <memory>
#include <set>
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
// Ctrl+click adds a row to the selection or takes it out, Shift+click extends it from the anchor
// (the row clicked last); a selection holds rows of one kind, songs or presets. The context menu
// and the keys act on it: Rename (also a double click), Copy (Ctrl+C), Paste (Ctrl+V, after the
// row), Delete (after a question) and Duplicate (Ctrl+D). The slot "CreateNewSong" asks for a new
// song's name, "DeleteSelectedPresets" offers to delete the loaded preset's entry and
// "PlaylistMenuClicked" opens Rename, Save As, Export and Delete of the playlist (the signals
// "RenamePlaylist", "ExportPlaylist" and "DeletePlaylist" ask whoever the page connects). Renaming
// the loaded preset's entry emits "RenamePresetDone" with the new name; over a song's row
// "NewTooltipMessage" carries the hint that presets can be dropped there (an empty text on leaving). Each command is one write
// of the playlist's file; a refused one shows the reason under "Error".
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

    enum ItemMenuId
    {
        kCopyId = 1,
        kRenameId,
        kPasteId,
        kDeleteId,
        kDuplicateId
    };
    enum PlaylistMenuId
    {
        kRenamePlaylistId = 1,
        kSavePlaylistAsId,
        kExportPlaylistId,
        kDeletePlaylistId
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

    // The selection (row indices, all songs or all presets); the anchor is GetSelectedRow.
    const std::set<int>& GetSelection() const { return mSelection; }
    bool SelectionIsSongs() const;
    void ToggleRow(int row);
    void ExtendSelectionTo(int row);
    // The entries copied by CopySelection (their rows as they were then).
    const std::vector<Row>& GetCopied() const { return mCopied; }

    juce::PopupMenu BuildItemMenu(int row) const;
    void OnItemMenuChoice(int id, int row);
    juce::PopupMenu BuildPlaylistMenu() const;
    void OnPlaylistMenuChoice(int id);
    void AskRenameRow(int row);
    void AskNewSong();
    void AskSavePlaylistAs();
    // The question before DeleteSelection(count); without a message popup it deletes at once.
    void AskDeleteSelection();
    // The number of rows the question names: the selection when the anchor is in it, else 1.
    int GetDeleteCount() const;
    std::string GetDeleteQuestion() const;
    // count > 1: the whole selection, else the anchor row alone.
    void DeleteSelection(int count);
    void AddSong(const std::string& name);
    void RenameSong(const std::string& oldName, const std::string& newName);
    void RenamePreset(const std::string& uuid, const std::string& newName);
    void SavePlaylistAs(const std::string& name);
    void CopySelection();
    // Copies of the copied entries after the row (a song's row: at its start); -1 = the first song.
    void PasteAfter(int row);
    void DuplicateSelection();
    // Selects the loaded preset's entry and asks whether to delete it.
    void AskDeleteLoadedPreset();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // The row under the mouse changed (-1: none); tells the hint of song rows.
    void HoverRow(int row);
    bool keyPressed(const juce::KeyPress& key) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void PaintBackground(juce::Graphics& g) override;
    bool RegisterSlotImpl(const std::string& name) override;
    bool RegisterSignalImpl(const std::string& name) override;

private:
    const Row* RowAt(int row) const;
    void AskName(const std::string& title, const std::string& proposal,
                 std::function<void(PlaylistComponent&, const std::string&)> onName);
    void ShowItemMenu(int row);
    void ShowPlaylistMenu();
    void Emit(boost::signals2::signal<void()>* signal) const;

    IPresetManager* mPresetManager;
    int mRowHeight;
    std::string mPlaylist;
    std::vector<Row> mRows;
    int mSelected = -1;
    std::set<int> mSelection;
    std::vector<Row> mCopied;
    int mPressedRow = -1;
    boost::signals2::signal<void(const std::string&)>* mRenamePresetDone = nullptr;
    boost::signals2::signal<void(const std::string&)>* mTooltipMessage = nullptr;
    int mHoveredRow = -1;
    boost::signals2::signal<void()>* mRenamePlaylist = nullptr;
    boost::signals2::signal<void()>* mExportPlaylist = nullptr;
    boost::signals2::signal<void()>* mDeletePlaylist = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
