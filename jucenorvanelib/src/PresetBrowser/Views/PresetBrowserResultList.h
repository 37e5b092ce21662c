#pragma once

#include "Dialogs/PopupsHelper.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/Views/IPresetDragSource.h"
#include "Widgets/ISRows.h"
#include "Widgets/ResultList.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
struct PresetResultRow;
namespace DeclarativeUI {
class SShared;
}
namespace Browser {
struct PresetMenuSection;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The preset browser's result list ("presetbrowserresultlist"): one row per preset of the browser's
// current result, in the browser's order, with the name, "Type > Subtype" and designer (or bank) columns. The
// rows are read from the browser at each paint, never copied, so the list is always the last query's.
// A click (or an arrow key, which the list turns into a click on the next row) makes the row the
// current preset and asks for its load, which runs on the loader thread; a double click adds
// nothing. The current preset's row is shown selected; Ctrl+click adds a row to the selection or
// takes it out and Shift+click extends it, without loading. A liked preset shows a heart in front
// of its name, between the row's start and the name (a row the pointer is over shows a faint one to
// click); a click there likes or unlikes the row, or the whole selection when the row is in it,
// without loading; Ctrl+L does the same for the selection. In a tag's view Delete takes the
// selected presets out of that tag; elsewhere it deletes nothing. A screen reader hears "120 presets found" (after the tag's
// name in a tag's view, after "Liked" in the liked view) without a selection, and the selected
// preset's name (", liked") with one.
// A featured preset shows a star near the end of its name ("featured-icon-middle-offset-x", 40).
// A context click selects the row (unless it is selected already) and opens the rows' menu: Delete
// Preset (after a question naming exactly the selected presets; factory presets only in
// sound-design mode), the tags (ticked where a selected preset holds them), Add To Playlist and
// Copy To Bank. The menu is open while the list goes on (a search, the host or the hardware may
// change the rows and the selection): what it offers and what its entries act on are the presets
// selected when it opened, and a preset whose file is gone by the time of the choice is left out.
// Ctrl+1..9 toggles the tag of that number on the selection; rows drag onto the
// tags and playlists of the side panel.
//
// Layout: "display-only-preset-name" shows the names alone, "display-only-two-columns" the names
// and types; the GUI constant "IS_USING_PLAYLISTS" other than 1 leaves "Add To Playlist" out.
// Signals: "StartDraggingPreset" and "StartDraggingPresetRestricted" (one preset dragged),
// "StartDraggingPresetList" (any drag, with the number of presets), "PresetDropped" (the release
// that ends a drag), "OpenRecommendation" (from the slot of that name, which also scrolls the first
// selected row to the top), "EscapePressed" (Escape without modifiers), "CreateNewPlaylist" (the
// menu's "+ New Playlist": a description connects it to its new-playlist button, which takes the
// menu's presets from GetNewPlaylistPresets; unconnected, the list makes the playlist itself) and
// "NbPresetsChanged" ("120 presets", at every refresh and focus gain).
//
// Thread: the message thread only.
class PresetBrowserResultList : public Widgets::ResultList,
                                public Widgets::ISRows,
                                public IPresetDragSource,
                                public Dialogs::PopupsHelper
{
public:
    // How many of the columns show: the name alone, the name and type, or all three.
    enum class ColumnsToDisplay
    {
        NameOnly = 0,
        NameAndType = 1,
        All = 2,
    };
    static constexpr int kNameColumn = 0;
    static constexpr int kTypeColumn = 1;
    static constexpr int kDesignerColumn = 2;
    // What the third column shows: the header's third column chooses it.
    enum class ThirdColumn
    {
        Designer = 0,
        Bank = 1,
    };

    PresetBrowserResultList(const std::string& name, const Widgets::SResultListInfos& infos,
                            IPresetManager* presetManager, ColumnsToDisplay columns = ColumnsToDisplay::All);

    // Throws the result list's reading errors.
    static std::unique_ptr<PresetBrowserResultList> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared,
                                                           IPresetManager* presetManager);

    // ---- rows (ISRows)
    // Until the browser's first refresh the list holds one empty row (it reads "1 preset" and is one
    // row high); from then on, the browser's result rows.
    int GetNbRows() const override;
    std::string GetText(int row, int column) const override;
    // The drawable's text stays callable beside the rows' texts.
    using Graphics::NDrawable::GetText;
    // After the browser's result changed: the selection follows the current preset.
    void RefreshRows() override;
    // Scrolls the list's container to bring the row into view; a row in view already stays where it is.
    void ShowRow(int row);
    // Scrolls the list's container back to its first row (nothing without a container).
    void ShowFirstRow();
    // Scrolls the list's container so that its view starts that many rows down (a fraction moves
    // it by part of a row), kept within the list; nothing without a container.
    void ShowRowAtTop(float rows);
    // The rows become the selection without telling anyone (nothing loads), the first one
    // scrolled into view; rows the list does not hold are left out.
    void SelectRowsQuietly(const std::vector<int>& rows);

