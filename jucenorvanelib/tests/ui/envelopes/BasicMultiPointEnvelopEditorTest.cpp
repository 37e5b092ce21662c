// The multi-segment editor over parameters ("multisegment"): the layout of its parameter list
// and the roles taken by name, the count and the added-point notifications, grid snapping, the
// selection signals and the edited time, linked ends, stacked editors' status and the playback
// marker.

#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"

#include "ui/envelopes/EnvelopesTestSupport.h"
#include "Preset/IPresetManager.h"
#include "ui/SmartComponentTestSupport.h"
#include "UndoSystemStub.h"
#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <functional>
#include <string>
#include <vector>

namespace BasicMultiPointTest {

using Norvane::JuceNorvaneLib::Widgets::BasicMultiPointEnvelopEditor;
using Norvane::JuceNorvaneLib::Widgets::DraggablePoint;

// The n entries "0" to "n-1" make a parameter a list of values, and a stored value v then stands
// for entry v * (n - 1): with Items(8), 3/7 is entry 3. That is where the sevenths in the tests
// come from.
std::vector<std::string> Items(int n)
{
    std::vector<std::string> items;
    for (int i = 0; i < n; ++i)
        items.push_back(std::to_string(i));
    return items;
}

using EnvelopesTest::PresetsWithHistory;

// Four points: T0, L0 ... T3, L3 on ids 1..8, curves C0..C2 on 9..11, then the roles on 12...
class BasicMultiPointEnvelopEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // Ids run in the same order as AllNames(), so the position of a parameter in the tag is its id
    // less one: the count has id 12 and position 11. The tests address the store by id and the
    // editor's roles by position, so a parameter inserted in the middle shifts both.
    BasicMultiPointEnvelopEditorTest()
    {
        // In the 400 by 200 editor these times put the points at x 0, 100, 200 and 400. Level 1
        // sits at y 8 and level 0 at y 192, so half a level is 92 pixels. The pixel positions used
        // in the tests follow from these numbers.
        const float times[] = {0.0f, 0.25f, 0.5f, 1.0f}, levels[] = {0.0f, 1.0f, 0.5f, 0.0f};
        for (int i = 0; i < 4; ++i)
        {
            // Times take the odd ids and levels the even ones: point 1 has T1 on id 3 and L1 on id
            // 4.
            AddParam(static_cast<std::uint32_t>(1 + 2 * i), "T" + std::to_string(i), times[i]);
            AddParam(static_cast<std::uint32_t>(2 + 2 * i), "L" + std::to_string(i), levels[i]);
        }
        // There is one curve fewer than there are points, since a curve belongs to the segment
        // between two of them. 0.5 draws the segment straight.
        for (int i = 0; i < 3; ++i)
            AddParam(static_cast<std::uint32_t>(9 + i), "C" + std::to_string(i), 0.5f);
        // The value is the index of the last active point, not the number of points: entry 3 means
        // four points. The list keeps eight entries whatever max-points is, so a step is 1/7 in
        // every test.
        AddParam(12, "EnvelopLastActivePointIndex", 3.0f / 7.0f, Items(8));
        AddParam(13, "Env1 Edited Point", 0.0f, Items(8));
        AddParam(14, "Env1 Edited X", 0.0f);
        AddParam(15, "Env1 Edited Y", 0.0f);
        // Entry 0 means that no segment is playing, so segment s is reported as entry s + 1.
        AddParam(16, "Env1 Feedback Current Phase Position", 0.0f, Items(8));
        AddParam(17, "Env1 Current Phase Position", 0.0f);
        // Holds the index of the inserted point plus one, in sevenths: an insertion at index 2
        // gives 3/7.
        AddParam(18, "Env1 Added Point", 0.0f);
        AddParam(19, "Env1 LinkFirstAndLast", 0.0f);
        AddParam(20, "Env1 Snap To Grid", 0.0f);
    }
    // The tags come out in the order of the names, and that order decides the positions which
    // GetRolePosition() reports.
    static std::string Params(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += R"(<multiple_params param=")" + name + R"("/>)";
        return text;
    }
    // The eleven point and curve names come first and the roles after them. The eight-point test
    // relies on this split when it skips the first eleven, so a new role belongs at the end.
    static std::vector<std::string> AllNames()
    {
        return {"T0", "L0", "T1", "L1", "T2", "L2", "T3", "L3", "C0", "C1", "C2",
                "EnvelopLastActivePointIndex", "Env1 Edited Point", "Env1 Edited X", "Env1 Edited Y",
                "Env1 Feedback Current Phase Position", "Env1 Current Phase Position", "Env1 Added Point",
                "Env1 LinkFirstAndLast", "Env1 Snap To Grid"};
    }
    // The extra text replaces the default instead of adding to it. A caller that passes its own
    // attributes must repeat grid-size, because AllNames() includes the snap parameter and the
    // build fails without a grid. On failure it returns false and LastError() has the reason.
    bool BuildEditor(const std::string& extra = R"(grid-size="32")", std::vector<std::string> names = AllNames(),
                     int maxPoints = 4)
    {
        // With a preset manager set, the builder has to be made again around it, as the manager is
        // handed over in the builder's constructor. Without one, the fixture's own Build() does
        // the work.
        if (mPresets != nullptr)
        {
            mStoreBuilder.reset();
            // Clearing the root leaves a single widget titled Mseg, so Editor() finds the new one
            // and not one from an earlier build.
            mRoot->DeleteAllChildren();
            mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), mPresets);
            return mStoreBuilder->BuildUI(
                mFolder.Write("Test_gui.xml",
                              Description(R"(<multisegment title="Mseg" x="0" y="0" w="400" h="200" )"
                                          R"(segment-color="ff4fc3f7" widgets-scale="0.25" max-points=")"
                                          + std::to_string(maxPoints) + R"(" )" + extra + ">" + Params(names)
                                          + "</multisegment>")),
                "", "", false, nullptr);
        }
        return Build(R"(<multisegment title="Mseg" x="0" y="0" w="400" h="200" segment-color="ff4fc3f7" )"
                     R"(widgets-scale="0.25" max-points=")"
                     + std::to_string(maxPoints) + R"(" )" + extra + ">" + Params(names) + "</multisegment>");
    }
    // Not owned. It points to a local object of the test, so such a test must destroy the builder
    // and the widgets before it returns.
    Norvane::JuceNorvaneLib::IPresetManager* mPresets = nullptr;
    // Looked up anew on each call, so it follows a rebuild, while a reference kept from before one
    // is left dangling. It dereferences the result of Find directly, which is why the tests assert
    // that BuildEditor() succeeded first.
    BasicMultiPointEnvelopEditor& Editor() const { return *Find<BasicMultiPointEnvelopEditor>("Mseg"); }
    // Reads the value from the store and not the editor's own copy, so an expectation on it shows
    // that the editor's write went out.
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // The slot arrives as a boost::any, and the caller must cast it to the exact std::function
    // signature, or any_cast throws. A missing slot fails the test, but the assertion only leaves
    // this helper: the test body goes on.
    void CallSlot(const std::string& name, const std::function<void(const boost::any&)>& call)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(Editor().GetSlot(name, info)) << name;
        call(info.mValue);
    }
};

