#include "ExpandConstants.h"

#include "CException.h"

#include <vector>

namespace stlutils {

std::string ExpandConstants(std::string_view text, const StringConstants& constants)
{
    if (text.find("${") == std::string_view::npos)
        return std::string(text);

    std::string result;
    result.reserve(text.size());
    // Names of the references still open, innermost last. Kept as an explicit stack rather than
    // by recursion so that deeply nested references in a description cannot exhaust the stack.
    std::vector<std::string> openNames;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{')
        {
            openNames.emplace_back();
            ++i;
            continue;
        }
        if (openNames.empty())
        {
            result += text[i];
            continue;
        }
        if (text[i] != '}')
        {
            openNames.back() += text[i];
            continue;
        }
        const auto found = constants.find(openNames.back());
        if (found == constants.end())
            NORVANE_THROW("In string \"" + std::string(text) + "\", constant not found: " + openNames.back());
        openNames.pop_back();
        (openNames.empty() ? result : openNames.back()) += found->second;
    }
    if (!openNames.empty())
        NORVANE_THROW("Brackets mismatch in string: " + std::string(text));
    return result;
}

} // namespace stlutils
