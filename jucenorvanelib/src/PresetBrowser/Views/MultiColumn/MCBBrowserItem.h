#pragma once

// One entry (row) of a browser column. The description declares one item as the template
// ("MCBBrowsertextitem"); the columns clone it for each entry they show and drive its display
// state. A click selects the entry through the browser; a double click validates it. A declared
// item's child "<item>_DeleteIcon" becomes the delete control of every removable row: shown while
// the pointer is over the row, in the in-house sound-design mode only; a click on it asks whether
// to remove the entry. Its child "<item>_SubMenuIcon" marks the entries that are folders while the
// keyboard is on them (pre-selected).
//
// A row is a two-state button: on while its entry is selected (or pre-selected with a pre-selected
// look). The template's button attributes (active colours and texts, an icon glyph with "is-icon",
// a "switch" knob) are read once and given to every clone.
//
// Thread: the message thread only.

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/Views/MultiColumn/MCBItemImages.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonAttributes.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

class MCBBrowserListContainer;
class MCBTemplateIcon;
struct MCBTemplateIconLook;

enum class BrowserItemState : int
{
    Normal = 0,
    PreSelected = 1,
    Selected = 2,
    SelectedAndPreSelected = 3,
};

struct MCBItemLook
{
    juce::Colour mText = juce::Colour(0xFFD0D0D0);
    juce::Colour mBackground = juce::Colour(0xFF202020);
    juce::Colour mTextOn = juce::Colours::white;
    juce::Colour mBackgroundOn = juce::Colour(0xFF3A6EA5);
    // Unset (transparent white): the pre-selected state then looks like the normal one.
    juce::Colour mTextPreSelected = juce::Colour(0x00FFFFFF);
    juce::Colour mBackgroundPreSelected = juce::Colour(0x00FFFFFF);
    juce::Colour mBorderPreSelected = juce::Colour(0x00FFFFFF);
    juce::Colour mFactoryMark = juce::Colour(0x00FFFFFF);
    float mFontHeight = 14.0f;
    std::vector<std::string> mListNames;

    bool HasPreSelectedColours() const;
};

class MCBBrowserItem : public Widgets::Button, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kDeclaredTemplate = "Declared_Template";
    static constexpr const char* kDeleteIconSuffix = "_DeleteIcon";
    static constexpr const char* kSubMenuIconSuffix = "_SubMenuIcon";

    MCBBrowserItem(const std::string& name, std::string entryText, MCBItemLook look,
                   std::shared_ptr<const MCBItemPictures> pictures = std::make_shared<MCBItemPictures>());
    ~MCBBrowserItem() override;
    static std::unique_ptr<MCBBrowserItem> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // A row widget for the entry text, with this item's look and size.
    std::unique_ptr<MCBBrowserItem> Clone(const std::string& entryText) const;
    // Grid place of row `row` of a column with `columns` grid columns.
    void LayoutInGrid(juce::Rectangle<int> templateBounds, int row, int columns, juce::Point<int> gap);

    void SetItemState(BrowserItemState state);
    // The button's state and the selected mark together.
    void SetSelected(bool on);
    bool GetSelected() const { return mSelected; }
    // The template's button attributes as its clones receive them.
    const Widgets::ToggleAttributes& GetToggleRecord() const { return mToggleRecord; }
    BrowserItemState GetItemState() const { return mState; }
    // Shows the stem of `text` read as a path ("folder/My Sound.preset" shows "My Sound").
    void SetItemText(const std::string& text);
    const std::string& GetItemText() const { return mEntryText; }
    const std::string& GetShownText() const { return mShownText ? *mShownText : mEntryText; }
    const MCBItemPictures& GetPictures() const { return *mPictures; }
    const MCBStateImages& GetStateImages() const { return mStateImages; }
    // The icon file the row shows (empty when none), and whether the selected icon replaces it now.
    const std::string& GetIconFile() const { return mIconFile; }
    bool ShowsSelectedIcon() const;
    void SetEntry(MCBBrowserListContainer* column, std::int64_t row, bool isLeaf, bool isRemovable, bool isFactory);
    std::int64_t GetRowIndex() const { return mRowIndex; }
    bool IsLeaf() const { return mIsLeaf; }
    bool IsRemovable() const { return mIsRemovable; }
    bool IsDeclaredTemplate() const { return mIsDeclaredTemplate; }
    const MCBItemLook& GetLook() const { return mLook; }
    void SetActiveBackground(juce::Colour colour);
    void SetIconTexts(std::string icon, std::string activeIcon);
    // The row's delete control; null when the entry is not removable or the template has none.
    MCBTemplateIcon* GetDeleteIcon() const { return mDeleteIcon.get(); }
    // The folder mark of an entry that is no leaf, shown while the entry is pre-selected; null for a
    // leaf or when the template declares none (a drawn arrow marks folders then).
    MCBTemplateIcon* GetSubMenuIcon() const { return mSubMenuIcon.get(); }

    // A declared item takes its "_DeleteIcon" and "_SubMenuIcon" children out of sight as the rows'
    // delete control and folder mark.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&) override {}
    // The button's attributes and the three pre-selected colours.
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress&) override { return false; }

private:
    bool IsSelected() const;
    void LoadPictures();
    const juce::Image* StateImage() const;
    void PaintIcons(juce::Graphics& g) const;
    void ShowSubMenuIcon();
    // The button part of a clone: the template's toggle record, icon and switch.
    void CopyItemSettings(const MCBBrowserItem& from);
    // Where the label goes: the button's text area beside its icon, else the row less its margins.
    juce::Rectangle<int> LabelArea() const;

    std::string mEntryText;
    std::optional<std::string> mShownText;
    Widgets::ToggleAttributes mToggleRecord;
    std::optional<Widgets::IconAttributes> mIconRecord;
    bool mSelected = false;
    std::shared_ptr<const MCBItemPictures> mPictures;
    MCBStateImages mStateImages;
    std::string mIconFile;
    bool mHovered = false;
    MCBItemLook mLook;
    MCBBrowserListContainer* mColumn = nullptr;
    std::int64_t mRowIndex = -1;
    BrowserItemState mState = BrowserItemState::Normal;
    bool mIsLeaf = true;
    bool mIsRemovable = false;
    bool mIsFactory = true;
    bool mIsDeclaredTemplate = true;
    bool mPressIgnored = false;
    // Hovering shows the delete control only while the sound-design mode is on.
    bool mDeleteIconNeedsSoundDesign = true;
    std::string mIconText;
    std::string mActiveIconText;
    std::shared_ptr<const MCBTemplateIconLook> mDeleteIconLook;
    std::unique_ptr<MCBTemplateIcon> mDeleteIcon;
    std::shared_ptr<const MCBTemplateIconLook> mSubMenuIconLook;
    std::unique_ptr<MCBTemplateIcon> mSubMenuIcon;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