TEST_F(BasicMultiPointEnvelopEditorTest, TheTagLaysOutItsParametersAndGivesRolesByName)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    ASSERT_NE(Find<BasicMultiPointEnvelopEditor>("Mseg"), nullptr);
    EXPECT_EQ(Editor().GetActiveCount(), 4) << "value index 3 of 8: four points";
    EXPECT_NEAR(Editor().GetStoredX(1), 0.25f, 1e-6f);
    EXPECT_NEAR(Editor().GetStoredLevel(2), 0.5f, 1e-6f);
    // The name on position 15, "Env1 Feedback Current Phase Position", contains the wording of the
    // one on position 16, so the order in which the rules are tried decides which is "phase" and
    // which "position". A role that no name matches reports -1.
    const std::pair<const char*, int> roles[] = {{"count", 11},   {"selected", 12}, {"editedX", 13}, {"editedY", 14},
                                                 {"phase", 15},   {"position", 16}, {"added", 17},   {"link", 18},
                                                 {"snap", 19},    {"bipolar", -1},  {"removed", -1}, {"scale", -1}};
    for (const auto& [role, position] : roles)
        EXPECT_EQ(Editor().GetRolePosition(role), position) << role << ": the first matching rule wins";
    struct Case
    {
        const char* what;
        std::string extra;
        int maxPoints;
        std::string error;
    };
    const Case cases[] = {
        {"a snap parameter without grid size", "", 4, "Attribute (grid-size) required not defined"},
        {"a grid of no steps", R"(grid-size="0")", 4, "grid-size must be at least 1"},
        {"one point", R"(grid-size="32")", 1, "BasicMultiPointEnvelopEditor needs at least 2 points"},
        {"no point", R"(grid-size="32")", 0, "BasicMultiPointEnvelopEditor needs at least 2 points"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(BuildEditor(c.extra, AllNames(), c.maxPoints));
        // Searched for as a part of the message, since the full text can also carry the widget's
        // title in front, as "Mseg: " further down.
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
    // Goes to Build() directly because BuildEditor() puts segment-color into every tag it writes.
    EXPECT_FALSE(Build(R"(<multisegment title="Mseg" w="400" h="200" max-points="4">)" + Params(AllNames())
                       + "</multisegment>"))
        << "segment-color is required";
    EXPECT_NE(LastError().find("Mseg: Attribute (segment-color) required not defined"), std::string::npos)
        << LastError();
}

TEST_F(BasicMultiPointEnvelopEditorTest, AddingAPointWritesTheCountTheNotificationAndEveryPointFromIt)
{
    // Eight points of capacity: times and levels on ids 1..8 and 21..28, curves on 9..11, 29..32.
    std::vector<std::string> names;
    // Builds the order that the tag expects for eight points: the time and level pairs, then the
    // seven curves, then the roles. Points 4 to 7 get ids from 21 up, as 12 to 20 are taken by the
    // roles: T4 is 21 and L7 is 28.
    for (int i = 0; i < 8; ++i)
    {
        if (i >= 4)
        {
            AddParam(static_cast<std::uint32_t>(21 + 2 * (i - 4)), "T" + std::to_string(i), 1.0f);
            AddParam(static_cast<std::uint32_t>(22 + 2 * (i - 4)), "L" + std::to_string(i), 0.0f);
        }
        names.push_back("T" + std::to_string(i));
        names.push_back("L" + std::to_string(i));
    }
    for (int i = 0; i < 7; ++i)
    {
        if (i >= 3)
            AddParam(static_cast<std::uint32_t>(29 + i - 3), "C" + std::to_string(i), 0.5f);
        names.push_back("C" + std::to_string(i));
    }
    const std::vector<std::string> all = AllNames();
    // Skips the first eleven names, which are the points and curves already listed above, and
    // appends just the roles.
    names.insert(names.end(), all.begin() + 11, all.end());
    ASSERT_TRUE(BuildEditor(R"(grid-size="32")", names, 8)) << LastError();
    EXPECT_EQ(Editor().GetActiveCount(), 4);
    // Point 1 at x 100, point 2 at x 200: a click at x 150 inserts index 2.
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 150.0f, 100.0f, juce::ModifierKeys::leftButtonModifier));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 150.0f, 100.0f, {}));
    EXPECT_EQ(Editor().GetActiveCount(), 5);
    EXPECT_NEAR(Value(12), 4.0f / 7.0f, 1e-6f) << "count: (5 - 1) / 7";
    EXPECT_NEAR(Value(18), 3.0f / 7.0f, 1e-6f) << "added: (2 + 1) / 7";
    // Id 5 is T2, and 150 of 400 pixels is 0.375. The former T2 of 0.5 is now on id 7, and the
    // former T3 of 1.0 on id 21.
    EXPECT_NEAR(Value(5), 0.375f, 1e-6f) << "the new point's time";
    EXPECT_NEAR(Value(7), 0.5f, 1e-6f) << "the points after it moved up";
    EXPECT_NEAR(Value(21), 1.0f, 1e-6f);
}

