// The joystick path over a parameter store: its table by names, its refusals, editing by the
// mouse and the slots as one undo step and one gesture per parameter, the selection and its
// mirror, the engine's cursor, and the faults of unbound roles and one-point paths.

#include "Widgets/Curves/JoystickPath.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace JoystickPathTests {

using Norvane::JuceNorvaneLib::Widgets::JoystickPath;
using Norvane::JuceNorvaneLib::Widgets::JoystickPathTable;
using T = JoystickPathTable;

// Runs a joystick path over an in-memory store and checks both the parameters it writes and the
// components it shows. One test covers the name table alone; the others build a path through the
// fixture, which hands it a counting undo system. They then act by mouse events, point callbacks,
// named slots or values set from the host, and read the store, the gesture list and the undo
// counters. ClearRecords has to come between set-up and action, because building a path may itself
// write to the store.
constexpr std::uint32_t kNone = T::kNoParam;
// Four points: X at 100.., Y at 110.., synced rates 120.., free rates 130.., then the single roles.
constexpr std::uint32_t kX = 100, kY = 110, kSynced = 120, kFree = 130;
// These roles have one id each, unlike the four blocks above, where point i is at the block's
// first id plus i.
constexpr std::uint32_t kLast = 140, kNext = 141, kPos = 142, kEdited = 143, kEditedX = 144, kEditedY = 145,
                        kEditedSynced = 146, kEditedFree = 147;

TEST(JoystickPathTableTest, TheFirstRoleTextANameHoldsDecidesAndBlocksBindConsecutiveIds)
{
    const std::vector<std::string> names = {
        "Joy First Point X",      "Joy First Point Y",           "Joy First Point Rate UnSynced",
        "Edited Point X Mirror",  "Joy Feedback Next Point",     "Joy Feedback Position In Segment",
        "Something Else",         "Joy Last Active Point Index", "Joy Last Active Point Index 2"};
    const std::vector<std::uint32_t> ids = {10, 20, 30, 40, 50, 51, 60, 70, 71};
    // The table holds four blocks of three points, for X, Y, synced and free rates, followed by
    // eight single roles. Only the first id of a block is looked up by name. Ids 11 and 12 are
    // counted on from 10 although the list does not contain them, so Match does not check that
    // they exist; the build does that later.
    const T table = T::Match(names, ids, 3);
    ASSERT_EQ(table.mIds.size(), 4u * 3u + 8u);
    // Entry 12, the last active index, is 71 and not 70 because two names hold that role text and
    // the later one wins. Id 60 appears nowhere, since its name holds no role text.
    const std::vector<std::uint32_t> expected = {
        10, 11, 12, 20, 21, 22, kNone, kNone, kNone, 30, 31, 32,
        // "Edited Point" comes before "Edited X" in the order tried; a later match overwrites.
        71, 50, 51, 40, kNone, kNone, kNone, kNone};
    EXPECT_EQ(table.mIds, expected);
    EXPECT_FALSE(table.Bound(T::kRateSynced));
    EXPECT_TRUE(table.Bound(T::kRateFree));
}

class JoystickPathTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    JoystickPathTest() { AddPathParams(4); }

    // Adds the parameters for n points. Point 0 has the bare name and the others a number after
    // it, but a path finds them by consecutive id, so the blocks must have no gaps. With room for
    // ten ids per block, n must not exceed 10. The index lists get n entries, so index i is stored
    // as i / (n - 1): for four points, index 2 is 2/3.
    void AddPathParams(int n)
    {
        std::vector<std::string> indexes;
        for (int i = 0; i < n; ++i)
            indexes.push_back(std::to_string(i));
        const auto id = [](std::uint32_t first, int i) { return first + static_cast<std::uint32_t>(i); };
        for (int i = 0; i < n; ++i)
        {
            const std::string suffix = i == 0 ? "" : " " + std::to_string(i);
            AddParam(id(kX, i), "Joy First Point X" + suffix, 0.2f);
            AddParam(id(kY, i), "Joy First Point Y" + suffix, 0.2f);
            AddParam(id(kSynced, i), "Joy First Point Rate Synced" + suffix, 0.3f);
            // The defaults differ from the current values, 0.25 against 0.3 and 0.75 against 0.4,
            // so a reset to default can be told from a rate left untouched.
            mStore.mParams[id(kSynced, i)].mDefault = 0.25f;
            AddParam(id(kFree, i), "Joy First Point Rate UnSynced" + suffix, 0.4f);
            mStore.mParams[id(kFree, i)].mDefault = 0.75f;
        }
        AddParam(kLast, "Joy Last Active Point Index", 0.0f, indexes);
        AddParam(kNext, "Joy Feedback Next Point", 0.0f, indexes);
        AddParam(kPos, "Joy Feedback Position In Segment", 0.0f);
        AddParam(kEdited, "Joy Edited Point", 0.0f, indexes);
        AddParam(kEditedX, "Joy Edited X", 0.0f);
        AddParam(kEditedY, "Joy Edited Y", 0.0f);
        AddParam(kEditedSynced, "Joy Edited Rate Synced", 0.0f);
        AddParam(kEditedFree, "Joy Edited Rate UnSynced", 0.0f);
    }
    static std::string Params(const std::vector<std::string>& names)
    {
        std::string xml;
        for (const std::string& name : names)
            xml += R"(<multiple_params param=")" + name + R"("/>)";
        return xml;
    }
    // For the per-point roles only the first point is named; the path derives the ids of the
    // remaining points from it.
    static std::string AllParams()
    {
        return Params({"Joy First Point X", "Joy First Point Y", "Joy First Point Rate Synced",
                       "Joy First Point Rate UnSynced", "Joy Last Active Point Index", "Joy Feedback Next Point",
                       "Joy Feedback Position In Segment", "Joy Edited Point", "Joy Edited X", "Joy Edited Y",
                       "Joy Edited Rate Synced", "Joy Edited Rate UnSynced"});
    }
    // A 280-pixel square: points of 80, so a position's centre is 40 + 200 x (and y downwards).
    JoystickPath* BuildPath(const std::string& attributes = R"( nb-points="4")", const std::string& params = AllParams())
    {
        if (!Build(R"(<joystick-path title="Path" x="0" y="0" w="280" h="280")" + attributes + ">" + params +
                   "</joystick-path>"))
            return nullptr;
        JoystickPath* path = Find<JoystickPath>("Path");
        // The undo system is attached after the build, so steps opened while building are not
        // counted in mUndo.
        if (path != nullptr)
            path->SetUndoSystem([this] { return &mUndo; });
        return path;
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // Each parameter written opened and closed exactly one gesture.
    void ExpectOneGesturePerWrittenParam()
    {
        // Gathers the begin and end marks of each parameter in order. A parameter written many
        // times during a drag must still show exactly one begin followed by one end. Only written
        // parameters are checked, so the test passes on an empty write list, and a gesture without
        // a write goes unnoticed.
        std::map<std::uint32_t, std::vector<bool>> gestures;
        for (const auto& [id, begin] : mStore.mGestures)
            gestures[id].push_back(begin);
        for (const UiTest::Write& w : mStore.mWrites)
        {
            // The four mirrors of the edited point are exempt from the gesture rule. The selection
            // index kEdited is not among them and must have its gesture like the points.
            const bool mirror = w.mParamId == kEditedX || w.mParamId == kEditedY || w.mParamId == kEditedSynced ||
                                w.mParamId == kEditedFree;
            if (!mirror)
            {
                EXPECT_EQ(gestures[w.mParamId], (std::vector<bool>{true, false})) << w.mParamId;
            }
        }
    }
    void ClearRecords()
    {
        mStore.mWrites.clear();
        mStore.mGestures.clear();
        mUndo.mBegun = mUndo.mClosed = 0;
    }
    static juce::MouseEvent Press(juce::Component& c, float x, float y, juce::ModifierKeys mods)
    {
        return ListsMetersTest::MouseOn(c, x, y, mods);
    }

    CurvesTest::CountingUndo mUndo;
};

