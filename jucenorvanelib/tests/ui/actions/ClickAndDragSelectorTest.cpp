/*
 * Drives ClickAndDragSelector with hand-made mouse events and checks that a gesture begun on one
 * widget also acts on its neighbours. The first fixture builds faders and buttons from a
 * description, and results are read from the parameter store, the widgets and the selector. The
 * second sets up sliders of its own class in code and creates the selector straight from an XML
 * node, counting the presses and releases that reach them. Events go to the pressed widget
 * throughout, as JUCE does during a drag, and positions are relative to that widget even when they
 * lie over another.
 */
#include "Actions/ClickAndDragSelector.h"

#include "ActionTestSupport.h"
#include "LogTestSupport.h"
#include "Widgets/Button.h"
#include "Widgets/ISlider.h"
#include "Widgets/Slider.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Actions::ClickAndDragSelector;
using Norvane::JuceNorvaneLib::Widgets::Button;
using Norvane::JuceNorvaneLib::Widgets::ISlider;
using Norvane::JuceNorvaneLib::Widgets::Slider;
using namespace UIBuilderTest;

// The button held in a gesture unless a test asks for other modifiers.
const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kShiftLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

// A row of four vertical faders (parameters 10..13 at 0.5, each 100 x 100 side by side) and a row of
// four buttons reporting clicks at the press, each with its own selector, built from a description.
class ClickAndDragSelectorTest : public BuilderFixture
{
protected:
    ClickAndDragSelectorTest()
    {
        mStore.mTakePresses = false;
        std::string faders;
        std::string buttons;
        std::string children;
        std::string buttonChildren;
        // For i = 2 this makes fader f2 on parameter 12 at x = 200. The markup writes the id as
        // the digit 1 followed by n, which equals 10 + i only while i is a single digit.
        for (int i = 0; i < 4; ++i)
        {
            const std::string n = std::to_string(i);
            const std::string x = std::to_string(100 * i);
            mStore.mParams[static_cast<std::uint32_t>(10 + i)] = UiTest::NamedParam("F" + n, 0.5f, 0.0f);
            faders += "<fader title=\"f" + n + "\" param=\"1" + n + "\" style=\"kVerticalFader\" x=\"" + x +
                      "\" y=\"0\" w=\"100\" h=\"100\"/>";
            // The selector refuses a button without istrigonmousedown="1", so the whole
            // description would fail to build if the attribute were dropped.
            buttons += "<button title=\"b" + n + "\" istrigonmousedown=\"1\" x=\"" + x + "\" y=\"0\" w=\"100\" h=\"50\"/>";
            children += "<children component=\"f" + n + "\"/>";
            buttonChildren += "<children component=\"b" + n + "\"/>";
        }
        mDescription = Description(
            R"(<smartcomponent title="row" x="0" y="0" w="400" h="100">)" + faders +
                R"(</smartcomponent><smartcomponent title="keys" x="0" y="200" w="400" h="50">)" + buttons +
                "</smartcomponent>",
            R"(<click_and_drag_selector title="draw" parent-name="row">)" + children +
                R"(</click_and_drag_selector><click_and_drag_selector title="switch" parent-name="keys">)" +
                buttonChildren + "</click_and_drag_selector>");
    }

