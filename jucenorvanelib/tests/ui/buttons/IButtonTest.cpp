#include "DeclarativeUI/AttributesMap.h"
#include "Widgets/Buttons/ButtonCompositions.h"

#include "ButtonsTestSupport.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace {

using namespace ButtonsTest;
using SlidersTest::kSliderLevel;
using SlidersTest::kSliderSteps;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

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

// The element's parameter tooltip options reach the button's binding, which the tooltips read: a
// popup only where asked for, the description unless switched off; the same for a composed button
// and through a style.
TEST_F(IButtonTest, TheElementsTooltipOptionsReachItsBinding)
{
    const std::string styles = R"(<predefined-styles><predefined-style title="quiet" param-tooltip-popup="1" )"
                               R"(param-tooltip-desc="0"/></predefined-styles>)";
    struct Case
    {
        const char* attributes;
        bool popup;
        bool description;
    };
    const std::vector<Case> cases{
        {"", false, true},
        {R"(param-tooltip-popup="1")", true, true},
        {R"(param-tooltip-popup="0" param-tooltip-desc="0")", false, false},
        {R"(type="toggle-switch" param-tooltip-popup="1" param-tooltip-desc="0")", true, false},
        {R"(predefined-style="quiet")", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(BuildWithStore(std::string(R"(<ibutton title="b" param="OnOff" x="0" y="0" w="20" h="20" )") + c.attributes + "/>",
                                   styles))
            << mStoreBuilder->GetLastError();
        EXPECT_EQ(Button("b")->GetTooltipPopup(), c.popup);
        EXPECT_EQ(Button("b")->GetTooltipDescription(), c.description);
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

// Two colours side by side (left, right) in a PNG of the test folder; its absolute path.
std::string WriteHalves(const TestSupport::TempFolder& folder, const std::string& file, juce::Colour left,
                        juce::Colour right)
{
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    g.setColour(left);
    g.fillRect(0, 0, 10, 20);
    g.setColour(right);
    g.fillRect(10, 0, 10, 20);
    const std::string path = (folder.Path() / file).string();
    juce::File target(path);
    target.deleteFile();
    juce::FileOutputStream out(target);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return path;
}

// While on, the button shows its active image, hovered its hover-active image, disabled its
// disable-active image; an image that names no file is refused with the component named.
TEST_F(IButtonTest, TheActiveImagesShowWhileOn)
{
    const std::string red = WriteHalves(mFolder, "red.png", juce::Colour(0xffff0000), juce::Colour(0xffff0000));
    const std::string green = WriteHalves(mFolder, "green.png", juce::Colour(0xff00ff00), juce::Colour(0xff00ff00));
    const std::string blue = WriteHalves(mFolder, "blue.png", juce::Colour(0xff0000ff), juce::Colour(0xff0000ff));
    ASSERT_TRUE(BuildWithStore(R"(<ibutton title="b" param="OnOff" w="20" h="20" bg-image=")" + red
                               + R"(" active-bg-image=")" + green + R"(" hover-active-bg-image=")" + blue + R"("/>)"))
        << mStoreBuilder->GetLastError();
    B::IButton& b = *Button("b");
    const auto centre = [&] { return UiTest::RenderSnapshot(b).getPixelAt(10, 10); };
    EXPECT_EQ(centre(), juce::Colour(0xffff0000));
    b.SetToggleState(true);
    EXPECT_EQ(centre(), juce::Colour(0xff00ff00));
    b.SetForcedHover(true);
    EXPECT_EQ(centre(), juce::Colour(0xff0000ff));
    b.setEnabled(false);
    EXPECT_EQ(b.GetStateBackgroundImageKey(), "hover-active-bg-image") << "no disable-active image: the hovered one";

    EXPECT_FALSE(BuildWithStore(R"(<ibutton title="b" w="20" h="20" active-bg-image="/nowhere/x.png"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Can't find image /nowhere/x.png for component b"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

// Where the button is hit: everywhere unless it tests the alpha of the state's image (or, without
// one, its fill), and nowhere when it has no size.
TEST_F(IButtonTest, TheHitTestFollowsTheStatesImage)
{
    const std::string opaque = WriteHalves(mFolder, "opaque.png", juce::Colour(0xffff0000), juce::Colour(0xffff0000));
    const std::string half = WriteHalves(mFolder, "half.png", juce::Colour(0xff00ff00), juce::Colour(0x00000000));
    struct Case
    {
        std::string attributes;
        bool on;
        bool leftHit;
        bool rightHit;
    };
    const std::vector<Case> cases{
        {"", false, true, true},
        {R"(alpha-hit-test="1" bg-image=")" + half + "\"", false, true, true},
        {R"(alpha-hit-test="1" bg-image=")" + opaque + R"(" active-bg-image=")" + half + "\"", false, true, true},
        {R"(alpha-hit-test="1" bg-image=")" + opaque + R"(" active-bg-image=")" + half + "\"", true, true, false},
        {R"(alpha-hit-test="1" bg-color="#00000000" active-bg-image=")" + half + "\"", false, false, false},
        {R"(alpha-hit-test="1" bg-color="#ff101010" active-bg-image=")" + half + "\"", false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes + (c.on ? " on" : " off"));
        ASSERT_TRUE(BuildWithStore(R"(<ibutton title="b" param="OnOff" w="40" h="20" )" + c.attributes + "/>"))
            << mStoreBuilder->GetLastError();
        B::IButton& b = *Button("b");
        b.SetToggleState(c.on);
        EXPECT_EQ(b.hitTest(5, 10), c.leftHit);
        EXPECT_EQ(b.hitTest(35, 10), c.rightHit);
    }
    ASSERT_TRUE(BuildWithStore(R"(<ibutton title="empty" w="20" h="20"/>)")) << mStoreBuilder->GetLastError();
    Button("empty")->setSize(0, 0);
    EXPECT_FALSE(Button("empty")->hitTest(0, 0));
}

// Each effect has a switch per state: "active-fx2-on" off leaves the second effect off while the
// button is on, the first keeps its configured switch, and the switch follows at the change itself
// (the effects behind the button are drawn before the paint's own hook).
TEST_F(IButtonTest, EffectsTakeTheStatesSwitches)
{
    ASSERT_TRUE(BuildWithStore(R"(<ibutton title="b" param="OnOff" w="20" h="20" fx1="drop-shadow" )"
                               R"(fx1-drop-shadow="true" fx2="drop-shadow" fx2-drop-shadow="true" active-fx2-on="0"/>)"))
        << mStoreBuilder->GetLastError();
    B::IButton& b = *Button("b");
    const auto& effects = *b.GetEffects();
    ASSERT_EQ(effects.size(), 2u);
    b.SetToggleState(true);
    EXPECT_TRUE(effects[0]->IsEnabled());
    EXPECT_FALSE(effects[1]->IsEnabled());
    b.SetToggleState(false);
    EXPECT_TRUE(effects[1]->IsEnabled());
    effects[1]->SetEnabled(false);
    UiTest::RenderSnapshot(b);
    EXPECT_TRUE(effects[1]->IsEnabled()) << "each paint restores the state's switches";
}

// ---------------------------------------------------------------- compositions


class ButtonCompositionsTest : public IButtonFixture
{
protected:
    B::IButton& Build(const std::string& attributes, const char* name = "b")
    {
        const std::string element = std::string("<ibutton title=\"") + name + "\" " + attributes + "/>";
        EXPECT_TRUE(BuildWithStore(element)) << mStoreBuilder->GetLastError();
        return *Button(name);
    }
    // The index of the five-valued fixture parameter.
    int StepsIndex() const { return static_cast<int>(mStore.mParams.at(kSliderSteps).mValue * 4.0f + 0.5f); }
    void SetStepsIndex(int index) { mStore.SetFromHost(kSliderSteps, static_cast<float>(index) / 4.0f); }
};

// Every type builds its own composition through the builder's table, publishes the whole button
// schema under "ibutton" with a read-only "type" and its feature's attributes, and is recorded
// among the used widgets.
TEST_F(ButtonCompositionsTest, EveryTypeBuildsItsComposition)
{
    struct Case
    {
        const char* type;
        const std::type_info& made;
        const char* featureAttribute;
    };
    const std::vector<Case> cases{
        {"mousegroup", typeid(B::MouseGroupComposition), nullptr},
        {"toggle-switch", typeid(B::ToggleSwitchComposition), "switch-hover-active-bg-color"},
        {"icon", typeid(B::IconComposition), "icon-auto-position-padding"},
        {"increment", typeid(B::IncrementComposition), "wrap"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
        mRoot->DeleteAllChildren();
        auto& shared = mStoreBuilder->GetContext();
        shared.mRecordUsedComponents = true;
        const std::string path = mFolder.Write(
            "Test_gui.xml", Description(std::string(R"(<ibutton title="b" param="Steps" w="40" h="20" type=")")
                                        + c.type + "\"/>"));
        ASSERT_TRUE(mStoreBuilder->BuildUI(path, "", "", false, nullptr)) << mStoreBuilder->GetLastError();
        B::IButton& b = *Button("b");
        EXPECT_EQ(typeid(b), c.made);
        const DUI::AttributesMap& map = b.GetAttributesMap();
        EXPECT_EQ(map.GetName(), "ibutton");
        EXPECT_NE(map.Find("hover-active-bg-color"), nullptr);
        EXPECT_NE(map.Find("active-bg-image"), nullptr);
        if (c.featureAttribute != nullptr)
        {
            EXPECT_NE(map.Find(c.featureAttribute), nullptr);
        }
        const auto& type = map.GetAttributeAccessor("type");
        EXPECT_EQ(static_cast<std::string>(type.getter(b)), c.type);
        type.setter(b, DUI::AttributeValue(std::string("icon")));
        EXPECT_EQ(static_cast<std::string>(type.getter(b)), c.type) << "the type is read-only";
        EXPECT_EQ(shared.mUsedComponents.count(std::string("IButton_") + c.type), 1u);
        EXPECT_EQ(shared.mUsedComponents.count("IButton"), 1u);
    }
}

// One click steps the parameter by the increment, wrapping or stopping at the ends and passing
// over skipped values; each click is one edit gesture (one undo step), and the press, which holds
// the value, is none.
TEST_F(ButtonCompositionsTest, AnIncrementButtonStepsItsParameter)
{
    struct Case
    {
        const char* attributes;
        int from;
        int to;
    };
    const std::vector<Case> cases{
        {"", 4, 0},
        {"", 1, 2},
        {R"(wrap="0")", 4, 4},
        {R"(wrap="0" increment="-1")", 0, 0},
        {R"(skip-values="2")", 1, 3},
        {R"(skip-values="2" increment="-1")", 3, 1},
        {R"(skip-values="0,4" wrap="0")", 3, 3},
        {R"(skip-values="0,4")", 3, 1},
        {R"(increment="7")", 1, 3},
        {R"(increment="-7")", 1, 4},
        {R"(increment="5" skip-values="2")", 2, 1},
        {R"(trig-on-mouse-down="1")", 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " from " + std::to_string(c.from));
        B::IButton& b = Build(std::string(R"(type="increment" param="Steps" w="20" h="20" )") + c.attributes);
        SetStepsIndex(c.from);
        mStore.mGestures.clear();
        Click(b);
        EXPECT_EQ(StepsIndex(), c.to);
        EXPECT_FALSE(b.GetToggleState());
        const std::size_t edits = c.from == c.to ? 0u : 1u;
        EXPECT_EQ(mStore.mGestures.size(), 2 * edits) << "one begin and one end per click that changes the value";
    }
}

// The button never follows its parameter, and its next click steps from wherever the host put it.
TEST_F(ButtonCompositionsTest, AnIncrementButtonStepsFromTheHostsValue)
{
    B::IButton& b = Build(R"(type="increment" param="Steps" w="20" h="20")");
    SetStepsIndex(3);
    EXPECT_FALSE(b.GetToggleState());
    b.SetToggleState(true);
    SetStepsIndex(1);
    EXPECT_TRUE(b.GetToggleState()) << "the state stays as it was";
    b.SetToggleState(false);
    EXPECT_EQ(StepsIndex(), 2);
}

// An increment larger than the parameter's values, written through the schema after the build,
// is reduced when used: the wrapped index stays inside the values.
TEST_F(ButtonCompositionsTest, AnIncrementSetThroughTheSchemaStaysInsideTheValues)
{
    B::IButton& b = Build(R"(type="increment" param="Steps" w="20" h="20")");
    const auto& increment = b.GetAttributesMap().GetAttributeAccessor("increment");
    for (const auto& [step, from, to] : {std::tuple{-7, 0, 3}, std::tuple{12, 4, 1}, std::tuple{-5, 2, 2}})
    {
        SCOPED_TRACE(step);
        increment.setter(b, DUI::AttributeValue(step));
        EXPECT_EQ(static_cast<int>(increment.getter(b)), step) << "stored as written";
        SetStepsIndex(from);
        Click(b);
        EXPECT_EQ(StepsIndex(), to);
    }
}

// What an increment button refuses, with its messages.
TEST_F(ButtonCompositionsTest, AnIncrementButtonRefusesWhatItCannotStep)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(type="increment")", "[WithParamIncrement] b doesn't control any parameter."},
        {R"(type="increment" param="OnOff")", "[WithParamIncrement] b doesn't control a discrete parameter."},
        {R"(type="increment" param="Steps" skip-values="0,1,2,3,4")",
         "[WithParamIncrement] b: all its values are skipped, wtf bro ?"},
        {R"(type="increment" param="Steps" skip-values="5")",
         "[WithParamIncrement] b: invalid skipped value 5. Parameter only has 5 discrete values."},
        {R"(type="increment" param="Steps" skip-values="-1")", ": invalid skipped value 18446744073709551615."},
        {R"(type="icon" icon-auto-position="a")",
         "[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' or 'r'."},
        {R"(type="toggle-switch" switch-pos="lr")", ""},
    };
    for (const auto& [attributes, error] : cases)
    {
        SCOPED_TRACE(attributes);
        EXPECT_FALSE(BuildWithStore("<ibutton title=\"b\" " + attributes + "/>"));
        EXPECT_NE(mStoreBuilder->GetLastError().find(error), std::string::npos)
            << mStoreBuilder->GetLastError();
    }
}

// The thumb sits at its side inset by the smaller half of the room around it: a 16 x 16 thumb in a
// 40 x 20 switch at (2, 2) off and (22, 2) on; it is drawn there, and the disabled switch that is
// on shows its disable-active thumb.
TEST_F(ButtonCompositionsTest, AToggleSwitchPutsItsThumbAtItsSide)
{
    struct Case
    {
        const char* sides;
        juce::Point<float> off;
        juce::Point<float> on;
    };
    const std::vector<Case> cases{
        {"", {2, 2}, {22, 2}},
        {R"(switch-pos="t")", {2, 2}, {22, 2}},
        {R"(switch-pos="b" switch-active-pos="l")", {2, 2}, {2, 2}},
        {R"(switch-pos="0" switch-active-pos="1")", {0, 0}, {0, 0}},
    };
    const std::string look = R"(type="toggle-switch" param="OnOff" w="40" h="20" bg-color="#ff202020" )"
                             R"(switch-w="16" switch-h="16" switch-bg-color="#ffff0000" )"
                             R"(switch-disable-active-bg-color="#ff00ff00" )";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sides);
        auto& b = dynamic_cast<B::ToggleSwitchComposition&>(Build(look + c.sides));
        EXPECT_EQ(b.GetThumb(B::Base).GetDrawingRectangle(),
                  juce::Rectangle<float>(c.off.x, c.off.y, 16, 16));
        EXPECT_EQ(b.GetThumb(B::Active).GetDrawingRectangle(),
                  juce::Rectangle<float>(c.on.x, c.on.y, 16, 16));
    }
    auto& b = dynamic_cast<B::ToggleSwitchComposition&>(Build(look));
    EXPECT_EQ(UiTest::RenderSnapshot(b).getPixelAt(10, 10), juce::Colour(0xffff0000));
    EXPECT_EQ(UiTest::RenderSnapshot(b).getPixelAt(30, 10), juce::Colour(0xff202020));
    Click(b);
    EXPECT_TRUE(b.GetToggleState());
    EXPECT_EQ(UiTest::RenderSnapshot(b).getPixelAt(30, 10), juce::Colour(0xffff0000)) << "the on thumb, at the right";
    EXPECT_EQ(UiTest::RenderSnapshot(b).getPixelAt(10, 10), juce::Colour(0xff202020));
    b.setEnabled(false);
    b.SetForcedHover(true);
    EXPECT_EQ(&b.GetCurrentThumb(), &b.GetThumb(B::DisableActive));
    // The thumb follows a new size through its relative area.
    b.setSize(80, 40);
    EXPECT_EQ(b.GetThumb(B::Active).GetDrawingRectangle(), juce::Rectangle<float>(44, 4, 32, 32));
}

// At twice the interface's size the thumb is drawn at the button's scale, as the button itself:
// its corners round off twice as far (the pixel two in from the thumb's corner is outside a radius
// of 12 and inside one of 6).
TEST_F(ButtonCompositionsTest, AToggleSwitchsThumbTakesTheInterfacesScale)
{
    mRoot->GetRenderContext().mUIScale = 2.0f;
    auto& b = dynamic_cast<B::ToggleSwitchComposition&>(
        Build(R"(type="toggle-switch" param="OnOff" w="60" h="40" bg-color="#ff202020" switch-w="32" switch-h="32" )"
              R"(switch-bg-color="#ffff0000" switch-rounded-corners="a" switch-rounded-corners-size="6")"));
    ASSERT_FLOAT_EQ(b.GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(b.GetThumb(B::Base).GetScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(b.GetThumb(B::HoverActive).GetScaleFactor(), 2.0f);
    const juce::Rectangle<int> thumb = b.GetThumb(B::Base).GetDrawingRectangle().toNearestInt();
    const juce::Image shot = UiTest::RenderSnapshot(b);
    EXPECT_EQ(shot.getPixelAt(thumb.getCentreX(), thumb.getCentreY()), juce::Colour(0xffff0000));
    EXPECT_EQ(shot.getPixelAt(thumb.getX() + 2, thumb.getY() + 2), juce::Colour(0xff202020));
}

// The icon wears the button's text colour, its own colour notwithstanding, and sits on its side
// of the text, the two centred together with the padding between them; "0" leaves both alone.
TEST_F(ButtonCompositionsTest, AnIconFollowsTheTextColourAndSitsBesideTheText)
{
    const std::string look = R"(type="icon" param="OnOff" w="60" h="80" text="Go" text-fontsize="14" )"
                             R"(text-color="#ff0000ff" active-text-color="#ff00ff00" icon-text="X" )"
                             R"(icon-text-fontsize="30" icon-text-color="#ffff0000" icon-auto-position-padding="10" )";
    auto& b = dynamic_cast<B::IconComposition&>(Build(look + R"(icon-auto-position="t")"));
    UiTest::RenderSnapshot(b);
    auto& icon = b.GetIcon(B::Base);
    EXPECT_EQ(icon.GetColour(), juce::Colour(0xff0000ff));
    const juce::Rectangle<float> iconArea = icon.GetDrawingRectangle();
    const juce::Rectangle<float> textArea = b.GetTextPart().GetDrawingRectangle();
    const float iconH = icon.GetTextBounds("X", false).getHeight();
    const float textH = b.GetTextPart().GetTextBounds("Go", false).getHeight();
    EXPECT_GT(iconH, textH);
    EXPECT_FLOAT_EQ(iconArea.getY(), (80.0f - iconH - textH - 10.0f) / 2.0f);
    EXPECT_FLOAT_EQ(iconArea.getHeight(), iconH);
    EXPECT_FLOAT_EQ(textArea.getY(), iconArea.getBottom() + 10.0f);
    b.SetToggleState(true);
    UiTest::RenderSnapshot(b);
    EXPECT_EQ(b.GetIcon(B::Active).GetColour(), juce::Colour(0xff00ff00)) << "the active text's colour";

    auto& still = dynamic_cast<B::IconComposition&>(Build(look + R"(icon-auto-position="0" icon-text-y="5")"));
    const juce::Rectangle<float> before = still.GetIcon(B::Base).GetDrawingRectangle();
    UiTest::RenderSnapshot(still);
    EXPECT_EQ(still.GetIcon(B::Base).GetDrawingRectangle(), before);
}

// The button of a group keeps its hover look while the mouse moves onto something nested in it and
// loses it when the mouse leaves the group; a second reading of its attributes leaves one listener.
TEST_F(ButtonCompositionsTest, AMouseGroupButtonStaysHoveredOverItsChildren)
{
    ASSERT_TRUE(BuildWithStore(R"(<ibutton title="b" type="mousegroup" w="60" h="20" bg-color="#ff101010" )"
                               R"(hover-bg-color="#ff808080"><label title="inner" x="5" y="5" w="20" h="10"/></ibutton>)"))
        << mStoreBuilder->GetLastError();
    auto& b = dynamic_cast<B::MouseGroupComposition&>(*Button("b"));
    rapidxml::xml_document<> doc;
    std::string text = R"(<ibutton title="b" type="mousegroup"/>)";
    doc.parse<0>(text.data());
    b.SetAttributes(*doc.first_node(), "b", mStoreBuilder->GetContext());
    auto* listener = b.GetListener();
    ASSERT_NE(listener, nullptr);
    DUI::SmartComponent& inner = *FindBuilt("inner");
    const auto at = [](juce::Component& c) { return SlidersTest::SliderMouse(c, {2.0f, 2.0f}); };
    listener->GetHelper().mouseEnter(at(b));
    listener->GetHelper().handleUpdateNowIfNeeded();
    EXPECT_TRUE(b.IsHovered());
    listener->GetHelper().mouseExit(at(b));
    listener->GetHelper().mouseEnter(at(inner));
    listener->GetHelper().handleUpdateNowIfNeeded();
    EXPECT_TRUE(b.IsHovered()) << "still inside the group";
    EXPECT_EQ(UiTest::RenderSnapshot(b).getPixelAt(40, 10), juce::Colour(0xff808080));
    listener->GetHelper().mouseExit(at(inner));
    listener->GetHelper().handleUpdateNowIfNeeded();
    EXPECT_FALSE(b.IsHovered());
}

// Every composition but the step button follows its parameter as the plain button does.
TEST_F(ButtonCompositionsTest, TheOtherCompositionsFollowTheirParameter)
{
    for (const char* type : {"mousegroup", "toggle-switch", "icon"})
    {
        SCOPED_TRACE(type);
        B::IButton& b = Build(std::string(R"(param="OnOff" w="20" h="20" type=")") + type + "\"");
        mStore.SetFromHost(kButtonOnOff, 1.0f);
        EXPECT_TRUE(b.GetToggleState());
        mStore.SetFromHost(kButtonOnOff, 0.0f);
        EXPECT_FALSE(b.GetToggleState());
    }
}

} // namespace
