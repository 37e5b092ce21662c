/*
 * Exercises groups of buttons that switch between pages, from the plain group to those bound to a
 * parameter, those that resize a base component and those that slide. The fixtures build on each
 * other: the first owns buttons, pages and a list of received signals, the next adds a parameter
 * store, and the last two add a base to resize or a slide to step through. A plain group moves on
 * a click or a slot call; a bound one takes its page from the parameter, and a click writes that
 * parameter. Slides advance by calling timerCallback by hand, so positions can be checked tick by
 * tick.
 */
#include "Actions/TabbedGroup.h"
#include "Actions/TabbedGroupControlled.h"
#include "Actions/ResizableTabbedGroup.h"
#include "Actions/ResizableTabbedGroupControlled.h"
#include "Actions/SlidingTabbedGroupControlled.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/BlurableComponent.h"
#include "Widgets/Button.h"

#include "ButtonTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::TabbedGroup;
using Norvane::JuceNorvaneLib::TabbedGroupControlled;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Widgets::Button;

// Where the CException that run throws says it was raised; "(no error)" when it throws none.
std::string LocationOf(const std::function<void()>& run)
{
    try
    {
        // Another kind of exception is not caught here and leaves the helper.
        run();
    }
    catch (const Norvane::CException& error)
    {
        // The full qualification matters: the bare name would find this very function.
        return Norvane::JuceNorvaneLib::Testing::LocationOf(error);
    }
    return "(no error)";
}

// Three toggle buttons and three pages in a root; the group's signals are written down in order.
class TabbedGroupTest : public UiTest::UiFixture
{
protected:
    TabbedGroupTest()
    {
        root.setBounds(0, 0, 300, 100);
        for (int i = 0; i < 3; ++i)
        {
            buttons.push_back(std::make_unique<Button>("b" + std::to_string(i), true));
            pages.push_back(std::make_unique<SmartComponent>("p" + std::to_string(i)));
            root.addAndMakeVisible(*buttons.back());
            root.addAndMakeVisible(*pages.back());
            buttons.back()->setBounds(i * 20, 0, 20, 20);
        }
        // This component has no parent; the tests read its own visible flag, which JUCE keeps
        // apart from whether it is really on screen.
        off.setVisible(true);
    }

    std::unique_ptr<TabbedGroup> Make(int entries, TabbedGroup::Options options = {})
    {
        auto group = std::make_unique<TabbedGroup>("tabs");
        // The options come before the entries, because adding the first entry already activates it
        // and has to obey them.
        group->SetOptions(options);
        for (int i = 0; i < entries; ++i)
            group->AddConnection(buttons[i].get(), {pages[i].get()}, nullptr);
        // Recording starts after the entries are in, so signals sent while the group is being
        // built do not appear in the list.
        Record(*group);
        return group;
    }

