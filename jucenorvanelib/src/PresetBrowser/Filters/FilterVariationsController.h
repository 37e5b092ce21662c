#pragma once

#include "PresetBrowser/Filters/SmartFilledController.h"

namespace Norvane::JuceNorvaneLib {

// The instrument filter: instruments (and their variations) by display name, without the
// instruments that a newer one supersedes. "Multi" alone selects the host's two-part presets.
class FilterVariationsController : public SmartFilledController
{
public:
    static constexpr const char* kMultiItem = "Multi";

    FilterVariationsController() { SetUseDisplayName(true); }

    std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) const override;
    void BuildCondition(const std::string& joiner, std::string& out, std::string& joins) const override;
    // Each listable preset's key with the name the item query lists it under, so that the names
    // of a known set of presets need no pass with the result query's joins.
    std::string BuildKeyedNamesQuery() const;
    // An instrument listed under its short name ("Multi") shows the picture of its display name.
    std::string GetItemImagePath(const std::string& name) const override;

    bool IsVisible() const { return mVisible; }
    void SetVisible(bool visible) { mVisible = visible; }

private:
    bool mVisible = true;
};

} // namespace Norvane::JuceNorvaneLib
