// Controller-screen descriptions built into trees by the hardware state manager: constants,
// loops and conditions, wiring by name, tab groups, the refusals of a bad description, and what
// the built tree sends to the controller's screen.

#include "LogTestSupport.h"
#include "SysexTreeTestSupport.h"

#include "MidiOut/Controllers/SysexButton.h"
#include "MidiOut/Controllers/SysexTabGroup.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Format.h"
#include "MidiOut/Controllers/Tonedeck3/TD3ListView.h"
#include "MidiOut/Controllers/Tonedeck3/TD3SysexButton.h"

#include "DeclarativeUI/SignalConnector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

using namespace SysexTreeTest;
using TestSupport::LogRecorder;
using TestSupport::ScopedLogCapture;

namespace {

// Looks for a part of a line, so a test can name the telling words and ignore whatever surrounds
// them in the log.
bool Logged(const LogRecorder& recorder, const std::string& text)
{
    return std::any_of(recorder.lines.begin(), recorder.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The index is text and not a number because descriptions may hold expressions there, such as a
// loop variable or a product. The extra attributes go into the tag unchanged.
std::string ButtonNode(const std::string& title, const std::string& index, const std::string& extra = {})
{
    return "<td3_button title=\"" + title + "\" index=\"" + index + "\" " + extra + "/>";
}

class SysexUIBuilderTest : public ::testing::Test
{
protected:
    TreeFixture f;
};

} // namespace

TEST_F(SysexUIBuilderTest, LoopsConditionsAndConstantsBuildTheTree)
{
    // IS_TIMBREHALL is predefined and is 0 here, so COUNT becomes 0 + 3 = 3. The second COUNT is
    // skipped because of ignore-if-exists; without that attribute an existing name is refused.
    const std::string constants = R"(<double name="COUNT" value="IS_TIMBREHALL + 3"/>
        <double name="COUNT" value="99" ignore-if-exists="true"/>
        <string name="PREFIX" value="Key"/><color name="ORANGE" value="FFFF792F"/>)";
    // The loop leaves out its upper end and runs i = 0, 1, 2, and both names inside "PREFIXi" are
    // replaced, giving Key0 to Key2. COUNT - 1 is 2: a plain condition does not accept it, but
    // with positive_or_negative it holds. IS_TIMBREHALL is 0, so "never" is left out.
    const std::string components = R"(
        <for src="i" from="0" to="COUNT" inclusive="false"><td3_button title="PREFIXi" index="i" color="ORANGE"/></for>
        <if constant="IS_TIMBREHALL"><syxcomponent title="never"/></if>
        <if constant="COUNT - 1" positive_or_negative="true"><syxcomponent title="two" text="PREFIX" hide="1"/></if>
        <if constant="COUNT - 1"><syxcomponent title="not two"/></if>)";
    ASSERT_TRUE(f.Build(Description(components, {}, constants)));

    const auto& names = f.mManager->GetSysexShared()->GetComponents();
    std::vector<std::string> built;
    for (const auto& [name, component] : names)
        built.push_back(name);
    // The list is in byte order, capitals before small letters. It must match in full, so a
    // component built by a condition that should have failed shows up here.
    EXPECT_EQ(built, (std::vector<std::string>{"Browser", "Key0", "Key1", "Key2", "two"}));
    EXPECT_EQ(f.As<SysexButton>("Key2").GetIndex(), 2u);
    EXPECT_EQ(f.Component("Key1").GetColour(), 0xFFFF792Fu);
    EXPECT_EQ(f.Component("two").GetText(), "Key");
    EXPECT_FALSE(f.Component("two").IsEffectivelyVisible());
    EXPECT_TRUE(f.Component("Key0").IsBuilt());
    EXPECT_EQ(f.Component("Key0").GetParent(), &f.Browser());
    EXPECT_FALSE(f.mManager->GetRootComponent()->IsBuilt()) << "the root is never built nor named";
}