    void Record(TabbedGroup& group)
    {
        namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
        // These three carry the entry's index; ChangeFinished has no argument and is connected
        // separately below.
        for (const char* name : {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
        {
            DUI::SignalInfo info;
            ASSERT_TRUE(group.GetSignal(name, info));
            // The cast must name the signal's exact type, as any_cast throws on any other. The
            // captured name points to a string literal, so it stays valid for as long as the
            // connection.
            boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([this, name](int i) {
                signals.push_back(std::string(name) + " " + std::to_string(i));
            });
        }
        DUI::SignalInfo info;
        ASSERT_TRUE(group.GetSignal("ChangeFinished", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([this] { signals.push_back("ChangeFinished"); });
    }

    template <class F>
    static std::function<F> Slot(TabbedGroup& group, const std::string& name)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        // An ASSERT cannot be used here, since the function returns a value.
        EXPECT_TRUE(group.GetSlot(name, info)) << name;
        return boost::any_cast<std::function<F>>(info.mValue);
    }

    // Which buttons are on and which pages show, as "on/shown" per entry ("10" = on, hidden).
    std::vector<std::string> State(int entries) const
    {
        std::vector<std::string> state;
        for (int i = 0; i < entries; ++i)
            state.push_back(std::string(buttons[i]->GetToggleState() ? "1" : "0") + (pages[i]->isVisible() ? "1" : "0"));
        return state;
    }

    // Declared before the buttons and pages, so it is destroyed after its children. Groups are
    // locals of the tests and go before all of these.
    SmartComponent root{"root"};
    SmartComponent off{"off"};
    std::vector<std::unique_ptr<Button>> buttons;
    std::vector<std::unique_ptr<SmartComponent>> pages;
    std::vector<std::string> signals;
};

TEST_F(TabbedGroupTest, AClickSwitchesTheEntryAndSignalsInOrder)
{
    const auto group = Make(3);
    // Nobody chose a page yet: the first entry became active when it was added.
    EXPECT_EQ(State(3), (std::vector<std::string>{"11", "00", "00"}));
    ButtonTest::Click(*buttons[1]);
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "11", "00"}));
    // A click sends one signal more than a slot call, and sends it first; the remaining three
    // follow in the same order either way.
    EXPECT_EQ(signals, (std::vector<std::string>{"SwitchVisibleByClick 1", "SwitchVisible 1",
                                                 "ChangeFinishedForComponent 1", "ChangeFinished"}));
    signals.clear();
    Slot<void(int)>(*group, "SetActive")(2);
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "00", "11"}));
    EXPECT_EQ(signals, (std::vector<std::string>{"SwitchVisible 2", "ChangeFinishedForComponent 2", "ChangeFinished"}));
    EXPECT_EQ(group->GetPreviousIndex(), 1);
}

TEST_F(TabbedGroupTest, ClickingTheActiveButtonOffGoesToTheAllOffEntryOrBack)
{
    struct Case
    {
        int allOffIdx;
        std::vector<std::string> state;
        int previous;
    };
    // With 2 as the all-off entry, switching off button 0 leads to entry 2, and the previous index
    // reads 2 as well. With -1 there is nowhere to go, so entry 0 comes on again and the previous
    // index stays at -1.
    for (const Case& c : std::vector<Case>{{2, {"00", "00", "11"}, 2}, {-1, {"11", "00", "00"}, -1}})
    {
        TabbedGroup::Options options;
        options.allOffIdx = c.allOffIdx;
        const auto group = Make(3, options);
        ButtonTest::Click(*buttons[0]);
        EXPECT_EQ(State(3), c.state) << c.allOffIdx;
        EXPECT_EQ(group->GetPreviousIndex(), c.previous) << c.allOffIdx;
    }
}