// Each insertion and removal is its own undo step, named after the editor; inside a transaction
// someone else opened it adds to that one.
TEST_F(BasicMultiPointEnvelopEditorTest, AddingOrRemovingAPointIsOneUndoStep)
{
    PresetsWithHistory presets;
    mPresets = &presets;
    // Adding id 12 again replaces the fixture's value: entry 1 means two active points. That
    // leaves room for two insertions below the maximum of four.
    AddParam(12, "EnvelopLastActivePointIndex", 1.0f / 7.0f, Items(8));
    ASSERT_TRUE(BuildEditor()) << LastError();
    ASSERT_EQ(Editor().GetActiveCount(), 2);
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 150.0f, 100.0f, juce::ModifierKeys::leftButtonModifier));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 150.0f, 100.0f, {}));
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 250.0f, 60.0f, juce::ModifierKeys::leftButtonModifier));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 250.0f, 60.0f, {}));
    EXPECT_EQ(presets.mHistory.mLines, (std::vector<std::string>{"begin Mseg : Adding Point", "end",
                                                                 "begin Mseg : Adding Point", "end"}));
    // The history is cumulative, so it is emptied before each action to compare just the lines of
    // that action.
    presets.mHistory.mLines.clear();
    Editor().RemovePoint(1, true);
    EXPECT_EQ(presets.mHistory.mLines, (std::vector<std::string>{"begin Mseg : Removing Point", "end"}));
    presets.mHistory.mLines.clear();
    // Stands for a transaction that is already open elsewhere. The editor must then neither begin
    // nor end one, or it would close a step it does not own.
    presets.mHistory.mOpen = true;
    Editor().RemovePoint(1, true);
    EXPECT_TRUE(presets.mHistory.mLines.empty()) << "part of the open transaction";
    // Two points at the start, two added and two removed: the last removal took effect although it
    // logged nothing.
    EXPECT_EQ(Editor().GetActiveCount(), 2);
    // The editor was built around the local presets object, which dies at the end of this body and
    // so before the fixture does. Builder and widgets have to go first.
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
}

