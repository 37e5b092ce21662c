#include "MidiOut/Controllers/Tonedeck3/TD3BrowseFiltersScreen.h"

#include "MidiOut/Controllers/ControllerEvent.h"
#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"
#include "MidiOut/OutputHWManager.h"
#include "Preset/InstrumentTable.h"

#include "CLog.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Norvane::WrapperLib {

namespace {

using Mode = TD3BrowseFiltersScreen::FilteringMode;

struct ModeInfo
{
    Mode mMode;
    const char* mTitle;
    IHardwareBrowser::FilterList mList;
};

// Subtypes take their title from the type and their rows from the type's subtypes.
constexpr std::array<ModeInfo, 5> kModes = {{
    {Mode::Types, "TYPES", IHardwareBrowser::FilterList::Types},
    {Mode::Subtypes, "", IHardwareBrowser::FilterList::Types},
    {Mode::Instruments, "INSTRUMENTS", IHardwareBrowser::FilterList::Instruments},
    {Mode::Genres, "GENRES", IHardwareBrowser::FilterList::Genres},
    {Mode::SoundBanks, "BANKS", IHardwareBrowser::FilterList::SoundBanks},
}};

const ModeInfo& InfoOf(Mode mode)
{
    return kModes[static_cast<std::size_t>(mode)];
}

// The browser's category names; the match is exact.
constexpr std::array<std::pair<std::string_view, Mode>, 5> kCategories = {{
    {"Types", Mode::Types},
    {"Instruments", Mode::Instruments},
    {"Genres", Mode::Genres},
    {"Characteristics", Mode::Genres},
    {"Sound Banks", Mode::SoundBanks},
}};

std::optional<TD3Format::IconId> RowIcon(Mode mode, const std::string& text)
{
    if (mode == Mode::Types)
        return TD3Format::TypeIcon(text);
    if (mode == Mode::Instruments)
        return TD3Format::InstrumentIcon(
            static_cast<std::uint32_t>(JuceNorvaneLib::GetInstrumentIdFromName(text)));
    return std::nullopt;
}

std::optional<std::size_t> IndexOf(const std::vector<std::string>& names, const std::string& text)
{
    const auto found = std::find(names.begin(), names.end(), text);
    if (found == names.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - names.begin());
}

} // namespace

TD3BrowseFiltersScreen::TD3BrowseFiltersScreen(std::string_view name, OutputHWManager& manager)
    : TD3ListView<std::monostate>(name, InfoOf(Mode::Types).mTitle, manager), mManager(manager)
{
    mShownConnection = ShownSignal().connect([this] { UpdateScreenContent(false); });
    mFilterConnection =
        GetBrowser().mFilterChanged.connect([this](const FilterInfo& info) { SetFilteringModeFromString(info); });
}

TD3BrowseFiltersScreen::~TD3BrowseFiltersScreen()
{
    DisconnectIncoming();
}

std::vector<std::string> TD3BrowseFiltersScreen::RowTexts(IHardwareBrowser& browser) const
{
    if (mFilteringMode == Mode::Subtypes)
        return browser.GetSubtypesOf(mSelectedType);
    return browser.GetFilterNames(InfoOf(mFilteringMode).mList);
}

std::string TD3BrowseFiltersScreen::SelectedText() const
{
    const auto& rows = GetModel().mRows;
    return GetSelected() < rows.size() ? rows[GetSelected()].mLabel : std::string();
}

void TD3BrowseFiltersScreen::UpdateScreenContent(bool display)
{
    SetTitle(mFilteringMode == Mode::Subtypes ? mSelectedType : InfoOf(mFilteringMode).mTitle);
    SetRefreshEnabled(false);
    const std::string previous = SelectedText();
    ClearItems();
    SetDefaultItemIcon(mFilteringMode == Mode::Subtypes ? std::optional(TD3Format::TypeIcon(mSelectedType))
                                                        : std::nullopt);
    mManager.RequireHardwareBrowser();
    const std::vector<std::string> texts = RowTexts(*mManager.GetHost().GetHardwareBrowser());
    // After an empty list the selection starts again at the top.
    const bool keepSelection = mHasItems && !previous.empty();
    bool added = false;
    for (const std::string& text : texts)
    {
        if (text.empty())
            continue;
        AddItem({text, {}, RowIcon(mFilteringMode, text)});
        added = true;
        // The display that follows the rebuild sends the window around it.
        if (keepSelection && text == previous && GetSelected() == 0)
            SetSelected(GetModel().mRows.size() - 1);
    }
    mHasItems = added;
    SetRefreshEnabled(true);
    if (display)
        Display(false);
}

void TD3BrowseFiltersScreen::DisplayImpl()
{
    if (mHasItems)
        return TD3ListView<std::monostate>::DisplayImpl();
    SendSysex(TD3Format::TwoLinesMsg(TD3Format::kFilterTwoLines, {kNoPresets, 0xFF000000u, true}, {kClearFilters}));
}