TEST_F(TabbedGroupTest, APageSharedByTwoEntriesStaysShown)
{
    SmartComponent shared("shared");
    shared.setVisible(true);
    TabbedGroup group("tabs");
    group.AddConnection(buttons[0].get(), {pages[0].get(), &shared}, nullptr);
    group.AddConnection(buttons[1].get(), {pages[1].get(), &shared}, nullptr);
    // Both entries list the shared page, so leaving entry 0 may hide p0 but not the shared one.
    // Hiding all pages of the old entry after showing the new ones would lose it.
    group.SetActivePage(1, false);
    EXPECT_TRUE(shared.isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
    group.SetActivePage(0, false);
    EXPECT_TRUE(shared.isVisible());
}

TEST_F(TabbedGroupTest, OneButtonTogglesBetweenItsPageAndTheOffComponent)
{
    auto group = std::make_unique<TabbedGroup>("tabs");
    // One entry with an off component forms a two-state group: on shows the page, off shows the
    // other component.
    group->AddConnection(buttons[0].get(), {pages[0].get()}, &off);
    Record(*group);
    ButtonTest::Click(*buttons[0]);
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_TRUE(off.isVisible());
    // In the two-state form the switch reports no index, just the end of the change.
    EXPECT_EQ(signals, std::vector<std::string>{"ChangeFinished"});
    // For a group of one button the number is a state and not an index: 1 means on.
    Slot<void(int)>(*group, "SetActive")(1);
    EXPECT_TRUE(buttons[0]->GetToggleState());
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(off.isVisible());
    // The number in this slot's name is an entry index again, and the single entry has index 0.
    Slot<void()>(*group, "HidePage_1")();
    EXPECT_TRUE(pages[0]->isVisible()) << "there is no entry 1 to hide";
    EXPECT_EQ(ErrorOf([&] { group->AddConnection(buttons[1].get(), {pages[1].get()}, nullptr); }),
              "Cannot add another connection when using a tabbed group controlled by one toggle for component tabs");
}

TEST_F(TabbedGroupTest, AnIndexOutsideTheEntriesIsRefusedAndASlotChangesNothing)
{
    const auto group = Make(3);
    // A direct call reports a bad index by throwing, whereas the slots below drop it silently,
    // with no state change and no signal.
    EXPECT_EQ(ErrorOf([&] { group->SetActivePage(7, false); }), "Idx 7 not valid for tabbed button group tabs");
    Slot<void(int)>(*group, "SetActive")(-1);
    Slot<void(int)>(*group, "ShowPage")(5);
    EXPECT_EQ(State(3), (std::vector<std::string>{"11", "00", "00"}));
    EXPECT_TRUE(signals.empty());
}

TEST_F(TabbedGroupTest, SetPreviousGoesBackOnce)
{
    const auto group = Make(3);
    // Going from 0 to 2 makes 0 the previous entry.
    group->SetActivePage(2, false);
    const auto previous = Slot<void()>(*group, "SetPrevious");
    previous();
    EXPECT_EQ(State(3), (std::vector<std::string>{"11", "00", "00"}));
    // The first step back used up the previous index and left -1, so a second one stays on entry 0
    // instead of swapping back to 2.
    previous();
    EXPECT_EQ(State(3), (std::vector<std::string>{"11", "00", "00"}));
    EXPECT_EQ(group->GetPreviousIndex(), -1);
}

TEST_F(TabbedGroupTest, OnMouseEntryAClickDoesNothingAndEnteringSwitches)
{
    TabbedGroup::Options options;
    options.selectOnMouseEntry = true;
    const auto group = Make(3, options);
    // The handler is called directly to show that the group itself ignores the click in this mode.
    group->onSmartComponentClicked(buttons[1].get(), ButtonTest::MouseAt(*buttons[1], {2, 2}));
    EXPECT_EQ(State(3), (std::vector<std::string>{"11", "00", "00"}));
    buttons[2]->mouseEnter(ButtonTest::MouseAt(*buttons[2], {2, 2}));
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "00", "11"}));
}

TEST_F(TabbedGroupTest, ADestroyedPageEmptiesTheGroup)
{
    const auto group = Make(3);
    root.removeChildComponent(pages[1].get());
    pages[1].reset();
    // Losing one page drops all three entries, not just the one it belonged to, so the group keeps
    // no pointer to a dead page.
    EXPECT_TRUE(group->GetEntries().empty());
    // On an emptied group index 0 is out of range too, and the slots must cope with having no
    // entries.
    Slot<void(int)>(*group, "ShowPage")(0);
    Slot<void()>(*group, "ResetActive")();
    EXPECT_FALSE(pages[2]->isVisible());
}