    ColumnsToDisplay GetColumnsToDisplay() const { return mColumnsToDisplay; }
    // The rows' third texts become the designers or the banks (repainted when that changes).
    void SetThirdColumn(ThirdColumn shown);
    ThirdColumn GetThirdColumn() const { return mThirdColumn; }
    void SetPlaylistEntriesEnabled(bool on) { mPlaylistEntries = on; }
    bool ArePlaylistEntriesEnabled() const { return mPlaylistEntries; }
    // Whether the list has been refreshed once and shows the browser's rows, not its placeholder.
    bool HasShownRows() const { return !mAwaitingFirstRefresh; }
    // "N preset", with "s" from two: what "NbPresetsChanged" carries.
    static std::string CountText(int rows);
    // Shows the list again and gives it the keyboard (after a search, say).
    void ShowAndGrabFocus();

    void NotifyRowClicked(int row, int kind) override;
    void OnRowClicked(int kind, int row, int x, const juce::ModifierKeys& mods) override;
    // A release on a heart leaves the selection as it is: the heart acts on the rows the user
    // gathered (or on its own row alone), it does not gather them. A release that ends a drag
    // clicks nothing, unless it is a context click: the rows' menu opens there as after any.
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void PaintBackground(juce::Graphics& g) override;
    // The heart's box of a row: a square of the row's height centred between the row's start and
    // its name's; a click strictly within a quarter of the height of its centre is on the heart.
    juce::Rectangle<int> HeartArea(int row) const;
    bool IsOnHeart(int x) const;
    // Every valid row of rows becomes liked or not (each file written); false when one could not be.
    bool SetLikedOnRows(const std::vector<int>& rows, bool liked);
    // The current tag's name (in a tag's view, "Liked" in the liked view) as the label, not forced.
    void UpdateAccessibilityTitle() override;
    // The base's text width of the column less a row height (room for the heart); 0 past the last.
    int GetColumnTextWidth(int column) const override;
    // Without a selection: "<label> presets, N presets found" (no label part for an empty label),
    // always set, with the help text moved into the description (where it stays for the later
    // updates without a selection); with one: the last selected
    // row's name (", liked"), set when it changed or when forced, without description or help.
    // A screen reader with the list focused hears the new title.
    void UpdateAccessibilityTitle(const std::string& label, bool force);
    // "<label> presets, N presets found" with the view's label (the tag's, "Liked"), whatever
    // the selection: what the list's title says without one.
    std::string FoundTitle() const;
    // The title is brought up to date and the count told again: a reader arriving on the list
    // hears where it is, and a label that missed the count gets it.
    void focusGained(FocusChangeType cause) override;
    // The featured mark's box of a row: a square of the row's height centred the featured offset
    // (scaled) before the end of the name column.
    juce::Rectangle<int> FeaturedArea(int row) const;
    void SetFeaturedOffset(int offset) { mFeaturedOffset = offset; }
    // Likes or unlikes the preset of the row.
    void ToggleLiked(int row);
    // The ids the rows' menu answers with: the disabled "Tags..." line, then the tags in the order
    // of the tag list (toggled on the menu's targets). Its other entries (Delete Preset, the
    // playlists, "+ New Playlist", Copy To Bank) run their own actions and answer with no id of these.
    static constexpr int kTagsTitleId = 1;
    static constexpr int kFirstTagId = 2;
    // Toggles the tag at that position of every tag on the selection; throws the reason when the
    // tag's file could not be written.
    void ToggleTag(std::size_t number);
    // What a screen reader hears after a tag's toggle: "Preset a, b added to tag X" (the presets'
    // file names), or "removed from".
    static std::string TagToggleText(const std::vector<std::string>& paths, const std::string& tag, bool removed);
    // While "CreateNewPlaylist" is told for the menu's "+ New Playlist": the files of the presets
    // the menu was opened on (those still there), for the new playlist; null at any other time.
    // The signal is told synchronously and the answer is reset when it returns, so a listener
    // copies the files within its slot: one that asks later (after a name is typed, from a posted
    // message) gets null, and would take the selection or the current preset instead.
    const std::vector<std::string>* GetNewPlaylistPresets() const
    {
        return mNewPlaylistPresets ? &*mNewPlaylistPresets : nullptr;
    }
    // Copies the presets into the playlist, or into a new one for an empty name; throws the reason.
    void AddToPlaylist(const std::vector<std::string>& paths, const std::string& playlist);
    // Shows the rows' menu and later hands the chosen id on (0 when dismissed); the toolkit's
    // asynchronous popup unless replaced.
    using MenuShower = std::function<void(const juce::PopupMenu&, juce::Component&, std::function<void(int)>)>;
    void SetMenuShower(MenuShower shower) { mMenuShower = std::move(shower); }
    // The drag is described by this list's origin alone; its targets ask the list (the drag's
    // IPresetDragSource) for the dragged presets. A drag starts when its first row holds a named
    // preset; false, and nothing emitted, otherwise.
    bool StartDragging(juce::DragAndDropContainer* container, const juce::Image& image,
                       juce::Point<int> offset) override;
    // Emits "PresetDropped": the views that lit up under the drag (the new-playlist button) go back;
    // then the drag source's end of drag.
    void DragEnded() override;
    // What a drag of this list's rows is marked with, for the targets that tell sources apart.
    static constexpr const char* kRowPresetDrag = "ROW_PRESET_DRAG";
    static std::string GetDragDescription() { return kRowPresetDrag; }
    // ---- the drag's presets (IPresetDragSource): the dragged rows that hold a preset
    int GetDraggedRowCount() const;
    // Each dragged preset read from its file; one that cannot be read is logged and left out.
    std::vector<DraggedPreset> GetDraggedPresets() const override;
    // The first dragged row's file; empty when the drag holds no row the list still has.
    std::string GetFirstDraggedPresetPath() const override;
    int GetDragRowCount() const override { return GetDraggedRowCount(); }
    // The tags the presets of some rows carry (each tag once, when any of them carries it) and the
    // presets' files, in the rows' order. A row without a preset that has a name and a bank, or
    // that the list does not show, adds nothing; a row given twice counts once.
    struct RowsTags
    {
        std::set<std::string> mTags;
        std::vector<std::string> mPaths;
    };
    RowsTags GetTagsOfRows(const std::vector<int>& rows) const;
    // The same files alone, without asking the database for their tags (the tag keys need no more).
    std::vector<std::string> PresetPathsOfRows(const std::vector<int>& rows) const;
    // What the rows' menu acts on, taken as it opens: the selected presets' files (with the tags
    // any of them holds) and their names, in the same order; the tags and playlists it lists, by
    // name; whether it offers Delete Preset.
    struct MenuTargets
    {
        RowsTags mRows;
        std::vector<std::string> mNames;
        std::vector<std::string> mTags;
        std::vector<std::string> mPlaylists;
        bool mDeletable = false;
    };
    MenuTargets CaptureMenuTargets() const;
    // The menu's answer: a tag's id toggles that tag on the targets alone, whatever the list
    // selects by now; any other id does nothing. Here and in the entries' actions below, the
    // targets whose files are gone are left out (an entry left without any does nothing).
    void OnMenuChoice(int id, const MenuTargets& targets);
    // Delete Preset: asks about the targets (when the menu offered it).
    void DeleteChosen(const MenuTargets& targets);
    // A playlist of "Add To Playlist": the targets are copied into it.
    void AddToPlaylistChosen(const MenuTargets& targets, const std::string& playlist);
    // "+ New Playlist": a new playlist of the targets (see "CreateNewPlaylist").
    void NewPlaylistChosen(const MenuTargets& targets);
    // The rows' menu for the targets (see the class note); empty when they hold no preset.
    juce::PopupMenu BuildContextMenu(const MenuTargets& targets);
    // A copy of the identity of the row's preset; an empty identity for a row the list does not
    // show (the empty row before the first refresh included).
    PresetDataId GetPresetIdAt(int row) const;
    bool CanDeleteSelection() const;
    // The files of the selected rows, in selection order.
    std::vector<std::string> SelectedPaths() const;
    // Asks whether to delete the selected presets; Ok deletes exactly those files.
    void AskToDeleteSelection();
    // Asks whether to delete the presets of those files (names in the same order) that are still
    // there; Ok deletes those of them still there then, none other.
    void AskToDelete(const std::vector<std::string>& paths, const std::vector<std::string>& names);
    // Deletes the files; throws naming how many could not be deleted (the others are gone).
    void DeleteFiles(const std::vector<std::string>& paths);
    // The heart a row that is not liked shows under the pointer: the hover text colour at this alpha.
    static constexpr std::uint8_t kHoverHeartAlpha = 0x33;
    // The marks are glyphs of the icon font, at this ratio of the rows' text height, each centred
    // in its box: the featured star, the liked heart and the outlined heart of a row not liked.
    static constexpr const char* kMarkFont = "Norvane.ttf";
    static constexpr float kMarkFontRatio = 1.3f;
    static constexpr juce::juce_wchar kFeaturedGlyph = 0xE900;
    static constexpr juce::juce_wchar kLikedGlyph = 0xEAAD;
    static constexpr juce::juce_wchar kUnlikedGlyph = 0xEAAC;
    // The colour of a row's heart and featured mark, that of its texts: the active text colour
    // when selected, the hover one when hovered or highlighted, else the list's own text colour.
    juce::Colour RowMarkColour(int row) const;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

