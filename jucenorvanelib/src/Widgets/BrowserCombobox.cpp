/*
 * Fills a drop-down menu from the preset browser or the type taxonomy and turns the chosen entry,
 * or what the user types, into the text child's text and an edit-finished notice. A click on the
 * button, the down key or a click on a Type chooser's text leads to ShowMenu, which builds the
 * entries and hands the answer to ApplyMenuChoice. Identifiers are positions in the lists
 * BuildMenu filled, so those lists must not change while a menu is open. A Type text moves between
 * read-only and typeable, and mCurrentType, mPreviousType and mCustomEntry carry the unfinished
 * new entry between these steps.
 */
#include "Widgets/BrowserCombobox.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetIndex/IPresetChoices.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/TextBox.h"

#include <CException.h>
#include <SharedConstants.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

namespace {

constexpr int kBankKindUser = 1;
constexpr int kAnyBankKind = 2;
constexpr int kAnyMode = 2;

// Case-sensitive and matching anywhere in the text: "main-text" contains "text", "Text" does not.
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The taxonomy's own subtypes of the type, sorted as the browser's model sorts the subtypes it
// finds (without case): what the type menu offers before the browser has started.
std::vector<std::string> TaxonomySubtypes(const std::string& type)
{
    return WithTableSubtypes({}, type, IsEffectInstrument(BrowserCombobox::kInstrument));
}

} // namespace

// Only the signal and slots are made here. The children do not exist yet, so mText and mButton
// stay null until UpdateAfterChildrenLoading, and the methods reachable before then check for
// null.
BrowserCombobox::BrowserCombobox(const std::string& name, IPresetManager& presetManager, const Options& options)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mOptions(options)
{
    mTextIsEditable = CreateSignal<void(int)>("TextIsEditable");
    CreateSlot<void()>("SetEllipsis", [this] {
        DeclarativeUI::GuiBorder::Run("BrowserCombobox::SetEllipsis", [&] { SetEllipsis(true); });
    });
    CreateSlot<void()>("SetNoEllipsis", [this] {
        DeclarativeUI::GuiBorder::Run("BrowserCombobox::SetNoEllipsis", [&] { SetEllipsis(false); });
    });
}

// The children hold this object as a listener, so it must leave both lists before it goes. Both
// pointers are plain ones: the children still have to be alive at this point.
BrowserCombobox::~BrowserCombobox()
{
    if (mText != nullptr)
        mText->RemoveListener(this);
    if (mButton != nullptr)
        mButton->RemoveListener(this);
}

std::unique_ptr<BrowserCombobox> BrowserCombobox::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         IPresetManager* presetManager, DeclarativeUI::SShared& shared)
{
    // Refused here because the combobox keeps the manager as a reference, which cannot be null.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    Options options;
    options.mFixedButtonWidth = XMLUtils::GetBoolAttributeValue("fixed-button-w", &node, shared.GetStyleOf(&node),
                                                                    false, shared.GetNumericConstants());
    auto combobox = std::make_unique<BrowserCombobox>(name, *presetManager, options);
    // Read from the element alone; unlike "fixed-button-w", no style is consulted.
    const XMLUtils::FoundAttribute itemType = XMLUtils::FindAttribute(&node, "item-type");
    // Has to come before the value is read, since a missing attribute would be a null pointer
    // below.
    XMLUtils::CheckRequiredAttribute(itemType.attribute, "jucenorvanelib/src/PresetBrowser/BrowserCombobox", __LINE__,
                                     "item-type");
    const std::string value = itemType.attribute->value();
    // The comparison is exact, so "types" would leave the kind at Other, for which RefreshItems
    // fills nothing.
    if (value == "Types")
        combobox->SetKind(BrowserComboboxItemKind::Type);
    else if (value == "Packs")
        combobox->SetKind(BrowserComboboxItemKind::Pack);
    return combobox;
}

std::unique_ptr<SmartComponent> CreateBrowserCombobox(const DeclarativeUI::ComponentRequest& request)
{
    return BrowserCombobox::Create(request.node, request.name, request.builder.GetPresetManager(),
                                   request.builder.GetContext());
}