TEST_F(JoystickPathTest, RefusesNodesItCannotServe)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        std::string params;
        const char* error;
    };
    const std::string noFeedback = Params({"Joy First Point X", "Joy First Point Y"});
    const std::string noY = Params({"Joy First Point X", "Joy Feedback Next Point", "Joy Feedback Position In Segment"});
    const std::string minimal = Params({"Joy First Point X", "Joy First Point Y", "Joy Feedback Next Point",
                                        "Joy Feedback Position In Segment"});
    // Each case pairs attributes with parameters so that a single condition is broken, and the
    // error text shows which check refused it. Point indexes count from 0, so with four points an
    // image index of 4 is already outside.
    const std::vector<Case> cases = {
        {"no point", "", minimal, "nb-points must be at least 1"},
        {"no Y", R"( nb-points="4")", noY, "JoystickPath mandatory X or Y param missing"},
        {"no feedback", R"( nb-points="4")", noFeedback, "JoystickPath mandatory feedback param missing"},
        // Five X ids from the first one: the fifth is not the instrument's.
        {"derived id missing", R"( nb-points="5")", minimal, "does not exist"},
        {"min points above the points", R"( nb-points="4" min-points="5")", minimal, "min-points above nb-points"},
        {"image point outside", R"( nb-points="4" pt-img-index="4")", minimal, "pt-img-index outside the points"},
        // The index parameters have four values: a path of three cannot read them.
        {"index of other count", R"( nb-points="3")", minimal, "discrete values"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(BuildPath(c.attributes, c.params), nullptr) << c.what;
        EXPECT_NE(LastError().find(c.error), std::string::npos) << c.what << ": " << LastError();
    }
    // The same minimal list builds once the attributes fit. This shows that the refusals above
    // come from the attributes, and that the rates, the last active index and the edited roles are
    // optional.
    EXPECT_NE(BuildPath(R"( nb-points="4")", minimal), nullptr) << LastError();
}

TEST_F(JoystickPathTest, AClickAddsAPointWhereItIsAndAPopupClickRemovesTheLastEachOneUndoStep)
{
    JoystickPath* path = BuildPath(R"( nb-points="4" min-points="2")");
    ASSERT_NE(path, nullptr) << LastError();
    // Min points 2: the count reported as 0 shows two points, the second selected.
    EXPECT_EQ(path->GetLastActive(), 1u);
    EXPECT_TRUE(path->GetPoint(1).isVisible());
    EXPECT_FALSE(path->GetPoint(2).isVisible());
    EXPECT_FLOAT_EQ(Value(kEdited), 1.0f / 3.0f);
    ClearRecords();

    // The click at (140, 90) gives x = (140 - 40) / 200 = 0.5 and y = (240 - 90) / 200 = 0.75,
    // since y grows upwards in the parameter and downwards on the screen. The new point takes
    // index 2, stored as 2/3.
    path->mouseDown(Press(*path, 140.0f, 90.0f, juce::ModifierKeys::leftButtonModifier));
    path->mouseUp(Press(*path, 140.0f, 90.0f, {}));
    EXPECT_FLOAT_EQ(Value(kLast), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.5f);
    EXPECT_FLOAT_EQ(Value(kY + 2), 0.75f);
    EXPECT_EQ(path->GetLastActive(), 2u);
    EXPECT_TRUE(path->GetPoint(2).isVisible());
    EXPECT_EQ(path->GetPoint(2).getBounds().getCentre(), juce::Point<int>(140, 90));
    EXPECT_EQ(path->GetEditedPoint(), 2u);
    // The new point's position is mirrored for the knobs of the edited point.
    EXPECT_FLOAT_EQ(Value(kEditedX), 0.5f);
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mClosed, 1);
    ExpectOneGesturePerWrittenParam();

    ClearRecords();
    // The popup click lands far from the third point and still removes it: the last point goes,
    // not the one nearest the mouse. The selection falls back to index 1 because its point is
    // gone.
    path->mouseDown(Press(*path, 10.0f, 10.0f, juce::ModifierKeys::rightButtonModifier));
    path->mouseUp(Press(*path, 10.0f, 10.0f, {}));
    EXPECT_EQ(path->GetLastActive(), 1u);
    EXPECT_FALSE(path->GetPoint(2).isVisible());
    EXPECT_FLOAT_EQ(Value(kEdited), 1.0f / 3.0f);
    EXPECT_EQ(mUndo.mBegun, 1);
    ExpectOneGesturePerWrittenParam();

    // At min points a Ctrl-click cannot remove, so it adds; a right click does nothing.
    path->mouseDown(Press(*path, 10.0f, 10.0f, juce::ModifierKeys::rightButtonModifier));
    path->mouseUp(Press(*path, 10.0f, 10.0f, {}));
    EXPECT_EQ(path->GetLastActive(), 1u);
    // A press at (240, 240) is the far end of the travel, so x is 1 and y is 0.
    path->mouseDown(Press(*path, 240.0f, 240.0f,
                          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)));
    path->mouseUp(Press(*path, 240.0f, 240.0f, {}));
    EXPECT_EQ(path->GetLastActive(), 2u);
    EXPECT_FLOAT_EQ(Value(kX + 2), 1.0f);
    EXPECT_FLOAT_EQ(Value(kY + 2), 0.0f);
}

