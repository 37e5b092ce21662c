#include "DeclarativeUI/AttributesMap.h"

#include "ButtonsTestSupport.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ButtonsTest;
using SlidersTest::kSliderLevel;

class IButtonTest : public IButtonFixture
{
};

// The "ibutton" element builds a plain button through the builder's table, bound to its
// parameter or to none; a type in the style counts; a type it does not know, in any case, is
// refused with the type named.
TEST_F(IButtonTest, TheTagBuildsThePlainButtonAndRefusesUnknownTypes)
{
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
    auto& shared = mStoreBuilder->GetContext();
    shared.mRecordUsedComponents = true;
    const std::string path = mFolder.Write(
        "Test_gui.xml",
        Description(R"(<ibutton title="free" w="20" h="20"/><ibutton title="bound" param="OnOff" type="" w="20" h="20"/>)"));
    ASSERT_TRUE(mStoreBuilder->BuildUI(path, "", "", false, nullptr)) << mStoreBuilder->GetLastError();
    B::IButton* free = Button("free");
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->HasController());
    ASSERT_NE(Button("bound"), nullptr);
    EXPECT_TRUE(Button("bound")->HasController());
    EXPECT_EQ(free->GetAttributesMap().GetName(), "ibutton");
    EXPECT_NE(free->GetAttributesMap().Find("active-bg-color"), nullptr);
    EXPECT_NE(free->GetAttributesMap().Find("hover-active-bg-color"), nullptr);
    EXPECT_NE(free->GetAttributesMap().Find("monostable"), nullptr);
    EXPECT_EQ(shared.mUsedComponents.count("IButton"), 1u);
    EXPECT_EQ(shared.mUsedComponents.count("IButton_"), 0u);

    const std::string styles = R"(<predefined-styles><predefined-style title="odd" type="Toggle"/></predefined-styles>)";
    struct Case
    {
        std::string element;
        const char* error;
    };
    const std::vector<Case> cases{
        {R"(<ibutton title="b" type="Icon" param="OnOff"/>)", "IButton: Button unknown type='Icon'"},
        {R"(<ibutton title="b" type="toggle" param="OnOff"/>)", "IButton: Button unknown type='toggle'"},
        {R"(<ibutton title="b" predefined-style="odd" param="OnOff"/>)", "IButton: Button unknown type='Toggle'"},
        {R"(<ibutton title="b" param="OnOff" active-value="0.5" inactive-value="0.5"/>)",
         "[IButton] b: active-value and inactive-value cannot be the same."},
        {R"(<ibutton title="b" param="Four" active-discrete-value="2" inactive-discrete-value="2"/>)",
         "[IButton] b: active-value and inactive-value cannot be the same."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        EXPECT_FALSE(BuildWithStore(c.element, styles));
        EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// What each state writes and how each parameter value reads back, for the value attributes.
TEST_F(IButtonTest, StatesWriteTheirValuesAndParametersShowTheirState)
{
    struct Case
    {
        const char* attributes;
        std::uint32_t param;
        float on;
        float off;
    };
    const std::vector<Case> cases{
        {R"(param="Four")", kButtonFour, 1.0f, 0.0f},
        {R"(param="Four" active-discrete-value="2" inactive-discrete-value="1")", kButtonFour, 2.0f / 3.0f, 1.0f / 3.0f},
        {R"(param="OnOff" active-value="0.75" inactive-value="0.25")", kButtonOnOff, 0.75f, 0.25f},
        {R"(param="OnOff" invert="1")", kButtonOnOff, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        mStore.mParams[c.param].mValue = 0.0f;
        ASSERT_TRUE(BuildWithStore(std::string(R"(<ibutton title="b" w="20" h="20" )") + c.attributes + "/>"))
            << mStoreBuilder->GetLastError();
        B::IButton& b = *Button("b");
        mStore.mWrites.clear();
        b.SetToggleState(!b.GetToggleState());
        b.SetToggleState(!b.GetToggleState());
        ASSERT_EQ(mStore.mWrites.size(), 2u);
        const bool startedOn = mStore.mWrites[0].mValue == c.off;
        EXPECT_FLOAT_EQ(mStore.mWrites[startedOn ? 1 : 0].mValue, c.on);
        EXPECT_FLOAT_EQ(mStore.mWrites[startedOn ? 0 : 1].mValue, c.off);
        // Back from the host: the active value shows on, the inactive one off, and the button
        // writes nothing back.
        mStore.mWrites.clear();
        mStore.SetFromHost(c.param, c.on);
        EXPECT_TRUE(b.GetToggleState());
        mStore.SetFromHost(c.param, c.off);
        EXPECT_FALSE(b.GetToggleState());
        EXPECT_TRUE(mStore.mWrites.empty());
    }
}

// A value that comes back from the host a hair away from the active one (a double and a float
// again) still means active, for the discrete and the continuous parameter alike.
TEST_F(IButtonTest, AnActiveValueBackFromTheHostStillShowsOn)
{
    ASSERT_TRUE(BuildWithStore(
        R"(<ibutton title="four" param="Four" active-discrete-value="2" w="20" h="20"/><ibutton title="cont" param="OnOff" active-value="0.3" w="20" h="20"/>)"))
        << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kButtonFour, std::nextafter(2.0f / 3.0f, 1.0f));
    EXPECT_TRUE(Button("four")->GetToggleState());
    mStore.SetFromHost(kButtonOnOff, static_cast<float>(static_cast<double>(0.3f) + 1e-7));
    EXPECT_TRUE(Button("cont")->GetToggleState());
    mStore.SetFromHost(kButtonOnOff, 0.31f);
    EXPECT_FALSE(Button("cont")->GetToggleState()) << "a value of neither state shows off";
}

// Press and release per mode, each change one edit gesture for the host (one undo step), and a
// press the controller takes (MIDI learn) changing nothing at either end.
TEST_F(IButtonTest, AClickIsOneGesturePerChange)
{
    struct Case
    {
        const char* attributes;
        bool afterPress;
        bool afterRelease;
    };
    const std::vector<Case> cases{
        {"", false, true},
        {R"(trig-on-mouse-down="1")", true, true},
        {R"(monostable="1")", true, false},
        {R"(monostable="1" trig-on-mouse-down="1")", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        mStore.mParams[kButtonOnOff].mValue = 0.0f;
        ASSERT_TRUE(BuildWithStore(std::string(R"(<ibutton title="b" param="OnOff" w="20" h="20" )") + c.attributes + "/>"))
            << mStoreBuilder->GetLastError();
        B::IButton& b = *Button("b");
        mStore.mGestures.clear();
        mStore.mWrites.clear();
        const juce::Point<float> at(10.0f, 10.0f);
        b.mouseDown(SlidersTest::SliderMouse(b, at, SlidersTest::kSliderLeft));
        EXPECT_EQ(b.GetToggleState(), c.afterPress);
        b.mouseUp(SlidersTest::SliderMouse(b, at));
        EXPECT_EQ(b.GetToggleState(), c.afterRelease);
        const std::size_t changes = (c.afterPress ? 1u : 0u) + (c.afterPress != c.afterRelease ? 1u : 0u);
        ASSERT_EQ(mStore.mWrites.size(), changes);
        std::vector<std::pair<std::uint32_t, bool>> expected;
        for (std::size_t i = 0; i < changes; ++i)
        {
            expected.emplace_back(kButtonOnOff, true);
            expected.emplace_back(kButtonOnOff, false);
        }
        EXPECT_EQ(mStore.mGestures, expected);
        EXPECT_FLOAT_EQ(mStore.mParams[kButtonOnOff].mValue, c.afterRelease ? 1.0f : 0.0f);
    }
    mStore.mTakePresses = true;
    B::IButton& b = *Button("b");
    mStore.mGestures.clear();
    Click(b, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE(b.GetToggleState());
    EXPECT_TRUE(mStore.mGestures.empty());
    EXPECT_TRUE(mStore.mSelections.back().second == false);
}

// A disabled button ignores the mouse unless it is told to react while disabled.
TEST_F(IButtonTest, ADisabledButtonIgnoresClicks)
{
    ASSERT_TRUE(BuildWithStore(R"(<ibutton title="off" param="OnOff" w="20" h="20"/>)"
                               R"(<ibutton title="reacts" react-to-mouse-when-disabled="1" w="20" h="20"/>)"))
        << mStoreBuilder->GetLastError();
    for (const char* name : {"off", "reacts"})
        Button(name)->setEnabled(false);
    Click(*Button("off"));
    Click(*Button("reacts"));
    EXPECT_FALSE(Button("off")->GetToggleState());
    EXPECT_TRUE(Button("reacts")->GetToggleState());
    EXPECT_TRUE(mStore.mGestures.empty());
}

// The signals tell each change once, the slots switch the state, the current state changes
// nothing, and the end of the build announces the state it ended with.
TEST_F(IButtonTest, SignalsAndSlotsFollowTheState)
{
    ASSERT_TRUE(BuildWithStore(R"(<ibutton title="b" param="OnOff" w="20" h="20"/>)")) << mStoreBuilder->GetLastError();
    B::IButton& b = *Button("b");
    std::vector<std::string> heard;
    UiTest::SignalOf<void(int)>(b, "ToggleStateChanged").connect([&](int v) { heard.push_back(std::to_string(v)); });
    UiTest::SignalOf<void()>(b, "ToggledOn").connect([&] { heard.push_back("on"); });
    UiTest::SignalOf<void()>(b, "ToggledOff").connect([&] { heard.push_back("off"); });
    b.InitAfterAllGUILoaded(mStoreBuilder->GetContext());
    UiTest::SlotOf<void(int)>(b, "SetToggleState")(3);
    UiTest::SlotOf<void(int)>(b, "SetToggleState")(1);
    UiTest::SlotOf<void()>(b, "SwitchOff")();
    UiTest::SlotOf<void()>(b, "SwitchOn")();
    EXPECT_EQ(heard, (std::vector<std::string>{"0", "off", "1", "on", "0", "off", "1", "on"}));
    EXPECT_EQ(mStore.mWrites.size(), 3u) << "the current state writes nothing";
}

// While on, the button shows its active look, hovered its hover-active look, which takes what it
// leaves unset from the active look.
TEST_F(IButtonTest, TheActiveLooksShowWhileOn)
{
    ASSERT_TRUE(BuildWithStore(R"(<ibutton title="b" param="OnOff" w="20" h="20" bg-color="#ff202020" )"
                               R"(active-bg-color="#ff40a0ff" hover-active-border="1"/>)"))
        << mStoreBuilder->GetLastError();
    B::IButton& b = *Button("b");
    const auto centre = [&] { return UiTest::RenderSnapshot(b).getPixelAt(10, 10); };
    EXPECT_EQ(centre(), juce::Colour(0xff202020));
    b.SetToggleState(true);
    EXPECT_EQ(centre(), juce::Colour(0xff40a0ff));
    b.SetForcedHover(true);
    EXPECT_EQ(&b.GetCurrentDrawable(), &b.GetHoverActiveDrawable());
    EXPECT_EQ(centre(), juce::Colour(0xff40a0ff)) << "the hover-active look takes the active fill";
    mStore.SetFromHost(kButtonOnOff, 0.0f);
    EXPECT_EQ(&b.GetCurrentDrawable(), &b.GetHoverDrawable());
}

} // namespace
