// The manager's binding of jacks and parameters, the cables it draws from the parameters' values,
// the descriptions it refuses, and the unplugging of jacks that stop showing.

#include "CablesTestSupport.h"

#include "DeclarativeUI/SignalInfo.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <string>
#include <vector>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::SimulatedCable;

class CableManagerTest : public Fixture
{
protected:
    void SetUp() override { ASSERT_TRUE(BuildPatch(Patch())) << LastError(); }

    // Cable i's ends as drawn, in the manager's coordinates.
    juce::Point<int> FirstPoint(int position) const
    {
        const auto& p = Manager().GetCable(position)->GetPoints().front();
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    juce::Point<int> LastPoint(int position) const
    {
        const auto& p = Manager().GetCable(position)->GetPoints().back();
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    bool Shown(int position) const { return Manager().GetCable(position)->GetStyle().isVisible(); }
};

TEST_F(CableManagerTest, HostChangesOfAnInputMoveItsCableBetweenTheJacks)
{
    EXPECT_FALSE(Shown(0)) << "value 0 is no connection";
    // As automation, a preset or an undo step would set it: 0.5 of five values is index 2, "Lfo".
    mStore.SetFromHost(kInA, 0.5f);
    ASSERT_TRUE(Shown(0));
    EXPECT_EQ(FirstPoint(0), InputCentre(1));
    EXPECT_EQ(LastPoint(0), OutputCentre(2));
    EXPECT_EQ(Manager().GetCable(0)->GetStyle().GetColour(), 0xff40c0ffu) << "the source's colour";
    EXPECT_TRUE(Manager().GetCable(0)->GetStyle().getBounds().contains(OutputCentre(2)));
    mStore.SetFromHost(kInA, Encoded(1));
    EXPECT_EQ(LastPoint(0), OutputCentre(1));
    mStore.SetFromHost(kInA, 0.0f);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1)) << "only the changed input's cable moves";
}

TEST_F(CableManagerTest, WritesEncodeTheIndexOverTheParametersValues)
{
    Manager().WriteIndex(kInB, 3);
    ASSERT_EQ(mStore.mWrites.size(), 1u);
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{kInB, 0.75f, true}));
    EXPECT_TRUE(Shown(1)) << "the cable comes from the parameter's change";
    Manager().WriteIndex(kInB, 9);
    EXPECT_EQ(mStore.mWrites.back().mValue, 1.0f) << "past the last value: the last";
    Manager().WriteIndex(kInB, -1);
    EXPECT_EQ(mStore.mWrites.back().mValue, 0.0f);
    mStore.mParams[kInC].mItems = {"None"};
    Manager().WriteIndex(kInC, 0);
    EXPECT_EQ(mStore.mWrites.back().mValue, 0.0f) << "a single value is written as 0";
}

// The output table has a place for every value, not one per output jack: the last source of a
// list with a none value is drawn too.
TEST_F(CableManagerTest, TheLastSourceHasItsPlace)
{
    EXPECT_EQ(Manager().GetOutputTableSize(), kSources.size());
    EXPECT_EQ(Manager().GetOutput(4)->GetOutTarget(), "Noise");
    EXPECT_EQ(Manager().GetOutput(0), nullptr) << "the none value has no jack";
    EXPECT_EQ(Manager().GetOutput(5), nullptr);
    mStore.SetFromHost(kInC, 1.0f);
    ASSERT_TRUE(Shown(2));
    EXPECT_EQ(LastPoint(2), OutputCentre(4));
}

TEST_F(CableManagerTest, WithoutPhysicsAttributesTheDefaultsHold)
{
    const auto& p = Manager().GetPhysics();
    EXPECT_EQ(p.gravity, 500.0);
    EXPECT_EQ(p.springDamping, 2.0);
    EXPECT_NEAR(p.airDamping, 0.04, 1e-12);
    EXPECT_EQ(p.springStrength, 15.0);
    EXPECT_NEAR(p.deltaTime, 0.01, 1e-12);
    EXPECT_TRUE(p.fingerActive);
    EXPECT_EQ(p.fingerSize, 20.0);
    EXPECT_EQ(p.fingerStrength, 50.0);
    EXPECT_NEAR(p.cableTension, 1.3, 1e-12);
    EXPECT_NEAR(p.mass, 0.01, 1e-12);
    EXPECT_EQ(Manager().GetCable(0)->GetStyle().GetThickness(), 16) << "the first input's width";
}