TEST_F(JoystickPathTest, ADraggedPointSnapsOntoTheFirstUnlessShiftIsHeldAndTheDragIsOneUndoStep)
{
    // Index 3 of four, stored as 1, makes all points active. It is set before the build so that
    // the path starts with it.
    mStore.mParams[kLast].mValue = 1.0f;
    JoystickPath* path = BuildPath();
    ASSERT_NE(path, nullptr) << LastError();
    ASSERT_EQ(path->GetLastActive(), 3u);
    struct Case
    {
        const char* what;
        int index;
        juce::Point<int> to;
        juce::ModifierKeys mods;
        float x, y;
    };
    // Point 0 sits at (0.2, 0.2): centre (80, 200). 0.04 away on both axes is (88, 192).
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    // The cases show that snapping compares each axis separately. (88, 192) is 0.04 off on both
    // axes, a straight distance of about 0.057, and snaps; (91, 200) is 0.055 off on x alone, a
    // shorter distance, and does not. The limit therefore lies between 0.04 and 0.055 per axis.
    const std::vector<Case> cases = {
        {"snaps", 2, {88, 192}, left, 0.2f, 0.2f},
        {"shift keeps it", 2, {88, 192}, juce::ModifierKeys(left.getRawFlags() | juce::ModifierKeys::shiftModifier),
         0.24f, 0.24f},
        {"farther is free", 3, {91, 200}, left, 0.255f, 0.2f},
        {"the first never snaps", 0, {84, 196}, left, 0.22f, 0.22f},
    };
    for (const Case& c : cases)
    {
        // Puts the first point's stored position back to 0.2 for each case, because it is the snap
        // target and the last case moves it.
        mStore.mParams[kX].mValue = mStore.mParams[kY].mValue = 0.2f;
        ClearRecords();
        auto& point = path->GetPoint(static_cast<std::uint32_t>(c.index));
        path->OnPointPressed(point, c.index, point.getBounds().getCentre(), Press(point, 1.0f, 1.0f, left));
        // The detour through (150, 150) makes the drag write more than once, so the checks below
        // prove that several moves share one gesture and one undo step.
        path->OnPointDragged(point, c.index, {150, 150}, Press(point, 1.0f, 1.0f, c.mods));
        path->OnPointDragged(point, c.index, c.to, Press(point, 1.0f, 1.0f, c.mods));
        path->OnPointReleased(point, c.index, c.to, Press(point, 1.0f, 1.0f, {}));
        EXPECT_NEAR(Value(kX + static_cast<std::uint32_t>(c.index)), c.x, 1e-6) << c.what;
        EXPECT_NEAR(Value(kY + static_cast<std::uint32_t>(c.index)), c.y, 1e-6) << c.what;
        // The component has to sit where the stored values say and not under the mouse: after a
        // snap the two differ by 8 pixels on each axis.
        EXPECT_EQ(point.getBounds().getCentre(), path->CentreFor(Value(kX + static_cast<std::uint32_t>(c.index)),
                                                                 Value(kY + static_cast<std::uint32_t>(c.index))))
            << c.what;
        EXPECT_EQ(path->GetEditedPoint(), static_cast<std::uint32_t>(c.index)) << c.what;
        EXPECT_EQ(mUndo.mBegun, 1) << c.what;
        EXPECT_FALSE(path->IsEditing()) << c.what;
        ExpectOneGesturePerWrittenParam();
    }
}

