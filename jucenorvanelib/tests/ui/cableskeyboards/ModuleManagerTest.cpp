// The rack row: each position's parameter names the module standing there; placing a module takes
// it from where it stood (that position empties, or takes the displaced module in a row without an
// empty value), modules in no position hide, and "ModuleChanged" tells which are shown.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <utility>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::ModuleManager;

constexpr std::uint32_t kPosition1 = 200;

class ModuleManagerTest : public Fixture
{
protected:
    // Three positions over four-valued parameters, holding modules 2, 1 and 0.
    ModuleManagerTest()
    {
        for (std::uint32_t p = 0; p < 3; ++p)
        {
            mStore.mParams[kPosition1 + p] = UiTest::NamedParam("Position " + std::to_string(p + 1), 0.0f, 0.0f);
            mStore.mParams[kPosition1 + p].mItems = {"A", "B", "C", "D"};
            mStore.mParams[kPosition1 + p].mValue = static_cast<float>(2 - p) / 3.0f;
        }
    }
    bool BuildRow(const std::string& emptyIndex)
    {
        std::string modules;
        for (int m = 0; m < 4; ++m)
            modules += R"(<smartcomponent title="Module )" + std::to_string(m) + R"(" x="0" y="10" w="100" h="80"/>)";
        if (!BuildPatch(R"(<modulemanager title="Row" x="0" y="0" w="300" h="100" )" + emptyIndex + ">"
                        + Params({"Position 1", "Position 2", "Position 3"}) + modules + "</modulemanager>"))
            return false;
        mConnection = UiTest::SignalOf<void(int, int)>(Row(), "ModuleChanged").connect([this](int m, int shown) {
            mChanges.emplace_back(m, shown);
        });
        return true;
    }
    ModuleManager& Row() const { return *Find<ModuleManager>("Row"); }
    DUI::SmartComponent& Module(int m) const { return *Row().GetModule(m); }
    float Stored(std::uint32_t p) const { return mStore.mParams.at(kPosition1 + p).mValue; }
    void Place(std::uint32_t p, int module) { mStore.SetFromHost(kPosition1 + p, static_cast<float>(module) / 3.0f); }

    std::vector<std::pair<int, int>> mChanges;
    boost::signals2::scoped_connection mConnection;
};

TEST_F(ModuleManagerTest, AModuleMovedToAPositionEmptiesTheOneItStoodIn)
{
    ASSERT_TRUE(BuildRow(R"(empty-index="3")")) << LastError();
    EXPECT_FALSE(Module(3).isVisible()) << "the empty value is no module";
    EXPECT_EQ(Module(2).getX(), 0);
    EXPECT_EQ(Module(1).getX(), 100);
    EXPECT_EQ(Module(0).getX(), 200);

    Place(0, 1);
    EXPECT_EQ(Stored(1), 1.0f) << "position 2 empty (3 of 3), written without a notification";
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{kPosition1 + 1, 1.0f, false}));
    EXPECT_FALSE(Module(2).isVisible());
    EXPECT_EQ(Module(1).getX(), 0);
    EXPECT_EQ(Module(0).getX(), 200);
    EXPECT_EQ(mChanges, (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}, {0, 1}}));

    // The same module again: nothing empties, nothing hides; the shown ones are told again.
    mChanges.clear();
    const std::size_t writes = mStore.mWrites.size();
    Place(0, 1);
    EXPECT_EQ(mStore.mWrites.size(), writes);
    EXPECT_EQ(mChanges, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
}

TEST_F(ModuleManagerTest, InARowWithoutAnEmptyValueTheDisplacedModuleTakesTheFreedPosition)
{
    ASSERT_TRUE(BuildRow(R"(empty-index="-1")")) << LastError();
    EXPECT_FALSE(Module(3).isVisible());
    Place(0, 0); // module 0 comes from position 3, module 2 goes there
    EXPECT_NEAR(Stored(2), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(Module(0).getX(), 0);
    EXPECT_EQ(Module(2).getX(), 200);
    EXPECT_TRUE(Module(2).isVisible()) << "no module lost: every value names one";
    EXPECT_TRUE(std::all_of(mStore.mWrites.begin(), mStore.mWrites.end(), [](const UiTest::Write& w) { return w.mValue >= 0.0f; }))
        << "no negative value written";
}

TEST_F(ModuleManagerTest, AnIndexThatNamesNoModuleChangesNothingAndTooFewPositionsAreRefused)
{
    mStore.mParams[kPosition1].mItems = {"A", "B", "C", "D", "E"};
    mStore.mParams[kPosition1].mValue = 0.5f;
    ASSERT_TRUE(BuildRow(R"(empty-index="3")")) << LastError();
    mChanges.clear();
    mStore.SetFromHost(kPosition1, 1.0f); // index 4 of five values: no fifth module
    EXPECT_TRUE(mChanges.empty());
    EXPECT_TRUE(Module(2).isVisible());

    EXPECT_FALSE(BuildPatch(R"(<modulemanager title="Row" x="0" y="0" w="300" h="100" param="Position 1"/>)"));
    EXPECT_NE(LastError().find("at least two modules"), std::string::npos) << LastError();
}

} // namespace