// "RandX3" and "RandY3" are the random time and level of point 2; "RandX5" names no point of
// four and is ignored; the markers appear with the slot "ShowRandom".
TEST_F(BasicMultiPointEnvelopEditorTest, RandomAmountsAreBoundByNameAndShownOnRequest)
{
    AddParam(40, "RandX3", 0.3f);
    AddParam(41, "RandY3", 0.6f);
    AddParam(42, "RandX5", 0.9f);
    // Known to the store but not named in the tag until the last build of this test, so the builds
    // before that are not affected by it.
    AddParam(43, "RandXtra", 0.0f);
    std::vector<std::string> names = AllNames();
    // The number in the name counts from 1, the point index from 0: RandX3 is index 2, and RandX5
    // would be index 4, one past the last of four points.
    names.insert(names.end(), {"RandX3", "RandY3", "RandX5"});
    ASSERT_TRUE(BuildEditor(R"(grid-size="32")", names)) << LastError();
    EXPECT_FLOAT_EQ(Editor().GetRandomX(2), 0.3f);
    EXPECT_FLOAT_EQ(Editor().GetRandomY(2), 0.6f);
    EXPECT_EQ(Editor().GetRandomX(3), 0.0f) << "RandX5 is ignored";
    // Counts child components by the start of their name, so it sees the markers without needing
    // their type.
    const auto markers = [&] {
        int count = 0;
        for (juce::Component* child : Editor().getChildren())
            count += child->getName().startsWith("RandMarker") ? 1 : 0;
        return count;
    };
    EXPECT_EQ(markers(), 0);
    CallSlot("ShowRandom", [](const boost::any& slot) { boost::any_cast<std::function<void(int)>>(slot)(1); });
    // One marker for each of the four points, although just one of them has random parameters.
    EXPECT_EQ(markers(), 4);
    // The random time of the first point is always 0, written back.
    AddParam(44, "RandX1", 0.0f);
    names.push_back("RandX1");
    // Names are bound to points while the tag is built, so a name added to the list takes effect
    // with a new build.
    ASSERT_TRUE(BuildEditor(R"(grid-size="32")", names)) << LastError();
    mStore.SetFromHost(44, 0.4f);
    EXPECT_EQ(Value(44), 0.0f);
    names.push_back("RandXtra");
    EXPECT_FALSE(BuildEditor(R"(grid-size="32")", names)) << "no point number";
    EXPECT_NE(LastError().find("no point number in the parameter name RandXtra"), std::string::npos) << LastError();
}

