#pragma once

#include "Preset/IPresetManager.h"
#include "PresetBrowser/Views/IPresetDragSource.h"
#include "PresetBrowser/Views/UserPresetsViewBase.h"
#include "UserPresets/IPlaylistController.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/JsonData.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace Browser {
class PresetBrowserController;
}
namespace DeclarativeUI {
class SShared;
}
namespace Widgets {
class ZoomableComponent;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The playlist editor ("playlistcomponent", "Playlist Editor" in the page): the songs of the
// current playlist, each a header row followed by its presets. A click on a preset loads it; the
// arrow keys step through the presets from the playlist's current entry (without one they are left
// to the page; a walk that finds no preset rests on the song row it passed last); Delete (alone,
// not Backspace) removes the selected preset's entry and its copy.
//
// Drag and drop: the selected rows dragged more than 6 pixels move where they are let go, behind
// the row under the pointer's upper or lower half: presets into any song (their copies follow),
// songs with their presets (they snap to the song boundary nearest the pointer). A thin line shows
// where; near the scroll area's top or bottom edge the rows scroll. Presets dropped from another preset source (the result list) land where they are let go, their song's row marked
// while the drag hovers; presets dragged out of the editor (a preset source: the rows its drag
// took; the drag is described as "DRAG_PRESETS_FROM_PLAYLISTS" and the targets ask the editor for
// them) reach the tags, the new-playlist button, the playlists menu and the drop zones, never
// another playlist view. Each move or drop is one write of the
// playlist's file and rows. A drag of preset rows copies them as Copy does (Paste pastes them
// next); its rows, let go once the editor shows another playlist, land there as copies.
//
// A click selects (ClickRow) the row pressed, wherever the button is let go: a plain one the row
// alone, loading a preset (only a press that did not move loads), Ctrl a row more or one
// less (the anchor then goes), Shift the rows of the selection's kind from the anchor (the row
// clicked last) to the row, Shift+Ctrl adding them to the selection; a right click keeps a
// selection and only selects when there is none. Only a plain click loads (a Shift click without
// an anchor selects as a plain one, loading nothing); a click whose row was read again while the
// button was held leaves the selection and the playlist played with no entry current. A selection
// holds rows of one kind, songs or presets. The context menu and the keys act on it (without one
// the keys are left to the page): Rename (also a double click), Copy (Ctrl+C), Paste (Ctrl+V,
// after the last selected row), Delete (after a question) and Duplicate (Ctrl+D); paste and
// duplicate run from the message loop, once the key or the menu is through, with what is copied
// (and, for a duplicate, selected) by then. The slot "CreateNewSong" asks for a new
// song's name, "DeleteSelectedPresets" offers to delete the loaded preset's entry and
// "PlaylistMenuClicked" opens Rename, Save As, Export and Delete of the playlist (the signals
// "RenamePlaylist", "ExportPlaylist" and "DeletePlaylist" ask whoever the page connects). Renaming
// the loaded preset's entry emits "RenamePresetDone" with the new name; over a song's row
// "NewTooltipMessage" carries the hint that presets can be dropped there (an empty text on leaving). Each command is one write
// of the playlist's file; a refused one shows the reason under "Error". "ItemDropped" is emitted at
// the start of every drop on the editor, "PresetDropped" at the release that ends a drag of its
// rows wherever it is let go (what lit up under the drag, the new-playlist button, goes back).
//
// Each row is a child of its own (SongDetailComponent, PresetsDetailComponent) named after the
// editor, "_Item_" and its position, switched on while it is selected or marked for a drop; the
// editor takes the mouse and the keys for its rows. A hidden row takes no room. Its look: "item-h" (else "row-height") the rows'
// height, "item-active-color" the background of a row that is on, "item-hover-color" that of the row under
// the pointer, "text-color" and
// "text-color-grey" (a preset's number and type) the texts, "text-font" and "text-fontsize" their
// font (a song's 1.3 times as high; 14 without a size), "text-x" their inset
// (a third of the row height without one), "dragging-line-color" the line that
// shows where a drag of rows lands, "separator-color" a line along each row's bottom edge (none
// while it is unset); the other attributes of the user presets lists are read too.
//
// In a scroll area the editor is as tall as its rows, at least as tall as the component named by
// "minimum-height-component" (10 pixels without one). Once the interface is built the editor shows
// itself and finds its scroll area "<name> Zoomable" (a zoomablecomponent, which scrolls the entry
// played into view; the editor is refused without it) and the optional labels
// "<name> Current Playlist Name" and "<name> Current Playlist Info" (the song count and the last
// change). Without a preset manager the editor is refused.
//
// A view of the live playlist: edits of the playlist played (here or elsewhere) read the rows
// again (the entry played selected when nothing else is); while the editor shows that playlist,
// a selection by the playlist (a hardware controller's focus, a step) selects its row alone (no
// row: nothing; not while the editor's own edit runs, which shows its selection when done), a
// change of the entry played alone lights its row without touching the selection, which shows
// again at its next display, and a scroll brings the row into view. Built while a playlist is played, the editor shows that playlist at once.
//
// Thread: the message thread only.
class PlaylistComponent : public UserPresetsViewBase,
                          public IPlaylistController::IView,
                          public IPresetDragSource,
                          private IPresetManager::IListener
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

