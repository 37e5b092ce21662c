/*
 * Tests the signals, slots and listener calls through which a widget is wired to others. Signals
 * and slots are fetched by name and used as a description would use them, and a recorder writes
 * down signals and listener calls in one common trace, so that their relative order can be
 * compared. Further tests cover names that turn into attribute writes, names passed on to a
 * registration listener, image loading from the resource folders and the debug text. The widget
 * under test is mostly the fixture's, made anew for each test.
 */
#include "Signals/SignalConnector.h"
#include "DeclarativeUI/SmartComponent.h"
#include "ImageTestSupport.h"
#include "SignalTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"

#include "TempFolder.h"

#include <Resources.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using UiTest::SignalOf;
using UiTest::SlotOf;
using Trace = std::vector<std::string>;

// Records the signals and listener calls of one component, in the order they arrive.
class Recorder : public ISmartComponentListener
{
public:
    // Subscribes to signals and listener calls alike so that both land in one trace. The
    // connections hold this recorder's address, so the component must not emit once the recorder
    // is gone. An int argument is appended to the name: "MouseClick1" is the press and
    // "MouseClick0" the release.
    explicit Recorder(SmartComponent& c) : ISmartComponentListener("recorder")
    {
        SignalOf<void(const std::string&)>(c, "MouseDown").connect([this](const std::string& n) { Add("MouseDown:" + n); });
        SignalOf<void()>(c, "MouseDownVoid").connect([this] { Add("MouseDownVoid"); });
        SignalOf<void()>(c, "MouseUpVoid").connect([this] { Add("MouseUpVoid"); });
        SignalOf<void(int)>(c, "MouseClick").connect([this](int v) { Add("MouseClick" + std::to_string(v)); });
        SignalOf<void(int)>(c, "MouseHover").connect([this](int v) { Add("MouseHover" + std::to_string(v)); });
        c.AddListener(this);
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent& e) override { Event("clicked", e); }
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent& e) override { Event("down", e); }
    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& e) override { Event("up", e); }
    void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent& e) override { Event("enter", e); }
    void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& e) override { Event("exit", e); }

    Trace trace;
    // Filled by listener calls alone, since signals carry no mouse event; these two lists run in
    // step with each other but are shorter than the trace.
    std::vector<const juce::Component*> eventComponents;
    std::vector<const juce::Component*> originators;

private:
    void Add(std::string s) { trace.push_back(std::move(s)); }
    void Event(const char* name, const juce::MouseEvent& e)
    {
        Add(name);
        eventComponents.push_back(e.eventComponent);
        originators.push_back(e.originalComponent);
    }
};

class SmartComponentEventsTest : public UiTest::UiFixture
{
protected:
    SmartComponent mWidget{"knob"};
};

TEST_F(SmartComponentEventsTest, SimulatedClickRunsTheMouseSignalsAndListenersInOrder)
{
    struct Case
    {
        const char* slot;
        bool clickOnMouseDown;
        Trace expected;
    };
    // In each half the signals come before the listener calls. Clicking on mouse down moves
    // "clicked" from just before "up" to just before "down" and leaves the rest of the order
    // alone. The single press and release slots give the two halves of the default sequence.
    const Case cases[] = {
        {"SimulateMouseClick",
         false,
         {"MouseDown:knob", "MouseDownVoid", "MouseClick1", "down", "MouseUpVoid", "MouseClick0", "clicked", "up"}},
        {"SimulateMouseClick",
         true,
         {"MouseDown:knob", "MouseDownVoid", "MouseClick1", "clicked", "down", "MouseUpVoid", "MouseClick0", "up"}},
        {"SimulateMouseDown", false, {"MouseDown:knob", "MouseDownVoid", "MouseClick1", "down"}},
        {"SimulateMouseUp", false, {"MouseUpVoid", "MouseClick0", "clicked", "up"}},
    };
    for (const Case& c : cases)
    {
        SmartComponent widget("knob");
        widget.SetClickOnMouseDown(c.clickOnMouseDown);
        Recorder recorder(widget);
        SlotOf<void()>(widget, c.slot)();
        EXPECT_EQ(recorder.trace, c.expected) << c.slot << " click on down " << c.clickOnMouseDown;
        // The toolkit dereferences both; a synthetic event must name the widget itself.
        for (std::size_t i = 0; i < recorder.eventComponents.size(); ++i)
        {
            EXPECT_EQ(recorder.eventComponents[i], &widget);
            EXPECT_EQ(recorder.originators[i], &widget);
        }
    }
}

