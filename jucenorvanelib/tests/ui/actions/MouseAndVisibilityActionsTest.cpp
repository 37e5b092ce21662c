/*
 * Tests for two UI actions, run on small component trees described in XML. Most tests build the
 * tree through the fixture's builder and then act on the live components; the two fault tests and
 * the replace test call Create directly on parsed XML with a hand-filled shared context. For the
 * dispatcher, made-up mouse events are handed to a mask component, and a journal attached to the
 * possible targets shows what was passed on and in which order. For the visibility listener, a
 * handler on its "sendfirstvisible" signal collects the sent indices while components are shown,
 * hidden or deleted.
 */
#include "Actions/MouseDispatcher.h"
#include "Actions/MultiComponentListener.h"

#include "ui/ExceptionText.h"
#include "ui/builder/BuilderTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Actions::MouseDispatcher;
using Norvane::JuceNorvaneLib::Actions::MultiComponentListener;
using UIBuilderTest::BuilderFixture;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// Makes a single-click, undragged event at (2, 2), with the same point as the mouse-down position.
// The component is both event component and originator, and the event only refers to it, so the
// component must outlive the event.
juce::MouseEvent EventOn(juce::Component& c, juce::ModifierKeys mods)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

// Writes the mouse input the watched components get into a journal ("r.down").
struct MouseJournal : DUI::ISmartComponentListener
{
    MouseJournal() : ISmartComponentListener("journal") {}
    // The call order is kept across components, so one vector shows both who was called and how
    // the calls interleave.
    void Note(DUI::SmartComponent* c, const char* what) { lines.push_back(c->GetTitle() + "." + what); }
    void onSmartComponentMouseDown(DUI::SmartComponent* c, const juce::MouseEvent&) override { Note(c, "down"); }
    void onSmartComponentMouseUp(DUI::SmartComponent* c, const juce::MouseEvent&) override { Note(c, "up"); }
    void onSmartComponentMouseDrag(DUI::SmartComponent* c, const juce::MouseEvent&) override { Note(c, "drag"); }
    std::vector<std::string> lines;
};

class MouseDispatcherTest : public BuilderFixture
{
protected:
    // The tree always holds r, l and mask; only the dispatcher's target list differs between
    // tests.
    void BuildWithTargets(const std::string& targets)
    {
        ASSERT_TRUE(Build(Description(
            R"(<smartcomponent title="r"/><smartcomponent title="l"/><smartcomponent title="mask"/>)",
            R"(<mouse_dispatcher title="md" mask-name="mask">)" + targets + "</mouse_dispatcher>")));
        // The mask is left out, so the journal shows only what reaches r and l.
        for (const char* name : {"r", "l"})
            Find(name)->AddListener(&mJournal);
    }
    DUI::SmartComponent& Mask() { return *Find("mask"); }
    // A click on a mask that clicks on release: down and up reach the targets at release.
    void Click(juce::ModifierKeys mods) { Mask().mouseUp(EventOn(Mask(), mods)); }

    MouseJournal mJournal;
};

TEST_F(MouseDispatcherTest, EachButtonReachesItsOwnTargetsRightClickTargetsFirst)
{
    // The spelling decides the group: only the exact "right_click" makes a right-button target, so
    // l with "Right_Click" is served by the left button. Listing l first also shows that the order
    // of calls does not follow the order of the list.
    BuildWithTargets(R"(<smartcomponent title="l" event_type="Right_Click"/>)"
                     R"(<smartcomponent title="r" event_type="right_click"/>)");
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        std::vector<std::string> expected;
    };
    using M = juce::ModifierKeys;
    // Control with the left button counts as both kinds of click. The right-click target r goes
    // first although it is listed second, and every target gets its down before the first up:
    // r.down, l.down, r.up, l.up.
    for (const Case& c : std::vector<Case>{
             {"left", M(M::leftButtonModifier), {"l.down", "l.up"}},
             {"right", M(M::rightButtonModifier), {"r.down", "r.up"}},
             {"control-left", M(M::leftButtonModifier | M::ctrlModifier), {"r.down", "l.down", "r.up", "l.up"}},
             {"no button", M(), {}},
         })
    {
        // All rows share one journal, so the lines of the row before must go.
        mJournal.lines.clear();
        Click(c.mods);
        EXPECT_EQ(mJournal.lines, c.expected) << c.what;
    }
}

