// The preset toolbar's menu of one preset (its info child): save, delete, the tags and the
// playlists, each acting on the preset the menu was opened for.

#include "PresetBrowser/Views/BrowserToolbarPreset.h"

#include "Dialogs/MessagePopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/TagsController.h"
#include "PresetBrowser/Views/PresetInfoViewer.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/PlaylistController.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// Turns a failed lookup into an exception, so callers can use the reference at once. A missing
// browser ends the whole action instead of yielding a half-built menu.
PresetBrowserController& ToolbarMenusBrowser(IPresetManager* manager)
{
    PresetBrowserController* browser = FindBrowser(manager);
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

// A user may delete and overwrite what is not factory content (all of it in sound-design mode).
bool ToolbarMayChange(IPresetManager& manager, const PresetDataId& preset)
{
    // A playlist's copy may be changed even when it carries the factory flag: factory with
    // mPlaylistPreset 7 gives true, while factory with 0 gives true in sound-design mode alone.
    return !preset.mIsFactory || preset.mPlaylistPreset != 0 || manager.IsSoundDesignModeEnabled();
}

} // namespace

// With two or more rows selected the argument is ignored, so an action from one preset's menu
// reaches the whole selection. With none or one, the argument decides, and a preset without a path
// gives an empty list, which the menu shows as disabled tag and playlist entries.
std::vector<std::string> BrowserToolbarPreset::GetTargetPresetPaths(const PresetDataId& preset) const
{
    const PresetBrowserController& browser = ToolbarMenusBrowser(mPresetManager);
    // Several rows of the list selected: the rows the browser was told of.
    if (SelectedResultPaths().size() > 1)
        return browser.GetSelectedPaths();
    const std::string path = browser.GetPresetTargetPath(preset);
    return path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
}

// The order of the pushes is the order of the entries, while the ids alone tell ChoosePresetInfo
// what was picked. An entry added here needs a branch there.
std::vector<BrowserToolbarPreset::MenuEntry> BrowserToolbarPreset::PresetInfoEntries(const PresetDataId& preset) const
{
    // Called for its check alone: without a browser this throws before any entry is made.
    ToolbarMenusBrowser(mPresetManager);
    std::vector<MenuEntry> entries;
    // Both entries are copied from the settings menu, so text and enabled state match it, and
    // ChoosePresetInfo hands their ids back to ChooseSetting.
    if (mOptions.mEnableSave)
        for (const MenuEntry& entry : SettingsEntries())
            if (entry.mId == kSave || entry.mId == kSaveAs)
                entries.push_back(entry);
    if (ToolbarMayChange(*mPresetManager, preset))
        entries.push_back({kDeletePreset, "Delete Preset", true, false, {}});
    if (HasSimilarPresets())
        entries.push_back({kDiscoverSimilarPresets, "Discover Similar Presets", true, false, {}});
    // A playlist's own copy is neither tagged nor put in another playlist.
    if (preset.mPlaylistPreset == 0)
    {
        AddTagEntries(entries, preset);
        AddPlaylistEntries(entries, preset);
    }
    AddExtraEntries(entries);
    return entries;
}

void BrowserToolbarPreset::AddExtraEntries(std::vector<MenuEntry>& entries) const
{
    // An empty list is left out as well, since none_of is true for no elements. Once one entry is
    // enabled the disabled ones are listed too, which keeps each id in step with the entry's
    // place.
    const ExtraPresetMenu extra = ToolbarMenusBrowser(mPresetManager).GetExtraPresetMenu();
    // A sub-menu with nothing to choose is left out.
    if (std::none_of(extra.mEntries.begin(), extra.mEntries.end(), [](const auto& entry) { return entry.mEnabled; }))
        return;
    entries.push_back({0, {}, true, false, {}});
    // The ids stop one short of kLastExtraId; entries beyond that count are not shown.
    const std::size_t count = std::min<std::size_t>(extra.mEntries.size(), kLastExtraId - kFirstExtraId);
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(
            {kFirstExtraId + static_cast<int>(i), extra.mEntries[i].mText, extra.mEntries[i].mEnabled, false, extra.mTitle});
}