TEST_F(SmartComponentEventsTest, ADisabledAncestorBlocksTheListenersButNotTheSignals)
{
    SmartComponent parent("panel");
    parent.addChildComponent(mWidget);
    // Only the panel is switched off; the widget's own flag stays set, so the block has to come
    // from looking at its ancestors.
    parent.setEnabled(false);
    Recorder recorder(mWidget);
    SlotOf<void()>(mWidget, "SimulateMouseClick")();
    SlotOf<void(int)>(mWidget, "SimulateMouseHover")(1);
    // "down", "clicked" and "up" are missing while all signals are there. "enter" still arrives,
    // so hovering is not part of the block.
    EXPECT_EQ(recorder.trace, (Trace{"MouseDown:knob", "MouseDownVoid", "MouseClick1", "MouseUpVoid", "MouseClick0",
                                     "MouseHover1", "enter"}));

    recorder.trace.clear();
    mWidget.SetReactToMouseWhenDisabled(true);
    SlotOf<void()>(mWidget, "SimulateMouseClick")();
    // "up" is a listener call and the last step of a click, so finding it at the end shows that
    // the listeners are reached again.
    EXPECT_EQ(recorder.trace.back(), "up");
}

TEST_F(SmartComponentEventsTest, SimulatedHoverForcesTheHoverUntilCleared)
{
    Recorder recorder(mWidget);
    const auto hover = SlotOf<void(int)>(mWidget, "SimulateMouseHover");
    hover(1);
    EXPECT_TRUE(mWidget.IsHovered());
    hover(0); // exits even though the mouse never was over the widget
    EXPECT_FALSE(mWidget.IsHovered());
    EXPECT_EQ(recorder.trace, (Trace{"MouseHover1", "enter", "MouseHover0", "exit"}));
}