TEST_F(JoystickPathTest, TheSelectionIsMirroredAndEditedThroughTheEditedParameters)
{
    mStore.mParams[kLast].mValue = 2.0f / 3.0f;
    mStore.mParams[kX + 2].mValue = 0.9f;
    mStore.mParams[kFree + 2].mValue = 0.6f;
    JoystickPath* path = BuildPath();
    ASSERT_NE(path, nullptr) << LastError();
    // A point beyond the active ones is pulled back to the last active one.
    mStore.SetFromHost(kEdited, 1.0f);
    EXPECT_EQ(path->GetEditedPoint(), 2u);
    EXPECT_FLOAT_EQ(Value(kEdited), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(Value(kEditedX), 0.9f);
    EXPECT_FLOAT_EQ(Value(kEditedFree), 0.6f);
    EXPECT_TRUE(path->GetPoint(2).IsHighlighted());
    EXPECT_FALSE(path->GetPoint(1).IsHighlighted());
    // A knob on "Edited X" moves the edited point.
    mStore.SetFromHost(kEditedX, 0.1f);
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.1f);
    EXPECT_EQ(path->GetPoint(2).getBounds().getCentre(), path->CentreFor(0.1f, Value(kY + 2)));
    // Automation of the edited point's rate reaches its mirror without an undo step.
    mUndo.mBegun = 0;
    mStore.SetFromHost(kSynced + 2, 0.45f);
    EXPECT_FLOAT_EQ(Value(kEditedSynced), 0.45f);
    EXPECT_EQ(mUndo.mBegun, 0);
    // One active point forces the selection to the first.
    mStore.SetFromHost(kLast, 0.0f);
    EXPECT_FLOAT_EQ(Value(kEdited), 0.0f);
    EXPECT_EQ(path->GetEditedPoint(), 0u);
}

TEST_F(JoystickPathTest, DoubleClickCentresOnlyTheFirstPoint)
{
    mStore.mParams[kLast].mValue = 1.0f / 3.0f;
    JoystickPath* path = BuildPath();
    ASSERT_NE(path, nullptr) << LastError();
    ClearRecords();
    path->OnPointDoubleClicked(path->GetPoint(1), 1, Press(path->GetPoint(1), 1, 1, {}));
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.2f);
    path->OnPointDoubleClicked(path->GetPoint(0), 0, Press(path->GetPoint(0), 1, 1, {}));
    EXPECT_FLOAT_EQ(Value(kX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kY), 0.5f);
    EXPECT_EQ(path->GetPoint(0).getBounds().getCentre(), juce::Point<int>(140, 140));
    // The count covers both double clicks, so the ignored one on point 1 must not have opened an
    // undo step either.
    EXPECT_EQ(mUndo.mBegun, 1);
}

TEST_F(JoystickPathTest, TheSlotsResetTheRatesAndDrawARandomPathEachAsOneUndoStep)
{
    mStore.mParams[kLast].mValue = 1.0f;
    JoystickPath* path = BuildPath();
    ASSERT_NE(path, nullptr) << LastError();
    ClearRecords();
    UiTest::SlotOf<void()>(*path, "ResetPath")();
    EXPECT_FLOAT_EQ(Value(kLast), 0.0f);
    // The rates of all four points are reset, including those that are no longer active once the
    // last active index is 0.
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(Value(kFree + i), 0.75f) << i;
        EXPECT_FLOAT_EQ(Value(kSynced + i), 0.25f) << i;
        EXPECT_FLOAT_EQ(Value(kX + i), 0.2f) << "positions stay";
    }
    EXPECT_EQ(mUndo.mBegun, 1);
    ExpectOneGesturePerWrittenParam();

    // 7 modulo 3 is 1: three active points; every later value is r / 2^31.
    std::vector<std::uint32_t> draws = {7, 1u << 30, 1u << 29, 3u << 29, 1u << 28, 1u << 27, 5u << 27};
    // The read position lives inside the lambda and wraps at the end of the list, so one draw too
    // many would repeat the 7 rather than read out of bounds.
    path->SetRandomSource([&draws, at = std::size_t{0}]() mutable { return draws[at++ % draws.size()]; });
    ClearRecords();
    UiTest::SlotOf<void()>(*path, "GenerateRandomPath")();
    EXPECT_EQ(path->GetLastActive(), 2u);
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.5f);
    EXPECT_FLOAT_EQ(Value(kY + 1), 0.25f);
    EXPECT_FLOAT_EQ(Value(kSynced + 1), 0.75f);
    EXPECT_FLOAT_EQ(Value(kFree + 1), 0.75f);
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.125f);
    EXPECT_FLOAT_EQ(Value(kY + 2), 0.0625f);
    EXPECT_FLOAT_EQ(Value(kFree + 2), 0.3125f);
    EXPECT_FLOAT_EQ(Value(kX), 0.2f) << "the first point keeps its place";
    EXPECT_EQ(mUndo.mBegun, 1);
    ExpectOneGesturePerWrittenParam();
}

