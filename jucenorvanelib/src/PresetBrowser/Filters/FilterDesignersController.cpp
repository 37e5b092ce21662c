#include "PresetBrowser/Filters/FilterDesignersController.h"

#include "Database/Database.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {

void FilterDesignersController::UpdateItems(const std::string& query, bool keepPresentSelection)
{
    mCounts.clear();
    if (Database* database = GetDatabase())
        database->query("SELECT sd.name, count(pi.key_id) FROM Sound_Designers sd JOIN Preset_Id pi ON "
                        "pi.sound_designer = sd.key_id GROUP BY sd.name ORDER BY count(pi.key_id) DESC;",
                        [this](const StatementRow& row) {
                            if (row.Count() >= 2 && !row.IsNull(0) && !row.IsNull(1))
                                mCounts.push_back({std::string(row.Text(0)), row.Int(1)});
                        });
    SmartFilledController::UpdateItems(query, keepPresentSelection);
}

void FilterDesignersController::SortItems(std::vector<std::string>& names) const
{
    const auto contains = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    std::vector<std::string> sorted;
    for (const DesignerCount& count : mCounts)
        if (count.presets > kMinimumPresetsExcluded && contains(names, count.name))
            sorted.push_back(count.name);
    for (const std::string& name : names)
        if (std::none_of(mCounts.begin(), mCounts.end(), [&](const DesignerCount& count) { return count.name == name; }))
            sorted.push_back(name);
    names = std::move(sorted);
}

} // namespace Norvane::JuceNorvaneLib