TEST_F(SmartComponentEventsTest, ReturnKeyIsAFullClickUnlessSwitchedOff)
{
    Recorder recorder(mWidget);
    EXPECT_TRUE(mWidget.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // The same sequence as a simulated click, press and release included, so whatever is wired to
    // the mouse also works from the keyboard.
    EXPECT_EQ(recorder.trace, (Trace{"MouseDown:knob", "MouseDownVoid", "MouseClick1", "down", "MouseUpVoid",
                                     "MouseClick0", "clicked", "up"}));
    EXPECT_FALSE(mWidget.IsHovered());

    struct ReturnCounter : ISmartComponentListener
    {
        ReturnCounter() : ISmartComponentListener("return") {}
        void onSmartComponentReturnKey(SmartComponent*) override { ++count; }
        int count = 0;
    } counter;
    mWidget.AddListener(&counter);
    mWidget.SetReturnKeyClicks(false);
    recorder.trace.clear();
    // False tells JUCE that the key was not used, so it can travel on to the parent. The listener
    // still hears of the key once, but no mouse signal is sent.
    EXPECT_FALSE(mWidget.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(recorder.trace.empty());
}

// Every widget offers these signals to the descriptions, whether or not it emits them itself; a
// missing name would make a description's connection fail.
TEST_F(SmartComponentEventsTest, EveryWidgetOffersTheWellKnownSignalsWithTheirSignatures)
{
    // The signature is part of the contract: the function type used to connect depends on it, so a
    // right name with another argument type would be of no use to a description.
    const std::vector<std::pair<std::string, SignalSignature>> catalogue = {
        {"ComponentChanged", e_void_string},   {"MouseDown", e_void_string},
        {"MouseDownVoid", e_void_void},        {"MouseUpVoid", e_void_void},
        {"MouseClick", e_void_int},            {"MouseDoubleClickVoid", e_void_void},
        {"MouseHover", e_void_int},            {"IsVisible", e_void_void},
        {"IsNotVisible", e_void_void},         {"SwitchToVisible", e_void_void},
        {"SwitchToNotVisible", e_void_void},   {"VisibilityChanged", e_void_int},
        {"IsShown", e_void_int},               {"EnablementChanged", e_void_int},
        {"HeightChanged", e_void_int},         {"WidthChanged", e_void_int},
        {"ComponentDraggedY", e_void_int},     {"TextChanged", e_void_string},
        {"TextChangedVoid", e_void_void},      {"NewTooltipMessage", e_void_string},
    };
    for (const auto& [name, signature] : catalogue)
    {
        SCOPED_TRACE(name);
        SignalInfo info;
        ASSERT_TRUE(mWidget.GetSignal(name, info));
        EXPECT_EQ(info.mSignature, signature);
    }
    // A description wires them like any other signal.
    SmartComponent listener("listener");
    EXPECT_TRUE(SignalConnector(mWidget, listener).Connect("NewTooltipMessage", "SetText"));
    EXPECT_TRUE(SignalConnector(mWidget, listener).Connect("ComponentChanged", "SetText"));
}

TEST_F(SmartComponentEventsTest, ASlotsExceptionStopsAtTheWidget)
{
    // Connected before the recorder, so it runs first. In Boost.Signals2 an exception ends the
    // emission and skips the later subscribers, which is why the trace is not compared here.
    SignalOf<void()>(mWidget, "MouseDownVoid").connect([] { throw std::runtime_error("boom"); });
    Recorder recorder(mWidget);
    EXPECT_NO_THROW(SlotOf<void()>(mWidget, "SimulateMouseClick")());
}

TEST_F(SmartComponentEventsTest, SetSlotsWriteAttributesByCamelCaseName)
{
    // A hyphen goes before a capital that follows a small letter or a digit, and before the last
    // capital of a run when a small letter comes next. "XYPosition" thus becomes "xy-position",
    // and "A1B" gets its hyphen before the B but none before the 1.
    EXPECT_EQ(CamelCaseToAttributeName("HoverColor"), "hover-color");
    EXPECT_EQ(CamelCaseToAttributeName("TooltipDelayMs"), "tooltip-delay-ms");
    EXPECT_EQ(CamelCaseToAttributeName("XYPosition"), "xy-position");
    EXPECT_EQ(CamelCaseToAttributeName("TextX"), "text-x");
    EXPECT_EQ(CamelCaseToAttributeName("A1B"), "a1-b");

    SlotOf<void(const std::string&)>(mWidget, "SetHoverColor")("FF102030");
    EXPECT_EQ(mWidget.GetHoverColour(), juce::Colour(0xFF102030));
    // Writing a hover colour also switches on repainting on mouse activity; without it the new
    // colour would not show as the mouse enters.
    EXPECT_TRUE(mWidget.IsRepaintingOnMouseActivity());
    SlotOf<void(int)>(mWidget, "SetTooltipDelayMs")(90);
    EXPECT_EQ(int(mWidget.GetAttributesMap().GetAttributeAccessor("tooltip-delay-ms").getter(mWidget)), 90);
    SignalInfo info;
    // The name would become the attribute "no-such-thing", which does not exist, so the lookup
    // fails instead of giving a slot without effect.
    EXPECT_FALSE(mWidget.GetSlot("SetNoSuchThing", info));
}

TEST_F(SmartComponentEventsTest, CatalogueSlotsActOnTheWidget)
{
    SmartComponent parent("panel");
    parent.setBounds(0, 0, 50, 50);
    parent.addAndMakeVisible(mWidget);
    std::vector<std::string> texts;
    SignalOf<void(const std::string&)>(mWidget, "TextChanged").connect([&](const std::string& t) { texts.push_back(t); });
    SlotOf<void(const std::string&)>(mWidget, "SetTextUpperCase")("a-b");
    SlotOf<void(const std::string&)>(mWidget, "SetTextUpperCase")("A-b");
    // Both calls give "A-B", so the second changes nothing and sends no signal.
    EXPECT_EQ(texts, (std::vector<std::string>{"A-B"}));

    // Values beyond either end are clamped: 300 gives full opacity and -5 gives none.
    SlotOf<void(int)>(mWidget, "SetAlpha")(300);
    EXPECT_FLOAT_EQ(mWidget.getAlpha(), 1.0f);
    SlotOf<void(int)>(mWidget, "SetAlpha")(-5);
    EXPECT_FLOAT_EQ(mWidget.getAlpha(), 0.0f);

    parent.setVisible(false);
    SlotOf<void()>(mWidget, "OpenOrCloseVoid")(); // its own flag is set inside a hidden parent: it closes
    EXPECT_FALSE(mWidget.isVisible());

    // Both start as the opposite of what is expected, so the checks below cannot pass on values
    // left untouched.
    bool self = true, children = false;
    SlotOf<void(int)>(mWidget, "SetNotInterceptMouseClickAllowClickOnChildren")(-1);
    mWidget.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);

    SlotOf<void(const std::string&)>(mWidget, "SetBackgroundColor")("3366CC"); // six digits: transparent
    EXPECT_EQ(mWidget.GetBackground().GetColour().getARGB(), 0x003366CCu);
    // With a leading '#' the digits are not taken over, and the colour becomes transparent white.
    SlotOf<void(const std::string&)>(mWidget, "SetBackgroundColor")("#FF3366CC");
    EXPECT_EQ(mWidget.GetBackground().GetColour().getARGB(), 0x00FFFFFFu);
}

// "SetImage" loads what a description names: an image, or a strip given by its files' common name.
TEST_F(SmartComponentEventsTest, SetImageLoadsAnImageOrAStripFoundInTheResourceFolders)
{
    auto& resources = CSingleton<Norvane::Resources>::GetInstance();
    // The resources object is shared by the whole process, so the folder is remembered here and
    // put back at the end. The checks in between are EXPECTs, which carry on after a failure and
    // let the last line run.
    const std::string saved = resources.GetResourcesFolder();
    TestSupport::TempFolder root;
    // The two numbered files form a strip under the common name "knob.png", a file that does not
    // exist itself; "plain.png" exists as named and loads as a single image.
    root.Write("app/Resources/imgtest/knob1.png", ImageTest::Png(8, 6));
    root.Write("app/Resources/imgtest/knob2.png", ImageTest::Png(8, 6, juce::Colours::blue));
    root.Write("app/Resources/imgtest/plain.png", ImageTest::Png(4, 4));
    resources.SetResourcesFolder(root.MakeFolder("app/Resources") + "/");

    const auto setImage = SlotOf<void(const std::string&)>(mWidget, "SetImage");
    setImage("imgtest/knob.png");
    EXPECT_FALSE(mWidget.GetImagePath("image").empty()) << "a strip by its common name";
    EXPECT_TRUE(mWidget.GetImageFromStrip("image", 2).isValid());
    // Kept so that the empty and the unknown name can be shown to leave the loaded strip in place.
    const std::string strip = mWidget.GetImagePath("image");
    setImage("");
    setImage("imgtest/none.png");
    EXPECT_EQ(mWidget.GetImagePath("image"), strip) << "nothing, or nothing found, keeps the image";
    setImage("imgtest/plain.png");
    EXPECT_NE(mWidget.GetImagePath("image").find("imgtest/plain.png"), std::string::npos);
    resources.SetResourcesFolder(saved);
}

TEST_F(SmartComponentEventsTest, GenericAttributeSlotsSetByNameAndRefuseUnknownNames)
{
    UiTest::SignalLog log;
    // The attribute "x" is the component's real position, so the effect can be read from JUCE
    // directly.
    SlotOf<void(const std::string&, int)>(mWidget, "SetAttributeInt")("x", 10);
    EXPECT_EQ(mWidget.getX(), 10);
    SlotOf<void(const std::string&, const std::string&)>(mWidget, "SetAttributeColor")("hover-color", "0xFF112233");
    EXPECT_EQ(mWidget.GetHoverColour(), juce::Colour(0xFF112233));
    // Drops what the successful calls may have logged, so that the last message belongs to the
    // refused name.
    log.Clear();
    SlotOf<void(const std::string&, int)>(mWidget, "SetAttributeInt")("no-such", 1);
    const auto messages = log.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Slot SetAttributeInt: attribute 'no-such' not found in component knob");
}

class ParameterBinding : public IRegisterSignalSlotListener
{
public:
    // Returning true tells the widget that the name has now been registered; false leaves it to
    // look elsewhere or to fail.
    bool onSmartComponentSignalRegistered(SmartComponent* c, const std::string& name) override
    {
        if (name != "ParameterValueChanged")
            return false;
        signal.reset(new boost::signals2::signal<void(double)>);
        // The widget is given a plain pointer and the binding stays the owner, so the binding has
        // to outlive the widget. The slot below captures the binding's address and needs the same.
        c->RegisterSignal(name, e_void_double, signal.get());
        return true;
    }
    bool onSmartComponentSlotRegistered(SmartComponent* c, const std::string& name) override
    {
        if (name != "SetW")
            return false;
        c->RegisterSlot(name, e_void_double, std::function<void(double)>([this](double v) { taken = v; }));
        return true;
    }
    std::unique_ptr<boost::signals2::signal<void(double)>> signal;
    double taken = 0;
};

TEST_F(SmartComponentEventsTest, NamesTheWidgetDoesNotKnowGoToTheRegistrationListenerBeforeAttributes)
{
    ParameterBinding binding;
    {
        // The inner scope ends the widget before the binding whose signal and slot it uses.
        SmartComponent widget("w");
        widget.SetRegistrationListener(&binding);
        SignalInfo info;
        EXPECT_TRUE(widget.GetSignal("ParameterValueChanged", info));
        EXPECT_FALSE(widget.GetSignal("NoSuchSignal", info));
        SlotOf<void(double)>(widget, "SetW")(3.5); // the listener's, not the attribute "w"
        EXPECT_EQ(binding.taken, 3.5);
        // A width still at 0 shows that the value reached the listener's slot and did not set the
        // attribute as well.
        EXPECT_EQ(widget.getWidth(), 0);
        SlotOf<void(const std::string&)>(widget, "SetText")("kept"); // a well-known slot is never asked for
        EXPECT_EQ(widget.GetText(), "kept");
    }
}

TEST_F(SmartComponentEventsTest, DebugEventsNameTheComponentUnderTheMouse)
{
    SmartComponent window("P");
    window.setBounds(0, 0, 400, 300);
    mWidget.setBounds(5, 5, 100, 30);
    window.addAndMakeVisible(mWidget);
    EXPECT_EQ(mWidget.DescribeForLog(10, 20), "Component knob (x:10,y:20)(w:100,h:30) Parent P (w:400,h:300)");
    // The synthetic event lies at (0, 0), which is where the coordinates in the expected text
    // further down come from.
    auto e = mWidget.MakeSyntheticMouseEvent();
    mWidget.mouseMove(e);
    // With debug events off, moving the mouse leaves the window's name alone.
    EXPECT_EQ(window.getName(), "P");
    mWidget.SetDebugEvents(1);
    mWidget.mouseMove(e);
    // The text goes into the name of the topmost component. It still says "Parent P" because it
    // was put together before that name was replaced.
    EXPECT_EQ(window.getName(), "Component knob (x:0,y:0)(w:100,h:30) Parent P (w:400,h:300)");
}

} // namespace
