#pragma once

#include "PresetBrowser/Filters/SmartFilledController.h"

#include <array>
#include <optional>

namespace Norvane::JuceNorvaneLib {

// The type filter. Types are listed in the taxonomy's order (names outside it are not listed); a
// chosen type with a chosen subtype narrows to that subtype, so its condition is one disjunction
// of the types without a chosen subtype and the chosen subtypes.
class FilterTypesController : public SmartFilledController
{
public:
    static const std::array<const char*, 15> kTypeOrder;

    void SortItems(std::vector<std::string>& names) const override;
    void BuildCondition(const std::string& joiner, std::string& out, std::string& joins) const override;
    void PushItemsToViews() override;

    // The first type (in name order) of the instrument's taxonomy that holds the subtype; instruments
    // outside the table use the instrument taxonomy.
    static std::optional<std::string> FindTypeOfSubtype(std::int32_t instrumentIndex, const std::string& subtypeName);

protected:
    void OnSelectionReplaced() override;
};

} // namespace Norvane::JuceNorvaneLib
