#pragma once

#include <functional>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

class PresetBrowserResultListHeader;

// The result-list header's choices that persist from one run to the next, in the preferences of
// the preset manager: the content chosen for the third column (its index), the Favorites and the
// Featured toggles (1 on, 0 off).
//
// Thread: the message thread.
struct ResultListHeaderPreferences
{
    static constexpr const char* kColumn2Type = "Pref_presetbrowserresultlist_column2_type";
    static constexpr const char* kFavorites = "Pref_presetbrowserresultlist_favorites";
    static constexpr const char* kFeatured = "Pref_presetbrowserresultlist_featured";
    // The column whose content choice is kept.
    static constexpr int kKeptColumn = 2;

    // Writes one value (nothing without a preset manager).
    static void Write(IPresetManager* manager, const char* key, double value);
    // Applies what is stored, in this order: the third column's choice (its index truncated, its
    // text shown; an index past its choices, or negative, is not applied: choice 0, text kept), the
    // Favorites and the Featured toggle (on above 0). Each stored toggle is told to its handler,
    // as a click would be; an absent value leaves that choice as the description built it, except
    // the Featured toggle, which a first start turns on.
    static void Restore(IPresetManager* manager, PresetBrowserResultListHeader& header,
                        const std::function<void(bool)>& favorites, const std::function<void(bool)>& featured);
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
