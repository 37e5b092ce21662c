// The host's unit tree on a site of its own: built from the site's slot 0 into the site's tables,
// replaced rather than doubled by a second build.

#include "Params/ParameterDescriptor.h"
#include "Units/IUnitTreeSite.h"
#include "Units/UnitTree.h"
#include "Units/UnitsAndProgramLists.h"

#include <public.sdk/source/vst/vsteditcontroller.h>
#include <public.sdk/source/vst/vstparameters.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own keeps the SDK's names (ParamValue, kNoParamId) from meeting the wrapper's in
// the files compiled beside this one.
namespace UnitTreeTests {

using namespace Norvane::WrapperLib;
using namespace Steinberg;

class TreeTestSite final : public IUnitTreeSite, public UnitsAndProgramLists::IUnitTables
{
public:
    explicit TreeTestSite(int parameterCount)
    {
        for (int i = 0; i < parameterCount; ++i)
            mParameters.push_back(std::make_unique<Vst::Parameter>(STR16("p"), static_cast<Vst::ParamID>(i)));
    }

    UnitsAndProgramLists::IUnitTables& Tables() override { return *this; }
    std::optional<ParamId> FirstProgramChangeId() const override { return mFirstProgramChange; }
    std::optional<std::size_t> HostParamCount() const override { return mHostParamCount; }
    const ParameterDescriptor* FindDescriptor(ParamId id) const override
    {
        const auto found = mDescriptors.find(id);
        return found != mDescriptors.end() ? &found->second : nullptr;
    }
    Vst::Parameter* FindHostParameter(ParamId id) override
    {
        return id < mParameters.size() ? mParameters[id].get() : nullptr;
    }

    void AddUnit(Vst::Unit* unit) override { mUnits.emplace_back(unit, false); }
    void AddProgramList(Vst::ProgramList* list) override { mLists.emplace_back(list, false); }
    void Clear() override
    {
        ++mClears;
        mUnits.clear();
        mLists.clear();
    }

    // Each unit's parent by id.
    std::map<Vst::UnitID, Vst::UnitID> Parents() const
    {
        std::map<Vst::UnitID, Vst::UnitID> parents;
        for (const IPtr<Vst::Unit>& unit : mUnits)
            parents[unit->getID()] = unit->getInfo().parentUnitId;
        return parents;
    }
    Vst::UnitID UnitOf(ParamId id) const { return mParameters.at(id)->getInfo().unitId; }

    // Slot 0's description of a parameter named so, in that group and section ("" for none).
    void Describe(ParamId id, const std::string& name, const std::string& group, const std::string& section)
    {
        ParameterDescriptor descriptor;
        descriptor.name = name;
        descriptor.parent_group_name = group;
        descriptor.group_name = section;
        mDescriptors[id] = std::move(descriptor);
    }

    std::optional<ParamId> mFirstProgramChange;
    std::optional<std::size_t> mHostParamCount;
    std::map<ParamId, ParameterDescriptor> mDescriptors;
    std::vector<std::unique_ptr<Vst::Parameter>> mParameters;
    std::vector<IPtr<Vst::Unit>> mUnits;
    std::vector<IPtr<Vst::ProgramList>> mLists;
    int mClears = 0;
};

TEST(UnitTree, BuildsSlotZerosTreeIntoTheTablesAndASecondBuildReplacesIt)
{
    TreeTestSite site(40);
    site.mFirstProgramChange = ParamId{20};
    site.mHostParamCount = 40;
    site.Describe(0, "Volume", "", "");
    site.Describe(1, "Cutoff", "Filter", "");
    site.Describe(2, "Attack", "Filter", "Env");
    UnitTree tree(site);

    for (int build = 1; build <= 2; ++build)
    {
        SCOPED_TRACE(build);
        tree.Build();
        EXPECT_EQ(site.mClears, build);
        // The root, 16 program-change units, the two groups and the second group's two sections.
        const std::map<Vst::UnitID, Vst::UnitID> parents = site.Parents();
        EXPECT_EQ(site.mUnits.size(), 21u);
        EXPECT_EQ(parents.size(), 21u);
        EXPECT_EQ(site.mLists.size(), 16u);
        EXPECT_EQ(parents.at(UnitsAndProgramLists::kFirstGroupUnitId), Vst::kRootUnitId);
        EXPECT_EQ(parents.at(UnitsAndProgramLists::kFirstGroupUnitId + 2), UnitsAndProgramLists::kFirstGroupUnitId + 1);
        // The site's host parameters are placed: the program changes per channel, the groups' members.
        EXPECT_EQ(site.UnitOf(20), 1);
        EXPECT_EQ(site.UnitOf(35), 16);
        EXPECT_EQ(site.UnitOf(0), UnitsAndProgramLists::kFirstGroupUnitId);
        EXPECT_EQ(site.UnitOf(2), UnitsAndProgramLists::kFirstGroupUnitId + 3);
    }

    tree.Clear();
    EXPECT_TRUE(site.mUnits.empty());
    EXPECT_TRUE(site.mLists.empty());
}

TEST(UnitTree, AnInstrumentWithoutProgramChangesGetsNoProgramLists)
{
    TreeTestSite site(4);
    site.mHostParamCount = 4;
    site.Describe(0, "Volume", "", "");
    UnitTree tree(site);
    tree.Build();
    EXPECT_EQ(site.mUnits.size(), 2u);
    EXPECT_TRUE(site.mLists.empty());
    EXPECT_EQ(site.Parents().at(UnitsAndProgramLists::kFirstGroupUnitId), Vst::kRootUnitId);
}

// The groups come from the descriptions of the host parameters slot 0 declares: none without
// descriptions, and a description past the declared count places nothing.
TEST(UnitTree, TheGroupsComeFromTheDescriptionsOfTheDeclaredHostParameters)
{
    struct Case
    {
        const char* name;
        std::optional<std::size_t> count;
        std::size_t units;
        Vst::UnitID unitOfCutoff;
    };
    for (const Case& c : {Case{"no descriptions", std::nullopt, 1, Vst::kRootUnitId},
                          Case{"only the first parameter declared", 1, 2, Vst::kRootUnitId},
                          Case{"both declared", 2, 3, UnitsAndProgramLists::kFirstGroupUnitId + 1}})
    {
        SCOPED_TRACE(c.name);
        TreeTestSite site(4);
        site.mHostParamCount = c.count;
        site.Describe(0, "Volume", "", "");
        site.Describe(1, "Cutoff", "Filter", "");
        UnitTree tree(site);
        tree.Build();
        EXPECT_EQ(site.mUnits.size(), c.units);
        EXPECT_EQ(site.UnitOf(1), c.unitOfCutoff);
    }
}

} // namespace UnitTreeTests