    // The line that shows where a drag of rows lands.
    static constexpr juce::uint32 kDraggingLineColour = 0xFF4FC3F7;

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

    struct Look
    {
        int mRowHeight = 22;
        juce::uint32 mActive = 0xFF2F8FC0;
        juce::uint32 mText = 0xFFCFD8DC;
        juce::uint32 mGrey = 0xFF8FA4B0;
        // The rows' font size and text inset, unscaled, as the description gives them
        // ("text-fontsize", "text-x"); without them 14 and a third of the row height.
        std::optional<float> mFontSize;
        std::optional<float> mTextX;
        // The description names the editor's typeface ("text-font"): the rows take it.
        bool mOwnTypeface = false;
    };

    PlaylistComponent(const std::string& name, IPresetManager* presetManager, int rowHeight);
    PlaylistComponent(const std::string& name, IPresetManager* presetManager, const Look& look);
    ~PlaylistComponent() override;
    static std::unique_ptr<PlaylistComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void SetPlaylist(const std::string& name);
    const std::string& GetPlaylist() const { return mPlaylist; }
    // Reads the playlist's file again.
    void Refresh();
    // What the rows are read from: by default the playlist's file with the database's types. A
    // stand-in (a test's) is handed the playlist's name, which exists.
    using EntriesReader = std::function<std::vector<PlaylistModel::PlaylistEntry>(const std::string& playlist)>;
    void SetEntriesReader(EntriesReader reader) { mEntriesReader = std::move(reader); }
    const std::vector<Row>& GetRows() const { return mRows; }
    // The row components, one per row in the same order.
    const std::vector<std::unique_ptr<Widgets::Button>>& GetRowComponents() const { return GetItems(); }
    // Switches every row on that is selected or marked for a drop, and off the others.
    void RefreshSelectionDisplay();
    bool IsItemSelected(int row) const;
    bool IsItemActive(int row) const override { return IsItemSelected(row); }

    // The live playlist's notifications.
    void OnPlaylistUpdated() override;
    void OnCurrentEntryChanged(int entry) override;
    void ScrollToEntry(int entry) override;
    void SelectEntry(int entry) override;
    // The playlist shown, renamed anywhere (the menu, the console), stays shown under its new name.
    void OnPlaylistRenamed(const std::string& oldName, const std::string& newName) override;
    void OnControllerGone() override { mController = nullptr; }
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
    // The keys of a completed click on a row.
    struct RowClick
    {
        bool mShift = false;
        bool mCommand = false;
        // The right button: the row's menu follows.
        bool mPopup = false;
        // The pointer moved between press and release: nothing loads.
        bool mMoved = false;
    };
    // The selection and the anchor a click on row leaves; a plain click that leaves a preset row
    // selected alone loads its preset. A row of an unavailable preset is never selected by it.
    void ClickRow(int row, const RowClick& click);
    // A Ctrl click and a Shift click.
    void ToggleRow(int row) { ClickRow(row, {.mCommand = true}); }
    void ExtendSelectionTo(int row) { ClickRow(row, {.mShift = true}); }
    // The entries copied by CopySelection (as they were then), kept by the playlist model so that
    // another editor, or this one rebuilt, pastes them.
    const std::vector<PlaylistModel::PlaylistEntry>& GetCopied() const;

