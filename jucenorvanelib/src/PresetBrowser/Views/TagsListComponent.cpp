#include "PresetBrowser/Views/TagsListComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/IPresetDragSource.h"
#include "PresetBrowser/Views/TagDetailComponent.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <XMLUtils.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
constexpr int kLikedMode = 1;
constexpr int kTagMode = 2;
constexpr int kTagNameLength = 32;
constexpr const char* kResultListName = "PRL Body";
// The icon font's pencil, the rename question's only message.
constexpr const char* kRenameGlyph = "\xEE\xA7\xBE";

} // namespace

TagsListComponent::TagsListComponent(const std::string& name, IPresetManager* presetManager, const Look& look)
    : UserPresetsViewBase(name), mPresetManager(presetManager), mLook(look)
{
    // The rows' own backgrounds part them.
    SetSeparatorsEnabled(false);
    mSelectTag = CreateSignal<void(const std::string&)>("SelectTag");
    mSetEditButtonText = CreateSignal<void(const std::string&)>("SetEditButtonText");
    mOpenTagsView = CreateSignal<void()>("OpenTagsView");
    mOpenFavoritesView = CreateSignal<void()>("OpenFavoritesView");
    mOpenAllSoundsView = CreateSignal<void()>("OpenAllSoundsView");
    mHideEditButton = CreateSignal<void()>("HideEditButton");
    mFocusIndex = kListFocus;
    // The list holds the keyboard for "Liked Sounds" and before a row is walked to.
    setWantsKeyboardFocus(true);
    // A browser that starts after the editor (its database locked a moment) is told to the preset
    // manager's listeners.
    if (mPresetManager != nullptr && !AttachBrowser())
        mPresetManager->mListeners.insert(this);
    else
        ReloadTags();
}

TagsListComponent::~TagsListComponent()
{
    if (mPresetManager != nullptr)
        mPresetManager->mListeners.erase(this);
    // A newer list may have attached itself since: it stays attached.
    if (PresetBrowserController* browser = FindBrowser(mPresetManager);
        browser != nullptr && browser->GetTagsController().GetView() == static_cast<ITagsView*>(this))
        browser->GetTagsController().SetView(nullptr);
}

bool TagsListComponent::AttachBrowser()
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || mAttached)
        return mAttached;
    browser->GetTagsController().SetView(this);
    mAttached = true;
    return true;
}

void TagsListComponent::OnPresetManagerChanged()
{
    RunUserAction("TagsListComponent browser started", this, [&] {
        if (!AttachBrowser())
            return;
        mPresetManager->mListeners.erase(this);
        ReloadTags();
    });
}

void TagsListComponent::UpdateTags(bool rebuild)
{
    RunUserAction("TagsListComponent tags edited", this, [&] { Update(rebuild); });
}

void TagsListComponent::Update(bool rebuild)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    // A list attached before its first read reads its tags first: its empty rows would give up
    // the current tag as no longer listed. The rows are made again even when no tag changed:
    // they are then exactly what was read, and the keyboard keeps its place (RebuildRows).
    if (rebuild || !mTagsRead)
        Refresh();
    LeaveUnlistedCurrentTag(*browser);
    AnnounceShownTag();
    UpdateRowStates(true);
    repaint();
}

void TagsListComponent::AnnounceShownTag()
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    // Only a view the list shows lit is told: a tag kept current under all the presets is not.
    const int active = GetActiveRow();
    if (browser == nullptr || active < 0)
        return;
    const std::string shown = browser->GetTagsController().GetCurrentTagDisplayName();
    if (shown.empty())
        return;
    // By the row, not the text: a tag may be renamed "Liked".
    if (active == 0)
        DeclarativeUI::SignalSlotOwner::Emit("TagsListComponent OpenFavoritesView", mOpenFavoritesView);
    else
        DeclarativeUI::SignalSlotOwner::Emit("TagsListComponent OpenTagsView", mOpenTagsView);
    DeclarativeUI::SignalSlotOwner::Emit("TagsListComponent SelectTag", mSelectTag, shown);
}