// Binds the children by their names. "text" is tested first, so a child named "text-button" is
// taken for the text and must be a TextBox. When several names match, the last one stays bound. A
// description without a button passes, which is why the uses of mButton check for null.
void BrowserCombobox::UpdateAfterChildrenLoading()
{
    for (auto* child : getChildren())
    {
        const std::string name = child->getName().toStdString();
        if (Contains(name, "text"))
        {
            auto* text = dynamic_cast<TextBox*>(child);
            if (text == nullptr)
                throw CException("[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox",
                                 "BrowserCombobox", 48);
            mText = text;
            // The text can become a stored name, so typing is limited to the characters a name
            // allows.
            mText->SetAllowedCharacters(0, std::string(AllowedNameCharacters));
            mText->SetSelectOnEdit(false);
            mText->setEnabled(true);
            mText->AddListener(this);
        }
        else if (Contains(name, "button"))
        {
            auto* button = dynamic_cast<ButtonBase*>(child);
            if (button == nullptr)
                throw CException("[BrowserCombobox] Missing mandatory component <button> or <ibutton> in "
                                 "BrowserCombobox",
                                 "BrowserCombobox", 58);
            mButton = button;
            mButton->AddListener(this);
        }
    }
    // Every operation goes through the text: a description without one is refused here.
    if (mText == nullptr)
        throw CException("[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox",
                         "BrowserCombobox", 48);
    SetReturnKeyClicks(false);
    mText->SetReturnKeyClicks(false);
}

// A text set before the children are loaded is dropped, not kept for later.
void BrowserCombobox::SetText(std::string_view text)
{
    if (mText == nullptr)
        return;
    mText->SetTextBoxText(std::string(text));
    mText->repaint();
}

std::string BrowserCombobox::GetChildText() const
{
    return mText == nullptr ? std::string() : mText->GetText();
}

IPresetChoices* BrowserCombobox::FindBrowser() const
{
    // Looked up at each use: an editor opened while the database was locked gets its browser later.
    return dynamic_cast<IPresetChoices*>(mPresetManager.mPresetBrowserController.get());
}

// Type names come from the taxonomy and need no browser, so they are available at once. Bank names
// need one, and the call has to be repeated after the browser has started; BuildMenu does so for
// each menu.
void BrowserCombobox::RefreshItems()
{
    if (mKind == BrowserComboboxItemKind::Other)
        return;
    if (mKind == BrowserComboboxItemKind::Type)
    {
        mItems = GetTaxonomyTypeNames();
        return;
    }
    IPresetChoices* browser = FindBrowser();
    if (browser == nullptr)
    {
        // Emptied so that names from an earlier refresh are not offered without a browser behind
        // them.
        mItems.clear();
        return;
    }
    mItems = mPresetManager.IsSoundDesignModeEnabled()
                 ? browser->GetBankNamesWithPresets(kAnyBankKind, kAnyMode, kInstrument)
                 : browser->GetBankNames(kBankKindUser);
}

BrowserCombobox::Menu BrowserCombobox::BuildMenu()
{
    RefreshItems();
    Menu menu;
    if (mKind != BrowserComboboxItemKind::Type)
    {
        const std::string current = GetChildText();
        // Identifiers start at 1 because a popup menu answers 0 when it is dismissed. The tick
        // follows the text shown, so a typed name equal to a bank's name is ticked too.
        for (std::size_t i = 0; i < mItems.size(); ++i)
            menu.mEntries.push_back({static_cast<int>(i) + 1, mItems[i], mItems[i] == current});
        return menu;
    }
    // These two lists run in parallel and are rebuilt together: the subtype at an index belongs to
    // the type at the same index. The new-entry items are added in a second pass, since their
    // identifiers need the final number of subtypes.
    mSubtypes.clear();
    mSubtypeTypes.clear();
    IPresetChoices* browser = FindBrowser();
    for (const std::string& type : mItems)
    {
        SubMenu sub{type, {}};
        // Before the browser starts (its database locked a moment) the taxonomy's own subtypes
        // are offered; the database adds those its presets carry.
        const std::vector<std::string> subtypes = browser != nullptr
                                                      ? browser->GetModel().GetSubtypeNames(type, kInstrument)
                                                      : TaxonomySubtypes(type);
        for (const std::string& subtype : subtypes)
        {
            mSubtypes.push_back(subtype);
            mSubtypeTypes.push_back(type);
            // The size after the push is the identifier, so the first subtype of the first type
            // gets 1 and the count runs on across the sub-menus.
            sub.mEntries.push_back({static_cast<int>(mSubtypes.size()), subtype, false});
        }
        menu.mSubMenus.push_back(std::move(sub));
    }
    // The " + New" identifiers follow every subtype: subtypes + 1 + the type's index.
    for (std::size_t t = 0; t < menu.mSubMenus.size(); ++t)
        menu.mSubMenus[t].mEntries.push_back({static_cast<int>(mSubtypes.size() + 1 + t), kNewEntryText, false});
    return menu;
}