// With bring-to-front the pages all stay shown and the active one is raised above the others; a
// page still waiting for its widgets gets them whichever way it is raised (the first entry, a
// switch, the "ShowPage" slot, a one-button group turned on).
TEST_F(TabbedGroupTest, BringToFrontRaisesThePageAndMakesAWaitingOneWhateverRaisesIt)
{
    namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
    TabbedGroup::Options options;
    options.bringToFront = true;
    struct Route
    {
        const char* name;
        int entries;
        int raised;
        // The first entry is raised while it is being added, so its page must be waiting before
        // that. In the other routes the wait is registered afterwards, so that it is the route's
        // own call that has to make the page.
        bool waitsBeforeTheGroup;
        std::function<void(TabbedGroup&)> raise;
    };
    const Route routes[] = {
        {"first entry", 3, 0, true, [](TabbedGroup&) {}},
        {"switch", 3, 1, false, [](TabbedGroup& group) { group.SetActivePage(1, false); }},
        {"ShowPage slot", 3, 2, false, [](TabbedGroup& group) { Slot<void(int)>(group, "ShowPage")(2); }},
        {"one button on", 1, 0, false, [](TabbedGroup& group) { Slot<void(int)>(group, "SetActive")(1); }},
    };
    for (const Route& route : routes)
    {
        SCOPED_TRACE(route.name);
        SmartComponent& page = *pages[static_cast<std::size_t>(route.raised)];
        bool made = false;
        // The fixture serves as the owner under which the waiting page is registered, which lets
        // all of them be dropped together at the end of the round.
        const auto wait = [&] { DUI::PagesBuiltWhenShown::Add(this, page, [&made] { made = true; }); };
        // Puts p2 on top, so that when p0 or p1 ends up in front it was the group that raised it.
        // The false keeps JUCE from moving the keyboard focus.
        pages.back()->toFront(false);
        if (route.waitsBeforeTheGroup)
            wait();
        auto group = std::make_unique<TabbedGroup>("tabs");
        group->SetOptions(options);
        for (int i = 0; i < route.entries; ++i)
            group->AddConnection(buttons[static_cast<std::size_t>(i)].get(), {pages[static_cast<std::size_t>(i)].get()},
                                 nullptr);
        if (!route.waitsBeforeTheGroup)
        {
            wait();
            // Adding the entries raised the first page, so the starting order has to be restored
            // before the route runs.
            pages.back()->toFront(false);
        }
        route.raise(*group);
        EXPECT_TRUE(made) << "the raised page has no widgets";
        // JUCE draws children in index order, so the last index is the one in front.
        EXPECT_EQ(root.getIndexOfChildComponent(&page), root.getNumChildComponents() - 1) << "not in front";
        for (const auto& each : pages)
            EXPECT_TRUE(each->isVisible()) << each->getName();
        // The registered callback refers to a local of this round and must not outlive it.
        DUI::PagesBuiltWhenShown::ForgetAllOf(this);
    }
}

TEST_F(TabbedGroupTest, BringToFrontAndCloseInsteadOfOpenExcludeEachOther)
{
    auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    // The two attributes are spelled 1 and true on purpose of no consequence: both count as set,
    // and the conflict is found while the group is created.
    EXPECT_EQ(ErrorOf([&] {
                  TabbedGroup::Create(*files.Parse(R"(<tabbed_group bring-to-front="1" close-instead-of-open="true"/>)"),
                                      "tabs", shared);
              }),
              "Attributes bring-to-front and close-instead-of-open are exclusives");
    const auto group = TabbedGroup::Create(
        *files.Parse(R"(<tabbed_group select-on-mouse-entry="1" all-off-idx="2" set-active-on-show="false"/>)"), "tabs",
        shared);
    EXPECT_TRUE(group->GetOptions().selectOnMouseEntry);
    EXPECT_EQ(group->GetOptions().allOffIdx, 2);
    EXPECT_FALSE(group->GetOptions().setActiveOnShow);
}

// The same buttons and pages, bound to a three-value parameter (5) or an on/off one (6).
class TabbedGroupControlledTest : public TabbedGroupTest
{
protected:
    TabbedGroupControlledTest()
    {
        // Three items spread evenly over 0 to 1: 0.0 is index 0, 0.5 is index 1 and 1.0 is index
        // 2. The last argument is the value that ResetParameter writes back.
        auto three = UiTest::NamedParam("Page", 0.0f, 0.5f);
        three.mItems = {"A", "B", "C"};
        mStore.mParams[5] = three;
        auto onOff = UiTest::NamedParam("Shown", 0.0f, 0.0f);
        onOff.mItems = {"Off", "On"};
        mStore.mParams[6] = onOff;
    }

    std::unique_ptr<TabbedGroupControlled> MakeBound(int entries)
    {
        auto group = std::make_unique<TabbedGroupControlled>("tabs", &mStore, 5);
        for (int i = 0; i < entries; ++i)
            group->AddConnection(buttons[i].get(), {pages[i].get()}, nullptr);
        Record(*group);
        return group;
    }

    // The groups hold a pointer to this store; being locals of the tests, they are gone before it
    // is destroyed.
    UiTest::ParamStore mStore;
};

