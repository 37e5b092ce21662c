#include "PresetBrowser/Filters/FilterVariationsController.h"

#include "Database/Database.h"
#include "Preset/InstrumentTable.h"

namespace Norvane::JuceNorvaneLib {

namespace {

// Instruments a newer instrument supersedes, ascending; their presets are listed under the newer one.
constexpr int kSupersededInstruments[] = {1, 3, 4, 6, 7, 8, 9, 16, 17, 18, 28};
// The two-part presets of the preset-library host.
constexpr const char* kHostMultiCondition =
    "(v.name='Timbrehall' AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)";

std::string SupersededKeys()
{
    std::string keys;
    for (const int id : kSupersededInstruments)
        keys += (keys.empty() ? "" : "','") + EscapeSqlString(std::to_string(id));
    return keys;
}

} // namespace

std::string FilterVariationsController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                                        const std::string& alias, const std::string& extraColumns,
                                                        const std::string& prefix) const
{
    // The caller's WHERE always holds at least the browsable condition, so the exclusion follows with AND.
    return prefix + "SELECT DISTINCT " + alias + ".display_name as name0 " + extraColumns + " FROM Preset_Id pi " +
           joins + where + " AND pi.instrument_key NOT IN ('" + SupersededKeys() + "')";
}

std::string FilterVariationsController::BuildKeyedNamesQuery() const
{
    return "SELECT pi.key_id, v.display_name FROM Preset_Id pi INNER JOIN Variations v ON v.key_id = "
           "pi.instrument_variation_key_id WHERE pi.instrument_key NOT IN ('" +
           SupersededKeys() + "')";
}

void FilterVariationsController::BuildCondition(const std::string& joiner, std::string& out, std::string& joins) const
{
    SmartFilledController::BuildCondition(joiner, out, joins);
    if (mSelected.size() == 1 && *mSelected.begin() == kMultiItem)
        out = kHostMultiCondition;
}

std::string FilterVariationsController::GetItemImagePath(const std::string& name) const
{
    return SmartFilledController::GetItemImagePath(GetInstrumentNameFromShortName(name));
}

} // namespace Norvane::JuceNorvaneLib
