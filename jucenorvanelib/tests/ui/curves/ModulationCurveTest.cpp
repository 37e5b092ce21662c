// The modulation curve on a real builder: which handle a press grabs and the click its listeners
// hear at the press, where presses and drags put the four parameters (always within 0..1), one
// gesture per parameter and one undo step per grab, the disabled curve, and the ends of a grab cut
// short.

#include "Widgets/Curves/ModulationCurve.h"

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ModulationCurveTests {

using Norvane::JuceNorvaneLib::Widgets::ModulationCurve;
using ListsMetersTest::MouseOn;

// Ids in the parameter store. ModulationCurve::kStart and ModulationCurve::kEnd share these names
// but are handle indices, so a store lookup takes the unqualified constants and a
// GetSelectedHandle() check the qualified ones.
constexpr std::uint32_t kStart = 1, kPos = 2, kLevel = 3, kEnd = 4;

class ModulationCurveTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ModulationCurveTest()
    {
        AddParam(kStart, "Start", 0.2f);
        AddParam(kPos, "Pos", 0.5f);
        AddParam(kLevel, "Level", 0.8f);
        AddParam(kEnd, "End", 0.6f);
    }
    // Returns null when the description is refused or no curve titled "Mod" is found, so callers
    // assert on it and print LastError(). The four parameters are listed in the order Start, Pos,
    // Level, End.
    ModulationCurve* BuildCurve(const std::string& attributes = "")
    {
        if (!Build(R"(<modulation-curve title="Mod" x="0" y="0" w="111" h="121" line-color="ffffffff" )" + attributes
                   + R"(><multiple_params param="Start"/><multiple_params param="Pos"/>)"
                     R"(<multiple_params param="Level"/><multiple_params param="End"/></modulation-curve>)"))
            return nullptr;
        auto* curve = Find<ModulationCurve>("Mod");
        // The curve gets a callback that yields the fixture's own counter, so what it begins and
        // closes can be compared after each grab.
        if (curve != nullptr)
            curve->SetUndoSystem([this] { return &mUndo; });
        return curve;
    }
    // The pixel of value (x, y) as the mouse reads it back.
    static juce::Point<float> Pixel(float x, float y)
    {
        // 111 and 121 are the w and h given in BuildCurve and must change with them. y is flipped:
        // kYMax lands on pixel 0 and lower values further down.
        return {(x - ModulationCurve::kXMin) * 111.0f / ModulationCurve::kXRange,
                (ModulationCurve::kYMax - y) * 121.0f / ModulationCurve::kYRange};
    }
    // Builds the event by hand because a drag carries two positions: where the mouse is now and
    // where the button went down.
    static juce::MouseEvent DragTo(ModulationCurve& c, juce::Point<float> from, juce::Point<float> to)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), to,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, from,
                                now, 1, false);
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    // Belongs to the derived class, so it is destroyed before the inherited members; the tests
    // here finish each grab inside their own body.
    CurvesTest::CountingUndo mUndo;
};

// Counts the clicks a curve's listeners hear.
struct ClickCounter : Norvane::JuceNorvaneLib::DeclarativeUI::ISmartComponentListener
{
    ClickCounter() : ISmartComponentListener("ClickCounter") {}
    void onSmartComponentClicked(Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent*,
                                 const juce::MouseEvent&) override
    {
        ++mClicks;
    }
    int mClicks = 0;
};