TEST_F(TabbedGroupControlledTest, ThePageFollowsTheParameterAndAClickWritesIt)
{
    const auto group = MakeBound(3);
    mStore.SetFromHost(5, 1.0f);
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "00", "11"}));
    mStore.SetFromHost(5, 0.5f);
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "11", "00"}));
    // A request for a page cannot pull the group away from its parameter, which still says 0.5, so
    // entry 1 stays. Moving it takes a write to the parameter, as the click below does.
    Slot<void(int)>(*group, "SetActive")(0);
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "11", "00"})) << "page requests show the parameter's page";
    ButtonTest::Click(*buttons[0]);
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{5, 0.0f, true}}));
    // The single write is wrapped in exactly one begin and one end of an edit.
    EXPECT_EQ(mStore.mBeginEdits, 1);
    EXPECT_EQ(mStore.mEndEdits, 1);
    EXPECT_EQ(State(3), (std::vector<std::string>{"11", "00", "00"}));
}

TEST_F(TabbedGroupControlledTest, ActivateParameterSkipsTheCurrentIndexAndTheIndexedSlotsAlwaysWrite)
{
    const auto group = MakeBound(3);
    signals.clear();
    // Index 0 is already current, so this slot neither writes nor signals, while the indexed slot
    // below writes 0.0 all the same.
    Slot<void(int)>(*group, "ActivateParameter")(0);
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_TRUE(signals.empty());
    Slot<void()>(*group, "ActivateParameterIdx_0")();
    Slot<void()>(*group, "ActivateParameterIdx_2")();
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{5, 0.0f, true}, {5, 1.0f, true}}));
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "00", "11"}));
    Slot<void()>(*group, "ResetParameter")();
    // The reset value 0.5 is index 1 of three, so the page follows to the second entry.
    EXPECT_EQ(mStore.mWrites.back().mValue, 0.5f);
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "11", "00"}));
}

TEST_F(TabbedGroupControlledTest, AfterLoadingWithNoChangeAfterInitOnlyClicksMoveThePage)
{
    const auto group = MakeBound(3);
    group->SetNoChangeAfterInit(true);
    // The option is set first and the interface reported as loaded next; from here on a change
    // from the host leaves the page alone.
    group->onAllGUILoaded();
    mStore.SetFromHost(5, 1.0f);
    EXPECT_EQ(State(3), (std::vector<std::string>{"11", "00", "00"}));
    ButtonTest::Click(*buttons[1]);
    EXPECT_EQ(State(3), (std::vector<std::string>{"00", "11", "00"}));
    // The click still writes its value, 0.5 for index 1, so the option cuts the way from parameter
    // to page but not the way back.
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{5, 0.5f, true}}));
}

TEST_F(TabbedGroupControlledTest, OneButtonWritesOnOrOffAndTheHostTogglesThePages)
{
    TabbedGroupControlled group("tabs", &mStore, 6);
    group.AddConnection(buttons[0].get(), {pages[0].get()}, &off);
    // The button is on once its entry has been added, so the first click turns it off and writes
    // 0.0; the second writes 1.0.
    ButtonTest::Click(*buttons[0]);
    EXPECT_EQ(mStore.mWrites.back().mValue, 0.0f);
    ButtonTest::Click(*buttons[0]);
    EXPECT_EQ(mStore.mWrites.back().mValue, 1.0f);
    mStore.SetFromHost(6, 0.0f);
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_TRUE(off.isVisible());
}

TEST_F(TabbedGroupControlledTest, TheCheckComparesEntriesWithValues)
{
    // The fixture has three pairs, and a fourth makes the entries outnumber the parameter's three
    // values.
    buttons.push_back(std::make_unique<Button>("b3", true));
    pages.push_back(std::make_unique<SmartComponent>("p3"));
    const auto group = MakeBound(4);
    EXPECT_EQ(ErrorOf([&] { group->CheckConnections(); }),
              "There is not as many parameter id as buttons in the tabbed group 'tabs'. comp: 4 param: 3");
    // A single button stands for two elements, on and off, so it needs a parameter with two items
    // and cannot use the one with three.
    TabbedGroupControlled single("single", &mStore, 5);
    single.AddConnection(buttons[0].get(), {pages[0].get()}, nullptr);
    EXPECT_EQ(ErrorOf([&] { single.CheckConnections(); }),
              "Parameter used for tabbed group 'single' with 2 elements should have 2 items instead of 3");
}

