#pragma once

#include <map>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {
class ParameterDescriptors;
}

namespace Norvane::Tools {

// The parameters a preset of the instrument keeps a value of, as the instrument itself reads them
// from its processor description: a preset file holds each under its code name, and a load passes
// by any other key without a word, so a writer must know them.
class PresetParameterNames
{
public:
    // Reads the description as the plug-in does at its start; nothing, with the reason, when it does not read.
    static std::optional<PresetParameterNames> Read(const std::string& descriptionPath, std::string& error);

    // The code name a preset stores the value of name under: name itself when it is a code name, or
    // the parameter whose display name (the one a host shows) it is. Empty, with the reason in
    // refusal, when no value a preset keeps goes by that name.
    std::string CodeNameOf(const std::string& name, std::string& refusal) const;

private:
    explicit PresetParameterNames(const WrapperLib::ParameterDescriptors& descriptors);

    // Code name -> whether a preset keeps its value.
    std::map<std::string, bool> mKept;
    // Display name -> code name, or empty when several host parameters show that name.
    std::map<std::string, std::string> mByDisplayName;
};

} // namespace Norvane::Tools
