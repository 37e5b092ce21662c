// The rack row: each position's parameter names the module standing there; placing a module takes
// it from where it stood (that position empties, or takes the displaced module in a row without an
// empty value), modules in no position hide, and "ModuleChanged" tells which are shown.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <utility>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::ModuleManager;

// Drives a row of modules through a parameter store and checks which module stands where, what the
// row writes back and what it signals. The first fixture builds a bare row and moves modules as a
// host would. The second puts a row inside a cable patch and compares a choice made through the
// slot's menu with the same kind of change coming from the host. Parameters get their item lists
// and start values in the constructors, ahead of the build, so the row finds its modules standing
// when it is made.
constexpr std::uint32_t kPosition1 = 200;

// Modules are numbered from 0 in the order of their elements, while positions are titled from 1
// but indexed from 0 in the helpers. With four values, index i is stored as i / 3.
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
            // Runs downwards, 2/3, 1/3, 0, so no module starts at the position of its own number
            // and a mix-up of the two shows.
            mStore.mParams[kPosition1 + p].mValue = static_cast<float>(2 - p) / 3.0f;
        }
    }
    // Builds four modules for three positions, so at least one is always left over. Returns false
    // when the build fails, before Row() is used, which is why callers assert on it.
    bool BuildRow(const std::string& emptyIndex)
    {
        std::string modules;
        for (int m = 0; m < 4; ++m)
            modules += R"(<smartcomponent title="Module )" + std::to_string(m) + R"(" x="0" y="10" w="100" h="80"/>)";
        if (!BuildPatch(R"(<modulemanager title="Row" x="0" y="0" w="300" h="100" )" + emptyIndex + ">"
                        + Params({"Position 1", "Position 2", "Position 3"}) + modules + "</modulemanager>"))
            return false;
        // Connected only once the build has succeeded, so mChanges holds nothing from the build
        // itself. Each entry is (module, 1 if shown or 0 if hidden).
        mConnection = UiTest::SignalOf<void(int, int)>(Row(), "ModuleChanged").connect([this](int m, int shown) {
            mChanges.emplace_back(m, shown);
        });
        return true;
    }
    ModuleManager& Row() const { return *Find<ModuleManager>("Row"); }
    DUI::SmartComponent& Module(int m) const { return *Row().GetModule(m); }
    float Stored(std::uint32_t p) const { return mStore.mParams.at(kPosition1 + p).mValue; }
    // Dividing by 3 holds for four-valued positions only: module 1 is sent as 1/3. A test that
    // changes the number of items has to send its own value.
    void Place(std::uint32_t p, int module) { mStore.SetFromHost(kPosition1 + p, static_cast<float>(module) / 3.0f); }

    std::vector<std::pair<int, int>> mChanges;
    // Declared after mChanges, so it is destroyed first: the slot, which appends to mChanges, is
    // cut off while the vector still exists.
    boost::signals2::scoped_connection mConnection;
};

TEST_F(ModuleManagerTest, AModuleMovedToAPositionEmptiesTheOneItStoodIn)
{
    ASSERT_TRUE(BuildRow(R"(empty-index="3")")) << LastError();
    EXPECT_FALSE(Module(3).isVisible()) << "the empty value is no module";
    // The row is 300 wide over three positions, so the modules stand at x 0, 100 and 200.
    EXPECT_EQ(Module(2).getX(), 0);
    EXPECT_EQ(Module(1).getX(), 100);
    EXPECT_EQ(Module(0).getX(), 200);

    Place(0, 1);
    EXPECT_EQ(Stored(1), 1.0f) << "position 2 empty (3 of 3), written without a notification";
    // The last field is the notification flag: the row's own correction of position 2 goes out
    // with false.
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{kPosition1 + 1, 1.0f, false}));
    EXPECT_FALSE(Module(2).isVisible());
    EXPECT_EQ(Module(1).getX(), 0);
    EXPECT_EQ(Module(0).getX(), 200);
    // The order is part of what is checked: the hidden module first, then the shown ones by
    // position, module 1 at the first and module 0 at the third.
    EXPECT_EQ(mChanges, (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}, {0, 1}}));

    // The same module again: nothing empties, nothing hides; the shown ones are told again.
    mChanges.clear();
    // Counted instead of cleared, so that any further write, even one of an unchanged value, fails
    // the comparison below.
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
    // With empty-index at -1, storing the empty index like any other would give -1 / 3, which is
    // what this looks for.
    EXPECT_TRUE(std::all_of(mStore.mWrites.begin(), mStore.mWrites.end(), [](const UiTest::Write& w) { return w.mValue >= 0.0f; }))
        << "no negative value written";
}