void TagsListComponent::FocusResults()
{
    if (juce::Component* list = mResultList.getComponent(); list != nullptr && list->isShowing())
        list->grabKeyboardFocus();
}

std::unique_ptr<juce::AccessibilityHandler> TagsListComponent::createAccessibilityHandler()
{
    return std::make_unique<TagsListAH>(*this);
}

bool TagsListComponent::RegisterSlotImpl(const std::string& name)
{
    using Action = void (*)(TagsListComponent&);
    static const std::pair<const char*, Action> slots[] = {
        {"ExitTagsMode",
         [](TagsListComponent& list) {
             if (PresetBrowserController* browser = FindBrowser(list.mPresetManager))
                 browser->GetTagsController().SetCurrentTag({});
             list.UpdateRowStates(true);
             list.repaint();
         }},
        {"ToggleEditMode", [](TagsListComponent& list) { list.SetEditMode(!list.IsEditMode()); }},
        {"ShouldHideEditButton",
         [](TagsListComponent& list) {
             if (!list.IsEditMode())
                 DeclarativeUI::SignalSlotOwner::Emit("TagsListComponent HideEditButton", list.mHideEditButton);
         }},
    };
    for (const auto& entry : slots)
        if (name == entry.first)
        {
            // Named copies: not every compiler the project builds with lets a lambda capture a
            // structured binding.
            const auto slot = entry.first;
            const auto action = entry.second;
            CreateSlot<void()>(name, [this, action, slot] { RunUserAction(slot, this, [&] { action(*this); }); });
            return true;
        }
    return SmartComponent::RegisterSlotImpl(name);
}

std::unique_ptr<TagsListComponent> TagsListComponent::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presetManager)
{
    // Without a preset manager no browser can ever come; a browser that starts after the editor
    // (its database locked a moment) is found when the list refreshes.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The rows' look is the list's ("item-h", "item-active-color", ... read by the list base), then
    // the tags' own: the dot's place and the switch's colour. A malformed colour throws, as the
    // list's own colours do.
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    Look look;
    look.mDotX = XMLUtils::GetAttributeValue<int>("tag-icon-x", &node, style, shared.GetNumericConstants(), 0, INT_MAX);
    if (const auto colour = LookAndFeel::NColour::FindColourFromAttribute("switch-color", &node, style, shared))
        look.mSwitchColour = *colour;
    auto list = std::make_unique<TagsListComponent>(name, presetManager, look);
    list->ReadListAttributes(node, shared);
    list->mListLook.mItemHeight = std::max(list->mListLook.mItemHeight, 1);
    return list;
}

void TagsListComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(context);
    mResultList = nullptr;
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context))
        if (const auto found = shared->mComponents.find(kResultListName); found != shared->mComponents.end())
            mResultList = found->second;
    Refresh();
    AnnounceShownTag();
    // The rows are laid out for the page now built.
    setVisible(true);
}

TagsListComponent::Listed TagsListComponent::ReadListed(const TagsController& controller)
{
    Listed listed;
    for (const TagRecord& tag : controller.GetTags())
    {
        listed.mTags.push_back(tag);
        listed.mShown.push_back(tag.mShownInMenu);
    }
    return listed;
}

bool TagsListComponent::IsEditMode() const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    return browser != nullptr && browser->GetTagsController().IsEditMode();
}

void TagsListComponent::ReloadTags()
{
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->GetTagsController().Reload();
    Refresh();
}

void TagsListComponent::Refresh()
{
    mTags.clear();
    mShown.clear();
    // A browser that came after the list is attached and read once.
    if (!mAttached && AttachBrowser())
    {
        mPresetManager->mListeners.erase(this);
        FindBrowser(mPresetManager)->GetTagsController().Reload();
    }
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        Listed listed = ReadListed(browser->GetTagsController());
        mTags = std::move(listed.mTags);
        mShown = std::move(listed.mShown);
        mTagsRead = true;
        LeaveUnlistedCurrentTag(*browser);
    }
    RebuildRows();
    repaint();
}