void BrowserCombobox::ApplyMenuChoice(int id)
{
    // Turning away negative values as well keeps id - 1 at zero or above before it is cast to an
    // unsigned index.
    if (id <= 0)
        return;
    if (mKind == BrowserComboboxItemKind::Type)
        ChooseTypeEntry(id);
    else
        ChoosePackItem(id);
}

// Serves Other as well as Pack. Identifier 1 is item 0; one beyond the list is ignored and leaves
// the selection as it was.
void BrowserCombobox::ChoosePackItem(int id)
{
    if (static_cast<std::size_t>(id) > mItems.size())
        return;
    mSelectedIndex = id - 1;
    SetText(mItems[static_cast<std::size_t>(mSelectedIndex)]);
    // The choice is reported as a finished edit of the text, so a picked name and a typed one
    // reach the listeners the same way.
    if (mText != nullptr)
        mText->NotifyEditFinished(true);
}

// Reverses BuildMenu's numbering. With two types holding 3 and 2 subtypes, identifier 4 is index
// 3, the second type's first subtype; identifier 7 is index 6, and 6 - 5 = 1 makes it the new
// entry of the second type.
void BrowserCombobox::ChooseTypeEntry(int id)
{
    const auto index = static_cast<std::size_t>(id - 1);
    if (index < mSubtypes.size())
    {
        // Flag, type and text are all set before the notice goes out, so a listener reading them
        // finds the finished choice.
        mCustomEntry = false;
        mCurrentType = mSubtypeTypes[index];
        SetText(mSubtypes[index]);
        if (mText != nullptr)
            mText->NotifyEditFinished(true);
        return;
    }
    const std::size_t type = index - mSubtypes.size();
    // Ignores identifiers beyond the last new entry before any state is touched.
    if (type >= mItems.size())
        return;
    // Kept so that RestoreTypeOfEmptyEntry can go back if nothing is typed.
    mPreviousType = mCurrentType;
    mCurrentType = mItems[type];
    SetText({});
    // Must come before the focus is grabbed: a disabled editor does not take the keyboard.
    MakeTextTypeable();
    if (mText != nullptr)
    {
        mText->SetEditing(true);
        mText->GetEditor().grabKeyboardFocus();
    }
    // From now on a click on the text resumes typing instead of opening the menu. Within this
    // class only the choice of a listed subtype clears the flag; the end of the edit does not.
    mCustomEntry = true;
}

void BrowserCombobox::MakeTextTypeable()
{
    if (mText == nullptr)
        return;
    mText->GetEditor().setEnabled(true);
    mText->SetEditable(true);
    Emit("TextIsEditable", mTextIsEditable, 1);
}

// The typing is committed first, while the editor still holds it; only then is editing ended and
// the editor disabled. The signal goes out last, when the text is already read-only.
void BrowserCombobox::MakeTextReadOnly()
{
    if (mText == nullptr)
        return;
    mText->CommitEditorText();
    mText->SetEditing(false);
    mText->GetEditor().setEnabled(false);
    mText->SetEditable(false);
    mText->repaint();
    Emit("TextIsEditable", mTextIsEditable, 0);
}

