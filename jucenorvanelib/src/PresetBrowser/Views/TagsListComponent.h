#pragma once

#include "DeclarativeUI/SmartComponentAH.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/TagsController.h"
#include "PresetBrowser/Views/UserPresetsViewBase.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "SharedConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class SShared;
}
namespace Browser {
class PresetBrowserController;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

class TagDetailComponent;

// The tags of the browser's side panel ("tagslistcomponent", named "Tags List" in the page):
// "Liked Sounds" first, then the colour tags shown in menus (every tag in edit mode, the hidden
// ones dimmed). A click shows the liked presets or the tag's presets in the result list and hands
// the keyboard to the result list ("PRL Body"); a second click on the active row shows all presets
// again. A context click opens Rename (out of edit mode), Show/Hide and Edit Tags; presets dropped
// on a tag get it, dropped on "Liked Sounds" they are liked. Each tag's row is a
// TagDetailComponent, named after the list with "_Item_" and its number, which paints the tag's
// dot ("tag-icon-x" from the left) and in edit mode its menu switch ("switch-color" while the tag
// is shown in menus). Every edit goes through the tags controller, which writes the tag's file and
// mirrors it; a failure shows in the "Error" popup.
// Signals: "SelectTag" (the display name of the tag shown, "Liked" for the liked presets, at each
// update of the list while one is shown and after a rename), "OpenTagsView" and
// "OpenFavoritesView" (before "SelectTag": the view shown), "OpenAllSoundsView" (the tag shown is
// given up), "SetEditButtonText" ("Done" in edit mode, "Edit" out of it) and "HideEditButton".
// Slots: "ExitTagsMode" (no current tag), "ToggleEditMode" and "ShouldHideEditButton" (hides the
// edit button outside edit mode).
//
// Thread: the message thread only.
class TagsListComponent : public UserPresetsViewBase, private IPresetManager::IListener, private ITagsView
{
public:
    // The tags' own look; the rows' height and colours are the list's attributes ("item-h",
    // "item-active-color", "item-hover-color", "text-color-active", ...; UserPresetsViewBase).
    struct Look
    {
        // The rows' text while the description gives the list no "text-color".
        juce::Colour mText{0xFFCFD8DC};
        // Unscaled: where each tag's dot starts ("tag-icon-x").
        int mDotX = 0;
        // The switch of a tag shown in menus ("switch-color").
        juce::Colour mSwitchColour{0x00000000};
    };
    // The list's accessibility handler: a group, pressed as a Return key.
    class TagsListAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit TagsListAH(TagsListComponent& list) : SmartComponentAH(list, juce::AccessibilityRole::group) {}
    };
    static constexpr const char* kLikedRow = "Liked Sounds";
    static constexpr int kRenameId = 1;
    static constexpr int kShowHideId = 2;
    static constexpr int kEditModeId = 3;
    // The current tag and the text "SelectTag" carries while the liked presets are shown.
    static constexpr std::string_view kLikedTag = LikedTagName;
    // The keyboard focus index while the list itself, no row, has the focus; -1 is "Liked Sounds",
    // 0 onwards the tag rows.
    static constexpr int kListFocus = -2;

    TagsListComponent(const std::string& name, IPresetManager* presetManager, const Look& look);
    ~TagsListComponent() override;
    // Refused (std::runtime_error) without a preset manager.
    static std::unique_ptr<TagsListComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // Finds the result list ("PRL Body") that a choice hands the keyboard to.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // Builds the rows again from the tags the controller read last (after an edit it made).
    void Refresh();
    // Has the controller read the tags again (a database filled meanwhile), then Refresh.
    void ReloadTags();
    // Row 0 is "Liked Sounds"; the tags follow. -1 outside the rows and in the gaps between them.
    int GetRowAt(int y) const;
    int GetNbRows() const { return static_cast<int>(mTags.size()) + 1; }
    // The tag of a row (rows from 1); null for "Liked Sounds" or outside.
    const TagRecord* GetTagOfRow(int row) const;
    bool IsShownInMenu(int row) const;
    int GetActiveRow() const;
    // The tag rows, one per tag listed, in the list's order (row 1 onwards).
    const std::vector<TagDetailComponent*>& GetTagRows() const { return mRows; }

    // A tag row shows the tag's presets (chosen again, it is told again), row 0 the liked presets;
    // in edit mode a tag row switches the tag's place in menus.
    void ClickRow(int row);
    // A context click: the row's menu (below); on "Liked Sounds" it shows the liked presets first.
    void OpenRowMenu(int row);
    // The list's items are the tag rows: index -1 is "Liked Sounds", 0 onwards the tags (the row
    // index + 1 of ClickRow and OpenRowMenu). An index past the tags chooses nothing.
    void SelectIndex(int index) override;
    // The menu of a tag row; nothing for a button that is none of them.
    void OpenItemMenu(Widgets::Button& item) override;
    // The context menu of a row: Rename (a tag, out of edit mode), Hide or Show (a tag), Edit Tags
    // (ticked in edit mode), with the ids above.
    juce::PopupMenu MakeRowMenu(int row) const;
    void OnMenuChoice(int id, int row);
    // Opens the rename question for the tag of the row.
    void AskToRename(int row);
    void Rename(const std::string& tagName, const std::string& displayName);
    void SetEditMode(bool editing);
    // The tags controller's edit mode: it outlives the list (false without a browser).
    bool IsEditMode() const;
    void DropPresets(int row, const std::vector<std::string>& paths);

