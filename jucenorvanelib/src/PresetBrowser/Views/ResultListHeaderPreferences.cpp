/*
 * Moves the result-list header's choices to and from the preset manager's preferences. Write
 * stores one number under a key; Restore reads the three keys back, sets the column and the two
 * buttons, and calls the given handlers with the resulting states.
 */
#include "PresetBrowser/Views/ResultListHeaderPreferences.h"

#include "Preset/IPresetManager.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "Widgets/Button.h"

#include <cmath>
#include <optional>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// An absent value leaves the toggle as the description built it, unless a value for a first start
// is given (the featured order is on until the user turns it off).
void RestoreHeaderToggle(Widgets::Button* button, std::optional<double> stored, const std::function<void(bool)>& told,
                         std::optional<bool> whenAbsent = std::nullopt)
{
    if (button == nullptr || (!stored && !whenAbsent))
        return;
    // A stored value wins over the default: a stored 0 turns the toggle off even when whenAbsent
    // is true.
    const bool on = stored ? *stored > 0.0 : *whenAbsent;
    if (button->GetToggleState() != on)
        button->SetToggleState(on);
    // Told even when the button already had this state, so the handler still learns it at startup.
    if (told)
        told(on);
}

} // namespace

void ResultListHeaderPreferences::Write(IPresetManager* manager, const char* key, double value)
{
    if (manager != nullptr)
        manager->SetPreference(key, value);
}

void ResultListHeaderPreferences::Restore(IPresetManager* manager, PresetBrowserResultListHeader& header,
                                          const std::function<void(bool)>& favorites,
                                          const std::function<void(bool)>& featured)
{
    if (manager == nullptr)
        return;
    auto& columns = header.GetColumns();
    if (const std::optional<double> stored = manager->GetPreference(kColumn2Type);
        stored && columns.size() > static_cast<std::size_t>(kKeptColumn))
    {
        Widgets::SResultListColumn& column = columns[kKeptColumn];
        // Truncation is toward zero, so 1.9 picks choice 1. The range is tested as a double
        // because casting a negative or huge value to size_t is undefined.
        const double index = std::trunc(*stored);
        if (index >= 0.0 && index < static_cast<double>(column.options.size()))
        {
            column.selectedOption = static_cast<std::size_t>(index);
            column.title = column.options[column.selectedOption];
        }
        else
            column.selectedOption = 0;
        header.repaint();
    }
    RestoreHeaderToggle(header.GetFavoritesButton(), manager->GetPreference(kFavorites), favorites);
    RestoreHeaderToggle(header.GetFeaturedButton(), manager->GetPreference(kFeatured), featured, true);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
