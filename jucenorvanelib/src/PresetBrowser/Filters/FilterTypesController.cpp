/*
 * Turns the chosen types, together with the subtypes chosen in the browser's subtype filter, into
 * one SQL condition and keeps both filters in step. Pushing items refreshes the type views and
 * then the subtype views, and replacing the type selection empties the subtype selection. Without
 * a browser the subtype part is skipped.
 */
#include "PresetBrowser/Filters/FilterTypesController.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/Filters/FilterSubtypesController.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {

const std::array<const char*, 15> FilterTypesController::kTypeOrder = {
    "Bass",  "Keys",          "Lead",  "Pad",      "Piano",         "Electric Piano", "Organ",   "Strings",
    "Brass & Winds", "Drums", "Sequence", "Vocal", "Sound Effects", "Custom",         "Template"};

void FilterTypesController::SortItems(std::vector<std::string>& names) const
{
    // Walking kTypeOrder instead of names gives the fixed order and lists a type once even if
    // names repeats it.
    std::vector<std::string> ordered;
    for (const char* type : kTypeOrder)
        if (std::find(names.begin(), names.end(), type) != names.end())
            ordered.emplace_back(type);
    names = std::move(ordered);
}

void FilterTypesController::BuildCondition(const std::string& joiner, std::string& out, std::string& joins) const
{
    out.clear();
    std::vector<std::string> types(mSelected.begin(), mSelected.end());
    const FilterSubtypesController* subtypes = mBrowser ? &mBrowser->GetSubtypesFilter() : nullptr;
    if (subtypes != nullptr && !types.empty())
    {
        const std::set<std::string>& chosen = subtypes->GetSelection();
        // A type drops out when one of its subtypes is chosen, as the subtype's own condition then
        // stands for it. If "All" leads the type's list and is chosen, it is met first and the
        // type stays whole.
        std::erase_if(types, [&](const std::string& type) {
            for (const std::string& subtype : subtypes->GetSubtypesOfType(type))
                if (chosen.count(subtype) != 0)
                    return subtype != kAllItem;
            return false;
        });
    }
    AppendKeyCondition(joiner, out, types);
    if (subtypes == nullptr)
        return;
    std::string sub;
    subtypes->BuildCondition(" OR ", sub, joins);
    // Both parts carry their own brackets, so the inner pair is cut: (a=1) and (b=2) become (a=1
    // OR b=2). If one part is empty, the other stands alone.
    if (out.empty() || sub.empty())
        out += sub;
    else
        out = out.substr(0, out.size() - 1) + " OR " + sub.substr(1);
}

void FilterTypesController::PushItemsToViews()
{
    SmartFilledController::PushItemsToViews();
    if (mBrowser)
        mBrowser->GetSubtypesFilter().PushItemsToViews();
}

void FilterTypesController::OnSelectionReplaced()
{
    if (mBrowser == nullptr)
        return;
    FilterSubtypesController& subtypes = mBrowser->GetSubtypesFilter();
    // ToggleItem calls this before it inserts the new type, so notify is false here and filtering
    // the preset list is left to the toggle.
    subtypes.SetSelectedItems({}, false);
    subtypes.SetFocusedIndex(0, 0.0f);
}

std::optional<std::string> FilterTypesController::FindTypeOfSubtype(std::int32_t instrumentIndex,
                                                                    const std::string& subtypeName)
{
    const bool effect = instrumentIndex >= 0 && instrumentIndex < kInstrumentCount && IsEffectInstrument(instrumentIndex);
    for (const auto& [type, subtypes] : GetSubtypesByTypeTable(effect))
        if (std::find(subtypes.begin(), subtypes.end(), subtypeName) != subtypes.end())
            return type;
    return std::nullopt;
}

} // namespace Norvane::JuceNorvaneLib