    // True for the row of the current tag (items from 0, the tag rows); else, during a drag, for
    // the row under it; else for the tag the browser highlights.
    bool IsItemActive(int index) const override;
    // The tag row under a drag of presets as an item index, -1 for none.
    int GetDropIndex() const { return mDropRow >= 1 ? mDropRow - 1 : -1; }
    // The row a drag of presets is over (0 "Liked Sounds"), lit while the drag is there and the
    // one a drop at that place lands on: the row whose bounds hold the place, -1 in a gap or out.
    int GetDropRowAt(juce::Point<int> at) const;
    int GetDropRow() const { return mDropRow; }
    int GetFocusIndex() const { return mFocusIndex; }

    // Up and Down walk the rows and wrap through "Liked Sounds"; Return chooses the row walked to.
    // The keyboard goes with the walk: a tag row takes it (a screen reader reads its title),
    // "Liked Sounds", the list's own painting, leaves it on the list.
    bool keyPressed(const juce::KeyPress& key) override;
    // ---- ISmartComponentListener: a tag row with the keyboard hands its keys to the list.
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentArrowKey(DeclarativeUI::SmartComponent* component, bool isUp) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;

    void mouseUp(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    bool RegisterSlotImpl(const std::string& name) override;

private:
    // ---- IPresetManager::IListener: a browser that started after the list was built is attached.
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override {}
    // ---- ITagsView: what the tags controller posts.
    void UpdateTags(bool rebuild) override;
    void RefreshTagStates() override { UpdateRowStates(true); }
    void FocusResults() override;
    // The list as the controller stands: with rebuild the rows made again from the tags read last,
    // the view shown told ("OpenFavoritesView" or "OpenTagsView", then "SelectTag").
    void Update(bool rebuild);
    void AnnounceShownTag();
    // The tags the list shows, and for each whether it is shown in menus.
    struct Listed
    {
        std::vector<TagRecord> mTags;
        std::vector<bool> mShown;
    };
    // The controller's tags: those shown in menus, every one in edit mode.
    static Listed ReadListed(const TagsController& controller);
    // Follows the browser's highlight and its tag edits, once; false while there is no browser.
    bool AttachBrowser();
    // In edit mode a click switches the tag in or out of the menus; it stays listed until edit
    // mode is left.
    void ToggleShownInMenu(int row);
    // A current tag that is no longer listed (hidden in edit mode, then edit mode left) is given
    // up for all the presets.
    void LeaveUnlistedCurrentTag(PresetBrowserController& browser);
    void SetDropRow(int row);
    // The cursor of the drag's source; the source is remembered for the drop.
    void SetDragCursor(juce::Component* source, bool copying);
    void MoveFocus(int index);
    // One step of Up (down false) or Down from the focus index.
    void Walk(bool down);
    // The focus index shown as under the pointer.
    void ShowFocus(int index);
    // Where the keyboard is among the rows, by the tag rather than the row: a rebuild may list the
    // tag at another row, or no longer.
    struct KeyboardPlace
    {
        int mFocusIndex = kListFocus;
        // The tag of the focused row; empty for "Liked Sounds" or the list itself.
        std::string mTagName;
        bool mRowHasKeyboard = false;
    };
    KeyboardPlace TakeKeyboardPlace() const;
    void RestoreKeyboardPlace(const KeyboardPlace& place);
    void RebuildRows();
    void LayoutRows();
    // The list's height becomes the bottom of its last row.
    void FitHeightToRows(int bottom);
    // The state of each row as the list stands; with repaintRows the rows are repainted.
    void UpdateRowStates(bool repaintRows);
    // The list's "text-color", else the look's.
    juce::Colour ListTextColour() const;
    // "Liked Sounds", the list's own row, in the rows' look.
    void PaintLikedRow(juce::Graphics& g, bool active);

    IPresetManager* mPresetManager;
    Look mLook;
    std::vector<TagRecord> mTags;
    std::vector<bool> mShown;
    // The list's items, as the rows they are.
    std::vector<TagDetailComponent*> mRows;
    bool mAttached = false;
    // Whether the tags were read from a browser once.
    bool mTagsRead = false;
    juce::Component::SafePointer<juce::Component> mResultList;
    int mHovered = -1;
    int mDropRow = -1;
    juce::Component::SafePointer<juce::Component> mDragSource;
    boost::signals2::signal<void(const std::string&)>* mSelectTag = nullptr;
    boost::signals2::signal<void(const std::string&)>* mSetEditButtonText = nullptr;
    boost::signals2::signal<void()>* mOpenTagsView = nullptr;
    boost::signals2::signal<void()>* mOpenFavoritesView = nullptr;
    boost::signals2::signal<void()>* mOpenAllSoundsView = nullptr;
    boost::signals2::signal<void()>* mHideEditButton = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
