#pragma once

#include "PresetBrowser/Filters/SmartFilledController.h"

namespace Norvane::JuceNorvaneLib {

// The sound-designer filter: designers credited with many presets first, those with few left out.
// The counts are over every preset of the database, whatever the other filters choose.
class FilterDesignersController : public SmartFilledController
{
public:
    // A designer needs more presets than this to be listed.
    static constexpr std::int32_t kMinimumPresetsExcluded = 14;

    struct DesignerCount
    {
        std::string name;
        std::int32_t presets = 0;
    };

    void UpdateItems(const std::string& query, bool keepPresentSelection) override;
    void SortItems(std::vector<std::string>& names) const override;
    const std::vector<DesignerCount>& GetDesignerCounts() const { return mCounts; }

private:
    std::vector<DesignerCount> mCounts;
};

} // namespace Norvane::JuceNorvaneLib
