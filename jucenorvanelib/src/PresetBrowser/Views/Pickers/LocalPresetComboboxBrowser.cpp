/*
 * Shows a combo box for the presets of one target of a preset manager, with a menu to load, save
 * and remove them. Factory presets and then user presets form one run of indices, which
 * mCurrentIndex, the menu ids and the manager's load and delete calls share; -1 means that no
 * entry is current. Attributes are read at creation, the manager has to be linked before
 * InitAfterAllGUILoaded, and the popups are found there. User actions go to the manager, and the
 * displayed name is then read back from it. The controlled variant lets a discrete parameter
 * choose the target.
 */
#include "PresetBrowser/Views/Pickers/LocalPresetComboboxBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "LookAndFeel/NColour.h"
#include "PresetBrowser/Views/Pickers/PickerErrors.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

constexpr const char* kSource = "LocalPresetComboboxBrowser";
constexpr const char* kRequester = "localpresetcombobrowser";
// U+EA1C of the library's icon font: the "Save As" title icon.
constexpr const char* kSaveAsIcon = "\xEE\xA8\x9C";
// Upper limit for target-id; ReadAttributes refuses a larger value.
constexpr std::int64_t kMaxTargetId = 2147483647;

// An ARGB value of 0 stands for a colour attribute that is absent, so writing that same value in
// the description also selects the menu's default colour.
bool Set(juce::Colour colour)
{
    return colour.getARGB() != 0;
}

template <class Popup>
Popup* RequiredPopup(const DeclarativeUI::SShared& shared, const char* name)
{
    return &DeclarativeUI::GetRequiredComponentAs<Popup>(shared, name, kRequester);
}

} // namespace

std::unique_ptr<LocalPresetComboboxBrowser> LocalPresetComboboxBrowser::Create(const rapidxml::xml_node<>& node,
                                                                               const std::string& name,
                                                                               DeclarativeUI::SShared& shared)
{
    auto combo = std::make_unique<LocalPresetComboboxBrowser>(name);
    combo->ReadAttributes(node, shared);
    return combo;
}

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& name) : ComboboxView(name)
{
    CreateSlot<void()>("UnselectPreset", [this] {
        // The index goes first: RefreshDisplayedName falls back to the name at mCurrentIndex when
        // the target's name is empty, and would bring the old name back.
        mCurrentIndex = -1;
        std::size_t target = 0;
        if (mManager != nullptr && ValidTarget(target))
            mManager->SetTargetPresetName(target, "");
        RefreshDisplayedName(false);
    });
    CreateSlot<void()>("CloseSavePopup", [this] {
        if (mTextInputPopup != nullptr)
            mTextInputPopup->Hide();
    });
    // Loads the current entry again, dropping the changes made since. A failed load is ignored
    // here, without the error popup that a menu choice shows.
    CreateSlot<void()>("ReloadCurrentPreset", [this] {
        if (mCurrentIndex != -1 && mManager != nullptr)
            (void)LoadIndex(static_cast<std::size_t>(mCurrentIndex));
    });
    CreateSlot<void()>("SaveGlobal", [this] {
        // Existing names are refused only while the user list has no global preset. Once it has
        // one, the save may overwrite it.
        if (mOptions.mUseGlobal)
            SavePreset(kGlobalName, FindUserEntry(kGlobalName) < 0);
    });
    CreateSlot<void()>("LoadGlobal", [this] {
        const int user = FindUserEntry(kGlobalName);
        // A position in the user list becomes an overall index by adding the factory count: with 5
        // factory presets, user position 2 is index 7.
        if (mOptions.mUseGlobal && mManager != nullptr && user >= 0)
            (void)LoadIndex(mManager->GetFactoryList().size() + static_cast<std::size_t>(user));
    });
    CreateSlot<void()>("SetNextItem", [this] { Step(+1); });
    CreateSlot<void()>("SetPreviousItem", [this] { Step(-1); });
}

// The manager must outlive the combo box, because the handler is taken off through the stored
// pointer.
LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser()
{
    if (mManager != nullptr)
        mManager->RemoveHandler(*this);
}

