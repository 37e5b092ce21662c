/*
 * Tests run in turn, and the first to fail writes its text into message and ends the check; an
 * accepted name leaves message untouched.
 */
#include "LookAndFeel/ConfigName.h"

#include <SharedConstants.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

bool ValidateConfigName(std::string_view name, std::int32_t maxLength, std::string& message)
{
    // Compared in 64 bits: a negative maximum refuses every name, it never wraps round.
    if (static_cast<std::int64_t>(name.size()) > static_cast<std::int64_t>(maxLength))
    {
        message = "The name's length cannot exceed " + std::to_string(maxLength) + " characters";
        return false;
    }
    // With a maximum of -1 an empty name never gets here, since 0 > -1 has already refused it.
    if (name.empty())
    {
        message = "Please enter a name for this config";
        return false;
    }
    const bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
        return AllowedNameCharacters.find(c) != std::string_view::npos;
    });
    if (!allowed)
    {
        message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
        return false;
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
