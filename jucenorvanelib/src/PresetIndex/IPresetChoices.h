#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class PresetBrowserModel;

// The bank and type names a preset's choosers offer (the browser combobox of the save popup and
// of the details), as the preset browser lists them. The browser's controller answers; the
// choosers, which stand below the browser, find it behind the preset manager's browser.
//
// Thread: the message thread only.
class IPresetChoices
{
public:
    virtual ~IPresetChoices() = default;

    // The index as the message thread's connection reads it (the subtypes its presets use).
    virtual PresetBrowserModel& GetModel() = 0;
    // The names of the banks of a kind (0 factory, 1 user, 2 both), in the index's order.
    virtual std::vector<std::string> GetBankNames(int bankKind) = 0;
    // The names of the banks of a kind that hold a browsable preset of this mode (2: any) and
    // instrument, ignoring letter case in their order.
    virtual std::vector<std::string> GetBankNamesWithPresets(int bankKind, int mode, std::int32_t instrument) = 0;
};

} // namespace Norvane::JuceNorvaneLib
