/*
 * Tests a button that moves a parameter to another of its discrete values on each click. SetValues
 * puts the parameter into the store, Make builds the button from a description element, the mouse
 * helpers work it, and Value reads back what was written. Values are normalised, so index i of n
 * reads as i / (n - 1). The store belongs to the fixture, so buttons made one after another in a
 * test act on the same parameter and the same edit log.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/CircularButton.h"

#include "ButtonTestSupport.h"
#include "ExceptionText.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Testing = Norvane::JuceNorvaneLib::Testing;
using ButtonTest::Click;
using ButtonTest::CountingStore;
using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;
using Norvane::JuceNorvaneLib::Widgets::CircularButton;
using Norvane::JuceNorvaneLib::Widgets::CircularStepOptions;

constexpr std::uint32_t kSelector = 8;

class CircularButtonTest : public UiTest::UiFixture
{
protected:
    // Index 1 of 4 is stored as 1/3 and index 3 as 1. A single value is set to 0 directly, because
    // the division would be 0 / 0. The count must be at least 1.
    void SetValues(int count, int index)
    {
        auto& param = mStore.mStore.mParams[kSelector];
        param.mName = "Selector";
        param.mItems.assign(static_cast<std::size_t>(count), "item");
        param.mValue = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    }
    // Each call replaces mShared but keeps the store, so a new button starts from the value the
    // last one wrote.
    std::unique_ptr<CircularButton> Make(const std::string& element)
    {
        SShared::Setup setup = Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        // Whatever name the element gives, the id is kSelector, so the param attribute's text
        // doesn't decide which parameter is used.
        setup.mParamIdResolver = [](std::string_view, std::string_view, bool&) { return kSelector; };
        mShared = std::make_unique<SShared>(setup);
        auto button = CircularButton::Create(*mFiles.Parse(element), "Cycle", *mShared);
        button->setBounds(0, 0, 30, 30);
        return button;
    }
    float Value() { return mStore.mStore.mParams[kSelector].mValue; }

    CountingStore mStore;
    Testing::DescriptionFiles mFiles;
    std::unique_ptr<SShared> mShared;
};

// One click from a start index, as the description sets the button up.
TEST_F(CircularButtonTest, AClickStepsWrapsStopsAndSkips)
{
    struct Case
    {
        const char* attributes;
        int count;
        int start;
        float written;
    };
    // Some rows traced: step 2 from index 3 of 4 gives 5 mod 4 = 1, written as 1/3. Skipping 1 and
    // 2 of 5 from index 0 lands on 3, written as 3/4. Skipping 0 with step -1 from index 1 passes
    // 0, wraps to 4 and writes 1.
    const std::vector<Case> cases{
        {"", 4, 0, 1.0f / 3.0f},
        {"", 4, 3, 0.0f},                                        // wraps
        {R"(wrap="0")", 4, 3, 1.0f},                             // stops, and writes again
        {R"(step="-1")", 4, 0, 1.0f},                            // wraps downwards
        {R"(step="-1" wrap="0")", 4, 0, 0.0f},
        {R"(step="2")", 4, 3, 1.0f / 3.0f},
        {R"(values-skipped="1,2")", 5, 0, 0.75f},                // passes over skipped values
        {R"(values-skipped="0" step="-1")", 5, 1, 1.0f},         // downwards, round the end
        {R"(values-skipped="4" wrap="0")", 5, 3, 1.0f},          // meets the end: takes it although skipped
        {R"(values-skipped=" 2,,3, ")", 5, 1, 1.0f},             // empty entries dropped
        {"", 1, 0, 0.0f},                                        // one value: always 0
        {R"(step="2147483647")", 4, 3, 2.0f / 3.0f},            // (3 + 2147483647) mod 4 = 2, no overflow
        {R"(step="-9")", 4, 0, 1.0f},                            // |step| > count: still inside, -9 mod 4 = 3
    };
    for (const Case& c : cases)
    {
        SetValues(c.count, c.start);
        auto button = Make(std::string("<circularbutton param=\"Selector\" ") + c.attributes + "/>");
        // The log runs on through the whole table, so each row compares with the count before its
        // click. One edit is expected even where the value stays the same, as when a button that
        // doesn't wrap is already at the end.
        const int before = mStore.mLog.begun;
        Click(*button);
        EXPECT_FLOAT_EQ(Value(), c.written) << c.attributes << " from " << c.start << " of " << c.count;
        EXPECT_EQ(mStore.mLog.begun, before + 1) << c.attributes;
        EXPECT_EQ(mStore.mLog.ended, mStore.mLog.begun) << c.attributes;
        EXPECT_FALSE(button->GetToggleState()) << "pressed look only while held";
    }
}

TEST_F(CircularButtonTest, ThePressedLookShowsWhileHeldAndTheStepFollowsTheTriggerOption)
{
    SetValues(4, 0);
    auto onRelease = Make(R"(<circularbutton param="Selector"/>)");
    onRelease->mouseDown(ButtonTest::MouseAt(*onRelease, {3.0f, 3.0f}));
    EXPECT_TRUE(onRelease->GetToggleState());
    // The press alone changes the look and writes nothing; the step comes with the release.
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    onRelease->mouseUp(ButtonTest::MouseAt(*onRelease, {3.0f, 3.0f}));
    EXPECT_FLOAT_EQ(Value(), 1.0f / 3.0f);

    // This button starts from the 1/3 written above, so its press writes 2/3. The release must not
    // step a second time.
    auto onPress = Make(R"(<circularbutton param="Selector" istrigonmousedown="1"/>)");
    onPress->mouseDown(ButtonTest::MouseAt(*onPress, {3.0f, 3.0f}));
    EXPECT_FLOAT_EQ(Value(), 2.0f / 3.0f);
    onPress->mouseUp(ButtonTest::MouseAt(*onPress, {3.0f, 3.0f}));
    EXPECT_FLOAT_EQ(Value(), 2.0f / 3.0f);

    // From here on the store's controllers take each press. The release that follows must then
    // neither step nor leave the button looking pressed.
    mStore.mLog.takePresses = true;
    Click(*onRelease);
    EXPECT_FLOAT_EQ(Value(), 2.0f / 3.0f) << "a press taken for assignment steps nowhere";
    EXPECT_FALSE(onRelease->GetToggleState());
}

TEST_F(CircularButtonTest, SkippingEveryValueIsRefusedAtCreationAndEndsAtRunTime)
{
    SetValues(2, 0);
    try
    {
        Make(R"(<circularbutton param="Selector" values-skipped="0,1"/>)");
        ADD_FAILURE() << "accepted";
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_EQ(Testing::MessageOf(e), "[CircularButton] You should not skip as many values as the number of "
                                         "discrete values of the parameter controlled");
    }
    // The repeated 0 counts once, which leaves value 1 free; counted twice, it would match the two
    // values of the parameter and be refused like "0,1".
    auto button = Make(R"(<circularbutton param="Selector" values-skipped="0,0"/>)");
    // The slot takes a value and a flag: 1 adds the value to the skipped set and 0 removes it.
    // Unlike creation, it accepts a set that covers every value.
    const auto skip = UiTest::SlotOf<void(int, int)>(*button, "SetValueSkipped");
    skip(1, 1);
    EXPECT_EQ(button->GetOptions().skipped.size(), 2u);
    Click(*button); // every value skipped: the search still ends
    skip(1, 0);
    // Removing a value that is no longer in the set changes nothing.
    skip(1, 0);
    EXPECT_EQ(button->GetOptions().skipped.size(), 1u);
    SetValues(2, 1);
    Click(*button);
    EXPECT_FLOAT_EQ(Value(), 1.0f) << "0 is skipped, so from 1 the search comes round to 1";
}

// With all three values skipped the test asks only for an index inside the range, not for a
// particular one. What matters is that the search ends.
TEST_F(CircularButtonTest, NextIndexVisitsEachValueOnceAtMost)
{
    CircularStepOptions options;
    options.skipped = {0, 1, 2};
    EXPECT_GE(CircularButton::NextIndex(0, 3, options), 0);
    EXPECT_LT(CircularButton::NextIndex(0, 3, options), 3);
    // The step is -2147483647, whose magnitude still fits in 32 bits. From index 2 the sum is
    // -2147483645, a multiple of 5, so the result is 0. The expected value adds 5 before the
    // second remainder because C++ gives a remainder the sign of the dividend.
    options.step = std::numeric_limits<std::int32_t>::min() + 1;
    options.skipped.clear();
    EXPECT_EQ(CircularButton::NextIndex(2, 5, options), static_cast<std::int32_t>(((2 + static_cast<std::int64_t>(options.step)) % 5 + 5) % 5));
}

} // namespace