// W 400, X grid 32, threshold 0.2: x 26 is 2.08 steps and snaps to step 2 (time 0.0625), x 30
// is 2.4 steps and stays (0.075).
TEST_F(BasicMultiPointEnvelopEditorTest, WhileSnappingTimesAreCaughtByNearbyGridSteps)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    EXPECT_NEAR(Editor().ScreenXToValue(26, 0), 0.065f, 1e-6f) << "no snapping yet";
    mStore.SetFromHost(20, 1.0f);
    ASSERT_TRUE(Editor().IsSnapping());
    EXPECT_NEAR(Editor().ScreenXToValue(26, 0), 0.0625f, 1e-6f);
    EXPECT_NEAR(Editor().ScreenXToValue(30, 0), 0.075f, 1e-6f);
    // Works in pixels and snaps as well: step 2 is time 0.0625, and 0.0625 * 400 is 25.
    EXPECT_EQ(Editor().ClampPointX(1, 26, false), 25);
    ASSERT_TRUE(BuildEditor(R"(grid-size="32" magnetism="0.6")")) << LastError();
    EXPECT_FLOAT_EQ(Editor().GetSnapThreshold(), 0.2f) << "outside 0..0.5: ignored";
    // The slot's first argument picks one of three grids by thirds: 0.3 and 0.34 lie on either
    // side of 1/3, 0.66 and 0.67 on either side of 2/3. The last two pairs show that values
    // outside 0..1 take the nearest end.
    const std::pair<double, int> sizes[] = {{0.3, 128}, {0.34, 64}, {0.66, 64}, {0.67, 32}, {1.5, 32}, {-0.5, 128}};
    for (const auto& [x, grid] : sizes)
    {
        CallSlot("SetGridSize", [&](const boost::any& slot) {
            boost::any_cast<std::function<void(double, double)>>(slot)(x, 0.0);
        });
        EXPECT_EQ(Editor().GetSnapGridX(), grid) << x;
    }
}

TEST_F(BasicMultiPointEnvelopEditorTest, SelectingTellsWhetherTheFirstOrLastPointIsSelectedAndWritesItBack)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    std::vector<std::string> heard;
    UiTest::SignalOf<void(int)>(Editor(), "IsFirstPointSelected").connect([&](int v) {
        heard.push_back("first " + std::to_string(v));
    });
    UiTest::SignalOf<void(int)>(Editor(), "IsLastPointSelected").connect([&](int v) {
        heard.push_back("last " + std::to_string(v));
    });
    Editor().SelectPoint(3, true);
    // Both signals are first told 0 and then the one that holds is told 1, so a listener never
    // sees both ends selected at once. Point 1 is neither end, so the second selection brings only
    // the two zeros.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 0", "last 0", "last 1"}));
    EXPECT_NEAR(Value(13), 3.0f / 7.0f, 1e-6f) << "the selected-point parameter";
    heard.clear();
    Editor().SelectPoint(1, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 0", "last 0"}));
    // A selection past the active points from the host is set back to the current one.
    mStore.SetFromHost(13, 6.0f / 7.0f);
    EXPECT_EQ(Editor().GetSelectedPoint(), 1);
    EXPECT_NEAR(Value(13), 1.0f / 7.0f, 1e-6f);
}