TEST_F(MouseDispatcherTest, ADragLeavesTheMaskInFront)
{
    BuildWithTargets(R"(<smartcomponent title="r" event_type="left"/>)");
    auto* parent = Mask().getParentComponent();
    Mask().mouseDrag(EventOn(Mask(), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(mJournal.lines, std::vector<std::string>{"r.drag"});
    // In JUCE the child with the highest index is in front. Starting from r, l, mask, raising r
    // and then the mask gives l, r, mask, so the mask is still last and r now stands above l.
    EXPECT_EQ(parent->getIndexOfChildComponent(&Mask()), parent->getNumChildComponents() - 1);
    EXPECT_GT(parent->getIndexOfChildComponent(Find("r")), parent->getIndexOfChildComponent(Find("l")))
        << "the target was brought forward before the mask";
}

TEST_F(MouseDispatcherTest, DestroyedTargetsAreDroppedAndADestroyedMaskEndsEverything)
{
    BuildWithTargets(R"(<smartcomponent title="r" event_type="left"/><smartcomponent title="l" event_type="left"/>)");
    auto* dispatcher = dynamic_cast<MouseDispatcher*>(mBuilder->FindAction("md"));
    ASSERT_NE(dispatcher, nullptr);
    auto* r = Find("r");
    // Deleting through the parent leaves r dangling, so it is not used again. The dispatcher is
    // not told directly and has to notice the loss itself.
    dynamic_cast<DUI::SmartComponent*>(r->getParentComponent())->DeleteChild(r);
    ASSERT_EQ(dispatcher->GetTargets().size(), 1u);
    Click(juce::ModifierKeys::leftButtonModifier);
    // The remaining target still gets its full click, so losing one target does not disturb the
    // others.
    EXPECT_EQ(mJournal.lines, (std::vector<std::string>{"l.down", "l.up"}));

    auto& mask = Mask();
    dynamic_cast<DUI::SmartComponent*>(mask.getParentComponent())->DeleteChild(&mask);
    // Without a mask there is no source of input, so the dispatcher also lets go of l, although l
    // itself still exists.
    EXPECT_EQ(dispatcher->GetMask(), nullptr);
    EXPECT_TRUE(dispatcher->GetTargets().empty());
}

TEST_F(MouseDispatcherTest, AMaskAmongItsOwnTargetsIsNotCalledBackWithoutEnd)
{
    // Forwarding a click to the mask would run the mask's own handlers and dispatch again, so this
    // test finishes only if that loop is cut. The target listed after the mask must still be
    // served exactly once.
    BuildWithTargets(R"(<smartcomponent title="mask" event_type="left"/><smartcomponent title="l" event_type="left"/>)");
    Click(juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(mJournal.lines, (std::vector<std::string>{"l.down", "l.up"}));
}

TEST_F(MouseDispatcherTest, FaultsOfTheDescriptionStopTheBuild)
{
    struct Case
    {
        const char* xml;
        const char* message;
        const char* source;
    };
    // Each row breaks one thing and keeps the rest valid, so the expected message can have only
    // one cause. The "component" row, for example, names the existing l, which leaves the tag as
    // the only fault.
    const Case cases[] = {
        {R"(<mouse_dispatcher title="md"/>)", "Attribute (mask-name) required not defined", "actions/MouseDispatcher"},
        {R"(<mouse_dispatcher title="md" mask-name="none"/>)", "Maskcomponent none not found for MouseDispatcher md",
         "Create"},
        {R"(<mouse_dispatcher title="md" mask-name="mask"><component title="l" event_type="left"/></mouse_dispatcher>)",
         "[MOUSE DISPATCHER] Unknown node component", "GetDispatcherTargets"},
        {R"(<mouse_dispatcher title="md" mask-name="mask"><smartcomponent event_type="left"/></mouse_dispatcher>)",
         "Attribute (title) required not defined", "actions/MouseDispatcher"},
        {R"(<mouse_dispatcher title="md" mask-name="mask"><smartcomponent title="zz" event_type="left"/></mouse_dispatcher>)",
         "The MouseDispatcher target component zz has not been found.", "actions/MouseDispatcher"},
        {R"(<mouse_dispatcher title="md" mask-name="mask"><smartcomponent title="l"/></mouse_dispatcher>)",
         "Attribute (event_type) required not defined", "actions/MouseDispatcher"},
    };
    // Only mask and l are registered, which is what makes "none" and "zz" unknown names. The
    // context holds plain pointers to these local components.
    DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    DUI::ViewComp mask("mask");
    DUI::ViewComp l("l");
    shared.mComponents["mask"] = &mask;
    shared.mComponents["l"] = &l;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    for (const Case& c : cases)
    {
        const auto [message, source] = Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf(
            [&] { MouseDispatcher::Create(*files.Parse(c.xml), "md", shared); });
        EXPECT_EQ(message, c.message) << c.xml;
        EXPECT_EQ(source, c.source) << c.xml;
    }
    // A mask with no targets is a valid description, unlike a missing mask.
    const auto empty = MouseDispatcher::Create(*files.Parse(R"(<mouse_dispatcher title="md" mask-name="mask"/>)"), "md",
                                               shared);
    EXPECT_TRUE(empty->GetTargets().empty());
}

class MultiComponentListenerTest : public BuilderFixture
{
protected:
    // The tree always holds a, b and c; the children passed in choose which are watched and in
    // what order.
    void BuildList(const std::string& children)
    {
        ASSERT_TRUE(Build(Description(
            R"(<smartcomponent title="a"/><smartcomponent title="b"/><smartcomponent title="c"/>)",
            R"(<multicomponentlistener title="m">)" + children + "</multicomponentlistener>")));
        auto* signals = dynamic_cast<DUI::Signals*>(mBuilder->FindAction("m"));
        ASSERT_NE(signals, nullptr);
        DUI::SignalInfo info;
        ASSERT_TRUE(signals->GetSignal("sendfirstvisible", info));
        // The signal is handed over as a pointer inside a boost::any, and the cast throws unless
        // the type matches exactly. The handler is connected after the build, so anything sent
        // earlier is not collected.
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([this](int i) { mSent.push_back(i); });
    }
    // Positions in the listener's own list, counted from 0, not positions in the component tree.
    std::vector<int> mSent;
};

TEST_F(MultiComponentListenerTest, TheFirstVisibleComponentIsSentAtEveryVisibilityChange)
{
    // Hiding a makes b the first visible one, so 1 is sent. Hiding c changes nothing about that,
    // yet 1 is sent again. Hiding b leaves nothing visible and sends nothing, and showing a sends
    // 0: four changes, three values.
    BuildList(R"(<smartcomponent title="a"/><smartcomponent title="b"/><smartcomponent title="c"/>)");
    Find("a")->setVisible(false);
    EXPECT_EQ(mSent, std::vector<int>{1});
    Find("c")->setVisible(false);
    Find("b")->setVisible(false);
    Find("a")->setVisible(true);
    EXPECT_EQ(mSent, (std::vector<int>{1, 1, 0}));
}

TEST_F(MultiComponentListenerTest, AComponentListedTwiceKeepsItsFirstPlace)
{
    // The list becomes c, b. Hiding c sends 1 for b and showing it sends 0. Had the later place
    // won, the list would be b, c and both changes would send 0.
    BuildList(R"(<smartcomponent title="c"/><smartcomponent title="b"/><smartcomponent title="c"/>)");
    Find("c")->setVisible(false);
    Find("c")->setVisible(true);
    EXPECT_EQ(mSent, (std::vector<int>{1, 0}));
}

TEST_F(MultiComponentListenerTest, AReplaceListsOneComponentPerCopy)
{
    DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    shared.mUseConstantReferences = true;
    // The replaced name has to be declared beforehand; a replace over an unknown constant is an
    // error, as the last test shows.
    shared.mConstants["IDX"] = "";
    DUI::ViewComp p1("p1");
    DUI::ViewComp p2("p2");
    DUI::ViewComp p3("p3");
    shared.mComponents = {{"p1", &p1}, {"p2", &p2}, {"p3", &p3}};
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    // The range includes both ends and may run downwards: from 3 to 1 gives p3, p2, p1, in that
    // order.
    const auto listener = MultiComponentListener::Create(
        *files.Parse(R"(<multicomponentlistener title="m"><replace src="IDX" from="3" to="1"/>)"
                     R"(<smartcomponent title="p${IDX}"/></multicomponentlistener>)"),
        "m", shared);
    const std::vector<DUI::SmartComponent*> expected{&p3, &p2, &p1};
    EXPECT_EQ(listener->GetComponents(), expected);
    EXPECT_EQ(shared.mConstants["IDX"], "") << "the context's constants stay as they were";

    // Groups are joined in document order, and a replace inside one group can stand beside a group
    // without any.
    const auto grouped = MultiComponentListener::Create(
        *files.Parse(R"(<multicomponentlistener title="m"><group><replace src="IDX" from="1" to="2"/>)"
                     R"(<smartcomponent title="p${IDX}"/></group><group><smartcomponent title="p3"/></group>)"
                     R"(</multicomponentlistener>)"),
        "m", shared);
    EXPECT_EQ(grouped->GetComponents(), (std::vector<DUI::SmartComponent*>{&p1, &p2, &p3}));
}

TEST_F(MultiComponentListenerTest, ADestroyedComponentSilencesTheListenerForGood)
{
    BuildList(R"(<smartcomponent title="a"/><smartcomponent title="b"/>)");
    auto* a = Find("a");
    dynamic_cast<DUI::SmartComponent*>(a->getParentComponent())->DeleteChild(a);
    // Both steps are needed. If the listener had merely dropped a and kept b, hiding b would send
    // nothing anyway, but showing it again would send 0.
    Find("b")->setVisible(false);
    Find("b")->setVisible(true);
    EXPECT_TRUE(mSent.empty());
    auto* listener = dynamic_cast<MultiComponentListener*>(mBuilder->FindAction("m"));
    ASSERT_NE(listener, nullptr);
    // Even the surviving b is released, whereas the dispatcher drops just the target that was
    // destroyed.
    EXPECT_TRUE(listener->GetComponents().empty());
}

TEST_F(MultiComponentListenerTest, FaultsOfTheDescriptionStopTheBuild)
{
    DUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    struct Case
    {
        const char* xml;
        const char* message;
        const char* source;
    };
    // No components are registered here, so any title fails the lookup. The undeclared constant is
    // reported with the XML utilities as its source, not the listener.
    const Case cases[] = {
        {R"(<multicomponentlistener title="m"><widget title="a"/></multicomponentlistener>)",
         "[MultiComponentListener] Unknown node widget", "Create"},
        {R"(<multicomponentlistener title="m"><smartcomponent/></multicomponentlistener>)",
         "Attribute (title) required not defined", "actions/MultiComponentListener"},
        {R"(<multicomponentlistener title="m"><smartcomponent title="zz"/></multicomponentlistener>)",
         "The component zz has not been found.", "actions/MultiComponentListener"},
        {R"(<multicomponentlistener title="m"><replace src="UNDECLARED" from="1" to="2"/></multicomponentlistener>)",
         "Constant UNDECLARED has not been defined in string constants", "Utils/XMLUtils"},
    };
    for (const Case& c : cases)
    {
        const auto [message, source] = Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf(
            [&] { MultiComponentListener::Create(*files.Parse(c.xml), "m", shared); });
        EXPECT_EQ(message, c.message) << c.xml;
        EXPECT_EQ(source, c.source) << c.xml;
    }
    // Neither children nor a title attribute are required, as the name comes in as an argument.
    // The signal exists even for an empty list, so others can still connect to it.
    const auto empty = MultiComponentListener::Create(*files.Parse("<multicomponentlistener/>"), "m", shared);
    EXPECT_TRUE(empty->IsSignalRegistered("sendfirstvisible"));
}

} // namespace