void BrowserCombobox::focusGained(FocusChangeType cause)
{
    DeclarativeUI::GuiBorder::Run("BrowserCombobox::focusGained", [&] {
        if (mText != nullptr)
            mText->SetEditing(true);
    });
    SmartComponent::focusGained(cause);
}

void BrowserCombobox::focusLost(FocusChangeType cause)
{
    DeclarativeUI::GuiBorder::Run("BrowserCombobox::focusLost", [&] {
        if (mText != nullptr)
        {
            // JUCE has already moved the focus when focusLost runs, so this is the component that
            // received it, or null when none did. Null falls to the second branch and ends the
            // edit.
            const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
            juce::TextEditor& editor = mText->GetEditor();
            if (focused == mText || focused == &editor)
                editor.setHighlightedRegion({editor.getCaretPosition(), editor.getCaretPosition()});
            else
            {
                mText->CommitEditorText();
                mText->SetEditing(false);
            }
        }
    });
    SmartComponent::focusLost(cause);
}

void BrowserCombobox::enablementChanged()
{
    DeclarativeUI::GuiBorder::Run("BrowserCombobox::enablementChanged",
                                  [&] { ApplyEnablement(!IsDisabledInTree() || GetReactToMouseWhenDisabled()); });
    SmartComponent::enablementChanged();
}

// Brings text and button in line with the enablement. It may run repeatedly with the same value:
// the width is adjusted only when the value differs from mButtonShown, otherwise the text would
// grow or shrink at each call.
void BrowserCombobox::ApplyEnablement(bool active)
{
    if (mText != nullptr)
    {
        if (active && mKind == BrowserComboboxItemKind::Type)
            MakeTextReadOnly();
        else if (active)
            MakeTextTypeable();
        else
            mText->SetEditing(false);
        mText->setEnabled(active);
    }
    if (mButton != nullptr)
    {
        mButton->setEnabled(active);
        mButton->setVisible(active);
    }
    // The hidden button's room goes to an ellipsized text, and comes back with the button.
    if (mText != nullptr && mText->GetTextPart().GetEllipsize() && active != mButtonShown)
    {
        // With a height of 24, a text 100 wide becomes 124 when the button hides and 100 again
        // when it shows. The two steps cancel out only while the height is the same at both.
        const int room = getHeight();
        mText->setSize(std::max(0, mText->getWidth() + (active ? -room : room)), mText->getHeight());
        if (mButton != nullptr && !mOptions.mFixedButtonWidth)
            mButton->setSize(room, mButton->getHeight());
    }
    // Recorded even when nothing was resized, so it follows the last enablement and not the last
    // resize.
    mButtonShown = active;
}

// A repeated value is ignored, so the slots can fire more than once without taking the room twice.
// At a height of 30, a text 120 wide goes to 90 when on and back to 120 when off.
void BrowserCombobox::SetEllipsis(bool on)
{
    if (mText == nullptr || on == mEllipsis || !mText->GetTextPart().GetEllipsize())
        return;
    mEllipsis = on;
    // The button takes the room the shortened text leaves (or gives it back).
    const int room = getHeight();
    mText->setSize(std::max(0, mText->getWidth() + (on ? -room : room)), mText->getHeight());
    if (mButton != nullptr && !mOptions.mFixedButtonWidth)
        mButton->setSize(room, mButton->getHeight());
}

void BrowserCombobox::ShowMenu()
{
    // Built anew for each opening, so a browser that has started since the last menu is picked up,
    // and the identifiers match the lists just filled.
    const Menu menu = BuildMenu();
    juce::PopupMenu popup;
    for (const MenuEntry& entry : menu.mEntries)
        popup.addItem(entry.mId, entry.mText, true, entry.mTicked);
    if (mKind == BrowserComboboxItemKind::Type)
    {
        popup.setLookAndFeel(&getLookAndFeel());
        for (const SubMenu& sub : menu.mSubMenus)
        {
            juce::PopupMenu subMenu;
            for (const MenuEntry& entry : sub.mEntries)
                subMenu.addItem(entry.mId, entry.mText);
            popup.addSubMenu(sub.mName, subMenu);
        }
    }
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withMinimumWidth(getWidth())
                             .withMaximumNumColumns(1);
    // The answer arrives after this method has returned, possibly when the combobox is already
    // gone; the safe pointer is then null and the answer is dropped.
    const juce::Component::SafePointer<BrowserCombobox> self(this);
    popup.showMenuAsync(options, [self](int result) {
        DeclarativeUI::GuiBorder::Run("BrowserCombobox menu", [&] {
            if (BrowserCombobox* combobox = self.getComponent())
                combobox->ApplyMenuChoice(result);
        });
    });
}