TEST_F(TabbedGroupControlledTest, AValuePastTheEntriesIsLoggedAndChangesNothing)
{
    const auto group = MakeBound(2);
    // 1.0 is index 2 of the parameter, but the entries end at index 1.
    mStore.SetFromHost(5, 1.0f);
    EXPECT_EQ(State(2), (std::vector<std::string>{"11", "00"}));
}

} // namespace

namespace {

using Norvane::JuceNorvaneLib::ResizableTabbedGroup;
using Norvane::JuceNorvaneLib::ResizableTabbedGroupControlled;

// Pages of heights 200 and 300 (widths 100 and 150) in a base component at (5, 6).
class ResizableTabbedGroupTest : public TabbedGroupControlledTest
{
protected:
    ResizableTabbedGroupTest()
    {
        // The base has an offset of its own, so the checks on its full bounds also show that
        // fitting leaves its position alone.
        base.setBounds(5, 6, 50, 50);
        pages[0]->setSize(100, 200);
        pages[1]->setSize(150, 300);
        off.setSize(70, 80);
    }

    SmartComponent base{"base"};
};

TEST_F(ResizableTabbedGroupTest, TheBaseFollowsThePageAlongTheFlaggedAxes)
{
    struct Case
    {
        int flags;
        juce::Rectangle<int> first, second;
    };
    // Flag 2 fits the height alone and 3 fits the width too. The margins are 10 across and 40
    // down, so the 100 x 200 page gives a height of 240 in both cases, and a width of 110 under
    // flag 3 where flag 2 keeps 50.
    for (const Case& c : std::vector<Case>{{2, {5, 6, 50, 240}, {5, 6, 50, 340}}, {3, {5, 6, 110, 240}, {5, 6, 160, 340}}})
    {
        ResizableTabbedGroup group("tabs");
        group.SetBase(&base, 10, 40, c.flags);
        group.AddConnection(buttons[0].get(), {pages[0].get()}, nullptr);
        group.AddConnection(buttons[1].get(), {pages[1].get()}, nullptr);
        group.SetActivePage(0, false);
        EXPECT_EQ(base.getBounds(), c.first) << c.flags;
        group.SetActivePage(1, false);
        EXPECT_EQ(base.getBounds(), c.second) << c.flags;
        // The base also follows a page that changes size while shown: 100 + 40 makes 140.
        pages[1]->setSize(150, 100);
        EXPECT_EQ(base.getHeight(), 140) << "the page on screen resized itself";
        pages[0]->setSize(100, 10);
        EXPECT_EQ(base.getHeight(), 140) << "a hidden page does not count";
        // The pages belong to the fixture and serve the next case as well, so their sizes are put
        // back.
        pages[0]->setSize(100, 200);
        pages[1]->setSize(150, 300);
    }
}

TEST_F(ResizableTabbedGroupTest, ASingleToggleFitsTheOffComponentAndTwoPagesPerEntryAreRefused)
{
    ResizableTabbedGroup toggle("toggle");
    toggle.SetBase(&base, 0, 40, 2);
    toggle.AddConnection(buttons[0].get(), {pages[0].get()}, &off);
    // Index 0 means off for a single toggle, so the base fits the off component, 80 + 40 = 120.
    // Index 1 means on and fits the page, 200 + 40 = 240.
    toggle.SetActivePage(0, false);
    EXPECT_EQ(base.getHeight(), 120);
    toggle.SetActivePage(1, false);
    EXPECT_EQ(base.getHeight(), 240);

    ResizableTabbedGroup crowded("crowded");
    // Adding an entry with two pages goes through; the refusal comes when the interface is
    // reported as loaded, and again on each later call.
    crowded.AddConnection(buttons[1].get(), {pages[1].get(), pages[2].get()}, nullptr);
    EXPECT_EQ(ErrorOf([&] { crowded.onAllGUILoaded(); }),
              "ResizableTabbedGroup can only deal with 1 component per controller. Name:crowded");
    EXPECT_EQ(LocationOf([&] { crowded.onAllGUILoaded(); }), "onAllGUILoaded")
        << "the refusal names the step that found it, not a source file";
}

TEST_F(ResizableTabbedGroupTest, TheBoundKindFitsThePageOfTheParameter)
{
    ResizableTabbedGroupControlled group("tabs", &mStore, 5);
    // With no margins the base takes exactly the height of the page the parameter selects.
    group.SetBase(&base, 0, 0, 2);
    for (int i = 0; i < 3; ++i)
        group.AddConnection(buttons[i].get(), {pages[i].get()}, nullptr);
    mStore.SetFromHost(5, 0.5f);
    EXPECT_EQ(base.getHeight(), 300);
    mStore.SetFromHost(5, 0.0f);
    EXPECT_EQ(base.getHeight(), 200);
}

} // namespace