TEST_F(CableManagerTest, PlacedCablesHangAndOnlyShowingOnesStep)
{
    mStore.SetFromHost(kInA, Encoded(1));
    const SimulatedCable& cable = *Manager().GetCable(0);
    const double straightMiddle = (InputCentre(1).y + OutputCentre(1).y) / 2.0;
    const auto unplugged = Manager().GetCable(1)->GetPoints();
    std::int64_t now = 1000;
    for (int tick = 0; tick < 80; ++tick)
        Manager().Tick(now += 25, {-100, -100}, false);
    EXPECT_GT(cable.GetPoints()[20].y, straightMiddle + 20.0) << "the middle sags under gravity";
    EXPECT_NEAR(Manager().GetCable(0)->GetStyle().GetDrawnPoints()[20].y, cable.GetPoints()[20].y, 11.0)
        << "the drawing follows the chain";
    EXPECT_EQ(Manager().GetCable(1)->GetPoints()[20].y, unplugged[20].y) << "a hidden cable is not stepped";
    EXPECT_EQ(Manager().GetPhysics().fingerX, -100.0) << "the finger follows the pointer while no button is down";
    Manager().Tick(now += 25, {50, 50}, true);
    EXPECT_EQ(Manager().GetPhysics().fingerX, -100.0);
}

// With the finger on, it follows the pointer only while no button is down; with it off (the cables
// fade under the pointer instead), it follows the pointer during a gesture too.
TEST_F(CableManagerTest, TheFingerFollowsThePointerDuringAGestureOnlyWhenItIsOff)
{
    using DragState = Norvane::JuceNorvaneLib::Widgets::CableManager::DragState;
    struct Case
    {
        const char* attributes;
        bool followsDuringGesture;
    };
    const Case cases[] = {{"", false}, {R"(finger_active="0")", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(BuildPatch(Patch(c.attributes))) << LastError();
        Manager().Tick(1000, {10, 20}, false);
        EXPECT_EQ(Manager().GetPhysics().fingerX, 10.0) << "no button down: the finger is the pointer";
        DUI::SmartComponent& out = Jack("Out 1");
        const juce::Point<int> centre(out.getWidth() / 2, out.getHeight() / 2);
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        out.mouseDown(MouseOn(out, centre, left));
        out.mouseDrag(MouseOn(out, centre + juce::Point<int>(30, 0), left));
        ASSERT_EQ(Manager().GetDragState(), DragState::FromOutput);
        Manager().Tick(1025, {50, 60}, true);
        EXPECT_EQ(Manager().GetPhysics().fingerX == 50.0, c.followsDuringGesture);
        EXPECT_EQ(Manager().GetPhysics().fingerY == 60.0, c.followsDuringGesture);
        out.mouseUp(MouseOn(out, centre + juce::Point<int>(30, 0), {}));
    }
}

// An idle rack costs nothing: once a placed cable has come to rest under a still pointer the poll
// asks to stop; the pointer moving, a button down or a cable drawn anew keep it going.
TEST_F(CableManagerTest, ThePollStopsOnceTheCablesRestUnderAStillPointer)
{
    mStore.SetFromHost(kInA, Encoded(1));
    std::int64_t now = 1000;
    int polls = 0;
    while (Manager().Poll(now += CableManager::kPollMs, {-100, -100}, false) && polls < 2000)
        ++polls;
    ASSERT_LT(polls, 2000) << "the cable never came to rest";
    EXPECT_GE(polls, CableManager::kSettleTicks - 1) << "the hover fade has its time";
    EXPECT_TRUE(Manager().GetCable(0)->IsAtRest());
    const struct
    {
        const char* what;
        juce::Point<int> pointer;
        bool buttonDown;
    } wakes[] = {{"the pointer moved", {-90, -100}, false}, {"a button is down", {-90, -100}, true}};
    for (const auto& wake : wakes)
        EXPECT_TRUE(Manager().Poll(now += CableManager::kPollMs, wake.pointer, wake.buttonDown)) << wake.what;
    mStore.SetFromHost(kInA, Encoded(2));
    EXPECT_FALSE(Manager().GetCable(0)->IsAtRest()) << "the moved cable falls into place";
    EXPECT_TRUE(Manager().Poll(now += CableManager::kPollMs, {-90, -100}, false));
}

// The toolkit moves the pointer to where it already is whenever a component anywhere is shown,
// hidden or moved (a list refilled on a page out of sight): such a move wakes no polling, a real
// move or a press does.
TEST_F(CableManagerTest, APointerEventWhereThePointerAlreadyIsWakesNoPolling)
{
    // The cables rest under the still pointer: the polling stops by itself.
    const auto settle = [&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Manager().IsPolling() && std::chrono::steady_clock::now() < giveUp)
            juce::dispatchNextMessageOnSystemQueue(false);
        return !Manager().IsPolling();
    };
    // Where the display's pointer really is: the toolkit's own moves, which may reach the manager while
    // the test waits for the cables to rest, come from there too.
    const juce::Point<float> here = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    Manager().OnPointerEvent(here, true);
    EXPECT_TRUE(Manager().IsPolling()) << "a press";
    ASSERT_TRUE(settle());
    Manager().OnPointerEvent(here, false);
    EXPECT_FALSE(Manager().IsPolling()) << "the toolkit's move to where the pointer is woke the polling";
    Manager().OnPointerEvent(here + juce::Point<float>(1.0f, 0.0f), false);
    EXPECT_TRUE(Manager().IsPolling()) << "a move of one pixel";
}

