#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3ListView.h"
#include "MidiOut/HardwarePreset.h"
#include "MidiOut/IHardwareBrowser.h"

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Norvane::WrapperLib {

class OutputHWManager;

// The filter list the preset browser offers, mirrored on the controller: preset types, the
// subtypes of one type, instruments, genres or sound banks. The encoder acts on the preset
// browser through the hardware state manager and the list follows the browser's answer (the
// browser's FilterChanged), so the controller never shows a selection the browser does not have.
// The value last clicked for each filter kind comes back when the user returns to that kind.
// Message thread only; a missing preset browser throws std::runtime_error to the caller (the
// event dispatch and the state change catch it).
class TD3BrowseFiltersScreen final : public TD3ListView<std::monostate>
{
public:
    enum class FilteringMode : std::int32_t
    {
        Types = 0,
        Subtypes = 1,
        Instruments = 2,
        Genres = 3,
        SoundBanks = 4,
    };

    static constexpr const char* kNoPresets = "No presets found";
    static constexpr const char* kClearFilters = "CLEAR BROWSING FILTERS";

    TD3BrowseFiltersScreen(std::string_view name, OutputHWManager& manager);
    ~TD3BrowseFiltersScreen() override;

    void DisplayImpl() override;
    bool HandleControllerEvent(const ControllerEvent& event) override;
    void UpdateScreenContent(bool display) override;
    // A click reaches the preset browser through the hardware state manager instead.
    bool OnItemClicked(std::size_t /*index*/) override { return true; }

    using TD3ListView<std::monostate>::SetSelected;
    // Selects the first row showing the text; a text not listed is logged and changes nothing.
    void SetSelected(const std::string& text);
    // The browser selected a filter value: switches the list its category names, then selects the
    // value (or the one remembered for the kind being returned to).
    void SetFilteringModeFromString(const FilterInfo& info);

    FilteringMode GetFilteringMode() const { return mFilteringMode; }
    const std::string& GetSelectedType() const { return mSelectedType; }
    bool HasItems() const { return mHasItems; }

private:
    std::optional<FilteringMode> ModeOfCategory(const std::string& category);
    std::vector<std::string> RowTexts(IHardwareBrowser& browser) const;
    std::string SelectedText() const;
    bool HandleClick(bool pressed);
    bool HandleBack(bool pressed);
    void RestoreOrSelect(const FilterInfo& info);

    FilteringMode mFilteringMode = FilteringMode::Types;
    std::string mSelectedType;
    OutputHWManager& mManager;
    bool mHasItems = false;
    boost::signals2::scoped_connection mShownConnection;
    boost::signals2::scoped_connection mFilterConnection;
};

} // namespace Norvane::WrapperLib