void TagsListComponent::LeaveUnlistedCurrentTag(PresetBrowserController& browser)
{
    TagsController& controller = browser.GetTagsController();
    const std::string current = controller.GetCurrentTag();
    // A database that lists no tag at all is not filled yet: the tag chosen before is kept for it.
    if (current.empty() || current == kLikedTag || browser.GetModel().GetTags(false).empty())
        return;
    if (std::any_of(mTags.begin(), mTags.end(), [&](const TagRecord& tag) { return tag.mName == current; }))
        return;
    controller.SetCurrentTag({});
    if (browser.GetResultMode() == kTagMode)
        browser.SetResultMode(0, true);
    DeclarativeUI::SignalSlotOwner::Emit("TagsListComponent OpenAllSoundsView", mOpenAllSoundsView);
}

TagsListComponent::KeyboardPlace TagsListComponent::TakeKeyboardPlace() const
{
    KeyboardPlace place;
    place.mFocusIndex = mFocusIndex;
    if (mFocusIndex >= 0 && mFocusIndex < static_cast<int>(mRows.size()))
    {
        const TagDetailComponent& row = *mRows[static_cast<std::size_t>(mFocusIndex)];
        place.mTagName = row.GetTagName();
        place.mRowHasKeyboard = row.hasKeyboardFocus(true);
    }
    return place;
}

void TagsListComponent::RestoreKeyboardPlace(const KeyboardPlace& place)
{
    if (place.mTagName.empty())
    {
        // "Liked Sounds" or the list itself: places that no rebuild moves.
        mFocusIndex = place.mFocusIndex;
        return;
    }
    const auto found = std::find_if(mRows.begin(), mRows.end(),
                                    [&](const TagDetailComponent* row) { return row->GetTagName() == place.mTagName; });
    if (found == mRows.end())
    {
        // The tag is no longer listed: the keyboard stays in the list, which a walk starts from.
        mFocusIndex = kListFocus;
        if (place.mRowHasKeyboard && isShowing())
            grabKeyboardFocus();
        return;
    }
    const int index = static_cast<int>(found - mRows.begin());
    if (place.mRowHasKeyboard)
        MoveFocus(index);
    else
        mFocusIndex = index;
}

void TagsListComponent::RebuildRows()
{
    // Rows are made again at every reload: the tag the keyboard was on keeps it, wherever its
    // row now stands, so that a tag edited elsewhere does not throw a keyboard user out.
    const KeyboardPlace place = TakeKeyboardPlace();
    ClearItems();
    mRows.clear();
    mFocusIndex = kListFocus;
    mDropRow = -1;
    for (const TagRecord& tag : mTags)
    {
        auto row = std::make_unique<TagDetailComponent>(getName().toStdString() + "_Item_" + std::to_string(mRows.size()),
                                                        tag.mName, tag.mDisplayName, tag.mColour);
        mRows.push_back(row.get());
        // Return on a row with the keyboard reaches the list, which chooses the row.
        row->SetReturnKeyClicks(false);
        AddItem(std::move(row));
    }
    LayoutRows();
    RestoreKeyboardPlace(place);
    // The row under the pointer (or walked to) keeps its look until the pointer moves on.
    if (mHovered >= 1)
        SetHoveredItem(mHovered - 1);
}

void TagsListComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutRows();
}

void TagsListComponent::LayoutRows()
{
    // "Liked Sounds" first, then the tags.
    const int bottom = StackItems(GetItemPixelHeight() + GetItemPixelSpacing());
    FitHeightToRows(mRows.empty() ? GetItemPixelHeight() : bottom);
    UpdateRowStates(true);
}

void TagsListComponent::FitHeightToRows(int bottom)
{
    // The list is as tall as its rows. "Liked Sounds" is always one of them, so that the list never
    // goes down to nothing when every tag is hidden.
    const int height = std::max(bottom, 1);
    if (height == getHeight())
        return;
    setSize(getWidth(), height);
    UpdateChildRelativeBounds();
}

bool TagsListComponent::IsItemActive(int index) const
{
    if (index < 0 || index >= static_cast<int>(mTags.size()))
        return false;
    if (index + 1 == GetActiveRow())
        return true;
    if (mDropRow >= 0)
        return index + 1 == mDropRow;
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return false;
    const std::string& highlighted =
        const_cast<PresetBrowserController*>(browser)->GetTagsController().GetHighlightedTag();
    return !highlighted.empty() && mTags[static_cast<std::size_t>(index)].mName == highlighted;
}

