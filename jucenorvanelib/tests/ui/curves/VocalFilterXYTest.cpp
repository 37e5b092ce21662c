// The vocal filter's round XY control on a real builder: drags kept inside the disc, X and Y
// written as one action per press, drags without a press, the off-centre start and the reset of
// the panel under it.

#include "Widgets/Curves/VocalFilterXY.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace VocalFilterXYTests {

using Norvane::JuceNorvaneLib::Widgets::VocalFilterXY;
using ListsMetersTest::MouseOn;

constexpr std::uint32_t kX = 1, kY = 2, kChild = 3;

class VocalFilterXYTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    VocalFilterXYTest()
    {
        AddParam(kX, "X", 0.5f);
        AddParam(kY, "Y", 0.5f);
        AddParam(kChild, "Child", 0.9f);
        mStore.mParams[kX].mDefault = 0.2f;
        mStore.mParams[kChild].mDefault = 0.1f;
    }
    VocalFilterXY* BuildControl()
    {
        if (!Build(R"(<vocalfilter title="Vowel" x="0" y="0" w="200" h="100" fg-color="ffba68c8">)"
                   R"(<multiple_params param="X"/><multiple_params param="Y"/>)"
                   R"(<vocalfilter title="Inner" x="0" y="0" w="20" h="20"><multiple_params param="Child"/>)"
                   R"(<multiple_params param="Child"/></vocalfilter></vocalfilter>)"))
            return nullptr;
        auto* control = Find<VocalFilterXY>("Vowel");
        if (control != nullptr)
            control->SetUndoSystem([this] { return &mUndo; });
        return control;
    }
    static void Drag(VocalFilterXY& c, float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        c.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                                     juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                     {100.0f, 50.0f}, now, 1, false));
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    CurvesTest::CountingUndo mUndo;
};

TEST_F(VocalFilterXYTest, DragsStayInsideTheDiscAndArePressedFirst)
{
    VocalFilterXY* c = BuildControl();
    ASSERT_NE(c, nullptr) << LastError();
    Drag(*c, 180.0f, 10.0f);
    EXPECT_TRUE(mStore.mWrites.empty()) << "a drag without a press on the control";

    c->mouseDown(MouseOn(*c, 100.0f, 50.0f, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(mStore.mWrites.empty()) << "a press alone does not move the point";
    // Far outside: on the circle of radius sqrt(100 x 50) around the centre, towards the mouse.
    Drag(*c, 400.0f, 50.0f);
    const float r = std::sqrt(100.0f * 50.0f);
    EXPECT_NEAR(Value(kX), (100.0f + r) / 200.0f, 1e-5f);
    EXPECT_NEAR(Value(kY), 0.5f, 1e-5f);
    Drag(*c, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ(Value(kX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kY), 0.5f);
    Drag(*c, 120.0f, 30.0f);
    EXPECT_FLOAT_EQ(Value(kX), 0.6f);
    EXPECT_FLOAT_EQ(Value(kY), 0.7f) << "Y grows upwards";
    c->mouseUp(MouseOn(*c, 120.0f, 30.0f));
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 2);
    for (const auto& w : mStore.mWrites)
        EXPECT_FALSE(w.mNotify);

    // Hidden mid-drag, the action still ends.
    c->mouseDown(MouseOn(*c, 100.0f, 50.0f, juce::ModifierKeys::leftButtonModifier));
    Drag(*c, 110.0f, 50.0f);
    c->setVisible(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_EQ(mUndo.mBegun, mUndo.mClosed);
}

TEST_F(VocalFilterXYTest, TheCentredPointStartsOffCentreAndAResetResetsThePanel)
{
    VocalFilterXY* c = BuildControl();
    ASSERT_NE(c, nullptr) << LastError();
    UiTest::SlotOf<void()>(*c, "initcurrentxy")();
    EXPECT_FLOAT_EQ(Value(kX), 0.6f);
    EXPECT_FLOAT_EQ(Value(kY), 0.4f);
    const std::size_t writes = mStore.mWrites.size();
    UiTest::SlotOf<void()>(*c, "initcurrentxy")();
    EXPECT_EQ(mStore.mWrites.size(), writes) << "only an exactly centred point moves";

    ASSERT_TRUE(BuildControl() != nullptr);
    auto* fresh = Find<VocalFilterXY>("Vowel");
    fresh->SetLoadingQuery([] { return true; });
    UiTest::SlotOf<void()>(*fresh, "initcurrentxy")();
    EXPECT_EQ(mStore.mWrites.size(), writes) << "nothing moves while a preset loads";

    fresh->ResetAllParamsToDefault(false);
    EXPECT_FLOAT_EQ(Value(kX), 0.2f);
    EXPECT_FLOAT_EQ(Value(kChild), 0.1f) << "the panel under the control";
}

} // namespace VocalFilterXYTests