// The hardware's buttons and encoder are the browser's: a component beside it, outside the part
// of the tree that reaches the controller, is never offered them.
TEST_F(SysexUIBuilderTest, HardwareEventsGoToTheBrowsersSubtreeOnly)
{
    // Both buttons carry index 0, so only their place in the tree can decide which one receives
    // the event.
    ASSERT_TRUE(f.Build("<rootnode><syxcomponents>" + ButtonNode("Stray", "0") + "<td3_browser title=\"Browser\">" +
                        ButtonNode("Inside", "0") + "</td3_browser></syxcomponents></rootnode>"));
    EXPECT_TRUE(f.mManager->DispatchControllerEvent({ControllerEvent::kButton, 0, true, 0.0f}));
    EXPECT_TRUE(f.mManager->DispatchControllerEvent({ControllerEvent::kButton, 0, false, 0.0f}));
    EXPECT_TRUE(f.As<SysexButton>("Inside").GetToggleState()) << "a release toggles the button";
    EXPECT_FALSE(f.As<SysexButton>("Stray").GetToggleState());
}

TEST_F(SysexUIBuilderTest, MultiConnectJoinsEverySourceToEveryOtherDestination)
{
    // The wires are A to B, A to C and B to C. The raw string has the delimiter x because the text
    // itself contains a closing bracket followed by a quote, which would end a plain raw string.
    const std::string components = ButtonNode("A", "0") + ButtonNode("B", "1") + ButtonNode("C", "2");
    const std::string actions = R"x(<multi_connect signal="ToggleOn" slot="Press(1, 0)">
        <src name="A"/><src name="B"/><dest name="B"/><dest name="C"/></multi_connect>)x";
    ASSERT_TRUE(f.Build(Description(components, actions)));
    auto& a = f.As<SysexButton>("A");
    auto& b = f.As<SysexButton>("B");
    auto& c = f.As<SysexButton>("C");
    // The second argument asks for signals, without which ToggleOn would not go out. The slot's
    // own arguments (1, 0) turn B and C on silently, so B does not pass the press on.
    a.SetToggleState(true, true);
    EXPECT_TRUE(b.GetToggleState());
    EXPECT_TRUE(c.GetToggleState());

    // Reset without signals, so that what C shows next can only come from B.
    b.SetToggleState(false, false);
    c.SetToggleState(false, false);
    b.SetToggleState(true, true);
    EXPECT_TRUE(c.GetToggleState());
    EXPECT_EQ(b.GetConnections().size(), 1u) << "B is not joined to itself";
}

TEST_F(SysexUIBuilderTest, RefusedDescriptionsLeaveNoTree)
{
    // Each case pairs a description with words that the error log must contain.
    struct Case
    {
        std::string description;
        std::string logged;
    };
    const std::string ok = ButtonNode("A", "0");
    // Writing ok twice gives two components named A. The product of five factors of 1000000 is
    // 10^30, beyond the roughly 1.8 * 10^19 of an unsigned 64-bit number, while 3000000000 fits in
    // 64 bits but not in the signed 32 bits of a tab index.
    const Case cases[] = {
        {Description("<td3_widget title=\"W\"/>"), "[SYXML] Cannot create component with tag td3_widget: tag not recognized"},
        {Description(ok + ok), "[SYXML] Component A already found."},
        {Description(ok, {}, "<xmlfile name=\"x\"/>"), "[SYXML] No support for xmlfile in constants node."},
        {Description(ok, {}, "<double name=\"IS_TIMBREHALL\" value=\"1\"/>"),
         "Double constant IS_TIMBREHALLalready exists !"},
        {"<rootnode><constants/></rootnode>", "Node (syxcomponents) required not defined"},
        {"<rootnode><syxcomponents><syxcomponent title=\"x\"/></syxcomponents></rootnode>",
         ": Midi Controller Browser not created"},
        {Description(ok, "<wire title=\"w\"/>"), "[SYXML] Unsupported action wire title = w"},
        {Description(ok, "<connect signal=\"Nope\" src=\"A\" slot=\"Press\" dest=\"A\"/>"),
         "[SYXML] Cannot connect signal Nope from component  (A) to slot Press for component (A)"},
        {Description(ok, "<connect signal=\"ToggleOn\" src=\"Z\" slot=\"Press\" dest=\"A\"/>"),
         "[SYXML] 'Z' not found in components and actions."},
        {Description(ok, "<multi_connect signal=\"ToggleOn\" slot=\"SetText\"><src name=\"A\"/></multi_connect>"),
         "[SYXML][multi_connect] Missing sources or destinations"},
        {Description(ok, "<multi_connect signal=\"a\" slot=\"b\"><source name=\"A\"/></multi_connect>"),
         "[SYXML][multi_connect] Unknown node source, or missing name attribute"},
        {Description(ButtonNode("Big", "1000000 * 1000000 * 1000000 * 1000000 * 1000000")), "attribute index too big"},
        {Description(ok, "<tab_group title=\"T\"><controller control=\"Browser\"/></tab_group>"),
         "[SYXML] Cannot point non-button component 'Browser' to tab group 'T'"},
        {Description(ok, "<tab_group title=\"T\"><controller control=\"A\"><component name=\"Q\"/></controller></tab_group>"),
         "[SYXML] Cannot find component named Q in tab_group T"},
        {Description(ok, "<tab_group title=\"T\"><default index=\"3000000000\"/></tab_group>"),
         "attribute index too big: 3000000000 (max 2147483647)"},
        {"<rootnode><syxcomponents>", "Failed to parse file"},
    };
    for (const Case& c : cases)
    {
        // With a tree already in place, the null checks at the end show that a refused description
        // also removes the earlier tree, not merely that none was made.
        ASSERT_TRUE(f.Build(Description(ok))) << "a good tree first";
        // A new recorder for each case, so that a message from an earlier one cannot satisfy the
        // check.
        LogRecorder recorder;
        {
            // Captures errors only, and only while the bad description is being built; the good
            // build before it stays out of the record.
            ScopedLogCapture logging({{"controllers", CLog::Error}}, &recorder);
            EXPECT_FALSE(f.Build(c.description)) << c.logged;
        }
        EXPECT_TRUE(Logged(recorder, c.logged)) << c.logged << "\n" << (recorder.lines.empty() ? "" : recorder.lines.back());
        EXPECT_EQ(f.mManager->GetRootComponent(), nullptr);
        EXPECT_EQ(f.mManager->GetScreenComponent(), nullptr);
    }
}