TEST_F(BasicMultiPointEnvelopEditorTest, TheEditedTimeMovesTheSelectedPointBetweenItsNeighbours)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    mRoot->setSize(800, 600);
    // JUCE regards a component as showing only when its top-level parent is visible and has a
    // window, hence the size, the desktop and the visibility. The root is taken off the desktop
    // again at the end.
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    Editor().SelectPoint(1, true);
    mStore.SetFromHost(14, 0.4f);
    EXPECT_NEAR(Value(3), 0.4f, 1e-6f) << "T1 follows";
    // T2 is 0.5, so the request for 0.9 ends there: a point may meet its neighbour but not pass
    // it.
    mStore.SetFromHost(14, 0.9f);
    EXPECT_NEAR(Value(3), 0.5f, 1e-6f) << "stopped at point 2";
    mRoot->removeFromDesktop();
}

TEST_F(BasicMultiPointEnvelopEditorTest, LinkedEndsKeepTheSameLevel)
{
    ASSERT_TRUE(BuildEditor(R"(grid-size="32" link-first-last="1")")) << LastError();
    EXPECT_FALSE(Editor().CanRemoveLastPoint());
    DraggablePoint& first = *Editor().GetPointComponentAt(0);
    const juce::Point<float> down(8.0f, 8.0f);
    const auto event = [&](juce::Point<float> at) { return EnvelopesTest::DragEvent(first, down, at); };
    first.mouseDown(event(down));
    // The point starts at level 0, which is y 192. Moving up 92 pixels brings it to y 100, the
    // middle of the 184 pixels between the two extremes, and so to level 0.5.
    first.mouseDrag(event(down + juce::Point<float>(0.0f, -92.0f)));
    first.mouseUp(event(down + juce::Point<float>(0.0f, -92.0f)));
    EXPECT_NEAR(Value(2), 0.5f, 0.01f);
    // Compared exactly, unlike the line before: the last level is a copy of the first and not a
    // second conversion from pixels.
    EXPECT_EQ(Value(8), Value(2)) << "the last level follows the first";
}

// Turning the link on copies the first point's level and random level to the last point.
TEST_F(BasicMultiPointEnvelopEditorTest, TurningTheLinkOnGivesTheLastPointTheFirstsLevelAndRandomLevel)
{
    AddParam(40, "RandY1", 0.3f);
    AddParam(41, "RandY4", 0.7f);
    std::vector<std::string> names = AllNames();
    names.insert(names.end(), {"RandY1", "RandY4"});
    // Set before the build so that L0 differs from L3, which is 0. With equal levels the copy
    // could not be seen.
    mStore.mParams[2].mValue = 0.25f;
    ASSERT_TRUE(BuildEditor(R"(grid-size="32")", names)) << LastError();
    ASSERT_FALSE(Editor().IsLinked());
    mStore.SetFromHost(19, 1.0f);
    EXPECT_TRUE(Editor().IsLinked());
    EXPECT_FLOAT_EQ(Value(8), 0.25f) << "L3 takes L0";
    EXPECT_FLOAT_EQ(Value(41), 0.3f) << "RandY4 takes RandY1";
    EXPECT_FLOAT_EQ(Editor().GetRandomY(3), 0.3f);
}

// While the controller applies a preset its values arrive one at a time: a point whose time comes
// before its neighbour's keeps the preset's time, and the selection and edited parameters are
// neither followed nor written back.
TEST_F(BasicMultiPointEnvelopEditorTest, WhileValuesAreAppliedThePresetsTimesAndSelectionStay)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    mRoot->setSize(800, 600);
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    Editor().SelectPoint(2, true);
    // Marks the store as applying a preset. Until it is cleared, the editor takes over values
    // without correcting, following or echoing them.
    mStore.mBusy = true;
    // A preset whose T1 and T2 are 0.6 and 0.8 arrives T2 first.
    mStore.SetFromHost(5, 0.3f);
    // T1 at 0.6 now lies past T2 at 0.3. Correcting either one here would spoil the preset, whose
    // next value, T2 at 0.8, restores the order by itself.
    mStore.SetFromHost(3, 0.6f);
    EXPECT_FLOAT_EQ(Value(5), 0.3f) << "T2 below T1 is not corrected while applying";
    EXPECT_FLOAT_EQ(Editor().GetStoredX(2), 0.3f);
    mStore.SetFromHost(5, 0.8f);
    EXPECT_FLOAT_EQ(Value(5), 0.8f);
    EXPECT_FLOAT_EQ(Value(3), 0.6f);
    mStore.SetFromHost(13, 1.0f / 7.0f);
    EXPECT_EQ(Editor().GetSelectedPoint(), 2) << "the selected-point parameter is not followed";
    mStore.SetFromHost(14, 0.9f);
    EXPECT_FLOAT_EQ(Value(5), 0.8f) << "nor is the edited time";
    EXPECT_FLOAT_EQ(Value(14), 0.9f) << "and the point's change is not echoed into it";
    mStore.mBusy = false;
    // Out of it the same crossing is put back against the neighbour.
    mStore.SetFromHost(5, 0.2f);
    EXPECT_FLOAT_EQ(Value(5), 0.6f);
    mRoot->removeFromDesktop();
}

