// Controller-screen components on their own: the display throttle, visibility through the tree,
// displays on request, the colour slots and the hardware button's press cycle.

#include "ScopedMessageManager.h"

#include "MidiOut/Controllers/SysexButton.h"
#include "MidiOut/Controllers/SysexComponent.h"

#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/Slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Norvane::WrapperLib;
namespace UI = Norvane::JuceNorvaneLib::DeclarativeUI;

namespace {

// Records what reaches the hardware and every visibility signal, by component name.
struct Journal
{
    // One list for all components of a test, so the order of events between components can be
    // checked as well as their content.
    std::vector<std::string> mEvents;
};

class RecordingComponent : public SysexComponent
{
public:
    RecordingComponent(std::string_view name, Journal& journal) : SysexComponent(name), mJournal(journal)
    {
        // The handlers capture this, so the component must stay at one address; the tests hold it
        // through a unique_ptr in the tree.
        ShownSignal().connect([this] { mJournal.mEvents.push_back(GetName() + " shown"); });
        HiddenSignal().connect([this] { mJournal.mEvents.push_back(GetName() + " hidden"); });
    }
    // Stands where a real component would send its message: one entry here is one send that got
    // past the throttle, the visibility check and the request check.
    void DisplayImpl() override { mJournal.mEvents.push_back(GetName() + " display"); }
    using SysexComponent::RequestDisplay;
    using SysexComponent::SetDisplayOnRequest;

private:
    Journal& mJournal;
};

// Named slots of the component, called as a signal would.
class SlotCaller : public UI::Signals
{
public:
    // The signals are registered by address, so a caller must not be moved. The names given here
    // are the ones that Int, Text and Pair pass to Call.
    explicit SlotCaller(UI::Slots& slots) : mSlots(slots)
    {
        RegisterSignal("int", UI::SignatureOf<void(int)>, &mInt);
        RegisterSignal("text", UI::SignatureOf<void(const std::string&)>, &mText);
        RegisterSignal("pair", UI::SignatureOf<void(int, int)>, &mPair);
    }
    void Int(const std::string& slot, int value) { Call("int", slot, [&] { mInt(value); }); }
    void Text(const std::string& slot, const std::string& value) { Call("text", slot, [&] { mText(value); }); }
    void Pair(const std::string& slot, int a, int b) { Call("pair", slot, [&] { mPair(a, b); }); }

private:
    // Connects the signal to the slot, emits once and cuts the connection again. The emission
    // comes in as a callable so that it runs only once the connection stands. ASSERT_TRUE needs a
    // function returning void; if connecting fails, it returns before anything is emitted.
    template <class Emit>
    void Call(const char* signal, const std::string& slot, Emit emit)
    {
        UI::SignalConnector connector(*this, mSlots);
        ASSERT_TRUE(connector.Connect(signal, slot)) << slot;
        // Disconnects in a destructor because a slot may throw, as SetColor does on a malformed
        // colour. Left connected, the same signal would reach the earlier slot again on the next
        // call.
        struct Cut
        {
            UI::SignalConnector& connector;
            const char* signal;
            const std::string& slot;
            ~Cut() { connector.Disconnect(signal, slot); }
        } cut{connector, signal, slot};
        emit();
    }
    UI::Slots& mSlots;
    boost::signals2::signal<void(int)> mInt;
    boost::signals2::signal<void(const std::string&)> mText;
    boost::signals2::signal<void(int, int)> mPair;
};

class SysexComponentTest : public ::testing::Test
{
protected:
    // root > parent > {child, grandchild under child}; all built except the root.
    void MakeTree()
    {
        mRoot = std::make_unique<SysexComponent>("root");
        mParent = &Add(*mRoot, "parent");
        mChild = &Add(*mParent, "child");
        mGrandchild = &Add(*mChild, "grandchild");
    }
    // The cast back relies on AddChild returning the component it was given. SetBuilt is what lets
    // the component send; without it Display only goes on to the children.
    RecordingComponent& Add(SysexComponent& parent, const std::string& name)
    {
        auto& added = static_cast<RecordingComponent&>(parent.AddChild(std::make_unique<RecordingComponent>(name, mJournal)));
        added.SetBuilt();
        return added;
    }
    std::vector<std::string> Take() { return std::exchange(mJournal.mEvents, {}); }
    // Plays the end of the refresh period for a whole subtree, parent before children, passing
    // over components that have no period running.
    void FireRefresh(SysexComponent& c)
    {
        if (c.isTimerRunning(SysexComponent::kRefresh))
            c.timerCallback(SysexComponent::kRefresh);
        for (const auto& child : c.GetChildren())
            FireRefresh(*child);
    }

