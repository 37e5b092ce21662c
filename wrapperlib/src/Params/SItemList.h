#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// The items of a discrete parameter: display texts and the engine value of each, side by side.
struct SItemList
{
    std::vector<std::string> mTexts;
    std::vector<std::int32_t> mValues;
    // While true the values are the enumeration 0, 1, 2, ...; an explicit engine value ends that.
    bool mAutomaticValues = true;
};

} // namespace Norvane::WrapperLib