    juce::PopupMenu BuildItemMenu(int row) const;
    // id 0: the menu was dismissed; the selection is shown again.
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
    // By name: the first song of that name.
    void RenameSong(const std::string& oldName, const std::string& newName);
    void RenameSongAt(const PlaylistController::SongAt& song, const std::string& newName);
    void RenamePreset(const std::string& uuid, const std::string& newName);
    void SavePlaylistAs(const std::string& name);
    void CopySelection();
    // Copies of the copied entries after the row (a song's row: at its start); -1 = the first song;
    // a row past the end: nothing.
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
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    // ---- drag and drop (PlaylistComponentDrag.cpp). Rows: -2 no place, -1 before the first row,
    // n behind row n.
    // The row a drag at position points at: the row under it in its lower half, the one above in
    // its upper half; forInsert with songs selected, before the first row in its upper half.
    int GetRowIndexAt(juce::Point<int> position, bool forInsert) const;
    // Where a drop at position lands: GetRowIndexAt, and for songs during an internal drag the song
    // boundary nearest the pointer.
    int GetDropIndex(juce::Point<int> position) const;
    // The selection moves behind row: presets into the song above it, songs with their presets.
    void MoveItems(int row);
    // Copies of the presets at paths into the playlist behind row (-1: at the first song's start).
    void DropPresetsAt(const std::vector<std::string>& paths, int row);
    // The song row of the song that holds row (the row itself for a song row), -1 for none.
    int SongRowOf(int row) const;
    // The dragging line's top while a drag hovers (-1: none); the song row marked for a drop.
    int GetDropLine() const { return mDropLine; }
    int GetDropHighlight() const { return mDropHighlight; }
    // The presets a drag out of the editor carries: the copies of the preset rows the drag took
    // (the selected ones until a drag starts). A selection of songs offers none.
    std::vector<std::string> GetDraggedPresetPaths() const;
    // ---- the editor as a preset drag source (IPresetDragSource), over GetDraggedPresetPaths.
    std::vector<DraggedPreset> GetDraggedPresets() const override;
    std::string GetFirstDraggedPresetPath() const override;
    // During a drag of rows the copied entries' count (the drag copied its preset rows; songs: 0),
    // else the preset rows GetDraggedPresetPaths offers.
    int GetDragRowCount() const override;
    // The rows' files are the playlist's own copies.
    bool HandsOverCopies() const override { return true; }
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    bool RegisterSlotImpl(const std::string& name) override;
    bool RegisterSignalImpl(const std::string& name) override;

private:
    // What a drag of the editor's own rows carries, taken when it starts: the selection may change
    // while it hovers (the entry played selects its row), the editor may show another playlist by
    // the time it is let go, and an edit meanwhile may drop entries from the copied ones.
    struct RowDrag
    {
        bool mIsSongs = false;
        // The playlist shown when the drag started.
        std::string mPlaylist;
        // The preset rows' entries, or the song rows' places among the songs (from 0).
        std::vector<PlaylistModel::PlaylistEntry> mPresets;
        std::vector<int> mSongs;
    };

    const Row* RowAt(int row) const;
    // The editor shows the playlist the live playlist plays.
    bool ShowsLivePlaylist() const;
    void MakeRowComponents(const std::vector<PlaylistModel::PlaylistEntry>& entries);
    // The internal drop and the dragging line of a drag at position.
    void ShowDropLine(int row);
    // The y at which row is drawn, or would be were it shown; past the last row, the bottom of the rows.
    int ShownTopOf(int row) const;
    void StartRowDrag(const juce::MouseEvent& e, int row);
    // The release that ends a drag of rows: the targets it reaches take the rows after it, so the
    // rows are forgotten from the message loop.
    void EndRowDrag();
    // Whether what a drag moves is songs: those of the drag of rows under way, else the selection.
    bool MovesSongs() const;
    // The rows a drop of the editor's own rows moves: the presets' uuids, or the songs' places.
    std::vector<std::string> PresetsToMove() const;
    std::vector<int> SongsToMove() const;
    std::vector<int> SelectedSongPlaces() const;
    // The place among the songs (from 0) of the song whose row is row; -1 for no song row.
    int SongPlaceOf(int row) const;
    // MoveItems for songs or presets; the moved rows are selected where they land.
    void MoveSongsTo(PresetBrowserController& browser, int row);
    void MovePresetsTo(PresetBrowserController& browser, int row);
    // No drag hovers any more (also when the editor shows no playlist, which no drag reaches).
    void ClearDragHover();
    // The preset rows among rows become the model's copied entries (song rows are skipped).
    void CopyRows(const std::set<int>& rows);
    // The entries of the preset rows among rows, as the rows carry them.
    std::vector<PlaylistModel::PlaylistEntry> EntriesOfRows(const std::set<int>& rows) const;
    // Copies of the entries after the row, as PasteAfter places them.
    void PasteEntriesAfter(const std::vector<PlaylistModel::PlaylistEntry>& copied, int row);
    void AskName(const std::string& title, const std::string& proposal,
                 std::function<void(PlaylistComponent&, const std::string&)> onName);
    void ShowItemMenu(int row);
    void ShowPlaylistMenu();
    void Emit(boost::signals2::signal<void()>* signal) const;