void TagsListComponent::UpdateRowStates(bool repaintRows)
{
    const int active = GetActiveRow();
    const float scale = GetScale();
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        TagDetailComponent::State state;
        state.mSelected = row == active;
        state.mEditMode = IsEditMode();
        state.mShownInMenu = IsShownInMenu(row);
        state.mDimmed = !state.mShownInMenu;
        state.mDotX = static_cast<int>(scale * static_cast<float>(mLook.mDotX));
        state.mSwitchMargin = scale * 5.0f;
        state.mSwitchColour = mLook.mSwitchColour;
        state.mText = ListTextColour();
        if (repaintRows)
            mRows[i]->SetState(state);
        else
            mRows[i]->SetStateQuietly(state);
    }
    RefreshItemStates();
}

int TagsListComponent::GetRowAt(int y) const
{
    if (y < 0)
        return -1;
    if (y < GetItemPixelHeight())
        return 0;
    // A click reacts to a row only, as a drop lands on one: a gap between rows chooses nothing.
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i]->isVisible() && y >= mRows[i]->getY() && y < mRows[i]->getBottom())
            return static_cast<int>(i) + 1;
    return -1;
}

const TagRecord* TagsListComponent::GetTagOfRow(int row) const
{
    return row >= 1 && row <= static_cast<int>(mTags.size()) ? &mTags[static_cast<std::size_t>(row - 1)] : nullptr;
}

bool TagsListComponent::IsShownInMenu(int row) const
{
    return row >= 1 && row <= static_cast<int>(mShown.size()) && mShown[static_cast<std::size_t>(row - 1)];
}

int TagsListComponent::GetActiveRow() const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return -1;
    if (browser->GetResultMode() == kLikedMode)
        return 0;
    if (browser->GetResultMode() != kTagMode)
        return -1;
    const std::string& current = const_cast<PresetBrowserController*>(browser)->GetTagsController().GetCurrentTag();
    for (std::size_t i = 0; i < mTags.size(); ++i)
        if (mTags[i].mName == current)
            return static_cast<int>(i) + 1;
    return -1;
}

void TagsListComponent::ClickRow(int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    // Whatever the click was, what the user clicks outranks the row the hardware's walk lit.
    browser->GetTagsController().SetHighlightedTag({});
    if (row < 0 || row >= GetNbRows())
        return;
    const TagRecord* tag = GetTagOfRow(row);
    if (IsEditMode() && tag != nullptr)
    {
        ToggleShownInMenu(row);
        return;
    }
    // The row chosen again is told again: the page's "All Sounds" is the way back to every preset.
    // The update the controller posts tells the page the view and hands the keyboard on; until it
    // runs the row clicked has the keyboard.
    if (tag != nullptr)
    {
        MoveFocus(row - 1);
        // The tag first: the tags mode's query reads it.
        browser->GetTagsController().SetCurrentTag(tag->mName, {.mFocusResults = true});
        browser->SetResultMode(kTagMode, true);
    }
    else
    {
        MoveFocus(-1);
        browser->GetTagsController().ShowLiked({.mFocusResults = true});
    }
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    UpdateRowStates(true);
    repaint();
}

void TagsListComponent::SelectIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(mTags.size()))
        return;
    ClickRow(index + 1);
}

void TagsListComponent::OpenItemMenu(Widgets::Button& item)
{
    if (const int index = GetItemIndex(&item); index >= 0)
        OpenRowMenu(index + 1);
}

void TagsListComponent::ToggleShownInMenu(int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const TagRecord* tag = GetTagOfRow(row);
    if (browser == nullptr || tag == nullptr)
        return;
    const bool shown = !IsShownInMenu(row);
    std::string error;
    if (!browser->GetTagsController().SetTagShown(tag->mName, shown, error))
        throw std::runtime_error(error);
    mShown[static_cast<std::size_t>(row - 1)] = shown;
    UpdateRowStates(true);
}

