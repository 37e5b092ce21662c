#include "Hardware/HardwareBrowserAdaptor.h"

#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

using Browser = JuceNorvaneLib::Browser::PresetBrowserController;

Browser* FindBrowser(JuceNorvaneLib::IPresetManager& presets)
{
    return dynamic_cast<Browser*>(presets.mPresetBrowserController.get());
}

Browser& RequireBrowser(JuceNorvaneLib::IPresetManager& presets)
{
    Browser* browser = FindBrowser(presets);
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

// The browser with its filter lists and the tree of them, which the hardware walks.
Browser& StartedBrowser(JuceNorvaneLib::IPresetManager& presets)
{
    Browser& browser = RequireBrowser(presets);
    browser.Start();
    return browser;
}

// The hardware's view of the preset with that identity, stored at path.
HardwarePreset PresetOf(const JuceNorvaneLib::PresetDataId& id, const std::string& path)
{
    HardwarePreset preset;
    preset.mName = id.mName;
    preset.mBank = id.mBank;
    preset.mPath = path;
    preset.mTypeName = id.mType;
    preset.mSubtypeName = id.mSubtype;
    preset.mInstrument = id.mInstrument;
    preset.mLiked = id.mIsFavorite;
    return preset;
}

std::optional<HardwarePreset> RowPreset(const Browser& browser, int row)
{
    const auto& rows = browser.GetResultRows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return std::nullopt;
    const JuceNorvaneLib::PresetResultRow& result = rows[static_cast<std::size_t>(row)];
    return PresetOf(result.mId, result.mPath);
}

// What the browse tree shows now, as the hardware's filter entry.
HardwareFilterInfo ShownEntry(const JuceNorvaneLib::BrowseDisplayInfo& shown)
{
    HardwareFilterInfo info;
    info.mLabel = shown.mItemText;
    info.mHeader = shown.mCategoryText;
    info.mIsResult = shown.mIsResult;
    return info;
}

// The lists the browse tree walks for each category, so that an index on the controller is an
// index in the tree.
const JuceNorvaneLib::SmartFilledController& FilterOf(Browser& browser, IHardwareBrowser::FilterList list)
{
    switch (list)
    {
        case IHardwareBrowser::FilterList::Types:
            return browser.GetTypesFilter();
        case IHardwareBrowser::FilterList::Instruments:
            return browser.GetVariationsFilter();
        case IHardwareBrowser::FilterList::Genres:
            return browser.GetCharacteristicsFilter();
        case IHardwareBrowser::FilterList::SoundBanks:
            break;
    }
    return browser.GetBanksFilter();
}

// The names in the order the browse tree walks them, so that the screen's rows are the tree's
// indices: a list's items, or the current group's alone for the characteristics.
std::vector<std::string> WalkedNames(const JuceNorvaneLib::SmartFilledController& filter)
{
    std::vector<std::string> names;
    const int count = filter.GetNavigableCount();
    names.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index)
        names.push_back(filter.GetItemAt(index));
    return names;
}

// The hardware's characteristics screen is its GENRES screen: it walks that group alone.
constexpr const char* kHardwareCharacteristicsGroup = "Genres";

} // namespace

bool HardwareBrowserAdaptor::IsAvailable() const
{
    return FindBrowser(mPresets) != nullptr;
}

namespace {

// The preset entry of the playlist being played that a step chose; none when no preset entry is
// selected.
std::optional<HardwarePreset> PlaylistEntryPreset(Browser& browser)
{
    const JuceNorvaneLib::IBrowsePlaylists* playlists = browser.GetBrowsePlaylists();
    const std::string path = playlists->GetSelectedPresetPath();
    if (path.empty())
        return std::nullopt;
    HardwarePreset preset = PresetOf(browser.GetPresetIdByPath(path), path);
    // The label the playlist shows for the entry.
    preset.mName = playlists->GetSelectedLabel();
    return preset;
}

} // namespace

std::optional<HardwarePreset> HardwareBrowserAdaptor::ShowPresetAtOffset(int steps)
{
    Browser& browser = RequireBrowser(mPresets);
    // A playlist being played is stepped through its entries, not the result rows.
    if (browser.IsPlaylistMode())
    {
        browser.GetPresetAtOffset(steps);
        return PlaylistEntryPreset(browser);
    }
    if (browser.GetResultRows().empty())
        return std::nullopt;
    browser.GetPresetAtOffset(steps);
    return RowPreset(browser, browser.GetPendingRow());
}

void HardwareBrowserAdaptor::LoadPendingPreset()
{
    Browser& browser = RequireBrowser(mPresets);
    if (browser.GetPendingRow() >= 0 || browser.IsPlaylistMode())
        browser.LoadPreset();
}

void HardwareBrowserAdaptor::LoadFirstResult()
{
    RequireBrowser(mPresets).LoadFirstResult();
}

std::optional<HardwarePreset> HardwareBrowserAdaptor::GetCurrentResult() const
{
    return CurrentResultOf(RequireBrowser(mPresets));
}

std::optional<HardwarePreset> HardwareBrowserAdaptor::CurrentResultOf(Browser& browser)
{
    if (browser.IsPlaylistMode())
        return PlaylistEntryPreset(browser);
    return RowPreset(browser, browser.GetPendingRow() >= 0 ? browser.GetPendingRow() : browser.GetCurrentRow());
}

