#pragma once

#include "MidiOut/HardwarePreset.h"

#include <optional>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// What the hardware's encoder and screen buttons ask of the preset browser. Message thread.
class IHardwareBrowser
{
public:
    virtual ~IHardwareBrowser() = default;

    // The result `steps` rows away from the one shown, made the one to load next (not loaded);
    // nothing when the result list is empty.
    virtual std::optional<HardwarePreset> ShowPresetAtOffset(int steps) = 0;
    // Loads the result ShowPresetAtOffset made pending; nothing when none is.
    virtual void LoadPendingPreset() = 0;
    // Loads the first result of the filtered list; nothing when the list is empty.
    virtual void LoadFirstResult() = 0;
    // The current result; nothing without one.
    virtual std::optional<HardwarePreset> GetCurrentResult() const = 0;
    virtual bool IsPlaylistMode() const = 0;
    // What a preset screen shows of the playlist being played: the song of the entry the encoder
    // is on and that entry's label; an empty song and label without an entry.
    struct PlaylistTexts
    {
        std::string mSong;
        std::string mLabel;
    };
    virtual PlaylistTexts GetPlaylistTexts() const = 0;
    // The part a preset is being browsed for (1 or 2); 0 while the whole preset is browsed.
    virtual int GetBrowsedPart() const = 0;
    // The filter entry `step` entries away from the selected one.
    virtual HardwareFilterInfo GetFilterEntry(int step) = 0;
    // The filter entry at `index` in the open filter list, made the selected one.
    virtual HardwareFilterInfo GetFilterEntryAt(int index) = 0;
    // The filter list the hardware walks: the name of the list it is in ("Root" at the top of the
    // tree of lists); nothing while no list is shown (the hardware has not entered them yet).
    virtual std::optional<std::string> GetFilterListName() const = 0;
    // Shows the filter lists to the hardware at their selected entry when none is shown yet.
    virtual void ShowFilterLists() = 0;
    // The hardware's shift button, as its command last set it: held or not.
    virtual bool IsShiftHeld() const = 0;
    // Forgets the result the encoder made pending: the next step starts from the loaded preset.
    virtual void ResetBrowsingSelection() = 0;
    // The user's playlists, in the browser's order.
    virtual std::vector<std::string> GetPlaylistNames() const = 0;
    // Opens the playlist at `index` of GetPlaylistNames as the live playlist (the browser enters
    // playlist mode at its first preset entry); false, changing nothing, for an index it does not list.
    virtual bool OpenPlaylist(int index) = 0;

    // The filter lists the controller's filter page shows, each in the browser's order, as the
    // browse tree walks them (once a category was opened, Genres lists the characteristics of the
    // group "Genres" alone, while the presets hold any).
    enum class FilterList
    {
        Types,
        Instruments,
        Genres,
        SoundBanks,
    };
    virtual std::vector<std::string> GetFilterNames(FilterList list) const = 0;
    // Empty for a type the browser does not list.
    virtual std::vector<std::string> GetSubtypesOf(const std::string& type) const = 0;
    // Opens the list of a filter category (0 types, 1 genres, 2 banks, 3 instruments) at its first
    // entry, which it returns; the characteristics walk the group "Genres" from then on.
    virtual HardwareFilterInfo OpenFilterCategory(int category) = 0;
    // Applies the selected entry of the open list as the browser's filter; the entry shown next.
    virtual HardwareFilterInfo ValidateFilter() = 0;
    // Runs the result query again from the current filters.
    virtual void RefilterPresetList() = 0;

    // The browser page of an open editor shows the liked presets, or leaves its home page for the
    // list of every sound, and tells the editor; false, changing nothing, while no page is attached.
    virtual bool ShowLikedPresets() = 0;
    virtual bool EnterExploreFromHome() = 0;
};

} // namespace Norvane::WrapperLib