    // First, so that it outlives the components and their timers.
    TestSupport::ScopedMessageManager mMessageManager;
    Journal mJournal;
    // Owns the whole tree; the raw pointers below point into it and stay null until MakeTree has
    // run.
    std::unique_ptr<SysexComponent> mRoot;
    RecordingComponent* mParent = nullptr;
    RecordingComponent* mChild = nullptr;
    RecordingComponent* mGrandchild = nullptr;
};

} // namespace

TEST_F(SysexComponentTest, DisplaysWithinTheRefreshPeriodCollapseIntoOneAtItsEnd)
{
    MakeTree();
    // The first call sends at once and opens the period; the second and third leave a single
    // pending display, which the timer callback sends. Three calls thus give two sends.
    for (int i = 0; i < 3; ++i)
        mGrandchild->Display(true);
    EXPECT_EQ(Take(), std::vector<std::string>{"grandchild display"});
    EXPECT_TRUE(mGrandchild->isTimerRunning(SysexComponent::kRefresh));
    mGrandchild->timerCallback(SysexComponent::kRefresh);
    EXPECT_EQ(Take(), std::vector<std::string>{"grandchild display"});
    EXPECT_FALSE(mGrandchild->isTimerRunning(SysexComponent::kRefresh)) << "the period does not renew itself";
    mGrandchild->timerCallback(SysexComponent::kRefresh);
    EXPECT_TRUE(Take().empty()) << "nothing was pending";

    // A component not yet built passes the display on to its children without sending.
    auto& unbuilt = static_cast<RecordingComponent&>(
        mParent->AddChild(std::make_unique<RecordingComponent>("unbuilt", mJournal)));
    // Only this child goes through Add and is built; its parent was added directly so that it
    // stays unbuilt.
    auto& below = Add(unbuilt, "below");
    unbuilt.Display(true);
    EXPECT_EQ(Take(), std::vector<std::string>{"below display"});
    (void)below;
}

TEST_F(SysexComponentTest, HidingAParentSilencesItsSubtreeAndShowingItDisplaysItAgain)
{
    MakeTree();
    SlotCaller caller(*mParent);
    caller.Int("HideComponent", 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent hidden", "child hidden", "grandchild hidden"}));
    // The grandchild's own flag was not touched: a hidden ancestor is enough. Both ways to send
    // are tried, the direct call and the timer.
    mGrandchild->Display(true);
    mGrandchild->timerCallback(SysexComponent::kRefresh);
    EXPECT_TRUE(Take().empty()) << "nothing reaches the hardware from a hidden subtree";

    caller.Int("HideComponent", 1);
    EXPECT_TRUE(Take().empty()) << "an unchanged flag does nothing";
    caller.Int("HideComponent", 0);
    // The shown signals run from the parent down, while the displays run from the deepest
    // component up.
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent shown", "child shown", "grandchild shown", "grandchild display",
                                                "child display", "parent display"}));
    // Ends the periods opened by showing the tree and drops whatever was sent, so that the next
    // Take holds only the effect of ShowComponent.
    FireRefresh(*mRoot);
    Take();
    caller.Int("ShowComponent", 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent hidden", "child hidden", "grandchild hidden"}));
    EXPECT_FALSE(mParent->IsVisible());
}

TEST_F(SysexComponentTest, ADisplayOnRequestIsSentOnceAndOpensNoPeriod)
{
    MakeTree();
    auto& popup = Add(*mParent, "popup");
    Add(popup, "inside");
    popup.SetDisplayOnRequest(true);
    popup.Display(true);
    EXPECT_TRUE(Take().empty()) << "without a request, children included";
    popup.RequestDisplay();
    // The request made just before lets this one call through; with false the child "inside" is
    // not displayed along with it.
    popup.Display(false);
    EXPECT_EQ(Take(), std::vector<std::string>{"popup display"});
    EXPECT_FALSE(popup.isTimerRunning(SysexComponent::kRefresh));
    popup.Display(false);
    EXPECT_TRUE(Take().empty()) << "the request was used up";
}