// A module taken out of the rack: the cables of the jacks that stop showing are unplugged, all of
// the module's as one undo step; while the controller loads, a hidden panel is the loaded layout.
TEST_F(CableManagerTest, JacksThatStopShowingUnplugTheirCables)
{
    mStore.SetFromHost(kInA, Encoded(1));
    mStore.SetFromHost(kInB, Encoded(1));
    mStore.SetFromHost(kInC, Encoded(2));
    mStore.mBusy = true;
    Find("Sources")->setVisible(false);
    EXPECT_TRUE(mStore.mWrites.empty()) << "nothing while busy";
    Find("Sources")->setVisible(true);
    mStore.mBusy = false;
    mStore.SetFromHost(kInA, Encoded(1));
    mStore.SetFromHost(kInB, Encoded(1));
    mStore.SetFromHost(kInC, Encoded(2));

    Find("Sources")->setVisible(false);
    EXPECT_EQ(mStore.mParams[kInA].mValue, 0.0f);
    EXPECT_EQ(mStore.mParams[kInB].mValue, 0.0f);
    EXPECT_EQ(mStore.mParams[kInC].mValue, 0.0f);
    EXPECT_EQ(mStore.mWrites.size(), 3u);
    EXPECT_EQ(mPresets.mUndo.mBegun, 1) << "one step for the three cables of the panel's jacks";
    EXPECT_EQ(mPresets.mUndo.mEnded, 1);
    EXPECT_FALSE(Shown(0));

    Find("Sources")->setVisible(true);
    mStore.SetFromHost(kInB, Encoded(3));
    mStore.mWrites.clear();
    Manager().setVisible(false);
    EXPECT_TRUE(mStore.mWrites.empty()) << "a hidden manager keeps the patch";
    Manager().setVisible(true);
    Find("Patch In 2")->setVisible(false);
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kInB, 0.0f, true}}));
}

