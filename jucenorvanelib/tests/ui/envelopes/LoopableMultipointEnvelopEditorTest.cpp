// The loopable multi-segment editor: its loop pins snapped to points and kept within the allowed
// loops, the indices kept through inserted points and host changes, and the sustain point shown
// by its image while the loop is hidden.

#include "Widgets/Envelopes/LoopableMultipointEnvelopEditor.h"

#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LoopableTest {

using Norvane::JuceNorvaneLib::Widgets::LoopableMultipointEnvelopEditor;
using Norvane::JuceNorvaneLib::Widgets::LooperPin;

// Five points at x 0, 100, 200, 300, 400 (ids 1..10), curves 11..14, then the count, the loop
// start (point 1), the sustain point (point 3) and the display switch (on).
class LoopableMultipointEnvelopEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    LoopableMultipointEnvelopEditorTest()
    {
        for (int i = 0; i < 5; ++i)
        {
            AddParam(static_cast<std::uint32_t>(1 + 2 * i), "T" + std::to_string(i), 0.25f * static_cast<float>(i));
            AddParam(static_cast<std::uint32_t>(2 + 2 * i), "L" + std::to_string(i), i % 2 == 0 ? 0.0f : 1.0f);
            mNames.push_back("T" + std::to_string(i));
            mNames.push_back("L" + std::to_string(i));
        }
        for (int i = 0; i < 4; ++i)
        {
            AddParam(static_cast<std::uint32_t>(11 + i), "C" + std::to_string(i), 0.5f);
            mNames.push_back("C" + std::to_string(i));
        }
        const std::vector<std::string> five = {"0", "1", "2", "3", "4"};
        AddParam(15, "EnvelopLastActivePointIndex", 1.0f, five);
        AddParam(16, "Env1 Loop Start", 0.25f, five);
        AddParam(17, "Env1 Sustain Point", 0.75f, five);
        AddParam(18, "Env1 Display Sust Point", 1.0f);
        for (const char* name : {"EnvelopLastActivePointIndex", "Env1 Loop Start", "Env1 Sustain Point",
                                 "Env1 Display Sust Point"})
            mNames.emplace_back(name);
    }
    bool BuildEditor(const std::string& extra = "")
    {
        std::string params;
        for (const std::string& name : mNames)
            params += R"(<multiple_params param=")" + name + R"("/>)";
        return Build(R"(<loopablemultisegment title="Loop" x="0" y="0" w="400" h="200" segment-color="ff4fc3f7" )"
                     R"(widgets-scale="0.25" max-points="5" constrained-last-point="0" pin-size="0.1" )"
                     + extra + ">" + params + "</loopablemultisegment>");
    }
    LoopableMultipointEnvelopEditor& Editor() const { return *Find<LoopableMultipointEnvelopEditor>("Loop"); }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    void DragPin(int pin, int x)
    {
        Editor().PinDragStarted(pin);
        Editor().PinDragged(pin, {x, 0});
        Editor().PinDragEnded(pin);
    }

    std::vector<std::string> mNames;
};

TEST_F(LoopableMultipointEnvelopEditorTest, ThePinsStandOnTheLoopStartAndTheSustainPoint)
{
    ASSERT_TRUE(BuildEditor()) << LastError();
    ASSERT_NE(Find<LoopableMultipointEnvelopEditor>("Loop"), nullptr);
    EXPECT_TRUE(Editor().IsLoopShown());
    EXPECT_EQ(Editor().GetLoopStart(), 1);
    EXPECT_EQ(Editor().GetSustainPoint(), 3);
    EXPECT_EQ(Editor().GetPin(LooperPin::kStart).getBounds(), juce::Rectangle<int>(100, 0, 20, 20));
    EXPECT_EQ(Editor().GetPin(LooperPin::kEnd).getBounds(), juce::Rectangle<int>(280, 0, 20, 20));
    EXPECT_TRUE(Editor().GetPin(LooperPin::kEnd).isVisible());
    // The loop band is drawn between the pins.
    const juce::Image shot = UiTest::RenderSnapshot(Editor());
    EXPECT_GT(shot.getPixelAt(200, 150).getRed(), 200) << shot.getPixelAt(200, 150).toString();
    EXPECT_LT(shot.getPixelAt(50, 150).getRed(), 200) << "outside the loop";
}