namespace {

using Norvane::JuceNorvaneLib::SlidingTabbedGroupControlled;

// Three 100 x 50 pages at the origin, bound to the three-value parameter 5.
class SlidingTabbedGroupTest : public TabbedGroupControlledTest
{
protected:
    std::unique_ptr<SlidingTabbedGroupControlled> MakeSliding(int durationMs, bool circular = false)
    {
        auto group = std::make_unique<SlidingTabbedGroupControlled>("tabs", &mStore, 5);
        group->SetSliding(durationMs, Norvane::Easing::Linear, true, circular);
        for (int i = 0; i < 3; ++i)
        {
            // Each page gets its place before it is added; this is also where the incoming page
            // must stand after a slide.
            pages[i]->setBounds(0, 0, 100, 50);
            group->AddConnection(buttons[i].get(), {pages[i].get()}, nullptr);
        }
        Record(*group);
        // Brings the group to entry 0 and then empties the record, so a test sees just the signals
        // of its own slide.
        mStore.SetFromHost(5, 0.0f);
        signals.clear();
        return group;
    }
};

TEST_F(SlidingTabbedGroupTest, TheOldPageLeavesAndTheNewOneComesInOverTheSteps)
{
    const auto group = MakeSliding(500);
    // 500 ms makes 10 steps, so one step stands for 50 ms.
    EXPECT_EQ(group->GetSteps(), 10);
    mStore.SetFromHost(5, 0.5f);
    EXPECT_TRUE(group->isTimerRunning());
    EXPECT_FALSE(group->IsBackward());
    // The easing is linear, so 5 of 10 steps move the pages by half their width of 100: the old
    // one from 0 to -50, the new one from 100 to 50.
    for (int tick = 1; tick <= 5; ++tick)
        group->timerCallback();
    EXPECT_EQ(pages[0]->getX(), -50);
    EXPECT_EQ(pages[1]->getX(), 50);
    EXPECT_TRUE(pages[1]->isVisible());
    for (int tick = 6; tick <= 10; ++tick)
        group->timerCallback();
    EXPECT_FALSE(pages[0]->isVisible());
    // These signals carry the index of the page that left, 0, and come before the slide has ended.
    EXPECT_EQ(signals, (std::vector<std::string>{"SwitchVisible 0", "ChangeFinishedForComponent 0"}));
    // The tenth tick hid the old page; it takes one more to stop the timer and send
    // ChangeFinished.
    group->timerCallback();
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(pages[1]->getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(signals.back(), "ChangeFinished");
}

TEST_F(SlidingTabbedGroupTest, ASlideTooShortForAStepStillEndsOnTheNewPage)
{
    // 40 ms is less than one step of 50 ms, so the first tick already finishes the change, and it
    // does so without the signals that carry an index.
    const auto group = MakeSliding(40);
    mStore.SetFromHost(5, 1.0f);
    group->timerCallback();
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_EQ(signals, std::vector<std::string>{"ChangeFinished"});
}

TEST_F(SlidingTabbedGroupTest, CircularOrderTakesTheShorterWayAndAChangeMidwayRetargets)
{
    const auto group = MakeSliding(500, true);
    mStore.SetFromHost(5, 1.0f);
    // Going forward from 0 to 2 would take two steps, and going back past the start takes one.
    EXPECT_TRUE(group->IsBackward()) << "from 0 to 2 of 3 is one step back";
    group->timerCallback();
    // The page that was coming in now becomes the one that leaves: 2 stays visible while 0, no
    // longer part of the slide, is hidden at once.
    mStore.SetFromHost(5, 0.5f);
    EXPECT_TRUE(group->isTimerRunning());
    EXPECT_TRUE(group->IsBackward()) << "from 2 to 1";
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
}

// Blurred pages: each holds one named child that the snapshot replaces while the page slides.
TEST_F(SlidingTabbedGroupTest, TwoPagesInOneEntryAreRefusedOnceTheInterfaceStands)
{
    // Declared before the group, so it outlives the group that points to it.
    SmartComponent extra("p3");
    SlidingTabbedGroupControlled crowded("crowded", &mStore, 5);
    crowded.AddConnection(buttons[0].get(), {pages[0].get()}, nullptr);
    crowded.AddConnection(buttons[1].get(), {pages[1].get(), &extra}, nullptr);
    crowded.AddConnection(buttons[2].get(), {pages[2].get()}, nullptr);
    EXPECT_EQ(ErrorOf([&] { crowded.onAllGUILoaded(); }),
              "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:crowded");
    EXPECT_EQ(LocationOf([&] { crowded.onAllGUILoaded(); }), "onAllGUILoaded");
}

TEST_F(SlidingTabbedGroupTest, BlurredPagesTakeNoClicksWhileTheySlideAndComeBackWhole)
{
    using Norvane::JuceNorvaneLib::Widgets::BlurableComponent;
    std::vector<std::unique_ptr<BlurableComponent>> blurred;
    std::vector<std::unique_ptr<SmartComponent>> contents;
    auto group = std::make_unique<SlidingTabbedGroupControlled>("tabs", &mStore, 5);
    group->SetSliding(500, Norvane::Easing::Linear, true, false);
    for (int i = 0; i < 3; ++i)
    {
        blurred.push_back(std::make_unique<BlurableComponent>("page" + std::to_string(i)));
        contents.push_back(std::make_unique<SmartComponent>("content" + std::to_string(i)));
        blurred.back()->addAndMakeVisible(*contents.back());
        blurred.back()->setBounds(0, 0, 100, 50);
        group->AddConnection(buttons[i].get(), {blurred.back().get()}, nullptr);
    }
    // Gives page 1 other click settings than page 0. Restoring one fixed pair to both after the
    // slide would then fail the comparison.
    blurred[1]->setInterceptsMouseClicks(false, true);
    std::pair<bool, bool> before[2];
    // Read before the parameter moves, because the slide overwrites these settings.
    for (int i : {0, 1})
        blurred[static_cast<std::size_t>(i)]->getInterceptsMouseClicks(before[i].first, before[i].second);
    ASSERT_NE(before[0], before[1]);
    mStore.SetFromHost(5, 0.0f);
    mStore.SetFromHost(5, 0.5f);
    group->timerCallback();
    for (int i : {0, 1})
    {
        // Starting from true means that a call leaving them untouched cannot pass the check below;
        // after the slide they start from false for the same reason.
        bool self = true, children = true;
        blurred[static_cast<std::size_t>(i)]->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children) << "page " << i << " while it slides";
        EXPECT_TRUE(blurred[static_cast<std::size_t>(i)]->mSnapshotNeeded) << "page " << i;
        // Called by hand, since nothing is painted here; taking the snapshot is what hides the
        // page's child.
        blurred[static_cast<std::size_t>(i)]->RefreshCachedImages();
        EXPECT_FALSE(contents[static_cast<std::size_t>(i)]->isVisible()) << "the snapshot stands in for it";
    }
    // One tick has already run, so these nine complete the ten steps, after which both pages have
    // their settings and children back.
    for (int tick = 2; tick <= 10; ++tick)
        group->timerCallback();
    for (int i : {0, 1})
    {
        bool self = false, children = false;
        blurred[static_cast<std::size_t>(i)]->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(std::make_pair(self, children), before[i]) << "page " << i << " after the slide";
        EXPECT_EQ(blurred[static_cast<std::size_t>(i)]->mBlurDirection, BlurableComponent::None);
        EXPECT_TRUE(contents[static_cast<std::size_t>(i)]->isVisible()) << "page " << i;
    }
    // The group goes before the pages it was given.
    group.reset();
}

} // namespace