    // The widgets hold controllers of the store: they go first.
    ~ClickAndDragSelectorTest() override
    {
        // mRoot comes from the base fixture and outlives mStore, a member of this class, so
        // waiting for the base to delete the widgets would be too late.
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // Can run several times in one test: the old builder and widgets go first, so each description
    // is built on an empty root. The new builder is kept even when the build fails, because
    // callers then read its last error.
    bool BuildWith(const std::string& description)
    {
        const std::string path = mFolder.Write("gui/Test_gui.xml", description);
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<PresetBuilder>(mPresets, mStore, mRoot.get());
        return mPresetBuilder->BuildUI(path, "", "", false, nullptr);
    }
    // Built here and not in the constructor because a fatal assertion needs a function returning
    // void. When it fails, GoogleTest skips the test body.
    void SetUp() override { ASSERT_TRUE(BuildWith(mDescription)) << mPresetBuilder->GetLastError(); }

    // The fader is looked up on each call, so after a rebuild this finds the new one, while a
    // reference kept from before is dead. A wrong type throws std::bad_cast.
    Slider& Fader(int i) { return dynamic_cast<Slider&>(*mPresetBuilder->FindComponent("f" + std::to_string(i))); }
    Button& Key(int i) { return dynamic_cast<Button&>(*mPresetBuilder->FindComponent("b" + std::to_string(i))); }
    float Value(int i) { return mStore.mParams[static_cast<std::uint32_t>(10 + i)].mValue; }
    ClickAndDragSelector& Selector(const std::string& name)
    {
        return dynamic_cast<ClickAndDragSelector&>(*mPresetBuilder->FindAction(name));
    }

    // An event of the pressed component: positions relative to it, the press where the gesture began.
    static juce::MouseEvent Event(juce::Component& pressed, juce::Point<float> at, juce::Point<float> down,
                                  juce::ModifierKeys mods = kLeft)
    {
        // On Fader(1), whose left edge is at 100, x = 150 means 250 in the row, which is over
        // Fader(2). The last argument marks the event as dragged when it is away from the press,
        // so a release back at the exact press point counts as not dragged.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &pressed, &pressed, juce::Time(), down, juce::Time(), 1, at != down);
    }
    // Presses at down, drags through the points, releases at the last one.
    static void Gesture(juce::Component& pressed, juce::Point<float> down, std::vector<juce::Point<float>> path,
                        juce::ModifierKeys mods = kLeft)
    {
        pressed.mouseDown(Event(pressed, down, down, mods));
        for (const auto at : path)
            pressed.mouseDrag(Event(pressed, at, down, mods));
        // An empty path makes a plain click, released where it was pressed.
        pressed.mouseUp(Event(pressed, path.empty() ? down : path.back(), down, mods));
    }

    // mPresetBuilder is handed both mPresets and mStore, so it is declared after them and
    // destroyed before them.
    Norvane::JuceNorvaneLib::IPresetManager mPresets{nullptr};
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
    std::string mDescription;
};

TEST_F(ClickAndDragSelectorTest, ValuesAreDrawnAcrossTheFadersThePointerReaches)
{
    // From the second fader: to the third at the press's height, on to the fourth, back to the third.
    Gesture(Fader(1), {50, 50}, {{150, 50}, {250, 70}, {160, 90}});
    // Each value is 1 - y / 100. The third fader gets 0.5 at y = 50, then 0.1 when the pointer
    // comes back at y = 90; the fourth gets 0.3 at y = 70.
    EXPECT_NEAR(Value(2), 0.1f, 1e-5f) << "the third took the pointer's height each time it was reached";
    EXPECT_NEAR(Value(3), 0.3f, 1e-5f);
    EXPECT_NEAR(Value(1), 0.5f, 1e-5f) << "the pressed fader leaves the values to the others";
    EXPECT_NEAR(Value(0), 0.5f, 1e-5f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "every fader reached ended its edit";
    EXPECT_FALSE(Fader(2).IsEditGestureOpen());
    EXPECT_FALSE(Fader(3).IsEditGestureOpen());
    // With the gesture over, the target value is -1, outside the 0 to 1 range that the pointer's
    // height gives within a fader.
    EXPECT_FLOAT_EQ(Selector("draw").GetTargetValue(), -1.0f);
    EXPECT_FALSE(Selector("draw").IsSwitched());
    EXPECT_FALSE(Fader(1).IsUnboundedDrag()) << "the cursor stays visible to travel to the others";
}

TEST_F(ClickAndDragSelectorTest, ShiftKeepsTheGestureOnTheFaderReached)
{
    // Written out event by event because Gesture uses the same modifiers from press to release,
    // and here Shift has to come down only after the third fader has been reached.
    Fader(1).mouseDown(Event(Fader(1), {50, 50}, {50, 50}));
    Fader(1).mouseDrag(Event(Fader(1), {150, 50}, {50, 50}));
    Fader(1).mouseDrag(Event(Fader(1), {250, 20}, {50, 50}, kShiftLeft));
    Fader(1).mouseUp(Event(Fader(1), {250, 20}, {50, 50}, kShiftLeft));
    // x = 250 lies over the fourth fader, yet the third takes the height: 1 - 20 / 100 = 0.8. The
    // fourth keeps its starting 0.5.
    EXPECT_NEAR(Value(2), 0.8f, 1e-5f) << "the held fader follows the pointer's height";
    EXPECT_NEAR(Value(3), 0.5f, 1e-5f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(ClickAndDragSelectorTest, AFaderDestroyedMidGestureIsSkippedAtTheRelease)
{
    Slider& pressed = Fader(1);
    pressed.mouseDown(Event(pressed, {50, 50}, {50, 50}));
    pressed.mouseDrag(Event(pressed, {150, 50}, {50, 50}));
    pressed.mouseDrag(Event(pressed, {250, 40}, {50, 50}));
    // Fetched once the drag to x = 250 has reached the fourth fader, so the gesture already
    // includes it when it is deleted. The reference is dead after DeleteChild, and the next drag
    // passes over the place where the fader was.
    Slider& gone = Fader(3);
    dynamic_cast<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent&>(*gone.getParentComponent()).DeleteChild(&gone);
    pressed.mouseDrag(Event(pressed, {250, 30}, {50, 50}));
    pressed.mouseUp(Event(pressed, {250, 30}, {50, 50}));
    EXPECT_FALSE(Fader(2).IsEditGestureOpen()) << "the fader still there was released";
    EXPECT_EQ(Selector("draw").GetParent(), nullptr) << "a child went: the selector stops steering";
}

TEST_F(ClickAndDragSelectorTest, ButtonsPassedOverTakeThePressedButtonsNewState)
{
    // Already on before the gesture, so that the pointer also passes a button with nothing to
    // change.
    Key(3).SetToggleState(true);
    TestSupport::LogRecorder log;
    {
        // The recorder is declared outside the block, so its lines outlive the capture and are
        // counted after it has ended.
        const TestSupport::ScopedLogCapture capture({{"gui", CLog::Debug}}, &log);
        Gesture(Key(0), {50, 25}, {{150, 25}, {250, 25}, {350, 25}});
    }
    EXPECT_TRUE(Key(0).GetToggleState());
    EXPECT_TRUE(Key(1).GetToggleState());
    EXPECT_TRUE(Key(2).GetToggleState());
    EXPECT_TRUE(Key(3).GetToggleState());
    // The second and third buttons are switched and account for one line each. The fourth is on
    // already and the first is the pressed one, which leaves 2.
    const auto drags = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("Drag on button b0->") != std::string::npos;
    });
    EXPECT_EQ(drags, 2) << "the button already on is left alone";

    // A press that turns a button off switches the others off.
    Gesture(Key(2), {50, 25}, {{-50, 25}, {-150, 25}});
    // Positions are relative to the third button, so -50 and -150 lie over the second and the
    // first. The fourth is not reached and stays on.
    EXPECT_FALSE(Key(2).GetToggleState());
    EXPECT_FALSE(Key(1).GetToggleState());
    EXPECT_FALSE(Key(0).GetToggleState());
    EXPECT_TRUE(Key(3).GetToggleState());
}

TEST_F(ClickAndDragSelectorTest, MalformedSelectorsAreRefused)
{
    // Each refusal with the source and line it names.
    const struct
    {
        // Each entry breaks one rule: a button without istrigonmousedown, an unknown parent, an
        // unknown child, no parent-name, and a child entry without its component attribute.
        std::string components;
        std::string selector;
        std::string error;
    } cases[] = {
        {R"(<smartcomponent title="row"><button title="late"/></smartcomponent>)",
         R"(<click_and_drag_selector title="s" parent-name="row"><children component="late"/></click_and_drag_selector>)",
         R"(Button late should be istrigonmousedown="1" to be used on ClickAndDragSelector(AddChild:33))"},
        {R"(<smartcomponent title="row"/>)",
         R"(<click_and_drag_selector title="s" parent-name="nowhere"/>)",
         "Parentcomponent nowhere not found for ClickAndDragSelector s(Create:300)"},
        {R"(<smartcomponent title="row"/>)",
         R"(<click_and_drag_selector title="s" parent-name="row"><children component="ghost"/></click_and_drag_selector>)",
         "Child component ghost not found for ClickAndDragSelector s(operator():314)"},
        {R"(<smartcomponent title="row"/>)", R"(<click_and_drag_selector title="s"/>)",
         "Attribute (parent-name) required not defined(ClickAndDragSelector:294)"},
        {R"(<smartcomponent title="row"/>)",
         R"(<click_and_drag_selector title="s" parent-name="row"><children/></click_and_drag_selector>)",
         "Attribute (component) required not defined(ClickAndDragSelector:310)"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(BuildWith(Description(c.components, c.selector)));
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.error), std::string::npos) << mPresetBuilder->GetLastError();
    }
}

// A slider of the composed family (none ships in this program yet): a press sets the value at the
// pointer's height; presses and releases are counted.
class ComposedFader final : public DUI::SmartComponent, public DUI::IViewControlled, public ISlider
{
public:
    ComposedFader(const std::string& name, UiTest::ParamStore& store, std::uint32_t id)
        : SmartComponent(name), IViewControlled(&store, {id}, this)
    {
        SetClickOnMouseDown(true);
    }
    // Values are read from the store, so the slider has no copy of its own to update.
    void OnParamValueChanged(std::uint32_t) override {}
    bool IsHorizontal() const override { return false; }
    bool IsReversed() const override { return false; }
    // This switch and the one for ignored drags are only stored, so that a test can read back what
    // the selector set.
    void SetUnboundedDrag(bool on) override { mUnbounded = on; }
    bool IsUnboundedDrag() const override { return mUnbounded; }
    void SetDragIgnored(bool on) override { mIgnored = on; }
    bool IsDragIgnored() const override { return mIgnored; }
    juce::Component& GetSliderComponent() override { return *this; }
    DUI::IViewControlled& GetSliderBinding() override { return *this; }
    void mouseDown(const juce::MouseEvent& e) override
    {
        ++mPresses;
        // The event is converted to this slider's coordinates first, since it may have been made
        // for another one. At y = 20 of a height of 100 the value is 0.8, and it is written before
        // the base class handles the press.
        SetNotifiedParamsValue(true, 1.0f - e.getEventRelativeTo(this).position.y / static_cast<float>(getHeight()));
        SmartComponent::mouseDown(e);
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        ++mReleases;
        SmartComponent::mouseUp(e);
    }