void LocalPresetComboboxBrowser::ReadAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    SetUpDropDown(node, shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    // The lookup covers the node and its style. Constants are resolved only in a value that was
    // found; the fallback is returned as it is.
    auto text = [&](const char* name, const std::string& fallback) {
        const rapidxml::xml_attribute<>* found = XMLUtils::FindAttributeOrStyle(name, &node, style);
        return found == nullptr ? fallback : shared.ResolveConstants(XmlValueOf(*found));
    };
    auto colour = [&](const char* name) {
        const rapidxml::xml_attribute<>* found = XMLUtils::FindAttributeOrStyle(name, &node, style);
        return found == nullptr ? juce::Colour(0)
                                : LookAndFeel::NColour::ParseColour(shared, shared.ResolveConstants(XmlValueOf(*found)));
    };
    auto flag = [&](const char* name) {
        return XMLUtils::GetBoolAttributeValue(name, &node, style, false, shared.GetNumericConstants());
    };
    mOptions.mBrowserTextColour = colour("browser-text-color");
    mOptions.mBrowserHoverColour = colour("browser-hover-color");
    mOptions.mHeader = text("browser-header", "");
    mOptions.mNoneText = text("none-text", "None");
    mOptions.mShowPresetName = flag("show-preset-name");
    mOptions.mShowSave = flag("show-save");
    mOptions.mCustomItem = text("custom-item", "");
    mOptions.mUseGlobal = flag("use-global");
    const std::string target = text("target-id", "0");
    const double value = XMLUtils::EvaluateExpression(shared, target);
    // The finite test is needed beside the range tests, since a NaN passes both comparisons and
    // converting it to an integer is undefined. The conversion below cuts fractions, so 2.7
    // selects target 2.
    if (!std::isfinite(value) || value > static_cast<double>(kMaxTargetId) || value < 0)
        throw CException("Attribute target-id too big (" + target + ") for component " + getName().toStdString(),
                         kSource, __LINE__);
    mOptions.mTargetId = static_cast<std::int64_t>(value);
}

void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    ComboboxView::UpdateAfterChildrenLoading();
    mCurrentName.clear();
    mCurrentIndex = -1;
    LayoutChildren();
}

// A manager has to be linked before this runs, otherwise it throws. The popup pointers are filled
// in here, which is why the methods that use them test for null.
void LocalPresetComboboxBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ComboboxView::InitAfterAllGUILoaded(context);
    if (mManager == nullptr)
        throw CException("Local Preset Combo Browser : no manager linked.", kSource, __LINE__);
    // A cast to a reference throws std::bad_cast when the context is of another type, so shared is
    // always usable below.
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mTextInputPopup = RequiredPopup<Dialogs::TextInputPopup>(shared, "TextInputPopup");
    mMessagePopup = RequiredPopup<Dialogs::MessagePopup>(shared, "MessagePopup");
    RefreshDisplayedName(false);
}

bool LocalPresetComboboxBrowser::RegisterSignalImpl(const std::string& name)
{
    if (name == "CustomItemClicked")
    {
        mCustomItemClicked = CreateSignal<void()>(name);
        return true;
    }
    // The int tells listeners whether the preset loaded from the menu is the global one: 1 if it
    // is, 0 if not.
    if (name == "GlobalPresetClicked")
    {
        mGlobalPresetClicked = CreateSignal<void(int)>(name);
        return true;
    }
    return ComboboxView::RegisterSignalImpl(name);
}

// Writes target only when it returns true. With 4 targets the ids 0 to 3 pass; anything else, or
// no manager, logs a warning at each call.
bool LocalPresetComboboxBrowser::ValidTarget(std::size_t& target) const
{
    if (mManager == nullptr || mOptions.mTargetId < 0
        || static_cast<std::uint64_t>(mOptions.mTargetId) >= mManager->GetTargetCount())
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "Local Preset Combo Browser : no target ",
                                            mOptions.mTargetId, " in the preset manager");
        return false;
    }
    target = static_cast<std::size_t>(mOptions.mTargetId);
    return true;
}

// The target's own name comes first, and the name at mCurrentIndex is only a fallback. After a
// change of target that index still belongs to the previous one, so targetChanged turns the
// fallback off.
void LocalPresetComboboxBrowser::RefreshDisplayedName(bool targetChanged)
{
    if (mManager == nullptr)
        return;
    std::size_t target = 0;
    std::string name = ValidTarget(target) ? mManager->GetTargetPresetName(target) : std::string();
    if (!targetChanged && name.empty() && mCurrentIndex != -1)
        name = mManager->GetPresetNameFromIdx(static_cast<std::size_t>(mCurrentIndex));
    mCurrentName = name;
    ShowPresetName();
}

// Leaves the text alone unless show-preset-name is set. An empty name shows the none-text.
void LocalPresetComboboxBrowser::ShowPresetName()
{
    if (mOptions.mShowPresetName)
        SetDisplayedText(mCurrentName.empty() ? mOptions.mNoneText : mCurrentName);
}