// A rack over pages: a page switch hides jacks without taking their modules out, so the patch
// stays, and a cable is drawn only while both of its jacks show.
TEST_F(CableManagerTest, ARackOverPagesKeepsTheCablesOfHiddenJacksAndDrawsThemWhenShownAgain)
{
    ASSERT_TRUE(BuildPatch(Patch(R"(unplug-hidden="0")"))) << LastError();
    mStore.SetFromHost(kInA, Encoded(1));
    mStore.SetFromHost(kInC, Encoded(2));
    mStore.mWrites.clear();
    ASSERT_TRUE(Shown(0) && Shown(2));
    Find("Sources")->setVisible(false);
    EXPECT_TRUE(mStore.mWrites.empty()) << "the patch is kept";
    EXPECT_FALSE(Shown(0)) << "its source is hidden";
    EXPECT_FALSE(Shown(2));
    mStore.SetFromHost(kInB, Encoded(3));
    EXPECT_FALSE(Shown(1)) << "a cable plugged meanwhile waits for its source to show";
    Find("Sources")->setVisible(true);
    EXPECT_TRUE(Shown(0) && Shown(1) && Shown(2));
    EXPECT_EQ(LastPoint(1), OutputCentre(3));
    Find("Patch In 1")->setVisible(false);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_FALSE(BuildPatch(Patch(R"(unplug-hidden="perhaps")")));
}

