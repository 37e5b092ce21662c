#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3ParamControlTable.h"

#include <string_view>

namespace Norvane::WrapperLib {

// Pan and volume of the two parts (controls 0 and 1) and the tone and volume of the preset
// (control 2, the master). Message thread only.
class TD3EditPresetScreen final : public TD3ParamControlTable
{
public:
    static constexpr TD3Format::IconId kOverviewIcon = 77;
    static constexpr unsigned kMasterControl = 2;

    TD3EditPresetScreen(std::string_view name, const OutputHWManager& manager);
    ~TD3EditPresetScreen() override;

    std::string_view GetParamName(unsigned control, unsigned param) const override;

private:
    void ShowOverview(unsigned control) override;
};

} // namespace Norvane::WrapperLib