TEST_F(SysexUIBuilderTest, BuildingAgainAndDroppingTheTree)
{
    // Written and built in two steps because the fixture's Build forces a reload, and the first
    // half of this test is about not reloading.
    f.WriteDescription("TD3", Description(ButtonNode("A", "0")));
    ASSERT_TRUE(f.mManager->BuildSysexBrowser("TD3", false));
    SysexComponent* first = f.mManager->GetRootComponent();
    // The same root pointer afterwards shows that the tree was kept and not replaced by an equal
    // one.
    EXPECT_TRUE(f.mManager->BuildSysexBrowser("TD3", false));
    EXPECT_EQ(f.mManager->GetRootComponent(), first) << "already built: nothing done";

    f.WriteDescription("TD3", Description(ButtonNode("B", "1")));
    // There is no file for "Other". The reload reads the description of the tree already in place,
    // so the new button B appears and the root is still named TD3.
    EXPECT_TRUE(f.mManager->BuildSysexBrowser("Other", true)) << "reload rebuilds the tree in place, whatever the name";
    EXPECT_EQ(f.mManager->GetRootComponent()->GetName(), "TD3");
    EXPECT_NE(f.mManager->GetSysexShared()->FindComponent("B"), nullptr);

    // Without the reload flag a new name replaces the tree. As it has no description, the old tree
    // goes and none takes its place, yet the call succeeds.
    EXPECT_TRUE(f.mManager->BuildSysexBrowser("Missing", false)) << "no description is no error";
    EXPECT_EQ(f.mManager->GetRootComponent(), nullptr);
    EXPECT_EQ(f.mManager->GetScreenComponent(), nullptr);
}

// The browser's liked mode reaches the screen tree's browser as its "LikedModeChanged" value; a
// controller without a tree is sent nothing for it.
TEST_F(SysexUIBuilderTest, TheLikedModeReachesTheTreesBrowserAndNothingElse)
{
    f.mHost.TakeSent();
    f.mManager->SetLikedMode(true);
    EXPECT_TRUE(f.mHost.TakeSent().empty()) << "no tree: no screen shows the mode";

    ASSERT_TRUE(f.Build(Description(ButtonNode("A", "0"))));
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(f.Browser().GetSignal("LikedModeChanged", info));
    std::vector<int> values;
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int v) { values.push_back(v); });
    // false is set twice in a row and arrives twice: the mode is passed on at each call, whether
    // or not it changed.
    for (const bool on : {true, false, false, true})
        f.mManager->SetLikedMode(on);
    EXPECT_EQ(values, (std::vector<int>{1, 0, 0, 1}));
}