// Ignores news about other targets. The index is found again by name, factory list first, so a
// name present in both lists marks the factory entry. With 5 factory presets, a match at user
// position 1 gives index 6; an unknown name is still displayed, with index -1.
void LocalPresetComboboxBrowser::OnPresetNameChanged(std::uint64_t target, const std::string& name)
{
    if (mOptions.mTargetId < 0 || target != static_cast<std::uint64_t>(mOptions.mTargetId) || mManager == nullptr)
        return;
    mCurrentName = name;
    mCurrentIndex = -1;
    const auto& factory = mManager->GetFactoryList();
    const auto& user = mManager->GetUserList();
    if (const auto found = std::find(factory.begin(), factory.end(), name); found != factory.end())
        mCurrentIndex = static_cast<int>(found - factory.begin());
    else if (const auto own = std::find(user.begin(), user.end(), name); own != user.end())
        mCurrentIndex = static_cast<int>(factory.size() + static_cast<std::size_t>(own - user.begin()));
    ShowPresetName();
}

// Returns a position within the user list, or -1. Callers add the factory count before using it as
// an overall index.
int LocalPresetComboboxBrowser::FindUserEntry(const std::string& name) const
{
    if (mManager == nullptr)
        return -1;
    const auto& user = mManager->GetUserList();
    const auto found = std::find(user.begin(), user.end(), name);
    return found == user.end() ? -1 : static_cast<int>(found - user.begin());
}

// Does not set mCurrentIndex or show an error; both are left to the caller.
bool LocalPresetComboboxBrowser::LoadIndex(std::size_t index)
{
    std::size_t target = 0;
    return mManager != nullptr && ValidTarget(target) && mManager->LoadPreset(index, target);
}

void LocalPresetComboboxBrowser::Step(int direction)
{
    if (mManager == nullptr)
        return;
    const int count = static_cast<int>(mManager->GetPresetCount());
    if (count <= 0)
        return;
    // Wraps at both ends: with 5 presets, forward from 4 gives 0 and backward from 0 gives 4.
    // Adding count keeps the dividend from going negative there, as % keeps the sign. From -1,
    // forward starts at 0. The index moves even when the load fails, so the next step goes on from
    // there.
    mCurrentIndex = direction > 0 ? (mCurrentIndex + 1) % count : (count + mCurrentIndex - 1) % count;
    (void)LoadIndex(static_cast<std::size_t>(mCurrentIndex));
    RefreshDisplayedName(false);
}

// folder carries the last header from one call to the next, so entries of one folder must stand
// together or their header is repeated. Only the first slash splits: "Bass/Deep/Sub" goes under
// the header "Bass" as "Deep/Sub". An entry without a slash adds no header, and the global preset
// among them cannot be removed while use-global is on.
void LocalPresetComboboxBrowser::AddPresetEntry(Menu& menu, int id, const std::string& entry, bool removable,
                                                std::string& folder)
{
    std::string text = entry;
    const std::size_t slash = entry.find('/');
    if (slash != std::string::npos)
    {
        const std::string entryFolder = entry.substr(0, slash);
        text = entry.substr(slash + 1);
        if (entryFolder != folder)
        {
            menu.mMenu.addSectionHeader(juce::String::fromUTF8(entryFolder.c_str()));
            folder = entryFolder;
        }
    }
    else
        removable = removable && !(mOptions.mUseGlobal && entry == kGlobalName);
    // Ids are one above the index. With no current preset the comparison is against 0, which no
    // entry has, so no row is marked.
    const LocalPresetPopupItem::Flags flags{removable, id == mCurrentIndex + 1};
    menu.mMenu.addCustomItem(id, std::make_unique<LocalPresetPopupItem>(text, menu.mLook, flags, GetScale()), nullptr,
                             juce::String::fromUTF8(text.c_str()));
}

