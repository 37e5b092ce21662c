#pragma once

#include "PresetBrowser/Filters/SmartFilledController.h"

namespace Norvane::JuceNorvaneLib {

// The subtype filter: the subtypes grouped by their type. The type widget shows one small list per
// type (the per-type views); the plain list shows the subtypes of the chosen types. While a type is
// chosen, navigation walks that type's subtypes.
class FilterSubtypesController : public SmartFilledController
{
public:
    struct TypeView
    {
        std::string typeName;
        IFilterView* view = nullptr;
    };
    struct Group
    {
        std::string typeName;
        std::vector<std::string> subtypes;
    };

    FilterSubtypesController() { SetEmptyNamesActive(false); }

    // The subtypes of a type, "All" first when the filter shows it; empty for an unknown type.
    std::vector<std::string> GetSubtypesOfType(const std::string& typeName) const;
    void AddTypeView(const std::string& typeName, IFilterView* view);
    const std::vector<Group>& GetGroups() const { return mGroups; }

    void UpdateItems(const std::string& query, bool keepPresentSelection) override;
    void PushItemsToViews() override;
    void ForgetView(IFilterView* view) override;
    void DetachViews() override;
    void SetFocusedIndex(int index, float highlight) override;
    std::vector<int> GetActiveIndices() const override;
    int NextNavigableIndex(int from, int step, bool clampStep) const override;
    std::string GetItemAt(int index) const override;
    int GetNavigableCount() const override;

private:
    // The subtypes of the first chosen type, or none when no type is chosen (or no browser).
    const std::vector<std::string>* ChosenTypeSubtypes(std::vector<std::string>& storage) const;

    std::vector<TypeView> mTypeViews;
    std::vector<Group> mGroups;
};

} // namespace Norvane::JuceNorvaneLib