// Each button's look on the controller, and the buttons that name no hardware button.
TEST_F(SysexUIBuilderTest, ButtonsSendTheirLookAndButtonsBeyondTheEighthSendNothing)
{
    // Indices count from zero, so 8 is the ninth button. 255 is tried because 255 + 1 is 256,
    // which a single byte would hold as 0.
    const std::string components =
        ButtonNode("Tab", "2", R"(style="active" text="Abcd" color-active="FF00FF00")") +
        ButtonNode("Search", "3", R"(style="active" text="Abcd" icon="search")") +
        ButtonNode("Long", "4", R"(text="ABCDEFGHIJKLMN" icon-active="validate")") +
        ButtonNode("Ninth", "8", R"(text="x")") + ButtonNode("Wrap", "255", R"(text="x")");
    LogRecorder recorder;
    {
        // The index check reports while the tree is being built, so the capture surrounds the
        // build. The build still succeeds: such a button exists but stays silent.
        ScopedLogCapture logging({{"midi", CLog::Error}}, &recorder);
        ASSERT_TRUE(f.Build(Description(components)));
    }
    EXPECT_TRUE(Logged(recorder, "Condition failed  => [TD3SysexButton] Index assignment must be within 1..8 (inclusive)"));
    EXPECT_TRUE(Logged(recorder, "(title=Ninth)"));
    // Drops what the build itself sent, so that the list below holds the presses alone.
    f.mHost.TakeSent();

    // Flips the button with signals and then ends its refresh period. Whether the new look goes
    // out at once or waits for the end of the period, one press leaves one message.
    const auto press = [&](SysexButton& button) {
        button.SetToggleState(!button.GetToggleState(), true);
        button.timerCallback(SysexComponent::kRefresh);
    };
    press(f.As<SysexButton>("Tab"));
    press(f.As<SysexButton>("Tab"));
    press(f.As<SysexButton>("Search"));
    press(f.As<SysexButton>("Long"));
    press(f.As<SysexButton>("Ninth"));
    press(f.As<SysexButton>("Wrap"));
    // The first byte is the index plus one: Tab has index 2 and sends 03, once for its on look and
    // once for its off look. Search has both a text and an icon, yet no text bytes leave it. The
    // fourteen letters of Long are cut to ten, 41 to 4A, which is A to J.
    EXPECT_EQ(f.mHost.TakeSent(), (std::vector<std::string>{
                                      "03 00 03 00 01 01 00 02 01 00 04 01 7F 01 00 05 41 62 63 64 00 06 00",
                                      "03 00 02 00 01 01 00 02 00 00 05 41 62 63 64 00 06 00",
                                      "04 00 03 00 02 00 00 03 16 00",
                                      "05 00 01 00 01 01 00 02 00 00 03 0F 00 05 41 42 43 44 45 46 47 48 49 4A 00 06 00",
                                  }))
        << "nothing of the buttons with index 8 and 255";

    // Hidden: the field is cleared (kind index + 1, key 0 = 0), never for the ninth.
    f.Component("Tab").timerCallback(SysexComponent::kRefresh);
    SysexComponent& browser = f.Browser();
    // Setting the flag alone sends nothing; UpdateVisibility carries the change down the subtree,
    // where each button clears its own field.
    browser.SetVisibleFlag(false);
    browser.UpdateVisibility();
    const std::vector<std::string> cleared = f.mHost.TakeSent();
    EXPECT_EQ(cleared, (std::vector<std::string>{"03 00 00 00", "04 00 00 00", "05 00 00 00"}));
}

TEST_F(SysexUIBuilderTest, MessagesLongerThanTheDisplayParameterAreCutToIt)
{
    ASSERT_TRUE(f.Build(Description(R"(<syxcomponent title="Page"/>)")));
    std::vector<std::uint8_t> message(1500);
    // The values run from 0 to 127 and start again, so bytes that are shifted or out of order
    // would not match the expected first 1024.
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i & 0x7F);
    f.Component("Page").SendSysex(message);
    ASSERT_EQ(f.mHost.mSent.size(), 1u);
    EXPECT_EQ(f.mHost.mSent[0], std::vector<std::uint8_t>(message.begin(), message.begin() + 1024));

    // Outside the browser a message climbs to the root and is dropped.
    f.mManager->GetRootComponent()->SendSysex(message);
    // The count stays at one because the display parameter is written on the browser's level,
    // which a message from the root does not pass.
    EXPECT_EQ(f.mHost.mSent.size(), 1u);
}