TEST_F(ModuleManagerTest, AnIndexThatNamesNoModuleChangesNothingAndTooFewPositionsAreRefused)
{
    // Must precede the build. Five values make steps of 0.25, so 0.5 is index 2 and module 2 still
    // starts at the first position.
    mStore.mParams[kPosition1].mItems = {"A", "B", "C", "D", "E"};
    mStore.mParams[kPosition1].mValue = 0.5f;
    ASSERT_TRUE(BuildRow(R"(empty-index="3")")) << LastError();
    mChanges.clear();
    // Only the row's reaction is refused: the parameter itself has been set to 1.0, yet module 2
    // goes on showing.
    mStore.SetFromHost(kPosition1, 1.0f); // index 4 of five values: no fifth module
    EXPECT_TRUE(mChanges.empty());
    EXPECT_TRUE(Module(2).isVisible());

    EXPECT_FALSE(BuildPatch(R"(<modulemanager title="Row" x="0" y="0" w="300" h="100" param="Position 1"/>)"));
    EXPECT_NE(LastError().find("at least two modules"), std::string::npos) << LastError();
}

// A rack row inside a patch, with a strip over each slot: the user's choice of a module is one
// undo step with a gesture per moved slot, and the module it takes out of the rack loses its
// connections; a preset, state or automation moving the row unplugs nothing.
class ModuleChoiceTest : public Fixture
{
protected:
    // Slots here have three values, so modules 0, 1 and 2 are stored as 0, 0.5 and 1. At the start
    // slot 1 holds module 0, slot 2 module 1, and module 2 is out.
    static constexpr std::uint32_t kSlot1 = 210;
    static constexpr std::uint32_t kSlot2 = 211;

    ModuleChoiceTest()
    {
        for (const std::uint32_t id : {kSlot1, kSlot2})
        {
            mStore.mParams[id] = UiTest::NamedParam(id == kSlot1 ? "Slot 1" : "Slot 2", 0.0f, 0.0f);
            mStore.mParams[id].mItems = {"1", "2", "3"};
        }
        mStore.mParams[kSlot2].mValue = 0.5f; // module 1
    }
    void SetUp() override
    {
        std::string modules;
        const char* inputs[] = {"In A", "In B", "In C"};
        // Module m holds the input "Patch In m+1", which lets a test tell by its input parameter
        // which module lost a cable.
        for (int m = 0; m < 3; ++m)
            modules += R"(<smartcomponent title="Module )" + std::to_string(m) + R"(" x="0" y="16" w="96" h="200">)"
                       + R"(<cableinput title="Patch In )" + std::to_string(m + 1) + R"(" param=")" + inputs[m]
                       + R"(" x="40" y="40" w="16" h="16" bg-color="ff909090"/></smartcomponent>)";
        const std::string row = R"(<modulemanager title="Row" x="200" y="0" w="200" h="300" empty-index="-1" )"
                                R"(selector-h="16" module-names="Amp A|Amp B|Amp C" menu-order="2_0_1" )"
                                R"(selector-color="ff204060">)"
                                + Params({"Slot 1", "Slot 2"}) + modules + "</modulemanager>";
        ASSERT_TRUE(BuildPatch(Patch(R"(unplug-hidden="0")",
                                     R"(<smartcomponent title="Sources" x="0" y="0" w="200" h="300">)" + Outputs()
                                         + "</smartcomponent>" + row)))
            << LastError();
        // Both modules in the rack get a cable, one to be lost and one to be kept. The writes are
        // cleared afterwards because the tests compare the whole list.
        mStore.SetFromHost(kInA, Encoded(1));
        mStore.SetFromHost(kInB, Encoded(2));
        mStore.mWrites.clear();
    }
    ModuleManager& Row() const { return *Find<ModuleManager>("Row"); }
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> texts;
        // The false keeps the iterator out of submenus. Each entry reads as id, text, then a star
        // if ticked.
        for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
            if (!it.getItem().isSectionHeader)
                texts.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString()
                                + (it.getItem().isTicked ? " *" : ""));
        return texts;
    }
};