void TagsListComponent::SetEditMode(bool editing)
{
    const bool changed = editing != IsEditMode();
    if (changed)
        DeclarativeUI::SignalSlotOwner::Emit("TagsListComponent SetEditButtonText", mSetEditButtonText,
                                             std::string(editing ? "Done" : "Edit"));
    // The favourites branch of the browse tree lists the tags shown in menus, which edit mode
    // switched on or off.
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        browser->GetTagsController().SetEditMode(editing);
        browser->GetTagsController().Reload();
    }
    Refresh();
}

void TagsListComponent::OnMenuChoice(int id, int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const TagRecord* tag = GetTagOfRow(row);
    if (id == kEditModeId)
        SetEditMode(!IsEditMode());
    if (browser == nullptr || tag == nullptr)
        return;
    if (id == kRenameId && !IsEditMode())
        AskToRename(row);
    else if (id == kShowHideId)
    {
        std::string error;
        if (!browser->GetTagsController().SetTagShown(tag->mName, !IsShownInMenu(row), error))
            throw std::runtime_error(error);
        Refresh();
    }
}

void TagsListComponent::AskToRename(int row)
{
    const TagRecord* tag = GetTagOfRow(row);
    if (tag == nullptr || mTextInputPopup == nullptr)
        return;
    const juce::Component::SafePointer<TagsListComponent> safe(this);
    const std::string name = tag->mName;
    // The question closes whatever the answer: a refusal is told in the "Error" message.
    mTextInputPopup->Open(
        [safe, name](const std::string& text) {
            if (TagsListComponent* list = safe.getComponent())
                RunUserAction("TagsListComponent rename", list, [&] { list->Rename(name, text); });
            return true;
        },
        tag->mDisplayName, "Rename Tag", kRenameGlyph, kTagNameLength);
    mTextInputPopup->Show();
}

void TagsListComponent::Rename(const std::string& tagName, const std::string& displayName)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    std::string error;
    const bool renamed = browser->GetTagsController().RenameTag(tagName, displayName, error);
    Refresh();
    if (!renamed)
        throw std::runtime_error(error);
    DeclarativeUI::SignalSlotOwner::Emit("TagsListComponent SelectTag", mSelectTag, displayName);
}

void TagsListComponent::DropPresets(int row, const std::vector<std::string>& paths)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const TagRecord* tag = GetTagOfRow(row);
    if (browser == nullptr || paths.empty() || (tag == nullptr && row != 0))
        return;
    std::string error;
    bool ok = true;
    if (tag != nullptr)
        ok = browser->GetTagsController().AddPresetsToTag(paths, tag->mName, error);
    else if (row == 0)
        for (const std::string& path : paths)
            if (const std::string key = browser->GetModel().GetPresetKey(path); !key.empty())
                ok = browser->SetFavorite(key, true, browser->IsCurrentPresetFile(path), -1, true) && ok;
    if (!ok)
        throw std::runtime_error(error.empty() ? "The presets could not be liked: a file cannot be written." : error);
    // Only the tags mode lists by tag; the result rows carry no tags.
    if (tag == nullptr || browser->GetResultMode() == kTagMode)
        browser->RefreshResults();
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
}

juce::PopupMenu TagsListComponent::MakeRowMenu(int row) const
{
    juce::PopupMenu menu;
    const bool isTag = GetTagOfRow(row) != nullptr;
    // Edit mode is for the tags' places in menus; a rename waits until it is left.
    const bool editing = IsEditMode();
    if (!editing)
        menu.addItem(kRenameId, "Rename", isTag);
    menu.addItem(kShowHideId, IsShownInMenu(row) ? "Hide" : "Show", isTag);
    // Tarsel3's page has no edit button: its way into edit mode and out of it is here.
    menu.addItem(kEditModeId, "Edit Tags", true, editing);
    return menu;
}

void TagsListComponent::mouseUp(const juce::MouseEvent& e)
{
    const int row = GetRowAt(e.getPosition().getY());
    RunUserAction("TagsListComponent click", this, [&] {
        if (e.mods.isPopupMenu())
            OpenRowMenu(row);
        else
            ClickRow(e.mouseWasClicked() ? row : -1);
    });
    UpdateRowStates(true);
}