// A tag's id is kFirstTagId plus its place in GetTags(false). ChoosePresetInfo reads the list
// again with the same argument and takes the tag at that place, so both calls have to agree on
// argument and order.
void BrowserToolbarPreset::AddTagEntries(std::vector<MenuEntry>& entries, const PresetDataId& preset) const
{
    // An effect's presets carry no user tags.
    if (IsEffectInstrument(GetProductInstrumentId()))
        return;
    PresetBrowserController& browser = ToolbarMenusBrowser(mPresetManager);
    const std::vector<TagRecord> tags = browser.GetModel().GetTags(false);
    const std::vector<std::string> paths = GetTargetPresetPaths(preset);
    if (tags.empty())
        return;
    entries.push_back({0, {}, true, false, {}});
    for (std::size_t i = 0; i < tags.size(); ++i)
    {
        // One carrier is enough: with three targets and the tag on one of them, the entry is
        // ticked. Without targets it is unticked and disabled.
        const bool carried = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
            return browser.GetTagsController().IsPresetInTag(path, tags[i].mName);
        });
        // The tag's colour, filled where a target carries it, a ring otherwise.
        entries.push_back({kFirstTagId + static_cast<int>(i), tags[i].mDisplayName, !paths.empty(), carried, {},
                           TagsController::MakeTagIcon(tags[i].mColour, carried)});
    }
}

void BrowserToolbarPreset::AddPlaylistEntries(std::vector<MenuEntry>& entries, const PresetDataId& preset) const
{
    PresetBrowserController& browser = ToolbarMenusBrowser(mPresetManager);
    if (!mOptions.mUsePlaylists)
        return;
    const bool any = !GetTargetPresetPaths(preset).empty();
    entries.push_back({0, {}, true, false, {}});
    const std::vector<std::string> names = PlaylistController(browser).GetPlaylistNames();
    // Capped so that the highest playlist id is kFirstExtraId - 1. One more would be taken for an
    // extra entry, because ChoosePresetInfo tests that range first.
    const std::size_t count = std::min<std::size_t>(names.size(), kFirstExtraId - kFirstPlaylistId);
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({kFirstPlaylistId + static_cast<int>(i), names[i], any, false, "Add To Playlist"});
    // Divides the names from the entry for a new playlist; with no names there is nothing to
    // divide.
    if (!names.empty())
        entries.push_back({0, {}, true, false, "Add To Playlist"});
    entries.push_back({kNewPlaylist, "+ New Playlist", any, false, "Add To Playlist"});
}

void BrowserToolbarPreset::OpenPresetInfoMenu()
{
    if (mPresetManager == nullptr)
        return;
    // Copied when the menu opens, so the choice still concerns this preset if another one becomes
    // current meanwhile.
    const PresetDataId preset = mPresetManager->mCurrentPreset.mId;
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    ShowMenu(kInfo, PresetInfoEntries(preset), [safe, preset](int id) {
        if (BrowserToolbarPreset* toolbar = safe.getComponent())
            toolbar->ChoosePresetInfo(id, preset);
    });
}

