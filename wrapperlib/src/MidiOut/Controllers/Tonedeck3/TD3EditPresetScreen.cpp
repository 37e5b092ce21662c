/*
 * Supplies the names and overview texts of a three-control parameter table. Its two name tables
 * are read with the same index, and entry 0 is empty in both because parameter 0 is the overview.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3EditPresetScreen.h"

#include <array>
#include <string>

namespace Norvane::WrapperLib {

TD3EditPresetScreen::TD3EditPresetScreen(std::string_view name, const OutputHWManager& manager)
    : TD3ParamControlTable(name, manager, 3)
{
}

TD3EditPresetScreen::~TD3EditPresetScreen()
{
    DisconnectIncoming();
}

std::string_view TD3EditPresetScreen::GetParamName(unsigned control, unsigned param) const
{
    static constexpr std::array<std::string_view, kParamCount> kPartNames = {"", "PAN", "VOLUME", "", ""};
    static constexpr std::array<std::string_view, kParamCount> kMasterNames = {"", "BASS", "MID", "TREBLE",
                                                                              "VOLUME"};
    // Both indices are checked before either table is read. Control 0 with parameter 4 passes the
    // check and still yields an empty name, while control 2 gives VOLUME.
    if (control >= GetControlCount() || param >= kParamCount)
        return {};
    return control == kMasterControl ? kMasterNames[param] : kPartNames[param];
}

void TD3EditPresetScreen::ShowOverview(unsigned control)
{
    const std::string secondLine =
        control == kMasterControl ? std::string("EDITING MASTER") : "EDITING PART " + std::to_string(control + 1);
    ShowOverviewPage(kOverviewIcon, "EDIT PRESET", secondLine);
}

} // namespace Norvane::WrapperLib