// The selection that the host sets, or that a bend makes, is the one the editor comes back to when
// the pointer leaves a hovered point; each write of the selection is also told to the editor's
// discrete-value signal.
TEST_F(BasicMultiPointEnvelopEditorTest, TheSelectionSetByTheHostOrABendOutlastsAHover)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    std::vector<int> told;
    UiTest::SignalOf<void(int)>(Editor(), "DiscreteParameterValueChanged").connect([&](int i) { told.push_back(i); });
    DraggablePoint& hovered = *Editor().GetPointComponentAt(1);
    // Hovering selects point 1 for as long as the pointer stays on it, while the editor remembers
    // which selection to return to.
    Editor().OnPointEntered(hovered, 1, ListsMetersTest::MouseOn(hovered));
    EXPECT_EQ(Editor().GetSelectedPoint(), 1);
    // The host selects point 3 while the pointer rests on point 1.
    mStore.SetFromHost(13, 3.0f / 7.0f);
    ASSERT_EQ(Editor().GetSelectedPoint(), 3);
    // Leaving must not bring back the selection from before the hover: the host's choice has
    // replaced the remembered one.
    Editor().OnPointExited(hovered, 1, ListsMetersTest::MouseOn(hovered));
    EXPECT_EQ(Editor().GetSelectedPoint(), 3) << "back to the host's selection";
    Editor().OnPointEntered(hovered, 1, ListsMetersTest::MouseOn(hovered));
    // The bend happens during a hover on point 1. Segment 0 starts at point 0, so that is
    // selected, written as 0 and remembered for the exit that follows.
    auto& bend = *Editor().GetSegment(0);
    const juce::Point<float> down(6.0f, 9.0f);
    bend.mouseDown(EnvelopesTest::DragEvent(bend, down, down));
    bend.mouseDrag(EnvelopesTest::DragEvent(bend, down, down + juce::Point<float>(0.0f, -20.0f)));
    bend.mouseUp(EnvelopesTest::DragEvent(bend, down, down + juce::Point<float>(0.0f, -20.0f)));
    EXPECT_EQ(Editor().GetSelectedPoint(), 0);
    EXPECT_FLOAT_EQ(Value(13), 0.0f);
    Editor().OnPointExited(hovered, 1, ListsMetersTest::MouseOn(hovered));
    EXPECT_EQ(Editor().GetSelectedPoint(), 0) << "back to the bent segment's first point";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), 0);
}