void TD3BrowseFiltersScreen::SetSelected(const std::string& text)
{
    if (text.empty())
        return;
    const auto& rows = GetModel().mRows;
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const TD3Format::ListRow& row) { return row.mLabel == text; });
    if (found == rows.end())
    {
        NORVANE_LOG("controllers", CLog::Error, "Filter ", text, " not found in list view");
        return;
    }
    const std::size_t index = static_cast<std::size_t>(found - rows.begin());
    const std::size_t old = GetSelected();
    if (index == old)
        return;
    SetSelected(index);
    // A hidden page writes nothing: the controller shows another page, and this one is sent
    // whole when it is shown.
    if (IsEffectivelyVisible())
        MoveSelection(old, index);
    mSelectionChanged(old, index);
}

std::optional<TD3BrowseFiltersScreen::FilteringMode> TD3BrowseFiltersScreen::ModeOfCategory(
    const std::string& category)
{
    for (const auto& [name, mode] : kCategories)
        if (name == category)
            return mode;
    if (mFilteringMode == Mode::Subtypes)
        return std::nullopt;
    if (mFilteringMode != Mode::Types)
    {
        NORVANE_LOG("controllers", CLog::Error, "Cannot set filtering mode to ", category, ": unknown mode");
        return std::nullopt;
    }
    mManager.RequireHardwareBrowser();
    const std::vector<std::string> types =
        mManager.GetHost().GetHardwareBrowser()->GetFilterNames(IHardwareBrowser::FilterList::Types);
    if (!IndexOf(types, category))
    {
        NORVANE_LOG("controllers", CLog::Error, "Cannot set filtering mode to ", category, ": unknown type");
        return std::nullopt;
    }
    NORVANE_LOG("controllers", CLog::Debug, "Setting selected type: ", category);
    mSelectedType = category;
    return Mode::Subtypes;
}

void TD3BrowseFiltersScreen::SetFilteringModeFromString(const FilterInfo& info)
{
    const std::optional<Mode> mode = info.mCategory.empty() ? std::nullopt : ModeOfCategory(info.mCategory);
    if (mode && *mode != mFilteringMode)
    {
        const bool backToTypes = mFilteringMode == Mode::Subtypes && *mode == Mode::Types;
        mFilteringMode = *mode;
        UpdateScreenContent(true);
        if (!backToTypes)
            mManager.GetRememberedFilters().mRestorePending = true;
    }
    RestoreOrSelect(info);
}

void TD3BrowseFiltersScreen::RestoreOrSelect(const FilterInfo& info)
{
    RememberedFilters& remembered = mManager.GetRememberedFilters();
    if (!remembered.mRestorePending)
        return SetSelected(info.mValue);
    remembered.mRestorePending = false;
    const std::string value = remembered.CurrentValue();
    if (value.empty() || value == info.mValue)
        return SetSelected(info.mValue);
    SetSelected(value);
    mManager.RequireHardwareBrowser();
    if (const auto index = IndexOf(RowTexts(*mManager.GetHost().GetHardwareBrowser()), value))
        mManager.BrowseFilter(static_cast<std::int32_t>(*index), false, 0.0f);
}

bool TD3BrowseFiltersScreen::HandleControllerEvent(const ControllerEvent& event)
{
    switch (event.mKind)
    {
        case ControllerEvent::kEncoder:
            // The list moves when the browser answers through FilterChanged.
            mManager.BrowseFilter(event.mIndex, true, event.mValue);
            return true;
        case ControllerEvent::kEncoderClick:
            return HandleClick(event.mPressed);
        case ControllerEvent::kBackButton:
            return HandleBack(event.mPressed);
        default:
            return false;
    }
}

bool TD3BrowseFiltersScreen::HandleClick(bool pressed)
{
    mManager.OnFilterClick(pressed);
    RememberedFilters& remembered = mManager.GetRememberedFilters();
    const std::string text = SelectedText();
    const int kind = remembered.mCurrentKind;
    if (mFilteringMode != Mode::Subtypes && mHasItems && !text.empty() && kind >= 0 &&
        kind < RememberedFilters::kKindCount)
        remembered.mValues[static_cast<std::size_t>(kind)] = text;
    return true;
}

bool TD3BrowseFiltersScreen::HandleBack(bool pressed)
{
    if (!pressed)
        return false;
    if (!mHasItems)
    {
        // Undoing: leaving an empty list loads no preset.
        GetBrowser().SetState(TD3Browser::BrowsingPresets, true);
        GetBrowser().UndoState();
        return true;
    }
    if (mManager.LeaveFilters())
        return true;
    mManager.RequireHardwareBrowser();
    mManager.GetHost().GetHardwareBrowser()->RefilterPresetList();
    return false;
}

} // namespace Norvane::WrapperLib