    // The text of the type column: "Type > Subtype", or the type alone.
    static std::string TypeText(const std::string& type, const std::string& subtype);

private:
    boost::signals2::signal<void()>* mPresetDropped = nullptr;
    // An instrument's context click: a preset outside the selection is selected and loaded first;
    // the menu opens for the selection when it holds several rows, else for the preset clicked.
    void HandleContextClick(const juce::MouseEvent& e);
    void ShowContextMenu();
    // An entry's own action: run after the menu has closed, on a copy of the targets, while the
    // list is still there.
    std::function<void()> EntryAction(const MenuTargets& targets,
                                      std::function<void(PresetBrowserResultList&, const MenuTargets&)> act);
    // The browser's own entries (GetAdditionalSubMenus) at the end of the menu: its items under
    // their title when there are any, then its sub-menus; each runs its action as the list's do.
    void AddBrowserSection(juce::PopupMenu& menu, const Browser::PresetMenuSection& section);
    // Toggles the tag on the presets and says so; throws the reason when its file could not be written.
    void ToggleTagOn(const std::vector<std::string>& paths, const std::string& tag);
    // Takes the presets at paths out of the tag (Delete in its view).
    void UntagOn(const std::vector<std::string>& paths, const std::string& tag);
    void EmitCount();
    std::string FoundTitle(const std::string& label) const;
    // The current tag's name in a tag's view, when it is one of the tags; else empty (the liked
    // view included: "Liked" is no tag of the list).
    std::string ViewedTag() const;
    // The display name of the current tag in a tag's view, "Liked" in the liked view, else empty.
    std::string CurrentTagLabel() const;
    void OpenRecommendation();
    // The menu's "+ New Playlist": a listening new-playlist button gathers its presets itself;
    // without one the list makes a playlist of the presets (none when there is none left).
    void CreateNewPlaylist(const std::vector<std::string>& paths);
    void PaintLikedAndFeaturedMarks(juce::Graphics& g, int firstRow, int lastRow) const;
    // The browser's result rows, which every row index is checked against before it is read.
    int ResultCount() const;
    // The row's preset when its file goes with a drag (it has a name and a bank), else null.
    const PresetResultRow* DraggablePreset(int row) const;
    // The row's preset when it has a name (a drag may start from it), else null.
    const PresetResultRow* NamedPreset(int row) const;
    // The browser's preset behind a row the list shows; null for the empty row before the first
    // refresh and for a row beyond the list's.
    const PresetResultRow* ListedPreset(int row) const;

    IPresetManager* mPresetManager;
    MenuShower mMenuShower;
    int mFeaturedOffset = 40;
    ColumnsToDisplay mColumnsToDisplay;
    ThirdColumn mThirdColumn = ThirdColumn::Designer;
    std::optional<juce::Font> mMarkFont;
    juce::Colour mHoverHeartColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextHoverColour;
    bool mPlaylistEntries = true;
    bool mAwaitingFirstRefresh = true;
    bool mDragging = false;
    std::optional<std::vector<std::string>> mNewPlaylistPresets;
    // The description's hint, taken from the help text the first time the count is spoken.
    std::string mHint;
    boost::signals2::signal<void()>* mStartDraggingPreset = nullptr;
    boost::signals2::signal<void()>* mStartDraggingPresetRestricted = nullptr;
    boost::signals2::signal<void(int)>* mStartDraggingPresetList = nullptr;
    boost::signals2::signal<void()>* mOpenRecommendation = nullptr;
    boost::signals2::signal<void()>* mEscapePressed = nullptr;
    boost::signals2::signal<void()>* mCreateNewPlaylist = nullptr;
    boost::signals2::signal<void(const std::string&)>* mNbPresetsChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
