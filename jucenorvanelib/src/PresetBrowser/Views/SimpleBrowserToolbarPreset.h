#pragma once

#include "PresetBrowser/Views/BrowserToolbarPreset.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PresetDataId;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The preset toolbar of an editor without the full browser ("simple_browser_toolbar_preset"):
// everything of BrowserToolbarPreset, but its preset button opens a small filter menu instead of
// the preset list: "ALL" (no bank or type filter), the "Banks" and "Types" sub-menus (each choice
// narrows the browser to that bank or type alone) and, with "inline-delete", "Delete current",
// which asks before deleting the preset this toolbar serves. The menu ticks what it set last,
// whatever the browser's own views changed since.
//
// Thread: the message thread only.
class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    // The filter the menu set last.
    enum FilterMode : int
    {
        kAllMode = 0,
        kBankMode = 1,
        kTypeMode = 2,
    };
    // The menu's ids: "ALL", then the banks from 2 and the types after them, in the order listed.
    static constexpr int kFilterAllId = 1;
    static constexpr int kDeleteCurrentId = -1;
    static constexpr const char* kDeleteCurrentText = "Delete current";
    static constexpr const char* kNotAllowed = "You are not allowed to delete the selected preset";
    static constexpr const char* kNotFound = "The preset to delete could not be found: nothing was deleted.";

    using BrowserToolbarPreset::BrowserToolbarPreset;

    void OpenPresetList() override;
    std::vector<MenuEntry> FilterMenuEntries() const;
    // The answer of the menu that showed entries (0: dismissed, nothing changes).
    void ChooseFilter(int id, const std::vector<MenuEntry>& entries);
    FilterMode GetFilterMode() const { return mFilterMode; }
    // "Delete current": refused for a factory preset outside the sound-design mode, otherwise
    // asked in the message popup; Ok deletes the preset named in the question.
    void AskToDeleteCurrent();
    // The preset "Delete current" is about: the current preset, or on a part's toolbar that part's.
    PresetDataId PresetToDelete() const;
    // Deletes the preset's file and rows; a preset whose file cannot be found deletes nothing and
    // says so (false). Throws when the delete fails.
    bool DeletePresetOf(const PresetDataId& preset);

private:
    void SetPresetButtonOn(bool on);

    FilterMode mFilterMode = kAllMode;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
