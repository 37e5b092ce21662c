/*
 * Supplies the names and overview texts of a two-control parameter table. Both controls share one
 * name list, whose entry 0 is empty because parameter 0 is the overview.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3KeyboardSettingsScreen.h"

#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/OutputHWManager.h"

#include <array>
#include <string>

namespace Norvane::WrapperLib {

TD3KeyboardSettingsScreen::TD3KeyboardSettingsScreen(std::string_view name, const OutputHWManager& manager)
    : TD3ParamControlTable(name, manager, 2)
{
}

TD3KeyboardSettingsScreen::~TD3KeyboardSettingsScreen()
{
    DisconnectIncoming();
}

std::string_view TD3KeyboardSettingsScreen::GetParamName(unsigned control, unsigned param) const
{
    static constexpr std::array<std::string_view, kParamCount> kNames = {"", "LOW KEY", "HIGH KEY", "TRANSPOSE",
                                                                        "OCTAVE"};
    if (control >= GetControlCount() || param >= kNames.size())
        return {};
    return kNames[param];
}

void TD3KeyboardSettingsScreen::ShowOverview(unsigned control)
{
    std::string secondLine;
    // The split prompt wins over the other two texts. Without it, the part is named only for a
    // multi preset: control 1 then shows EDITING PART 2, while otherwise EDITING PRESET appears
    // whichever control is given.
    if (mSplitShortcutShown)
        secondLine = "PRESS A KEY TO SET SPLIT POINT";
    else if (GetBrowser().GetManager().IsMultiPreset())
        secondLine = "EDITING PART " + std::to_string(control + 1);
    else
        secondLine = "EDITING PRESET";
    ShowOverviewPage(kOverviewIcon, "KEYBOARD SETTINGS", secondLine);
}

} // namespace Norvane::WrapperLib