TEST_F(SysexComponentTest, ColourSlots)
{
    MakeTree();
    SlotCaller caller(*mChild);
    caller.Text("SetColor", "FF102030");
    EXPECT_TRUE(mChild->HasColour());
    EXPECT_EQ(mChild->GetColour(), 0xFF102030u);
    EXPECT_EQ(Take().front(), "child display");
    // Ends the period opened by the colour's display. With the period still running, a later
    // display would be held back and the empty journal below would prove nothing.
    FireRefresh(*mRoot);

    EXPECT_ANY_THROW(caller.Text("SetColor", "not a colour"));
    EXPECT_EQ(mChild->GetColour(), 0xFF102030u) << "a malformed colour keeps the earlier one";
    caller.Text("SetColor", "");
    EXPECT_FALSE(mChild->HasColour());
    EXPECT_TRUE(Take().empty()) << "removing the colour sends nothing until the next display";
    caller.Text("SetText", "Hello");
    EXPECT_EQ(mChild->GetText(), "Hello");
}

TEST_F(SysexComponentTest, ButtonPressCycle)
{
    // 0x100000003 is 2^32 + 3, so its low 32 bits are 3, the index used by the events below.
    SysexButton button("b", std::uint64_t{0x100000003});
    button.SetBuilt();
    std::vector<std::string> signals;
    for (const char* name : {"ToggleOn", "ToggleOff", "ButtonLongPressed"})
    {
        UI::SignalInfo info;
        ASSERT_TRUE(button.GetSignal(name, info));
        // any_cast throws unless the signal has exactly this type. The handler copies the name
        // pointer, which outlives the loop because it points at a literal.
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&signals, name] {
            signals.push_back(name);
        });
    }
    UI::SignalInfo pressed;
    ASSERT_TRUE(button.GetSignal("ButtonPressed", pressed));
    boost::any_cast<boost::signals2::signal<void(int)>*>(pressed.mValue)->connect([&signals](int p) {
        signals.push_back("Pressed " + std::to_string(p));
    });
    const auto event = [](int index, bool down) { return ControllerEvent{ControllerEvent::kButton, index, down, 0.0f}; };

    EXPECT_FALSE(button.HandleControllerEvent(event(4, true))) << "another button";
    EXPECT_FALSE(button.HandleControllerEvent({ControllerEvent::kEncoder, 3, true, 0.0f}));
    EXPECT_TRUE(button.HandleControllerEvent(event(3, true))) << "the low 32 bits of the index";
    EXPECT_TRUE(button.isTimerRunning(SysexButton::kLongPress));
    EXPECT_TRUE(button.HandleControllerEvent(event(3, false)));
    EXPECT_EQ(signals, (std::vector<std::string>{"Pressed 1", "ToggleOn", "Pressed 0"}));
    EXPECT_FALSE(button.isTimerRunning(SysexButton::kLongPress));

    // A long press toggles on release unless the button acts on the long press itself.
    signals.clear();
    // The button is still on from the first cycle, hence ToggleOff this time. Calling the timer
    // callback by hand stands for holding the button long enough.
    button.HandleControllerEvent(event(3, true));
    button.timerCallback(SysexButton::kLongPress);
    button.HandleControllerEvent(event(3, false));
    EXPECT_EQ(signals, (std::vector<std::string>{"Pressed 1", "ButtonLongPressed", "ToggleOff", "Pressed 0"}));

    // Monostable: every release is on then off; "Press" sets the state without signals.
    button.SetMonostable(true);
    SlotCaller caller(button);
    signals.clear();
    caller.Pair("Press", 1, 0);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_TRUE(signals.empty());
    button.HandleControllerEvent(event(3, true));
    button.HandleControllerEvent(event(3, false));
    EXPECT_EQ(signals, (std::vector<std::string>{"Pressed 1", "ToggleOff", "Pressed 0"}))
        << "already on: only the switch off";

    SysexButton noIndex("n", std::nullopt);
    noIndex.SetBuilt();
    // An absent index does not count as 0, so even an event for button 0 is left alone.
    EXPECT_FALSE(noIndex.HandleControllerEvent(event(0, false)));
}