    int mPresses = 0;
    int mReleases = 0;
    // Starts as true so that a test can see the selector turn it off.
    bool mUnbounded = true;
    bool mIgnored = false;
};

class ComposedSliderDragTest : public ActionTest::ActionFixture
{
protected:
    ComposedSliderDragTest()
    {
        mRow.setBounds(0, 0, 300, 100);
        mRow.setVisible(true);
        for (int i = 0; i < 3; ++i)
        {
            const auto id = static_cast<std::uint32_t>(20 + i);
            AddParam(id, "C" + std::to_string(i), 0.5f);
            auto fader = std::make_unique<ComposedFader>("c" + std::to_string(i), mStore, id);
            fader->setBounds(100 * i, 0, 100, 100);
            // The plain pointer is taken before ownership moves to the row, and stays valid while
            // the row keeps its children. The store belongs to the base fixture and so outlives
            // both.
            mFaders.push_back(fader.get());
            mRow.addAndMakeVisible(*fader);
            mRow.AddChild(std::move(fader));
        }
        // The fixture registers the row alone; the sliders get no entry of their own, although the
        // selector's markup names them.
        mShared.mComponents["row"] = &mRow;
    }

    DUI::SmartComponent mRow{"row"};
    std::vector<ComposedFader*> mFaders;
};

TEST_F(ComposedSliderDragTest, EachComposedSliderReachedIsPressedThenReleasedOnce)
{
    const auto selector = ClickAndDragSelector::Create(
        Parse(R"(<s parent-name="row"><children component="c0"/><children component="c1"/>)"
              R"(<children component="c2"/></s>)"),
        "draw", mShared);
    ComposedFader& pressed = *mFaders[0];
    EXPECT_FALSE(pressed.IsUnboundedDrag());
    // The press point stays at 50, 50 for the whole gesture, and the events are all flagged as
    // dragged, the press included.
    const auto event = [&](juce::Point<float> at) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, kLeft, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &pressed, &pressed, juce::Time(), {50, 50}, juce::Time(), 1, true);
    };
    pressed.mouseDown(event({50, 50}));
    // The press at y = 50 sets 1 - 50 / 100 = 0.5, which is the target value while the gesture
    // runs.
    EXPECT_FLOAT_EQ(selector->GetTargetValue(), 0.5f);
    // x = 150 is over the second slider, whose press at y = 20 sets 0.8. The return at y = 60
    // replaces that with 0.4, the value checked at the end.
    pressed.mouseDrag(event({150, 20}));
    EXPECT_TRUE(pressed.IsDragIgnored());
    EXPECT_FALSE(mFaders[1]->GetTooltipClose()) << "the tooltip of the slider reached stays while the gesture runs";
    pressed.mouseDrag(event({250, 70}));
    pressed.mouseDrag(event({150, 60}));
    pressed.mouseUp(event({150, 60}));

    EXPECT_NEAR(mStore.mParams[21].mValue, 0.4f, 1e-5f);
    EXPECT_NEAR(mStore.mParams[22].mValue, 0.3f, 1e-5f);
    // The second slider is pressed again when the pointer returns to it, while releases wait for
    // the mouse to go up and come once for each slider reached.
    EXPECT_EQ(mFaders[1]->mPresses, 2);
    EXPECT_EQ(mFaders[1]->mReleases, 1);
    EXPECT_EQ(mFaders[2]->mReleases, 1);
    EXPECT_TRUE(mFaders[1]->GetTooltipClose());
    EXPECT_TRUE(mFaders[2]->GetTooltipClose());
    EXPECT_FLOAT_EQ(selector->GetTargetValue(), -1.0f);
}

} // namespace