TEST_F(SysexUIBuilderTest, TabGroupSwitchesButtonsAndPages)
{
    const std::string components = ButtonNode("T0", "0") + ButtonNode("T1", "1") + ButtonNode("T2", "2") +
                                   R"(<syxcomponent title="P0"/><syxcomponent title="P1"/><syxcomponent title="Both"/>)";
    // States are numbered in the order of the controller nodes, so T0 is 0, T1 is 1 and T2 is 2.
    // "Both" is named by two states on purpose, and T2 names no page. The unknown node at the end
    // does not make the build fail.
    const std::string actions = R"(<tab_group title="Tabs">
        <controller control="T0"><component name="P0"/><component name="Both"/></controller>
        <controller control="T1" title="Second tab"><component name="P1"/><component name="Both"/></controller>
        <controller control="T2"/>
        <default index="1"/><bogus/></tab_group>)";
    ASSERT_TRUE(f.Build(Description(components, actions)));
    auto& group = dynamic_cast<SysexTabGroup&>(*f.mManager->GetSysexShared()->GetActions().at("Tabs"));
    auto& t0 = f.As<SysexButton>("T0");
    auto& t1 = f.As<SysexButton>("T1");
    EXPECT_EQ(group.GetCurrent(), 1u) << "the default, selected once the tree is built";
    EXPECT_TRUE(t1.GetToggleState());
    EXPECT_FALSE(t0.GetToggleState());
    EXPECT_FALSE(f.Component("P0").IsVisible());
    EXPECT_TRUE(f.Component("P1").IsVisible());
    // State 1 names this page too, but state 0 is not selected and hides what it names, and the
    // hiding wins.
    EXPECT_FALSE(f.Component("Both").IsVisible()) << "exclusive selection hides what other states name";

    std::vector<int> changes;
    {
        // Connected only after the build, so the selection of the default is not among the
        // recorded changes.
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(group.GetSignal("StateChanged", info));
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int s) { changes.push_back(s); });
    }

    // A press on the first tab's button selects it through the button's own toggle.
    t0.HandleControllerEvent({ControllerEvent::kButton, 0, true, 0.0f});
    // The release is what toggles the button. Its toggle reaches the group, which then switches T1
    // off and changes the pages.
    t0.HandleControllerEvent({ControllerEvent::kButton, 0, false, 0.0f});
    EXPECT_EQ(group.GetCurrent(), 0u);
    EXPECT_TRUE(t0.GetToggleState());
    EXPECT_FALSE(t1.GetToggleState());
    EXPECT_TRUE(f.Component("P0").IsVisible());
    EXPECT_FALSE(f.Component("P1").IsVisible());

    // Pressing the current tab again cannot switch it off (no all-off state).
    t0.HandleControllerEvent({ControllerEvent::kButton, 0, true, 0.0f});
    // This release would turn T0 off, but the group turns it on again. No change is reported for
    // it, as the list of changes below shows.
    t0.HandleControllerEvent({ControllerEvent::kButton, 0, false, 0.0f});
    EXPECT_TRUE(t0.GetToggleState());
    EXPECT_EQ(group.GetCurrent(), 0u);

    // Only states 0 to 2 exist. The call leaves everything as it was and emits no StateChanged, so
    // 7 is missing from the recorded changes.
    group.SetState(7, false, true);
    EXPECT_EQ(group.GetCurrent(), 0u) << "no such state";
    group.SetState(2, false, true);
    EXPECT_FALSE(f.Component("P0").IsVisible());
    EXPECT_FALSE(f.Component("Both").IsVisible());
    EXPECT_EQ(changes, (std::vector<int>{0, 2}));
    // A controller with a title can be reached under two names: T1's node has the title "Second
    // tab", and both that title and the button's name have a slot.
    EXPECT_TRUE(group.IsSlotRegistered("SetActive_Second tab"));
    EXPECT_TRUE(group.IsSlotRegistered("SetActive_T1"));
}

