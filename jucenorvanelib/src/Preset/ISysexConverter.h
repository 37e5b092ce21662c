#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Turns a system-exclusive dump of a hardware instrument into preset files. A product that can
// read such dumps hands one to its preset manager (IPresetManager::SetSysexConverter); the import
// then offers ".syx" files and passes them here.
//
// Thread: the message thread (the import calls it there).
class ISysexConverter
{
public:
    virtual ~ISysexConverter() = default;
    // Writes the presets the dump holds as preset files into the folder and answers their files;
    // empty when the dump holds nothing it can convert.
    virtual std::vector<std::string> Convert(const std::filesystem::path& dump,
                                             const std::filesystem::path& folder) = 0;
};

} // namespace Norvane::JuceNorvaneLib
