#pragma once

#include "PresetBrowser/Filters/SmartFilledController.h"

namespace Norvane::JuceNorvaneLib {

// The bank filter: factory banks before user banks, the bank named "Factory" last; the home page
// list stays empty while "Factory" is the only bank.
class PacksController : public SmartFilledController
{
public:
    static constexpr const char* kFactoryBank = "Factory";

    std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) const override;
    std::vector<std::string> GetHomeItems() const override;
};

} // namespace Norvane::JuceNorvaneLib
