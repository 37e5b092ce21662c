#pragma once

#include "Preset/IPresetManager.h"
#include "PresetBrowser/Views/UserPresetsViewBase.h"
#include "UserPresets/IPlaylistController.h"
#include "UserPresets/PlaylistController.h"
#include "Widgets/ButtonAttributes.h"
#include "PresetFolderNames.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

class PlaylistComponent;
class PlaylistDetailComponent;

// The playlists of the browser's side panel ("playlistsmenu"): one row per playlist of this
// instrument in its order. A click makes the playlist the one played and the one the playlist
// editor (the component named by "editor", "Playlist Editor" by default) shows. Presets dropped on
// a playlist are copied into it (the pointer shows the copying cursor over a playlist's row),
// dropped off the playlists' rows they add nothing; a drag of presets that rests 400 ms on a
// playlist opens it (once per drag and row), so that the editor shows where they would go. A
// playlist's row dragged more than 7 pixels reorders the playlists: it moves where it is let go,
// behind the row under the pointer's lower half (a thin line shows where). A context click on a
// row opens Rename, Duplicate (under a name asked), Delete (after a question) and Export (a wait
// message shows until the archive is written). New playlists come from the page's new-playlist
// button, imports from the preset toolbar.
//
// A row is lit when it is the highlighted one (SetHighlightedIndex, which a click and a rebuild
// clear); with none highlighted, the row under a drag of presets; else, while the model is in
// playlists mode, the open playlist's row.
//
// It is the playlist model's menu: the model has it rebuild its rows when the playlists change
// anywhere (a rename or an import from the console too), and it follows the editor to a playlist
// renamed elsewhere. The signal "OpenPlaylistsView" is fired when the current playlist was opened
// (and once the interface is built while the model is in playlists mode), "OpenAllSoundsView"
// when the current playlist was deleted (the page goes back to all sounds).
//
// Slots: "ExitPlaylists" leaves playlists mode (the playlist played stays),
// "RenameCurrentPlaylist", "DeleteCurrentPlaylist" and "ExportCurrentPlaylist" act as the context
// menu does on the playlist the editor shows (the one played when the menu has no editor),
// "DragEnded" clears what a drag left shown.
//
// Each playlist's row is a PlaylistDetailComponent named after the menu, "_Item_" and its place.
// The rows are "item-h" high at the menu's scale and "item-spacing" apart, in the description's
// list look; the menu is as tall as its rows (an empty one is one row high).
//
// Thread: the message thread only.
class PlaylistsMenu : public UserPresetsViewBase,
                      public IPlaylistsMenu,
                      private IPresetManager::IListener,
                      private juce::Timer
{
public:
    enum MenuId
    {
        kRenameId = 1,
        kDuplicateId,
        kDeleteId,
        kExportId
    };

    PlaylistsMenu(const std::string& name, IPresetManager* presetManager, std::string editorName);
    ~PlaylistsMenu() override;
    // Refused (std::runtime_error) without a preset manager.
    static std::unique_ptr<PlaylistsMenu> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // Reads the playlists again; in a scroll area the menu then takes the height of its rows. The
    // open playlist gone from the list, the menu takes the editor's (which follows renames).
    void Refresh();
    // The model's calls.
    void Refresh(bool rebuild) override;
    // An index off the rows (other than -1) changes nothing.
    void SetHighlightedIndex(int index) override;
    int GetHighlightedIndex() const { return mHighlighted; }
    void NotifyPlaylistOpened() override;
    void OnControllerGone() override { mModel = nullptr; }
    const std::vector<std::string>& GetNames() const { return mNames; }
    // One per playlist, in the order of GetNames.
    const std::vector<PlaylistDetailComponent*>& GetPlaylistRows() const { return mRows; }
    // See the class comment.
    bool IsItemActive(int row) const override;
    // The playlist the editor shows.
    const std::string& GetSelected() const { return mSelected; }
    int GetRowAt(int y) const;

    void SelectPlaylist(const std::string& name);
    // A click on row: the highlight goes and the row's playlist opens.
    void ClickRow(int row);
    // The row's playlist is played and shown in the editor; nothing off the rows.
    void SelectIndex(int row) override;
    // The context menu of a playlist's row, shown at the menu.
    void OpenItemMenu(Widgets::Button& item) override;
    juce::PopupMenu MakeRowMenu(int row) const;
    // What a choice of the row menu does; id 0 (dismissed) only shows the rows' states again.
    void OnMenuChoice(int id, const std::string& playlist);
    // The row menu's choice for the current playlist (CurrentPlaylist); nothing without one.
    void ActOnCurrentPlaylist(int id);
    // The playlist the editor shows; without an editor, the one played.
    std::string CurrentPlaylist() const;
    void CreatePlaylist(const std::string& name, const std::vector<std::string>& presets);
    void Rename(const std::string& oldName, const std::string& newName);
    // A copy of source under name, made unique when taken; the copy is opened.
    void Duplicate(const std::string& source, const std::string& name);
    void Delete(const std::string& name);
    // The export's wait message, shown while the file is chosen and written.
    void ShowExportWait();
    // Writes the archive; the wait message goes, or a failure shows the export's error message.
    void Export(const std::string& name, const std::string& archivePath);
    // Copies the presets into the playlist of row (the open one then shows them); off the rows
    // nothing is taken.
    void DropPresets(int row, const std::vector<std::string>& paths);
    PlaylistController* GetController() { return mController.get(); }
    // The playlist model whose words the menu shows: the one it is registered with, else the
    // browser's; null without a browser.
    IPlaylistController* Model() const;

    // A drag of presets rests this long on a playlist before it opens.
    static constexpr int kHoverOpenMs = 400;
    // The playlists' reorder: where a row let go at y lands (-2 nowhere, -1 first, n behind row
    // n), and the move of the playlist of row behind position.
    int DropIndexAt(int y) const;
    void MovePlaylistRow(int row, int position);
    int GetDropLine() const { return mDropLine; }
    int GetDropRow() const { return mDropRow; }
    // What the hover timer does when it fires: opens the playlist under the resting drag.
    void OpenHoveredPlaylist();
    bool IsHoverTimerRunning() const { return isTimerRunning(); }
    void EndDrag();

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void LayoutChildren() override;
    bool RegisterSlotImpl(const std::string& name) override;
    bool RegisterSignalImpl(const std::string& name) override;
    // Where the export chooser starts: the playlist's archive in the user's documents folder.
    static juce::File GetChooserStartFile(const IPlaylistController& model, const std::string& playlist);

private:
    // ---- IPresetManager::IListener: a browser that started after the menu was built is attached.
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override {}
    // Registers the menu as the browser's playlists menu, once; false while there is no browser.
    bool AttachBrowser();
    void RebuildRows();
    // The icon the description gives the menu ("icon-text" or "is-icon"), put on every row.
    std::optional<Widgets::IconAttributes> mRowIcon;
    // The playlist the editor shows and whose row is on; what is played stays as it is.
    void OpenInEditor(const std::string& name);
    // The rows' states, the dragging line and a repaint.
    void ShowRowStates();
    void timerCallback() override;
    void ShowDropLine(int position);
    void FitHeightToRows();
    // After the interface is built in playlists mode: the page shows the playlist views and the
    // views show the entry played again.
    void ReopenPlaylistsView();
    // The bottom of the last playlist's row, 0 without playlists.
    int GetRowsBottom() const;
    struct NameQuestion
    {
        std::string mTitle;
        std::string mProposal;
        std::string mGlyph;
        // A refused name is asked again (nothing was made); else the popup closes on the error.
        bool mKeepAskingOnRefusal = false;
    };
    void AskForName(const NameQuestion& question, std::function<void(PlaylistsMenu&, const std::string&)> onName);
    void ChooseExportFile(const std::string& playlist);
    PlaylistComponent* FindEditor() const;

    IPresetManager* mPresetManager;
    std::string mEditorName;
    std::unique_ptr<PlaylistController> mController;
    // The playlist model this menu is registered with; null once it went.
    IPlaylistController* mModel = nullptr;
    boost::signals2::signal<void()>* mOpenPlaylistsView = nullptr;
    boost::signals2::signal<void()>* mOpenAllSoundsView = nullptr;
    std::vector<std::string> mNames;
    std::vector<PlaylistDetailComponent*> mRows;
    std::string mSelected;
    // The row lit whatever the open playlist is; -1 for none.
    int mHighlighted = -1;
    std::unique_ptr<juce::FileChooser> mChooser;
    // The row pressed, and whether the toolkit carries its drag.
    int mPressedRow = -1;
    bool mDraggingRow = false;
    int mDropLine = -1;
    // The playlist under a drag of presets, and the one the hover timer opened in this drag.
    int mDropRow = -1;
    int mHoverOpenedRow = -1;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