// Opens the menu or resumes typing, then passes the click on with the combobox as source. The menu
// is asynchronous, so the listeners hear the click before any entry is chosen. A click on a Pack
// or Other text opens nothing and is only passed on.
void BrowserCombobox::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BrowserCombobox::onSmartComponentClicked", [&] {
        if (component != nullptr && component == mButton)
            ShowMenu();
        else if (component != nullptr && component == mText && mKind == BrowserComboboxItemKind::Type)
        {
            if (!mCustomEntry)
                ShowMenu();
            else
                MakeTextTypeable();
        }
        NotifyListeners([&](ISmartComponentListener& l) { l.onSmartComponentClicked(this, e); });
    });
}

void BrowserCombobox::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& e)
{
    NotifyListeners([&](ISmartComponentListener& l) { l.onSmartComponentDoubleClicked(this, e); });
}

void BrowserCombobox::onSmartComponentEditFinished(SmartComponent* component, bool validated)
{
    if (component != nullptr && component == mText)
        DeclarativeUI::GuiBorder::Run("BrowserCombobox::OnTextEditFinished", [&] { OnTextEditFinished(validated); });
}

// If "Bass" was current and the new entry under "Lead" was chosen, ending with an empty text makes
// "Bass" current again. With no earlier type there is nothing to go back to, and "Lead" stays.
void BrowserCombobox::RestoreTypeOfEmptyEntry()
{
    if (mKind == BrowserComboboxItemKind::Type && GetChildText().empty() && !mPreviousType.empty())
        mCurrentType = mPreviousType;
}

void BrowserCombobox::StopTyping()
{
    if (mText == nullptr || !mText->IsEditable())
        return;
    // Needed before the test for an empty text, which reads the text child and not what is still
    // in its editor.
    mText->CommitEditorText();
    RestoreTypeOfEmptyEntry();
    MakeTextReadOnly();
}

// The type is restored before the listeners are told, so they never read the type of an abandoned
// entry. The text is locked after them, and only for Type; Pack and Other texts stay typeable.
void BrowserCombobox::OnTextEditFinished(bool commit)
{
    RestoreTypeOfEmptyEntry();
    NotifyTextEditFinished(commit);
    if (mKind == BrowserComboboxItemKind::Type)
        MakeTextReadOnly();
}

void BrowserCombobox::NotifyTextEditFinished(bool commit)
{
    NotifyListeners([&](ISmartComponentListener& l) { l.onSmartComponentEditFinished(this, commit); });
}

void BrowserCombobox::onSmartComponentReturnKey(SmartComponent* component)
{
    if (component == nullptr || component != mText)
        return;
    NotifyListeners([&](ISmartComponentListener& l) { l.onSmartComponentReturnKey(this); });
}

// Only the down arrow on the button is used here and acts as a click. False leaves the key to
// others.
bool BrowserCombobox::onSmartComponentArrowKey(SmartComponent* component, bool isUp)
{
    if (isUp || component == nullptr || component != mButton)
        return false;
    ClickButton();
    return true;
}

bool BrowserCombobox::keyPressed(const juce::KeyPress& key)
{
    // With a modifier held, the key goes to the base class instead.
    if (key.getKeyCode() == juce::KeyPress::downKey && !key.getModifiers().isAnyModifierKeyDown())
    {
        ClickButton();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

// Sends the button a press and then a release, so the keyboard takes the same route as the mouse
// and the menu opens from the button's click notice.
void BrowserCombobox::ClickButton()
{
    if (mButton == nullptr)
        return;
    const juce::MouseEvent event = mButton->MakeSyntheticMouseEvent();
    mButton->mouseDown(event);
    mButton->mouseUp(event);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