    // A row's height in pixels: the description's at the editor's scale.
    int RowHeight() const;
    bool IsUnavailablePresetRow(int row) const;
    // A preset row that holds a place for a preset: it cannot be renamed.
    bool IsPlaceholderRow(int row) const;

    // 0 with nothing selected, else the kind of the selected rows.
    int SelectionKind() const;
    // 2 for a song row, 1 for a preset row, 0 for no row.
    int KindOfRow(int row) const;
    // The row's entry becomes the live playlist's, its preset loaded (a song row: nothing).
    void LoadRow(int row);
    // The live playlist once there is a browser; the editor becomes one of its views.
    void AttachController();
    // With a browser: attached, the playlist played shown when the editor shows none, the rows
    // read. False while there is no browser.
    bool TakeUpBrowser();
    // ---- IPresetManager::IListener: a browser that started after the editor was built (its
    // database locked a moment) is taken up at once, not at the editor's next reading.
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override {}
    // The arrows: the next preset row from the current entry, selected and loaded.
    void StepRow(int current, int step);
    // Ctrl+V and the menu's Paste: the paste behind row runs from the message loop.
    void PostPaste(int row);
    // Ctrl+D and the menu's Duplicate: the duplicate runs from the message loop.
    void PostDuplicate();
    // A completed click on a preset row that the rows read again while the button was held.
    void ClickGoneRow(const RowClick& click);
    // In a scroll area: as tall as the rows, at least the minimum height.
    void FitHeightToRows(int rowsHeight);
    // The playlist's name and its songs and last change, in their labels when there are some.
    void ShowPlaylistLabels();
    // The playlist model (the live playlist); null without a browser.
    IPlaylistController* Model() const;

    IPresetManager* mPresetManager;
    EntriesReader mEntriesReader;
    Look mLook;
    Widgets::ZoomableComponent* mZoomable = nullptr;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mInfoLabel = nullptr;
    // Unscaled.
    int mRowHeight;
    IPlaylistController* mController = nullptr;

    std::string mPlaylist;
    std::vector<Row> mRows;
    int mSelected = -1;
    int mPressedRow = -1;
    // Each rebuild of the rows counts one: a click whose press saw other rows is on a row gone.
    int mRowsGeneration = 0;
    int mPressedGeneration = -1;
    bool mPressedPreset = false;
    boost::signals2::signal<void(const std::string&)>* mRenamePresetDone = nullptr;
    boost::signals2::signal<void(const std::string&)>* mTooltipMessage = nullptr;
    int mHoveredRow = -1;
    // A drag of rows started from here, carried by the toolkit (another view may take it).
    bool mDragging = false;
    // A drag hovers over the editor (its clicks wait), and it carries the editor's own rows.
    bool mInDrag = false;
    bool mInDragOwnRows = false;
    bool mDropping = false;
    // The drag of rows under way, from its start until it ends wherever it is let go.
    std::optional<RowDrag> mRowDrag;
    // Each drag of rows counts one: the end posted by a release forgets only the drag it ended.
    int mRowDragCount = 0;
    // While the editor's own edit runs (its answer moves the live playlist's focus).
    bool mEditing = false;
    int mDropLine = -1;
    int mDropHighlight = -1;
    boost::signals2::signal<void()>* mRenamePlaylist = nullptr;
    boost::signals2::signal<void()>* mExportPlaylist = nullptr;
    boost::signals2::signal<void()>* mDeletePlaylist = nullptr;
    boost::signals2::signal<void()>* mItemDropped = nullptr;
    boost::signals2::signal<void()>* mPresetDropped = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