LocalPresetComboboxBrowser::Menu LocalPresetComboboxBrowser::BuildMenu()
{
    Menu menu;
    juce::LookAndFeel& look = getLookAndFeel();
    menu.mLook.mFont = look.getPopupMenuFont();
    // The row height follows the font: a height of 15 points gives rows of 21.
    menu.mLook.mRowHeight = static_cast<int>(std::lround(menu.mLook.mFont.getHeightInPoints() * 1.4));
    menu.mLook.mTextColour = findColour(juce::PopupMenu::textColourId);
    menu.mLook.mHighlightedTextColour = Set(mOptions.mBrowserTextColour)
                                            ? mOptions.mBrowserTextColour
                                            : findColour(juce::PopupMenu::highlightedTextColourId);
    menu.mLook.mHoverColour = Set(mOptions.mBrowserHoverColour)
                                  ? mOptions.mBrowserHoverColour
                                  : findColour(juce::PopupMenu::highlightedBackgroundColourId);
    menu.mMenu.setLookAndFeel(&look);
    if (mManager == nullptr)
        return menu;
    // The lists are refreshed before any id is given out, because an id is a position in them.
    mManager->RefreshPresetLists();
    if (!mOptions.mHeader.empty())
        menu.mMenu.addSectionHeader(juce::String::fromUTF8(mOptions.mHeader.c_str()));
    // The refresh may have moved or removed entries, so the index survives only if it still leads
    // to the displayed name.
    if (mCurrentIndex != -1 && mManager->GetPresetNameFromIdx(static_cast<std::size_t>(mCurrentIndex)) != mCurrentName)
        mCurrentIndex = -1;
    // Ids start at 1 because the popup menu reports 0 when it is dismissed. The presets must be
    // numbered before the other items, since ActOnChoice takes id - 1 as the preset index.
    int id = 1;
    std::string folder;
    for (const std::string& entry : mManager->GetFactoryList())
        AddPresetEntry(menu, id++, entry, false, folder);
    menu.mMenu.addSeparator();
    // Cleared so that a user folder named like the last factory folder gets its own header below
    // the separator.
    folder.clear();
    for (const std::string& entry : mManager->GetUserList())
        AddPresetEntry(menu, id++, entry, true, folder);
    const int factoryCount = static_cast<int>(mManager->GetFactoryList().size());
    if (mOptions.mShowSave)
    {
        menu.mMenu.addSeparator();
        menu.mSaveId = id++;
        // Only a user preset can be saved in place. With 5 factory presets the item is enabled
        // from index 5 on, and -1 always leaves it disabled.
        menu.mMenu.addItem(menu.mSaveId, "Save", mCurrentIndex >= factoryCount);
        menu.mSaveAsId = id++;
        menu.mMenu.addItem(menu.mSaveAsId, "Save As", true);
    }
    if (!mOptions.mCustomItem.empty())
    {
        menu.mMenu.addSeparator();
        menu.mCustomId = id++;
        menu.mMenu.addItem(menu.mCustomId, juce::String::fromUTF8(mOptions.mCustomItem.c_str()), true);
    }
    return menu;
}

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent& e)
{
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return;
    // The menu is shown asynchronously, so the callback shares ownership of it: the ids and the
    // remove flag are needed after this method has returned.
    auto menu = std::make_shared<Menu>(BuildMenu());
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    menu->mMenu.showMenuAsync(options, [safe = juce::Component::SafePointer<LocalPresetComboboxBrowser>(this),
                                        menu](int chosen) {
        // The combo box may be deleted while its menu is open; the choice is then dropped.
        auto* combo = safe.getComponent();
        if (combo == nullptr)
            return;
        const bool removeRequested = *menu->mLook.mRemoveRequested;
        *menu->mLook.mRemoveRequested = false;
        DeclarativeUI::GuiBorder::Run("LocalPresetComboboxBrowser menu",
                                      [&] { combo->ActOnChoice(*menu, chosen, removeRequested); });
    });
    ComboboxView::mouseExit(e);
}

// Handles the special items first, so that what is left at the end is a preset index. 0 means the
// menu was dismissed.
void LocalPresetComboboxBrowser::ActOnChoice(const Menu& menu, int chosen, bool removeRequested)
{
    if (chosen <= 0 || mManager == nullptr)
        return;
    // Saves under the name shown, and an existing preset may be overwritten. "Save As" below
    // refuses a name that exists.
    if (chosen == menu.mSaveId)
        return SavePreset(mCurrentName, false);
    if (chosen == menu.mSaveAsId)
    {
        if (mTextInputPopup == nullptr)
            return;
        mTextInputPopup->Open(
            [safe = juce::Component::SafePointer<LocalPresetComboboxBrowser>(this)](const std::string& text) {
                if (auto* combo = safe.getComponent())
                    combo->SavePreset(text, true);
                // The answer is true even when the save was refused; SavePreset has then already
                // reported the error in the message popup.
                return true;
            },
            mCurrentName, "Save As", kSaveAsIcon, 256);
        mTextInputPopup->Show();
        return;
    }
    if (chosen == menu.mCustomId)
    {
        Emit("LocalPresetComboboxBrowser", mCustomItemClicked);
        return;
    }
    const int index = chosen - 1;
    if (removeRequested)
    {
        if (mMessagePopup == nullptr)
            return;
        // Kept in a member because the removal happens only when "Ok" is pressed, after this
        // method has returned.
        mPendingRemoveIndex = index;
        mMessagePopup->Reset(Dialogs::MessageKind::Delete);
        mMessagePopup->SetMessage("Are you sure you want to remove this preset ?");
        mMessagePopup->SetButton(
            0, "Ok",
            [safe = juce::Component::SafePointer<LocalPresetComboboxBrowser>(this)] {
                auto* combo = safe.getComponent();
                // Without the combo box there is nothing left to remove, which counts as done.
                return combo == nullptr || combo->RemovePendingPreset();
            },
            true, true);
        mMessagePopup->SetButton(1, "Cancel", [] { return true; }, true, true);
        mMessagePopup->Show();
        return;
    }
    // A failed load returns before the index and the name change, so the display keeps the former
    // preset.
    if (!LoadIndex(static_cast<std::size_t>(index)))
        return ShowError();
    mCurrentIndex = index;
    // Must come before the signal, which compares the refreshed mCurrentName with the global
    // preset's name.
    RefreshDisplayedName(false);
    Emit("LocalPresetComboboxBrowser", mGlobalPresetClicked, mCurrentName == kGlobalName ? 1 : 0);
}

