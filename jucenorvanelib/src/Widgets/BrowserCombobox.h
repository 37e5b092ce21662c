#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetChoices;
class IPresetManager;
namespace DeclarativeUI {
class SShared;
struct ComponentRequest;
} // namespace DeclarativeUI
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

class ButtonBase;
class TextBox;

// What a browser combobox chooses from.
enum class BrowserComboboxItemKind : std::int32_t
{
    Type = 0,
    Pack = 1,
    Other = 2,
};

// The preset browser's editable chooser ("browsercombobox"): a text child and a drop-down button
// child. The button opens a menu filled from the preset browser: bank names for Pack (every pack
// with visible presets of this instrument in sound-design mode), types with their subtypes for
// Type. A Pack or Other text can be typed in; a Type text only after " + New" was chosen, until
// the edit finishes. Listeners of the combobox hear its children's clicks and the end of a text
// edit with the combobox as source.
//
// Menus open asynchronously; ApplyMenuChoice is what the menu's answer does.
//
// Slots "SetEllipsis" and "SetNoEllipsis" (for a text drawn with "text-ellipsize"): the text gives
// up the combobox's height of its width to the button, or takes it back (the button keeps its
// width from the description with "fixed-button-w").
//
// Thread: the message thread only.
class BrowserCombobox : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Options
    {
        // The button keeps its width from the description when the text shrinks or grows.
        bool mFixedButtonWidth = false;
    };

    // One menu as the combobox offers it: entries with identifiers, sub-menus for Type.
    struct MenuEntry
    {
        int mId = 0;
        std::string mText;
        bool mTicked = false;
    };
    struct SubMenu
    {
        std::string mName;
        std::vector<MenuEntry> mEntries;
    };
    struct Menu
    {
        std::vector<MenuEntry> mEntries;
        std::vector<SubMenu> mSubMenus;
    };

    static constexpr std::int32_t kInstrument = 2;
    static constexpr const char* kNewEntryText = " + New";

    // The preset manager's browser may start after the combobox is built (its database was locked):
    // until then the packs' menu is empty and the types offer the taxonomy's subtypes alone.
    BrowserCombobox(const std::string& name, IPresetManager& presetManager, const Options& options);
    ~BrowserCombobox() override;

    // The creator of "browsercombobox": "fixed-button-w" from the element or its style, then the
    // required "item-type" ("Types" or "Packs"; anything else is Other).
    static std::unique_ptr<BrowserCombobox> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   IPresetManager* presetManager, DeclarativeUI::SShared& shared);

    void SetKind(BrowserComboboxItemKind kind) { mKind = kind; }
    BrowserComboboxItemKind GetKind() const { return mKind; }
    TextBox* GetTextChild() const { return mText; }
    ButtonBase* GetButtonChild() const { return mButton; }

    // The text goes to the text child.
    void SetText(std::string_view text) override;
    std::string GetChildText() const;

    // Rebuilds the item list for the kind (Other keeps it).
    void RefreshItems();
    const std::vector<std::string>& GetItems() const { return mItems; }
    const std::vector<std::string>& GetSubtypes() const { return mSubtypes; }
    // The menu a click on the button shows, with the items refreshed.
    Menu BuildMenu();
    // What choosing the entry with this identifier does; 0 is a dismissed menu.
    void ApplyMenuChoice(int id);

    // State the save popup reads and writes.
    std::string mCurrentType;
    std::string mPreviousType;
    bool mCustomEntry = false;
    int GetSelectedIndex() const { return mSelectedIndex; }

    // The text read-only again: its typing committed, editing ended, "TextIsEditable" with 0.
    void MakeTextReadOnly();
    // Ends the typing of a new subtype as an ended edit does, without telling the listeners (the
    // caller is the one saving it): an empty text gives back the type chosen before the new
    // entry, and the text is read-only again. Nothing while the text is not being typed.
    void StopTyping();
    // The slots "SetEllipsis" and "SetNoEllipsis"; nothing unless the text is drawn ellipsized.
    void SetEllipsis(bool on);
    bool IsInEllipsisMode() const { return mEllipsis; }

    // Opens the menu for a click on the button (and on the text of a Type chooser).
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentEditFinished(DeclarativeUI::SmartComponent* component, bool validated) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentArrowKey(DeclarativeUI::SmartComponent* component, bool isUp) override;
    void OnTextEditFinished(bool commit);

    // Throws CException for a missing or mistyped text or button child.
    void UpdateAfterChildrenLoading() override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The keyboard on the combobox puts its text into editing; leaving for anything but that text
    // ends the edit (its typing committed), leaving for the text only collapses its selection.
    // The listeners hear both.
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    // Enabled (or disabled while it reacts to the mouse when disabled): the text typeable for
    // packs and other items, read-only for types, the button shown; disabled: the text out of
    // editing and disabled, the button hidden. An ellipsized text takes the button's room while
    // the button is hidden and gives it back when it shows.
    void enablementChanged() override;

private:
    // The browser of the preset manager; null until it has started.
    IPresetChoices* FindBrowser() const;
    void ShowMenu();
    void ChoosePackItem(int id);
    void ChooseTypeEntry(int id);
    void MakeTextTypeable();
    // The text and the button as the enablement wants them.
    void ApplyEnablement(bool active);
    void NotifyTextEditFinished(bool commit);
    void RestoreTypeOfEmptyEntry();
    void ClickButton();

    IPresetManager& mPresetManager;
    Options mOptions;
    BrowserComboboxItemKind mKind = BrowserComboboxItemKind::Other;
    TextBox* mText = nullptr;
    ButtonBase* mButton = nullptr;
    std::vector<std::string> mItems;
    std::vector<std::string> mSubtypes;
    // The type of each subtype of mSubtypes.
    std::vector<std::string> mSubtypeTypes;
    int mSelectedIndex = -1;
    bool mEllipsis = false;
    // Whether the button shows (the combobox was last seen active).
    bool mButtonShown = true;
    boost::signals2::signal<void(int)>* mTextIsEditable = nullptr;
};

// The component table's creator of "browsercombobox".
std::unique_ptr<DeclarativeUI::SmartComponent> CreateBrowserCombobox(const DeclarativeUI::ComponentRequest& request);

} // namespace Norvane::JuceNorvaneLib::Widgets