// With the fixture's values the handles start at (0, 0.2) for the start, (0.5, 0.8) for the
// control point and (1, 0.6) for the end.
TEST_F(ModulationCurveTest, APressGrabsTheNearestHandleWithinItsRadius)
{
    ModulationCurve* c = BuildCurve();
    ASSERT_NE(c, nullptr) << LastError();
    ClickCounter listener;
    c->AddListener(&listener);
    struct Case
    {
        juce::Point<float> at;
        int handle;
    };
    // The first three points lie at most 0.05 from their handle on either axis. The last is 0.25
    // across and 0.3 up or down from both the start and the control point, too far to grab either.
    const std::vector<Case> cases = {
        {{0.02f, 0.25f}, ModulationCurve::kStart},
        {{0.45f, 0.75f}, ModulationCurve::kControl},
        {{0.95f, 0.62f}, ModulationCurve::kEnd},
        {{0.25f, 0.5f}, -1},
    };
    for (const Case& k : cases)
    {
        const juce::Point<float> p = Pixel(k.at.x, k.at.y);
        c->mouseDown(MouseOn(*c, p.x, p.y, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(c->GetSelectedHandle(), k.handle) << k.at.toString();
        // Taken between press and release, so that a click reported by mouseUp would show as a
        // difference.
        const int clicksAtThePress = listener.mClicks;
        c->mouseUp(MouseOn(*c, p.x, p.y));
        EXPECT_EQ(listener.mClicks, clicksAtThePress) << "the release reports no second click";
    }
    // Four clicks for four cases: the press that grabs nothing is still heard as a click.
    EXPECT_EQ(listener.mClicks, static_cast<int>(cases.size())) << "listeners hear each click at its press";
    // The listener is a local while the curve lives on in the fixture, so it has to be detached
    // before the test returns.
    c->RemoveListener(&listener);
    EXPECT_EQ(mUndo.mBegun, 3) << "a press that grabs nothing is no action";
    // One gesture for the start, two for the control point (Pos and Level), one for the end and
    // none for the miss: 1 + 2 + 1 + 0 = 4.
    EXPECT_EQ(mStore.mBeginEdits, 4) << "the control point edits two parameters";
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(ModulationCurveTest, DragsMoveOnlyTheGrabbedHandleAndStayWithinTheUnitRange)
{
    // Set before the build, so the end handle already sits at 0.98 and a press at 1.05 is only
    // 0.07 above it.
    mStore.mParams[kEnd].mValue = 0.98f;
    ModulationCurve* c = BuildCurve();
    ASSERT_NE(c, nullptr) << LastError();
    // A press on the end handle above the top of the unit square writes 1, not 1.05.
    const juce::Point<float> end = Pixel(1.0f, 1.05f);
    c->mouseDown(MouseOn(*c, end.x, end.y, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(c->GetSelectedHandle(), ModulationCurve::kEnd);
    EXPECT_FLOAT_EQ(Value(kEnd), 1.0f);
    c->mouseUp(MouseOn(*c, end.x, end.y));

    const juce::Point<float> control = Pixel(0.5f, 0.8f);
    c->mouseDown(MouseOn(*c, control.x, control.y, juce::ModifierKeys::leftButtonModifier));
    // x = -30 lies left of the component, so Pos is held at 0, while the y of the same drag is
    // still followed down to a level of about 0.3.
    c->mouseDrag(DragTo(*c, control, {-30.0f, Pixel(0.5f, 0.3f).y}));
    EXPECT_FLOAT_EQ(Value(kPos), 0.0f) << "dragged far left";
    EXPECT_NEAR(Value(kLevel), 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(Value(kStart), 0.2f);
    EXPECT_FLOAT_EQ(Value(kEnd), 1.0f);
    c->mouseUp(MouseOn(*c, 0.0f, 0.0f));
    // Looks at each recorded write and not just the final values, so a value that left the range
    // for a moment in mid-drag would fail too.
    for (const auto& w : mStore.mWrites)
    {
        EXPECT_GE(w.mValue, 0.0f);
        EXPECT_LE(w.mValue, 1.0f);
        EXPECT_FALSE(w.mNotify);
    }
    // Two grabs, two undo steps, although the control point's grab moved two parameters.
    EXPECT_EQ(mUndo.mBegun, 2);
    EXPECT_EQ(mUndo.mClosed, 2);
}

TEST_F(ModulationCurveTest, ADisabledCurveIgnoresTheMouseAndAGrabEndsWhenHiddenOrDestroyed)
{
    ModulationCurve* c = BuildCurve();
    ASSERT_NE(c, nullptr) << LastError();
    const juce::Point<float> start = Pixel(0.0f, 0.2f);
    c->setEnabled(false);
    // Pressed exactly on the start handle, so the missing grab can only come from the disabled
    // state and not from a miss.
    c->mouseDown(MouseOn(*c, start.x, start.y, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(c->GetSelectedHandle(), -1);
    EXPECT_TRUE(mStore.mWrites.empty());
    c->setEnabled(true);
    c->mouseDown(MouseOn(*c, start.x, start.y, juce::ModifierKeys::leftButtonModifier));
    // No mouseUp is sent: hiding the curve alone has to end the open gesture.
    c->setVisible(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    c->setVisible(true);
    c->mouseDown(MouseOn(*c, start.x, start.y, juce::ModifierKeys::leftButtonModifier));
    // Shows that a gesture really is open here; without it the equal counts after the deletion
    // would prove nothing.
    EXPECT_GT(mStore.mBeginEdits, mStore.mEndEdits);
    mStoreBuilder.reset();
    // The curve is deleted in mid-grab and c dangles from here on, so the remaining checks read
    // only the store and the undo counter.
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_EQ(mUndo.mBegun, mUndo.mClosed);
}

} // namespace ModulationCurveTests