// A path of one point drew its count modulo zero; unbound roles resolved to the binding's first
// parameter and moved the first point.
TEST_F(JoystickPathTest, AOnePointPathAndUnboundRolesWriteNothingAstray)
{
    mStore.mParams.clear();
    AddPathParams(1);
    JoystickPath* single = BuildPath(R"( nb-points="1")");
    ASSERT_NE(single, nullptr) << LastError();
    ClearRecords();
    UiTest::SlotOf<void()>(*single, "GenerateRandomPath")();
    // The only point is already active, so a click has no further point to add and must leave the
    // store untouched, just as the random slot does.
    single->mouseDown(Press(*single, 200.0f, 50.0f, juce::ModifierKeys::leftButtonModifier));
    single->mouseUp(Press(*single, 200.0f, 50.0f, {}));
    EXPECT_TRUE(mStore.mWrites.empty());

    mStore.mParams.clear();
    AddPathParams(4);
    // The rate and edited-point parameters exist in the store but are not handed to the path, so a
    // write to any of them would show up in the list below.
    JoystickPath* path = BuildPath(R"( nb-points="4")",
                                   Params({"Joy First Point X", "Joy First Point Y", "Joy Last Active Point Index",
                                           "Joy Feedback Next Point", "Joy Feedback Position In Segment"}));
    ASSERT_NE(path, nullptr) << LastError();
    ClearRecords();
    UiTest::SlotOf<void()>(*path, "GenerateRandomPath")();
    UiTest::SlotOf<void()>(*path, "ResetPath")();
    path->mouseDown(Press(*path, 140.0f, 140.0f, juce::ModifierKeys::leftButtonModifier));
    path->mouseUp(Press(*path, 140.0f, 140.0f, {}));
    EXPECT_FLOAT_EQ(Value(kX), 0.2f);
    // No random source is set here, so the check looks at the ids and not at the values. Allowed
    // are the last active index, X 101 to 103 and Y 111 to 113. The strict comparisons leave out
    // 100 and 110, the first point, which neither slot nor click may move.
    for (const UiTest::Write& w : mStore.mWrites)
        EXPECT_TRUE(w.mParamId == kLast || (w.mParamId > kX && w.mParamId < kX + 4) ||
                    (w.mParamId > kY && w.mParamId < kY + 4))
            << w.mParamId;
}

TEST_F(JoystickPathTest, TheCursorTravelsTheSegmentTheEngineReports)
{
    // Two points are active: the first at (0.2, 0.2), the second at (0.7, 0.2), which puts both
    // centres at height 240 - 0.2 * 200 = 200.
    mStore.mParams[kLast].mValue = 1.0f / 3.0f;
    mStore.mParams[kX + 1].mValue = 0.7f;
    JoystickPath* path = BuildPath();
    ASSERT_NE(path, nullptr) << LastError();
    EXPECT_FALSE(path->CursorCentre().has_value()) << "next point 0";
    mStore.SetFromHost(kNext, 1.0f / 3.0f);
    EXPECT_FALSE(path->CursorCentre().has_value()) << "the very start of the path";
    // The cursor needs a next point above 0 together with a position past the segment's start: 80
    // + 0.25 * 100 = 105.
    mStore.SetFromHost(kPos, 0.25f);
    // This has to stop the test on failure, because reading an empty optional in the lines below
    // is undefined.
    ASSERT_TRUE(path->CursorCentre().has_value());
    // From (80, 200) to (180, 200), a quarter of the way.
    EXPECT_FLOAT_EQ(path->CursorCentre()->x, 105.0f);
    EXPECT_FLOAT_EQ(path->CursorCentre()->y, 200.0f);
    // The first point's square covers x 40 to 120 and the second's 140 to 220. Pixel 105 is thus
    // inside the first point's area, where the cursor must still be visible, while 130 falls in
    // the gap between the two, where the segment shows without a point over it.
    const juce::Image image = UiTest::RenderSnapshot(*path);
    EXPECT_EQ(image.getPixelAt(105, 200), juce::Colour(0xFF358ABE)) << "the cursor in the segment colour";
    EXPECT_EQ(image.getPixelAt(130, 201), juce::Colour(0xFF358ABE)) << "the segment";
}

} // namespace JoystickPathTests