HardwareFilterInfo HardwareBrowserAdaptor::GetFilterEntry(int step)
{
    Browser& browser = StartedBrowser(mPresets);
    return ShownEntry(browser.BrowseTurn(step, 0.0f, false));
}

HardwareFilterInfo HardwareBrowserAdaptor::GetFilterEntryAt(int index)
{
    Browser& browser = StartedBrowser(mPresets);
    const JuceNorvaneLib::BrowseNode* cursor = browser.GetBrowseCursor();
    const int from = cursor != nullptr ? cursor->mHighlighted : 0;
    return ShownEntry(browser.BrowseTurn(index - from, 0.0f, false));
}

std::optional<std::string> HardwareBrowserAdaptor::GetFilterListName() const
{
    const JuceNorvaneLib::BrowseNode* cursor = RequireBrowser(mPresets).GetBrowseCursor();
    if (cursor == nullptr)
        return std::nullopt;
    return cursor->mName;
}

void HardwareBrowserAdaptor::ShowFilterLists()
{
    Browser& browser = StartedBrowser(mPresets);
    // A turn of no step from no list opens the tree at its first list, as the encoder's first turn
    // does; a list already shown is left where it is.
    if (browser.GetBrowseCursor() == nullptr)
        browser.BrowseTurn(0, 0.0f, false);
}

bool HardwareBrowserAdaptor::IsShiftHeld() const
{
    const Browser* browser = FindBrowser(mPresets);
    return browser != nullptr && browser->GetHardwareButtons().mShift;
}

void HardwareBrowserAdaptor::ResetBrowsingSelection()
{
    RequireBrowser(mPresets).GetModel().mPendingRow = -1;
}

bool HardwareBrowserAdaptor::IsPlaylistMode() const
{
    const Browser* browser = FindBrowser(mPresets);
    return browser != nullptr && browser->IsPlaylistMode();
}

IHardwareBrowser::PlaylistTexts HardwareBrowserAdaptor::GetPlaylistTexts() const
{
    const JuceNorvaneLib::IBrowsePlaylists* playlists = RequireBrowser(mPresets).GetBrowsePlaylists();
    if (playlists == nullptr || !playlists->IsPlaylistMode() || !playlists->HasSelectedEntry())
        return {};
    return {playlists->GetCurrentSongName(), playlists->GetSelectedLabel()};
}

std::vector<std::string> HardwareBrowserAdaptor::GetPlaylistNames() const
{
    const JuceNorvaneLib::IBrowsePlaylists* playlists = RequireBrowser(mPresets).GetBrowsePlaylists();
    return playlists != nullptr ? playlists->GetPlaylistNames() : std::vector<std::string>();
}

bool HardwareBrowserAdaptor::OpenPlaylist(int index)
{
    JuceNorvaneLib::IBrowsePlaylists* playlists = RequireBrowser(mPresets).GetBrowsePlaylists();
    if (playlists == nullptr || index < 0)
        return false;
    const std::vector<std::string> names = playlists->GetPlaylistNames();
    if (static_cast<std::size_t>(index) >= names.size())
        return false;
    playlists->OpenPlaylist(names[static_cast<std::size_t>(index)]);
    if (!playlists->IsPlaylistMode())
        return false;
    playlists->SelectFirstPresetEntry();
    return true;
}


std::vector<std::string> HardwareBrowserAdaptor::GetFilterNames(FilterList list) const
{
    return WalkedNames(FilterOf(StartedBrowser(mPresets), list));
}

std::vector<std::string> HardwareBrowserAdaptor::GetSubtypesOf(const std::string& type) const
{
    return StartedBrowser(mPresets).GetSubtypesFilter().GetSubtypesOfType(type);
}

HardwareFilterInfo HardwareBrowserAdaptor::OpenFilterCategory(int category)
{
    using Node = JuceNorvaneLib::BrowseNode;
    static constexpr int kNodeOfCategory[] = {Node::Types, Node::Characteristics, Node::SoundBanks, Node::Instruments};
    Browser& browser = StartedBrowser(mPresets);
    if (category < 0 || category >= static_cast<int>(std::size(kNodeOfCategory)))
        return {};
    const int kind = kNodeOfCategory[category];
    browser.GetCharacteristicsFilter().SetCurrentGroup(kHardwareCharacteristicsGroup);
    browser.SetCurrentFilterCategory(kind, false);
    // A category the browser does not offer (it logged it) leaves nothing open to show.
    const auto& children = browser.GetBrowseRoot().mChildren;
    if (std::none_of(children.begin(), children.end(), [kind](const auto& child) { return child->mKind == kind; }))
        return {};
    return ShownEntry(browser.GetBrowseDisplayInfo());
}

HardwareFilterInfo HardwareBrowserAdaptor::ValidateFilter()
{
    Browser& browser = StartedBrowser(mPresets);
    return ShownEntry(browser.BrowseClick(true));
}

void HardwareBrowserAdaptor::RefilterPresetList()
{
    StartedBrowser(mPresets).filterPresetList(true, true);
}

bool HardwareBrowserAdaptor::ShowLikedPresets()
{
    if (mMakeBrowserPage)
        mMakeBrowserPage();
    return RequireBrowser(mPresets).ShowLikedPresets();
}

bool HardwareBrowserAdaptor::EnterExploreFromHome()
{
    if (mMakeBrowserPage)
        mMakeBrowserPage();
    return RequireBrowser(mPresets).EnterExploreFromHome();
}

} // namespace Norvane::WrapperLib