// The editor tells its whole tree that it shows at every opening: a cable already shown or hidden
// is left as it is (setting a widget's visibility again asks the window system whether the window
// is minimised, once per cable), and only a cable whose state changes is set.
TEST_F(CableManagerTest, ATreeToldAgainThatItShowsLeavesEveryCableAsItIs)
{
    mStore.SetFromHost(kInA, Encoded(1));
    mStore.SetFromHost(kInC, Encoded(2));
    ASSERT_TRUE(Shown(0) && !Shown(1) && Shown(2));
    std::vector<int> sets(3, 0);
    for (int position = 0; position < 3; ++position)
        UiTest::SignalOf<void(int)>(Manager().GetCable(position)->GetStyle(), "VisibilityChanged")
            .connect([&sets, position](int) { ++sets[static_cast<std::size_t>(position)]; });
    Manager().OnShowingChanged(true);
    Manager().OnShowingChanged(true);
    EXPECT_EQ(sets, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(Shown(0) && !Shown(1) && Shown(2));
    mStore.SetFromHost(kInA, 0.0f);
    EXPECT_EQ(sets, (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(Shown(0));
}

// Jacks are found wherever they sit below the manager: directly under it, in a panel, or in panels
// nested inside panels; each binds to its own parameter and source.
TEST_F(CableManagerTest, JacksBindAtAnyDepthBelowTheManager)
{
    const auto panel = [](const std::string& title, const std::string& inside) {
        return R"(<smartcomponent title=")" + title + R"(" x="0" y="0" w="200" h="300">)" + inside + "</smartcomponent>";
    };
    const std::string deepOutputs = panel("Deep Sources", panel("Deeper Sources", Outputs()));
    const struct
    {
        const char* what;
        std::string jacks;
    } placements[] = {
        {"an input directly under the manager", Input(3, "In C") + Jacks("")},
        {"an input two panels down", Jacks(panel("Deep", panel("Deeper", Input(3, "In C"))))},
        {"the sources three panels down", Jacks(Input(3, "In C"), deepOutputs)},
    };
    for (const auto& placement : placements)
    {
        SCOPED_TRACE(placement.what);
        ASSERT_TRUE(BuildPatch(Patch("", placement.jacks))) << LastError();
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(Manager().GetInput(i - 1), &Jack("In " + std::to_string(i)));
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(Manager().GetOutput(j), &Jack("Out " + std::to_string(j)));
    }
}

struct Refusal
{
    const char* what;
    std::string description;
    const char* message;
};

TEST_F(CableManagerTest, MalformedPatchesAreRefusedWithTheirReason)
{
    const std::string threeParams = Params({"In A", "In B", "In C"});
    const std::string wrongTarget = Jacks(Input(3, "In C"), Outputs("Ramp"));
    const Refusal refusals[] = {
        {"more parameters than inputs", Patch("", Jacks(), threeParams, R"(nb-inputs="2" nb-outputs="4" none-index="0")"),
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {"an input jack missing", Patch("", Jacks("")), "Cable Manager - Cable input not found: Patch In 3"},
        // The outputs and menus are read through the first input.
        {"no input at all", Patch("", Jacks(), "", R"(nb-inputs="0" nb-outputs="4" none-index="0")"),
         "Cable Manager - A cable manager needs at least one cable input"},
        {"a target no input lists", Patch("", wrongTarget), "not found in the cable manager out target list"},
        {"no output count", Patch("", Jacks(), threeParams, R"(nb-inputs="3" none-index="0")"),
         "Attribute (nb-outputs) required not defined"},
        {"two jacks on one parameter", Patch("", Jacks(Input(3, "In B"))), "share one parameter"},
        {"an input with other sources", Patch("", Jacks(Input(3, "Mono")), Params({"In A", "In B", "Mono"})),
         "lists other sources"},
        {"a time step that diverges", Patch(R"(delta_time="1")"), "delta_time must lie in (0, 0.05]"},
        {"massless points", Patch(R"(mass="0")"), "mass must be above 0"},
        {"a gravity that is not finite", Patch(R"(gravity="nan")"), "finite"},
        {"a spring that is no number", Patch(R"(spring_strength="stiff")"), "attribute spring_strength is no number: stiff"},
        {"a bypass past the values", Patch("", Jacks(Input(3, "In C", R"(bypass-index="5")"))), "past its 5 values"},
        {"a source index past the values", Patch("", Jacks() + R"(<output-submenu title="Osc" display-order="1_5"/>)"),
         "out of order for indexParam 5"},
        {"an input index past the inputs", Patch("", Jacks() + R"(<input-submenu title="All" display-order="0_3"/>)"),
         "out of order for indexParam 3"},
        {"more destinations than values", Patch("", Jacks() + R"(<input-submenu title="All" display-order="0_1_2_0_1_2"/>)"),
         "not well formed (idxVstX_idxVstY_...)"},
        {"a piece that is no number", Patch("", Jacks() + R"(<output-submenu title="Osc" display-order="1_x"/>)"),
         "which is no index"},
        {"a finger switch that is no boolean", Patch(R"(finger_active="maybe")"), "finger_active"},
        {"a tab for one of two pages", Patch(R"(page-names="A|B" page-tabs="1")"),
         "page-tabs must give a tab for each of the 2 page-names"},
        {"a page tab that is no number", Patch(R"(page-names="A|B" page-tabs="1_x")"), "page-tabs piece x is no tab index"},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        EXPECT_FALSE(BuildPatch(refusal.description));
        EXPECT_NE(LastError().find(refusal.message), std::string::npos) << LastError();
    }
    EXPECT_FALSE(BuildPatch(Patch("", Jacks(Input(3, "Level")), Params({"In A", "In B", "Level"}))))
        << "a parameter that is not discrete";
}

TEST_F(CableManagerTest, SubMenuListsSkipEmptyPiecesAndTheirSlotsEnableItems)
{
    ASSERT_TRUE(BuildPatch(Patch("", Jacks() + R"(<input-submenu title="First" display-order="1__2_"/>)"
                                         R"(<input-submenu title="All" display-order="0_1_2_0"/>)"
                                         R"(<input-submenu title="Untitled"/>)")))
        << LastError();
    const auto& menus = Manager().GetInputSubMenus();
    ASSERT_EQ(menus.size(), 2u) << "a list without order is skipped";
    ASSERT_EQ(menus[0].mItems.size(), 2u);
    EXPECT_EQ(menus[0].mItems[0].mIndex, 1);
    EXPECT_EQ(menus[0].mItems[1].mIndex, 2);
    DUI::SignalInfo info;
    ASSERT_TRUE(Manager().GetSlot("SetInputMenuItemEnabled", info));
    boost::any_cast<std::function<void(int, int)>>(info.mValue)(3, 0); // the second item of the second list
    EXPECT_FALSE(menus[1].mItems[1].mEnabled);
    EXPECT_TRUE(menus[0].mItems[1].mEnabled);
    Manager().SetMenuItemEnabled(true, 6, false);
    Manager().SetMenuItemEnabled(true, -1, false);
    Manager().SetSubMenuEnabled(true, 2, false);
    int disabled = 0;
    for (const auto& menu : menus)
        for (const auto& item : menu.mItems)
            disabled += item.mEnabled ? 0 : 1;
    EXPECT_EQ(disabled, 1) << "numbers past the items change nothing";
    EXPECT_TRUE(menus[0].mEnabled && menus[1].mEnabled);
    Manager().SetSubMenuEnabled(true, 1, false);
    EXPECT_FALSE(menus[1].mEnabled);
}

} // namespace