void LocalPresetComboboxBrowser::SavePreset(const std::string& name, bool refuseExisting)
{
    std::size_t target = 0;
    if (mManager == nullptr || !ValidTarget(target))
        return;
    if (!mManager->SavePreset(name, target, refuseExisting))
        return ShowError();
    // Looked up again after the save, since a new entry can shift the user list. If the name is
    // not found there, the former index stays.
    if (const int user = FindUserEntry(name); user >= 0)
        mCurrentIndex = static_cast<int>(mManager->GetFactoryList().size()) + user;
    RefreshDisplayedName(false);
}

// The result is the answer of the popup's "Ok" button: true when the preset was deleted, false
// after showing the error.
bool LocalPresetComboboxBrowser::RemovePendingPreset()
{
    if (mPendingRemoveIndex < 0 || mManager == nullptr)
        return false;
    if (mManager->DeletePreset(static_cast<std::size_t>(mPendingRemoveIndex)))
        return true;
    ShowError();
    return false;
}

void LocalPresetComboboxBrowser::ShowError()
{
    if (mMessagePopup != nullptr && mManager != nullptr)
        ShowLocalPresetError(*mMessagePopup, mManager->GetLastError());
}

std::unique_ptr<LocalPresetComboboxBrowserControlled> LocalPresetComboboxBrowserControlled::Create(
    const rapidxml::xml_node<>& node, const std::string& name, DeclarativeUI::UIBuilder& builder)
{
    DeclarativeUI::SShared& shared = builder.GetContext();
    // Read before construction, because the constructor needs the generator and the parameter id.
    const DeclarativeUI::SParameterAttribute params =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    auto combo = std::make_unique<LocalPresetComboboxBrowserControlled>(name, params.mGenerator, params.mParamId);
    combo->ReadAttributes(node, shared);
    // Taken from the node alone, not from its style. Text that is not a number gives an offset of
    // 0.
    if (const rapidxml::xml_attribute<>* offset = node.first_attribute("target-id-offset"))
        combo->SetTargetIdOffset(std::atoi(XmlValueOf(*offset).c_str()));
    return combo;
}

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : LocalPresetComboboxBrowser(name), IViewControlled(generator, {paramId}, this)
{
    // OnParamValueChanged reads a discrete index, so a continuous parameter is refused at
    // construction.
    if (!GetParameterController(kCurrent)->IsDiscrete())
        throw CException("Local Preset Combo Browser Controlled: parameter must be discrete.", "LocalPresetComboboxBrowser",
                         __LINE__);
}

LocalPresetComboboxBrowserControlled::~LocalPresetComboboxBrowserControlled() = default;

// Turns the parameter's index into a target id. With an offset of 2, index 5 selects target 3,
// while index 1 gives -1 and is raised to 0. There is no upper check here; ValidTarget catches an
// id that is too high.
void LocalPresetComboboxBrowserControlled::OnParamValueChanged(std::uint32_t)
{
    const std::int64_t index = GetParameterController(kCurrent)->GetDiscreteIndex();
    std::int64_t target = index - mTargetIdOffset;
    if (target < 1)
        target = 0;
    // Compared before SetTargetId, after which the two would be equal and the old preset's name
    // could be shown for the new target.
    const bool changed = target != GetTargetId();
    SetTargetId(target);
    RefreshDisplayedName(changed);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