void TagsListComponent::OpenRowMenu(int row)
{
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->GetTagsController().SetHighlightedTag({});
    // A context click on "Liked Sounds" shows the liked presets too, and tells them again when they
    // are shown already, as a click does; its menu stays, the way into edit mode while every tag
    // is hidden.
    if (row == 0)
        ClickRow(0);
    juce::PopupMenu menu = MakeRowMenu(row);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [safe = juce::Component::SafePointer<TagsListComponent>(this), row](int id) {
                           TagsListComponent* list = safe.getComponent();
                           if (list == nullptr)
                               return;
                           // A dismissed menu leaves the rows as the list now stands.
                           if (id == 0)
                               list->UpdateRowStates(true);
                           else
                               RunUserAction("TagsListComponent menu", list, [&] { list->OnMenuChoice(id, row); });
                       });
}

bool TagsListComponent::keyPressed(const juce::KeyPress& key)
{
    const bool listFocus = mFocusIndex == kListFocus;
    if (key.getKeyCode() == juce::KeyPress::tabKey && !hasKeyboardFocus(false))
    {
        grabKeyboardFocus();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::downKey || key.getKeyCode() == juce::KeyPress::upKey)
    {
        // With no tag rows "Liked Sounds" has nowhere to go: the key is left to the page.
        if (mRows.empty() && mFocusIndex == -1)
            return false;
        Walk(key.getKeyCode() == juce::KeyPress::downKey);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey && !listFocus)
    {
        RunUserAction("TagsListComponent key", this, [&] { ClickRow(mFocusIndex + 1); });
        return true;
    }
    return UserPresetsViewBase::keyPressed(key);
}

void TagsListComponent::Walk(bool down)
{
    const int n = static_cast<int>(mRows.size());
    const bool listFocus = mFocusIndex == kListFocus;
    if (down)
    {
        const int next = mFocusIndex + 1;
        MoveFocus(listFocus || mFocusIndex <= -3 || next >= n ? -1 : next);
    }
    else if (listFocus)
        MoveFocus(-1);
    else if (mFocusIndex < 0 || mFocusIndex > n)
        MoveFocus(n - 1);
    else
        MoveFocus(mFocusIndex - 1);
}

void TagsListComponent::MoveFocus(int index)
{
    ShowFocus(index);
    juce::Component* target = index >= 0 && index < static_cast<int>(mRows.size())
                                  ? static_cast<juce::Component*>(mRows[static_cast<std::size_t>(index)])
                                  : this;
    if (target->isShowing() && !target->hasKeyboardFocus(false))
        target->grabKeyboardFocus();
}

void TagsListComponent::ShowFocus(int index)
{
    mFocusIndex = index;
    mSelection = {index};
    // The row walked to is shown as under the pointer.
    mHovered = index + 1;
    SetHoveredItem(index);
    repaint();
}

void TagsListComponent::onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component)
{
    if (const int index = GetItemIndex(component); index >= 0)
        ShowFocus(index);
}

bool TagsListComponent::onSmartComponentArrowKey(DeclarativeUI::SmartComponent* component, bool isUp)
{
    const int index = GetItemIndex(component);
    if (index < 0)
        return false;
    mFocusIndex = index;
    Walk(!isUp);
    return true;
}

void TagsListComponent::onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component)
{
    if (const int index = GetItemIndex(component); index >= 0)
        RunUserAction("TagsListComponent key", this, [&] { ClickRow(index + 1); });
}

void TagsListComponent::mouseMove(const juce::MouseEvent& e)
{
    if (const int row = GetRowAt(e.getPosition().getY()); row != mHovered)
    {
        mHovered = row;
        SetHoveredItem(row - 1);
        repaint();
    }
}

void TagsListComponent::mouseExit(const juce::MouseEvent&)
{
    mHovered = -1;
    SetHoveredItem(-1);
    repaint();
}

bool TagsListComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // Only a preset source says what is dragged: a description alone can name any file. A
    // playlist's copies are no presets of the library: a tag or a like given them would show nowhere.
    return IPresetDragSource::OffersLibraryPresets(details);
}