TEST_F(ModuleChoiceTest, AModuleChosenForASlotIsOneStepAndTheOneTakenOutLosesItsCables)
{
    ASSERT_NE(Row().GetSelector(1), nullptr);
    EXPECT_EQ(Row().GetSelector(0)->GetText(), "Amp A");
    EXPECT_EQ(Row().GetSelector(1)->GetText(), "Amp B");
    // Ids are the module number plus 1, since JUCE reports 0 for a dismissed menu. The menu-order
    // 2_0_1 therefore lists 3, 1, 2.
    EXPECT_EQ(Items(Row().BuildSlotMenu(0)), (std::vector<std::string>{"3 Amp C", "1 Amp A *", "2 Amp B (slot 2)"}));
    const juce::Image shot = UiTest::RenderSnapshot(Manager());
    // The row starts at x 200 and its strip is 16 high, so this point lies near the top left of
    // slot 1's strip.
    EXPECT_EQ(shot.getPixelAt(210, 3), juce::Colour(0xff204060)) << "the slot's strip";

    // Takes a menu id, so 3 means module 2; ChooseModule further down takes the module number
    // itself.
    Row().ApplySlotChoice(0, 3);
    EXPECT_EQ(Row().IndexAt(0), 2);
    EXPECT_TRUE(Row().GetModule(2)->isVisible());
    EXPECT_FALSE(Row().GetModule(0)->isVisible());
    EXPECT_EQ(Row().GetSelector(0)->GetText(), "Amp C");
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kSlot1, 1.0f, true}, {kInA, 0.0f, true}}))
        << "the slot, then the cable of the module taken out";
    EXPECT_EQ(mStore.mParams[kInB].mValue, Encoded(2)) << "the module still in the rack keeps its cable";
    EXPECT_EQ(mPresets.mUndo.mBegun, 1) << "one step";
    EXPECT_EQ(mPresets.mUndo.mEnded, 1);
    // The list is complete: clearing the cable's input has no gesture of its own, though it
    // belongs to the same undo step.
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kSlot1, true}, {kSlot1, false}}));

    // A module from the other slot: the two swap, nothing leaves the rack, nothing is unplugged.
    mStore.mWrites.clear();
    mStore.mGestures.clear();
    // Slot 1 holds module 2 and slot 2 module 1, so module 2 moves over to slot 2 and both
    // parameters are written.
    Row().ChooseModule(0, 1);
    EXPECT_EQ(Row().IndexAt(0), 1);
    EXPECT_EQ(Row().IndexAt(1), 2);
    EXPECT_EQ(mStore.mParams[kInB].mValue, Encoded(2));
    EXPECT_EQ(mStore.mGestures.size(), 4u) << "a gesture for each of the two slots";
    EXPECT_EQ(mPresets.mUndo.mBegun, 2);
    Row().ChooseModule(0, 1);
    EXPECT_EQ(mPresets.mUndo.mBegun, 2) << "the module that stands there already: nothing";
}

TEST_F(ModuleChoiceTest, APresetOrAutomationMovingTheRowUnplugsNothing)
{
    // As a preset, the host's state, automation or undo would set it: module 2 into slot 1.
    mStore.SetFromHost(kSlot1, 1.0f);
    EXPECT_FALSE(Row().GetModule(0)->isVisible());
    EXPECT_EQ(Row().GetModule(2)->getX(), 0) << "the chosen panel stands in the slot";
    // Changes sent by SetFromHost are not recorded in mWrites, so an empty list means the row
    // wrote nothing in answer.
    EXPECT_TRUE(mStore.mWrites.empty()) << "the patch is the loaded one";
    EXPECT_EQ(mStore.mParams[kInA].mValue, Encoded(1));
    EXPECT_EQ(Manager().PlaceOf(*Find("Patch In 1")), "out of the rack");
    EXPECT_TRUE(Manager().GetPlugs().GetOutputPlug(1).has_value()) << "its source still shows the connection";
    // Since In A kept its value, bringing module 0 back is enough for its plug to show again.
    mStore.SetFromHost(kSlot1, 0.0f);
    EXPECT_TRUE(Row().GetModule(0)->isVisible());
    EXPECT_TRUE(Manager().GetPlugs().GetInputPlug(0).has_value());
    // Two names for three modules: the build is refused, and the error names the attribute.
    EXPECT_FALSE(BuildPatch(R"(<modulemanager title="Row" x="0" y="0" w="300" h="100" selector-h="10" module-names="One|Two">)"
                            + Params({"Slot 1", "Slot 2"}) + R"(<smartcomponent title="M0" x="0" y="0" w="10" h="10"/>)"
                              R"(<smartcomponent title="M1" x="0" y="0" w="10" h="10"/><smartcomponent title="M2" x="0" y="0" w="10" h="10"/></modulemanager>)"));
    EXPECT_NE(LastError().find("module-names must name each"), std::string::npos) << LastError();
}

} // namespace