// The id ranges are tested from the highest down, each with a lower bound only, so the branches
// must keep this order: an extra id would also pass the playlist and tag tests.
void BrowserToolbarPreset::ChoosePresetInfo(int id, const PresetDataId& preset)
{
    // Dividers carry id 0, so they end here too.
    if (id <= 0)
        return;
    PresetBrowserController& browser = ToolbarMenusBrowser(mPresetManager);
    if (id == kSave || id == kSaveAs || id == kDiscoverSimilarPresets)
        return ChooseSetting(id);
    if (id == kDeletePreset)
        return DeletePresetAsked(preset);
    if (id >= kFirstExtraId)
    {
        // The browser's entry at the place the menu showed, if it still offers it.
        const ExtraPresetMenu extra = browser.GetExtraPresetMenu();
        const auto index = static_cast<std::size_t>(id - kFirstExtraId);
        // The list is fetched anew and may be shorter than the one shown: id kFirstExtraId + 2
        // needs three entries now. Otherwise, or without an action, the choice does nothing.
        if (index < extra.mEntries.size() && extra.mEntries[index].mEnabled && extra.mEntries[index].mAction)
            extra.mEntries[index].mAction();
        return;
    }
    std::string error;
    if (id == kNewPlaylist)
    {
        // A connected signal takes over completely: no playlist is created here and the change
        // message below is not posted.
        if (const auto* signal = mVoidSignals.at("CreateNewPlaylist"); signal != nullptr && !signal->empty())
            return EmitSignal("CreateNewPlaylist");
        // Nothing in the description makes the playlist: the toolbar makes one with the presets.
        std::string name = browser.GetLivePlaylist().GetPlaylistWord(false) + " 1";
        if (!PlaylistController(browser).CreatePlaylist(name, GetTargetPresetPaths(preset), true, error))
            throw std::runtime_error(error);
    }
    else if (id >= kFirstPlaylistId)
    {
        const std::vector<std::string> names = PlaylistController(browser).GetPlaylistNames();
        const auto index = static_cast<std::size_t>(id - kFirstPlaylistId);
        // The playlist list may have shrunk since the menu opened; the choice is then dropped
        // without a message.
        if (index >= names.size())
            return;
        if (!PlaylistController(browser).AddPresetsToPlaylist(GetTargetPresetPaths(preset), names[index], error))
            throw std::runtime_error(error);
    }
    else if (id >= kFirstTagId)
    {
        const std::vector<TagRecord> tags = browser.GetModel().GetTags(false);
        const auto index = static_cast<std::size_t>(id - kFirstTagId);
        if (index >= tags.size())
            return;
        // A tag any target holds (the entry was ticked) leaves them all; otherwise every target takes it.
        TagsController& tagsController = browser.GetTagsController();
        const std::vector<std::string> paths = GetTargetPresetPaths(preset);
        const std::string& tag = tags[index].mName;
        if (!tagsController.TogglePresetsInTag(paths, tag, error))
            throw std::runtime_error(error);
        browser.RefreshResults();
    }
    // Failed playlist and tag changes have thrown before this point, so listeners are not told of
    // a change that did not happen.
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
}

void BrowserToolbarPreset::DeletePresetAsked(const PresetDataId& preset)
{
    // A playlist's copy and an ordinary preset have separate signals, so a description can handle
    // one and leave the other to the question below.
    const char* signalName = preset.mPlaylistPreset != 0 ? "DeletePlaylistPreset" : "DeletePreset";
    if (const auto* signal = mVoidSignals.at(signalName); signal != nullptr && !signal->empty())
        return EmitSignal(signalName);
    PresetBrowserController& browser = ToolbarMenusBrowser(mPresetManager);
    // The file of the preset the menu named, found now: the list may have changed meanwhile.
    const std::string path = browser.GetPresetTargetPath(preset);
    if (path.empty())
        throw std::runtime_error("The preset can't be found.");
    // Without a popup the question cannot be asked, and nothing is deleted unasked.
    if (mMessagePopup == nullptr)
        return;
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    // The answer may come after this call has returned, so the lambda holds the path by value and
    // looks up the toolbar and the browser again.
    Ask(*mMessagePopup, {Dialogs::MessageKind::Delete, "Delete", PresetInfoViewer::DeleteQuestion({preset.mName}), "Ok",
                         [safe, path] {
                             BrowserToolbarPreset* toolbar = safe.getComponent();
                             if (toolbar == nullptr)
                                 return;
                             RunUserAction("BrowserToolbarPreset delete", toolbar, [&] {
                                 PresetBrowserController& owner = ToolbarMenusBrowser(toolbar->mPresetManager);
                                 // A failed deletion throws before the list is refreshed or
                                 // listeners are told.
                                 if (!owner.DeletePreset(path))
                                     throw std::runtime_error("The preset could not be deleted.");
                                 owner.RefreshResults();
                                 toolbar->mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
                             });
                         },
                         {}});
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