void TagsListComponent::itemDragEnter(const SourceDetails&)
{
    SetDropRow(-1);
}

int TagsListComponent::GetDropRowAt(juce::Point<int> at) const
{
    if (juce::Rectangle<int>(0, 0, getWidth(), GetItemPixelHeight()).contains(at))
        return 0;
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i]->isVisible() && mRows[i]->getBounds().contains(at))
            return static_cast<int>(i) + 1;
    return -1;
}

void TagsListComponent::itemDragMove(const SourceDetails& details)
{
    const int row = GetDropRowAt(details.localPosition);
    if (row == mDropRow)
        return;
    SetDropRow(row);
    if (row >= 0)
        SetDragCursor(details.sourceComponent.get(), true);
}

void TagsListComponent::itemDragExit(const SourceDetails&)
{
    SetDragCursor(mDragSource.getComponent(), false);
    SetDropRow(-1);
}

void TagsListComponent::SetDropRow(int row)
{
    mDropRow = row;
    UpdateRowStates(true);
    // "Liked Sounds" is the list's own painting.
    repaint(0, 0, getWidth(), GetItemPixelHeight());
}

void TagsListComponent::SetDragCursor(juce::Component* source, bool copying)
{
    mDragSource = source;
    if (source != nullptr)
        source->setMouseCursor(copying ? juce::MouseCursor::CopyingCursor : juce::MouseCursor::NormalCursor);
}

void TagsListComponent::itemDropped(const SourceDetails& details)
{
    SetDragCursor(mDragSource.getComponent(), false);
    SetDropRow(-1);
    // Where the drop lands is the row lit under it: a gap between rows takes nothing.
    // A playlist's copies are no library presets: a tag or a like given them would show nowhere.
    if (!IPresetDragSource::OffersLibraryPresets(details))
        return;
    const int row = GetDropRowAt(details.localPosition);
    const std::vector<std::string> paths = IPresetDragSource::TakeDraggedPathsOf(details);
    RunUserAction("TagsListComponent drop", this, [&] { DropPresets(row, paths); });
}

void TagsListComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // The result mode and the current tag change from elsewhere too (the hardware's walk, the
    // page's buttons): the rows, painted right after this, take the state as it is now.
    UpdateRowStates(false);
    PaintLikedRow(g, GetActiveRow() == 0 || mDropRow == 0);
}

juce::Colour TagsListComponent::ListTextColour() const
{
    const juce::Colour colour = GetTextPart().GetColour();
    return colour.isTransparent() ? mLook.mText : colour;
}

void TagsListComponent::PaintLikedRow(juce::Graphics& g, bool active)
{
    const int h = GetItemPixelHeight();
    const juce::Rectangle<int> area(0, 0, getWidth(), h);
    const bool hovered = !active && mHovered == 0;
    const juce::Colour background = active ? mListLook.mItemActive : hovered ? mListLook.mItemHover : juce::Colour();
    if (!background.isTransparent())
    {
        g.setColour(background);
        const float corner = GetScale() * mListLook.mItemCornerSize;
        if (corner > 0.0f)
            g.fillRoundedRectangle(area.toFloat(), corner);
        else
            g.fillRect(area);
    }
    const float dot = static_cast<float>(h) * 0.45f;
    g.setColour(juce::Colour(0xFFE0454F));
    g.drawEllipse({static_cast<float>(h) * 0.3f, (static_cast<float>(h) - dot) / 2, dot, dot}, 1.5f);
    // The text as the tag rows show theirs: the list's justification, size and state colours.
    const Graphics::TextDrawable& text = GetTextPart();
    const juce::Colour listText = ListTextColour();
    const juce::Colour stateText = active ? mListLook.mTextActive : hovered ? mListLook.mTextHover : juce::Colour();
    g.setColour(stateText.isTransparent() ? listText : stateText);
    g.setFont(text.GetFont().withHeight(text.GetScaledFontSize()));
    g.drawText(juce::String(kLikedRow), area.withTrimmedLeft(h + h / 2), juce::Justification(text.GetJustification()),
               true);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
