#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the actions of the controllers file need to know about a parameter.
struct ControllerParamInfo
{
    bool mDiscrete = false;
    std::int32_t mValueCount = 0;
    // Number of named values (0 when the parameter has none).
    std::int32_t mValueNameCount = 0;
};

// What reading the controllers file takes from its surroundings.
struct ControllersFileOptions
{
    // Parameter name to id; 0xFFFFFFFF for an unknown name.
    std::function<std::uint32_t(const std::string&)> mNameToId;
    // Without it (no controller core) the parameter checks of the actions are skipped.
    std::function<std::optional<ControllerParamInfo>(std::uint32_t)> mParamInfo;
    // The product's own controllers file in the shared folder (the one MIDI learn reads too:
    // MidiConfigManager::GetProductControllerMidiConfigPath); empty when there is none to read.
    std::string mProductFilePath;
};

} // namespace Norvane::WrapperLib