TEST_F(LoopableMultipointEnvelopEditorTest, DraggedPinsSnapToTheNearestAllowedPoint)
{
    struct Case
    {
        const char* what;
        std::string extra;
        int pin, x;
        int start, sustain;
    };
    const Case cases[] = {
        {"the sustain pin onto the loop start", "", LooperPin::kEnd, 100, 1, 2},
        {"... with empty loops", R"(support-empty-loop="1")", LooperPin::kEnd, 100, 1, 1},
        {"the sustain pin onto the last point", "", LooperPin::kEnd, 400, 1, 3},
        {"... with loops on the last point", R"(loop-on-last-point="1")", LooperPin::kEnd, 400, 1, 4},
        {"half-way takes the left point", "", LooperPin::kStart, 50, 0, 3},
        {"the start pin past the sustain point", "", LooperPin::kStart, 390, 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[16].mValue = 0.25f;
        mStore.mParams[17].mValue = 0.75f;
        ASSERT_TRUE(BuildEditor(c.extra)) << LastError();
        DragPin(c.pin, c.x);
        EXPECT_EQ(Editor().GetLoopStart(), c.start);
        EXPECT_EQ(Editor().GetSustainPoint(), c.sustain);
        EXPECT_FLOAT_EQ(Value(16), static_cast<float>(c.start) / 4.0f);
        EXPECT_FLOAT_EQ(Value(17), static_cast<float>(c.sustain) / 4.0f);
    }
}

TEST_F(LoopableMultipointEnvelopEditorTest, InsertedAndRemovedPointsKeepTheLoopOnItsPoints)
{
    mStore.mParams[15].mValue = 0.75f; // four points: 0, 100, 200, 300
    mStore.mParams[17].mValue = 0.5f;  // sustain on point 2
    ASSERT_TRUE(BuildEditor()) << LastError();
    ASSERT_EQ(Editor().GetActiveCount(), 4);
    // After the sustain point: neither moves.
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 250.0f, 100.0f, juce::ModifierKeys::leftButtonModifier));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 250.0f, 100.0f, {}));
    EXPECT_EQ(Editor().GetActiveCount(), 5);
    EXPECT_EQ(Editor().GetLoopStart(), 1);
    EXPECT_EQ(Editor().GetSustainPoint(), 2);
    Editor().RemovePoint(3, true);
    // Before the loop start: both move up and are written.
    Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 50.0f, 100.0f, juce::ModifierKeys::leftButtonModifier));
    Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 50.0f, 100.0f, {}));
    EXPECT_EQ(Editor().GetLoopStart(), 2);
    EXPECT_EQ(Editor().GetSustainPoint(), 3);
    EXPECT_FLOAT_EQ(Value(16), 0.5f);
    EXPECT_FLOAT_EQ(Value(17), 0.75f);
    // Removing a point before the loop moves both back.
    Editor().RemovePoint(1, true);
    EXPECT_EQ(Editor().GetLoopStart(), 1);
    EXPECT_EQ(Editor().GetSustainPoint(), 2);
    EXPECT_FLOAT_EQ(Value(16), 0.25f);
    EXPECT_FLOAT_EQ(Value(17), 0.5f);
}

TEST_F(LoopableMultipointEnvelopEditorTest, WithTheLoopHiddenTheSustainPointIsChosenByDoubleClick)
{
    mStore.mParams[18].mValue = 0.0f;
    ASSERT_TRUE(BuildEditor()) << LastError();
    EXPECT_FALSE(Editor().IsLoopShown());
    EXPECT_FALSE(Editor().GetPin(LooperPin::kStart).isVisible());
    EXPECT_TRUE(Editor().GetPointComponentAt(3)->GetStyle().mShowImage) << "the sustain point shows its image";
    auto& point = *Editor().GetPointComponentAt(2);
    point.mouseDoubleClick(ListsMetersTest::MouseOn(point));
    EXPECT_EQ(Editor().GetSustainPoint(), 2);
    EXPECT_FLOAT_EQ(Value(17), 0.5f);
    EXPECT_TRUE(point.GetStyle().mShowImage);
    EXPECT_FALSE(Editor().GetPointComponentAt(3)->GetStyle().mShowImage);
    // From the host, the last point is not allowed: the one before it, written back.
    mStore.SetFromHost(17, 1.0f);
    EXPECT_EQ(Editor().GetSustainPoint(), 3);
    EXPECT_FLOAT_EQ(Value(17), 0.75f);
    // With the loop shown a double-click changes nothing.
    mStore.SetFromHost(18, 1.0f);
    EXPECT_TRUE(Editor().GetPin(LooperPin::kEnd).isVisible());
    point.mouseDoubleClick(ListsMetersTest::MouseOn(point));
    EXPECT_EQ(Editor().GetSustainPoint(), 3);
}

} // namespace LoopableTest

namespace LoopableTest {

// With a fixed end ("zero-last-y"), a point added past the last one becomes the new end and is put
// down at level 0 at once, written to its level; without it the new end keeps the level clicked.
TEST_F(LoopableMultipointEnvelopEditorTest, APointAddedPastTheEndIsHeldAtZeroByAFixedEnd)
{
    const struct
    {
        const char* attributes;
        bool heldAtZero;
    } cases[] = {{R"(zero-last-y="1")", true}, {"", false}};
    for (const auto& c : cases)
    {
        mStore.mParams[15].mValue = 0.75f;
        mStore.mParams[10].mValue = 0.5f;
        ASSERT_TRUE(BuildEditor(c.attributes)) << LastError();
        ASSERT_EQ(Editor().GetActiveCount(), 4);
        Editor().mouseDown(ListsMetersTest::MouseOn(Editor(), 380.0f, 40.0f, juce::ModifierKeys::leftButtonModifier));
        Editor().mouseUp(ListsMetersTest::MouseOn(Editor(), 380.0f, 40.0f, {}));
        ASSERT_EQ(Editor().GetActiveCount(), 5) << c.attributes;
        if (c.heldAtZero)
        {
            EXPECT_EQ(Editor().GetStoredLevel(4), 0.0f);
            EXPECT_EQ(Value(10), 0.0f) << "written to the new end's level";
        }
        else
            EXPECT_GT(Editor().GetStoredLevel(4), 0.5f);
    }
}

} // namespace LoopableTest
