/*
 * Has the database put the banks in order with a three-part sort, and withholds the home page list
 * in the one-bank case.
 */
#include "PresetBrowser/Filters/PacksController.h"

namespace Norvane::JuceNorvaneLib {

std::string PacksController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                             const std::string& alias, const std::string& extraColumns,
                                             const std::string& prefix) const
{
    // The comparison yields 0 or 1, so ascending order puts the bank equal to kFactoryBank last.
    // The joins must bring in a table aliased p, whatever alias is passed.
    return prefix + "SELECT DISTINCT p.name AS packname " + extraColumns + " FROM Preset_Id pi " + joins + where +
           " ORDER BY packname = '" + kFactoryBank + "' ASC, LOWER(" + alias + ".factory) DESC, LOWER(p.name) ASC";
}

std::vector<std::string> PacksController::GetHomeItems() const
{
    if (mItems.size() == 1 && mItems.front() == kFactoryBank)
        return {};
    return mItems;
}

} // namespace Norvane::JuceNorvaneLib