// A point drag is one host gesture on its time and level, a bend one on its curve; each ends at
// the release, or when the editor goes mid-drag.
TEST_F(BasicMultiPointEnvelopEditorTest, EachDragIsOneGestureThatAlwaysEnds)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    DraggablePoint& point = *Editor().GetPointComponentAt(1);
    const juce::Point<float> down(8.0f, 8.0f);
    const auto on = [&](juce::Component& c, juce::Point<float> at) { return EnvelopesTest::DragEvent(c, down, at); };
    point.mouseDown(on(point, down));
    point.mouseDrag(on(point, down + juce::Point<float>(10.0f, 10.0f)));
    point.mouseDrag(on(point, down + juce::Point<float>(20.0f, 15.0f)));
    point.mouseUp(on(point, down + juce::Point<float>(20.0f, 15.0f)));
    // Each pair is a parameter id and whether the gesture begins. Two drag steps still give one
    // begin and one end for T1 on id 3 and L1 on id 4.
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{3, true}, {4, true}, {3, false},
                                                                             {4, false}}));
    mStore.mGestures.clear();
    // Segment 1 falls from level 1 to 0.5, and its curve is C1 on id 10. A bend opens a gesture on
    // that id alone.
    auto& handle = *Editor().GetSegment(1);
    handle.mouseDown(on(handle, down));
    handle.mouseDrag(on(handle, down - juce::Point<float>(0.0f, 30.0f)));
    handle.mouseUp(on(handle, down - juce::Point<float>(0.0f, 30.0f)));
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{10, true}, {10, false}}));
    EXPECT_NE(Value(10), 0.5f) << "the curve was bent";
    // Pressed and never released: destroying the editor has to end the open gesture, or the host
    // would be left with an edit that never finishes.
    Editor().GetPointComponentAt(2)->mouseDown(on(*Editor().GetPointComponentAt(2), down));
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "destroyed mid-drag";
}

TEST_F(BasicMultiPointEnvelopEditorTest, OnlyTheAddressedEditorTakesAStatusAndOnlyTheEditedOneTakesClicks)
{
    ASSERT_TRUE(BuildEditor(R"(grid-size="32" index="2" hl-color="ffff0000")")) << LastError();
    const auto status = [&](int editor, int value) {
        CallSlot("Status", [&](const boost::any& slot) { boost::any_cast<std::function<void(int, int)>>(slot)(editor, value); });
    };
    // The index attribute counts from 1, the editor number in the slot from 0. An editor with
    // index 2 therefore ignores number 0 and answers to number 1, keeping its initial status 3
    // until then.
    status(0, 1);
    EXPECT_EQ(Editor().GetStatus(), 3) << "addressed to editor index 1";
    status(1, 0);
    EXPECT_EQ(Editor().GetStatus(), 0);
    // Both start as true, so the false values below can only come from the call.
    bool clicks = true, children = true;
    Editor().getInterceptsMouseClicks(clicks, children);
    EXPECT_FALSE(clicks || children) << "clicks pass through";
    // With status 0 the segments take hl-color at an alpha of 0x33, a fifth of full. With status 3
    // they return to segment-color.
    EXPECT_EQ(Editor().GetSegmentColour(), juce::Colour(0x33ff0000));
    status(1, 3);
    Editor().getInterceptsMouseClicks(clicks, children);
    EXPECT_TRUE(clicks && children);
    EXPECT_EQ(Editor().GetSegmentColour(), juce::Colour(0xff4fc3f7));
}

TEST_F(BasicMultiPointEnvelopEditorTest, ThePlaybackMarkerShowsOnlyOnAnActiveSegment)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    EXPECT_TRUE(Editor().GetFeedbackMarkerBounds().isEmpty()) << "phase 0";
    // Entry 2 is segment 1, as entry 0 is kept for no segment.
    mStore.SetFromHost(16, 2.0f / 7.0f);
    mStore.SetFromHost(17, 0.5f);
    // Segment 1 runs from (100, 8) to (200, 100), straight: the middle is (150, 54).
    const juce::Rectangle<float> marker = Editor().GetFeedbackMarkerBounds();
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_NEAR(marker.getCentreX(), 150.0f, 1.0f);
    EXPECT_NEAR(marker.getCentreY(), 54.0f, 1.0f);
    const juce::Image shot = UiTest::RenderSnapshot(Editor());
    EXPECT_GT(shot.getPixelAt(150, 54).getBlue(), 150);
    // Entry 5 would be segment 4, but four active points have only segments 0 to 2, so no marker
    // is placed.
    mStore.SetFromHost(16, 5.0f / 7.0f);
    EXPECT_TRUE(Editor().GetFeedbackMarkerBounds().isEmpty()) << "past the active points";
}

} // namespace BasicMultiPointTest
