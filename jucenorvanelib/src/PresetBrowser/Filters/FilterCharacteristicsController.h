#pragma once

#include "PresetBrowser/Filters/SmartFilledController.h"

namespace Norvane::JuceNorvaneLib {

// The characteristics filter: one list per characteristic type ("Styles", "Genres",
// "Characteristics"), several names chosen by plain clicks, and a preset must carry every chosen
// name. Navigation walks the current group.
class FilterCharacteristicsController : public SmartFilledController
{
public:
    struct GroupView
    {
        std::string groupName;
        IFilterView* view = nullptr;
    };

    // The result query's join of the chosen characteristics.
    static constexpr const char* kSelectionJoins =
        " JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
        "pc0.characteristic_key = c0.key_id JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id ";

    // Binds a group's widget; a widget of the same name bound to the same group before is replaced.
    void AddTypeView(const GroupView& record);
    const std::map<std::string, std::vector<std::string>>& GetGroups() const { return mGroups; }
    void SetCurrentGroup(const std::string& group) { mCurrentGroup = group; }
    const std::string& GetCurrentGroup() const { return mCurrentGroup; }
    // The result query groups by the number of chosen names (set at construction, never cleared).
    bool GroupsByCount() const { return mGroupByCount; }

    void DetachViews() override;
    // A group's widget that goes leaves its group.
    void ForgetView(IFilterView* view) override;
    std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) const override;
    void UpdateItems(const std::string& query, bool keepPresentSelection) override;
    void PushItemsToViews() override;
    // A name typed into a group's widget joins that group too.
    void AddName(const std::string& name, const IFilterView* from) override;
    bool HasView(const IFilterView* view) const override;
    void BuildCondition(const std::string& joiner, std::string& out, std::string& joins) const override;
    void SetFocusedIndex(int index, float highlight) override;
    int NextNavigableIndex(int from, int step, bool clampStep) const override;
    std::string GetItemAt(int index) const override;
    std::vector<int> GetActiveIndices() const override;
    std::vector<std::string> GetActiveNames() const override;
    int IndexOfItem(const std::string& name) const override;
    int GetNavigableCount() const override;

private:
    // The current group's list, or none when the group is absent.
    const std::vector<std::string>* CurrentGroupList() const;

    std::vector<GroupView> mGroupViews;
    std::map<std::string, std::vector<std::string>> mGroups;
    std::string mCurrentGroup;
    bool mGroupByCount = true;
};

} // namespace Norvane::JuceNorvaneLib