TEST_F(SysexUIBuilderTest, BrowserHistoryColourAndSoftConnect)
{
    ASSERT_TRUE(f.Build(Description(ButtonNode("A", "0"))));
    auto& browser = dynamic_cast<TD3Browser&>(f.Browser());
    f.mHost.TakeSent();
    std::vector<int> states;
    browser.mStateChanged.connect([&](int s) { states.push_back(s); });

    // RemovingPart2 is state 3. The second call is refused without a signal or a history entry, so
    // a single undo leads back to state 0 and leaves the history empty.
    browser.SetState(TD3Browser::RemovingPart2, false);
    browser.SetState(TD3Browser::HotswappingSlot + 10, false);
    EXPECT_EQ(browser.GetState(), TD3Browser::RemovingPart2) << "no such state";
    EXPECT_TRUE(browser.UndoState());
    EXPECT_EQ(browser.GetState(), TD3Browser::BrowsingPresets);
    EXPECT_TRUE(browser.GetHistory().empty());
    EXPECT_EQ(states, (std::vector<int>{3, 0}));
    EXPECT_EQ(f.mHost.TakeSent(), std::vector<std::string>{"00 00 7F 7F 7F 00"})
        << "white sent once: blue was the last colour sent";

    // The encoder's release in the removal confirmation removes the part and goes back.
    browser.SetState(TD3Browser::RemovingPart2, false);
    // Turning the encoder is taken by the confirmation, hence true, but does not leave it; only
    // the release of the click does.
    EXPECT_TRUE(f.mManager->DispatchControllerEvent({ControllerEvent::kEncoder, 1, false, 0.1f}));
    EXPECT_EQ(browser.GetState(), TD3Browser::RemovingPart2);
    f.mManager->DispatchControllerEvent({ControllerEvent::kEncoderClick, 0, false, 0.0f});
    EXPECT_EQ(browser.GetState(), TD3Browser::BrowsingPresets);

    // A state that needs the preset browser is refused while there is none, and nothing changes.
    EXPECT_THROW(browser.SetState(TD3Browser::KeyboardSettings, false), std::runtime_error);
    // The host's browser pointer is null in this test, which is why the call above throws. The
    // state must be the old one afterwards.
    EXPECT_EQ(browser.GetState(), TD3Browser::BrowsingPresets);
    // The mark for a change in progress is taken back even when the change ends in an exception.
    EXPECT_FALSE(browser.IsChangingState());

    // The controller's soft connect reaches the tree, which shows its buttons and itself again.
    f.mHost.TakeSent();
    f.mManager->OnSoftConnect();
    const std::vector<std::string> sent = f.mHost.TakeSent();
    // Stops the test before the loop would read past the end of a shorter list.
    ASSERT_GE(sent.size(), 8u);
    // The eight screen buttons come first, in order, each as its number from 1 to 8 followed by
    // three zeros.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(sent[i], TestSupport::Hex({static_cast<std::uint8_t>(i + 1), 0, 0, 0}));
    EXPECT_EQ(sent.size(), 9u) << "then the tree again: button A";

    // A forced refresh of the hardware display (the controller unlocked, its port opened again)
    // sends the screen buttons again; an unforced one outside a change of state does not.
    f.mManager->RefreshHardwareDisplay(false);
    // Checked before the forced refresh, so that messages found afterwards can only come from the
    // flag being true.
    EXPECT_TRUE(f.mHost.TakeSent().empty());
    f.mManager->RefreshHardwareDisplay(true);
    const std::vector<std::string> refreshed = f.mHost.TakeSent();
    ASSERT_GE(refreshed.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(refreshed[i], TestSupport::Hex({static_cast<std::uint8_t>(i + 1), 0, 0, 0}));
}

// Choosing a slot to browse for reaches the tree: the slot, and for a part the page's title.
TEST_F(SysexUIBuilderTest, ASlotChosenForBrowsingReachesTheTreesBrowser)
{
    ASSERT_TRUE(f.Build(Description(ButtonNode("A", "0"))));
    MidiControllerBrowser& browser = f.Browser();
    std::vector<int> slots;
    std::vector<std::string> titles;
    browser.mHotswappedSlotChanged.connect([&](int slot) { slots.push_back(slot); });
    browser.mSetTextForAddOrReplaceSlot.connect([&](const std::string& text) { titles.push_back(text); });
    // Part 0 reports its slot and a title, and part 2 reports only its slot. Part 5 reports
    // neither, so it is absent from both lists.
    f.mManager->SelectPartForBrowsing(0);
    f.mManager->SelectPartForBrowsing(2);
    f.mManager->SelectPartForBrowsing(5);
    EXPECT_EQ(slots, (std::vector<int>{0, 2}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Adding Part 0"}))
        << "this instrument's browser browses no part, and its presets have none to replace";
}

// The instrument's own description of the controller's screens.
TEST(SysexAuthoredDescription, EveryScreenLiesUnderTheBrowserAndEachStateShowsItsPage)
{
    TreeFixture f;
    // Replaces the fixture's manager with one that reads the real resource folder. The host stays
    // the same, so the helpers of the fixture still work on the new tree.
    OutputHWManagerOptions options;
    options.mHost = &f.mHost;
    options.mTimers.mUseToolkitTimer = false;
    options.mFindResource = [](const std::string& relative) -> std::optional<std::string> {
        return std::string(TARSEL_RESOURCES_FOLDER) + "/" + relative;
    };
    f.mManager = std::make_unique<OutputHWManager>(std::move(options));
    ASSERT_TRUE(f.mManager->BuildSysexBrowser("Tonedeck Quenby mk3", false));

    SysexComponent& root = *f.mManager->GetRootComponent();
    // A second child of the root would be a screen outside the browser, whose messages never reach
    // the controller.
    ASSERT_EQ(root.GetChildren().size(), 1u);
    EXPECT_EQ(root.GetChildren()[0].get(), &f.Browser());
    // The hardware buttons shown at a time: one per index.
    const auto shownIndices = [&] {
        std::vector<std::uint64_t> indices;
        // Collects buttons that have an index and are visible together with all their ancestors.
        // Repeats are kept, so two buttons shown on one index would appear as a double entry.
        for (const auto& [name, component] : f.mManager->GetSysexShared()->GetComponents())
            if (const auto* button = dynamic_cast<const SysexButton*>(component);
                button && button->GetIndex() && button->IsEffectivelyVisible())
                indices.push_back(*button->GetIndex());
        // The components come by name, so the indices have to be put in order before they are
        // compared.
        std::sort(indices.begin(), indices.end());
        return indices;
    };
    EXPECT_EQ(shownIndices(), (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    auto& browser = dynamic_cast<TD3Browser&>(f.Browser());
    // Emits the signal itself instead of calling SetState: the pages follow, while the browser's
    // own state and history stay as they were.
    browser.mStateChanged(TD3Browser::EditPreset);
    EXPECT_EQ(shownIndices(), (std::vector<std::uint64_t>{0, 4, 5, 6, 7})) << "the volume button on the edit page";
    // Brings the pages back in line with the browser's unchanged state before the real change of
    // state below.
    browser.mStateChanged(TD3Browser::BrowsingPresets);
    const auto shown = [&](const std::string& page) { return f.Component(page).IsEffectivelyVisible(); };
    EXPECT_TRUE(shown("Browse Presets"));
    EXPECT_FALSE(shown("Remove Part 2"));
    browser.SetState(TD3Browser::RemovingPart2, false);
    EXPECT_FALSE(shown("Browse Presets"));
    EXPECT_TRUE(shown("Remove Part 2"));

    // The back button's hardware parameter goes back through the history.
    f.mManager->DispatchControllerEvent({ControllerEvent::kBackButton, 0, true, 0.0f});
    f.mManager->DispatchControllerEvent({ControllerEvent::kBackButton, 0, false, 0.0f});
    // The press and its release together make one step back, from RemovingPart2 to the state
    // before it.
    EXPECT_EQ(browser.GetState(), TD3Browser::BrowsingPresets);
    EXPECT_TRUE(shown("Browse Presets"));
}

// A list of 20 rows keeps the controller's copy current with the fewest messages.
TEST_F(SysexUIBuilderTest, ListViewSendsOnlyTheRowsEnteringItsWindow)
{
    ASSERT_TRUE(f.Build(Description("")));
    using List = TD3ListView<std::monostate>;
    // Created by hand and not from the description, so that the test can choose the rows. The
    // browser owns the list, and the cast relies on AddChild returning what it was given.
    auto& list = static_cast<List&>(f.Browser().AddChild(std::make_unique<List>("List", "Types", *f.mManager)));
    // Refresh is off while the twenty rows go in, and the list is marked as built only afterwards,
    // so filling it does not send a message for each row.
    list.SetRefreshEnabled(false);
    for (int i = 0; i < 20; ++i)
        list.AddItem({"R" + std::to_string(i), {}, std::nullopt});
    list.SetRefreshEnabled(true);
    list.SetBuilt();
    f.mHost.TakeSent();

    // Builds the expected message for one row. Kind 21 is used for rows entering at the lower end
    // and 22 for those at the upper end; row(21, 7, 4) gives "15 00 52 37 00 02 00 00 03 00 04
    // 00". The selection is added only where given, on the first row of a batch.
    const auto row = [](std::uint8_t kind, int index, std::optional<int> selected) {
        std::string text = TestSupport::Hex({kind, 0, 'R'});
        for (const char c : std::to_string(index))
            text += " " + TestSupport::Hex({static_cast<std::uint8_t>(c)});
        text += " 00 02 00 00";
        if (selected)
            text += " 03 00 " + TestSupport::Hex({static_cast<std::uint8_t>(*selected)}) + " 00";
        return text;
    };
    // The message for a selection that moves within rows the controller already has: the new row
    // number and no text.
    const auto scroll = [](int selected) {
        return "15 03 00 " + TestSupport::Hex({static_cast<std::uint8_t>(selected)}) + " 00";
    };
    // Returns only what this one turn sent, since TakeSent empties the record each time.
    const auto turn = [&](int steps) {
        EXPECT_TRUE(list.HandleControllerEvent({ControllerEvent::kEncoder, steps, false, 0.0f}));
        return f.mHost.TakeSent();
    };
    using Sent = std::vector<std::string>;
    // The window holds seven rows, at first 0 to 6. It reaches three rows past the selection, so
    // selecting 1, 2 or 3 brings in no new row.
    EXPECT_EQ(turn(1), Sent{scroll(1)});
    EXPECT_EQ(turn(1), Sent{scroll(2)});
    EXPECT_EQ(turn(1), Sent{scroll(3)});
    // Selecting 4 moves the window to 1 to 7.
    EXPECT_EQ(turn(1), Sent{row(21, 7, 4)}) << "row 7 enters, carrying the selection";
    // The selection goes from 4 to 10 and the window to 7 to 13. Row 7 is already there, so rows 8
    // to 13 are sent.
    EXPECT_EQ(turn(6), (Sent{row(21, 8, 10), row(21, 9, {}), row(21, 10, {}), row(21, 11, {}), row(21, 12, {}),
                             row(21, 13, {})}));
    EXPECT_EQ(turn(2), (Sent{row(21, 14, 12), row(21, 15, {})}));
    // Back to 9, with the window at 6 to 12. The missing rows are sent from the nearest outwards:
    // 8, 7, 6.
    EXPECT_EQ(turn(-3), (Sent{row(22, 8, 9), row(22, 7, {}), row(22, 6, {})}));
    // From 9 to 16 the window moves from 6 to 12 onto 13 to 19. No row is shared, so there is
    // nothing to build on: one title and seven rows make eight messages.
    EXPECT_EQ(turn(7).size(), 8u) << "a jump of seven sends the title and the whole window";
    // 16 + 100 is cut to 19. The window cannot pass the last row and stays at 13 to 19, so no row
    // is sent.
    EXPECT_EQ(turn(100), Sent{scroll(19)}) << "clamped to the last row, already in the window";
    EXPECT_EQ(turn(-3), Sent{scroll(16)}) << "the window stays rows 13-19";
    EXPECT_EQ(turn(5), Sent{scroll(19)});
    // The selection does not change, so not even the short scroll message goes out.
    EXPECT_TRUE(turn(1).empty()) << "at the last row";
    EXPECT_EQ(list.GetSelected(), 19u);
    // The list takes the encoder but leaves button events to others.
    EXPECT_FALSE(list.HandleControllerEvent({ControllerEvent::kButton, 0, false, 0.0f}));
}
