#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3ParamControlTable.h"

#include <string_view>

namespace Norvane::WrapperLib {

// The keyboard settings of the two parts (controls 0 and 1): key range, transpose and octave,
// with the split-point prompt on the overview page. Its back button is the browser's own: the
// builder clears the return to the preset browsing. Message thread only.
class TD3KeyboardSettingsScreen final : public TD3ParamControlTable
{
public:
    static constexpr TD3Format::IconId kOverviewIcon = 66;

    TD3KeyboardSettingsScreen(std::string_view name, const OutputHWManager& manager);
    ~TD3KeyboardSettingsScreen() override;

    std::string_view GetParamName(unsigned control, unsigned param) const override;

private:
    void ShowOverview(unsigned control) override;
};

} // namespace Norvane::WrapperLib
