// A patch spread over pages: every connected jack that shows holds a plug, so a connection whose
// other end is on another page (or in a module out of the rack) is a plug without a cable; the
// jacks' tooltips and menus name the other end and its page, a click on such a plug asks for that
// page, a cable carried out of such a plug starts at the pressed jack, and a page switch shows a
// cable again as it rested.

#include "CablesTestSupport.h"

#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::CableJack;
using Norvane::JuceNorvaneLib::Widgets::CablePlugs;

constexpr std::uint32_t kLfoColour = 0xff40c0ffu;
constexpr std::uint32_t kOscColour = 0xffe04040u;

class CablesAcrossPagesTest : public Fixture
{
protected:
    void SetUp() override
    {
        // In C (at its usual place, x 100 y 200 in the page) inside a module panel of its own.
        const std::string inputC = R"(<smartcomponent title="Module C" x="90" y="190" w="40" h="40">)"
                                   R"(<cableinput title="Patch In 3" param="In C" x="10" y="10" w="16" h="16" bg-color="ff909090"/>)"
                                   "</smartcomponent>";
        ASSERT_TRUE(BuildPatch(Patch(R"(unplug-hidden="0" page-names="Oscillators|Amps")", Jacks(inputC))))
            << LastError();
        UiTest::SignalOf<void(int)>(Manager(), "GoToPage").connect([this](int page) { mPagesAsked.push_back(page); });
    }
    CableJack& JackNamed(const std::string& name) const { return *Find<CableJack>("Patch " + name); }
    std::string Tooltip(const std::string& jack) const
    {
        const auto& j = JackNamed(jack);
        return std::string(static_cast<std::string_view>(j.GetAttributesMap().GetAttributeAccessor("tooltip").getter(j)));
    }
    const std::optional<CablePlugs::Plug>& InputPlug(int i) const
    {
        return Manager().GetPlugs().GetInputPlug(static_cast<std::size_t>(i - 1));
    }
    // The colour drawn at a point of the manager (the software renderer's snapshot).
    juce::Colour PixelAt(juce::Point<int> p) const
    {
        const juce::Image image = Manager().createComponentSnapshot(Manager().getLocalBounds(), true, 1.0f);
        return image.getPixelAt(p.x, p.y);
    }
    static void Click(juce::Component& jack)
    {
        const juce::Point<int> centre(jack.getWidth() / 2, jack.getHeight() / 2);
        jack.mouseDown(MouseOn(jack, centre));
        jack.mouseUp(MouseOn(jack, centre, {}));
    }
    static std::vector<std::string> ItemTexts(const juce::PopupMenu& menu)
    {
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
            if (!it.getItem().isSeparator && !it.getItem().isSectionHeader && it.getItem().subMenu == nullptr)
                texts.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString());
        return texts;
    }

    std::vector<int> mPagesAsked;
};

TEST_F(CablesAcrossPagesTest, EveryConnectedJackShowsAPlugAndOneWhoseSourceIsOnAnotherPageKeepsItsPlug)
{
    EXPECT_EQ(Manager().GetPlugs().CountPlugs(), 0u) << "a free patch shows no plug";
    mStore.SetFromHost(kInA, Encoded(2));
    ASSERT_TRUE(InputPlug(1).has_value());
    EXPECT_EQ(InputPlug(1)->mCentre, InputCentre(1));
    EXPECT_EQ(InputPlug(1)->mColour, kLfoColour) << "in the source's colour";
    EXPECT_TRUE(Manager().GetPlugs().GetOutputPlug(2).has_value()) << "the source's jack holds a plug too";
    EXPECT_EQ(Manager().CountDrawnCables(), 1);
    // The plug is drawn over the jack's own look (grey), as the pixels show; a free jack shows its look.
    EXPECT_EQ(PixelAt(InputCentre(1) + juce::Point<int>(6, 0)).getARGB(), kLfoColour);
    EXPECT_EQ(PixelAt(InputCentre(2) + juce::Point<int>(6, 0)).getARGB(), 0xff909090u);

    Find("Sources")->setVisible(false);
    EXPECT_EQ(Manager().CountDrawnCables(), 0) << "no cable to a hidden page";
    ASSERT_TRUE(InputPlug(1).has_value()) << "the connection stays in sight as its plug";
    EXPECT_EQ(InputPlug(1)->mColour, kLfoColour);
    EXPECT_FALSE(Manager().GetPlugs().GetOutputPlug(2).has_value()) << "nothing is drawn on the hidden page";
    EXPECT_EQ(PixelAt(InputCentre(1) + juce::Point<int>(6, 0)).getARGB(), kLfoColour);
    EXPECT_EQ(Tooltip("In 1"), "from Lfo (Oscillators)") << "the far end and its page";

    Find("Sources")->setVisible(true);
    Find("Destinations")->setVisible(false);
    EXPECT_FALSE(InputPlug(1).has_value());
    EXPECT_TRUE(Manager().GetPlugs().GetOutputPlug(2).has_value());
    EXPECT_EQ(Tooltip("Out 2"), "to In A (Amps)");
    mStore.SetFromHost(kInA, 0.0f);
    EXPECT_EQ(Manager().GetPlugs().CountPlugs(), 0u);
    EXPECT_EQ(Tooltip("Out 2"), "") << "a free jack has its own tooltip back";
}

// A module hidden inside the page that shows: its connections are out of the rack, and the other
// end says so.
TEST_F(CablesAcrossPagesTest, AJackInAHiddenModuleIsOutOfTheRack)
{
    mStore.SetFromHost(kInC, Encoded(1));
    mStore.SetFromHost(kInB, Encoded(1));
    EXPECT_EQ(Tooltip("Out 1"), "to In B (Amps), In C (Amps)");
    Find("Module C")->setVisible(false);
    EXPECT_EQ(Manager().PlaceOf(JackNamed("In 3")), "out of the rack");
    EXPECT_EQ(Manager().PlaceOf(JackNamed("In 2")), "Amps");
    EXPECT_EQ(Tooltip("Out 1"), "to In B (Amps), In C (out of the rack)");
    EXPECT_FALSE(InputPlug(3).has_value());
    EXPECT_TRUE(mStore.mWrites.empty()) << "a rack over pages keeps the patch";
}

TEST_F(CablesAcrossPagesTest, AClickOnAPlugWhoseOtherEndIsOutOfSightAsksForItsPage)
{
    mStore.SetFromHost(kInA, Encoded(1));
    Click(JackNamed("In 1"));
    EXPECT_TRUE(mPagesAsked.empty()) << "both ends show: nothing to go to";
    Find("Sources")->setVisible(false);
    Click(JackNamed("In 1"));
    EXPECT_EQ(mPagesAsked, (std::vector<int>{0}));
    Click(JackNamed("In 2"));
    EXPECT_EQ(mPagesAsked.size(), 1u) << "a free jack goes nowhere";
    Find("Sources")->setVisible(true);
    Find("Destinations")->setVisible(false);
    Click(JackNamed("Out 1"));
    EXPECT_EQ(mPagesAsked, (std::vector<int>{0, 1})) << "from the source to its destination's page";
    EXPECT_TRUE(mStore.mWrites.empty()) << "a click edits nothing";
}

// The page group may hold other pages before or between the patch's: "page-tabs" gives the tab of
// each named page, and going to a page asks for its tab.
TEST_F(CablesAcrossPagesTest, GoingToAPageAsksForTheTabOfThatPage)
{
    ASSERT_TRUE(BuildPatch(Patch(R"(unplug-hidden="0" page-names="Oscillators|Amps" page-tabs="4_2")", Jacks())))
        << LastError();
    std::vector<int> asked;
    UiTest::SignalOf<void(int)>(Manager(), "GoToPage").connect([&asked](int page) { asked.push_back(page); });
    mStore.SetFromHost(kInA, Encoded(1));
    Find("Sources")->setVisible(false);
    Click(JackNamed("In 1"));
    Find("Sources")->setVisible(true);
    Find("Destinations")->setVisible(false);
    Click(JackNamed("Out 1"));
    EXPECT_EQ(asked, (std::vector<int>{4, 2})) << "Oscillators on tab 4, Amps on tab 2";
}

TEST_F(CablesAcrossPagesTest, TheJacksMenusNameTheOtherEndAndGoToItsPage)
{
    mStore.SetFromHost(kInA, Encoded(3));
    mStore.SetFromHost(kInB, Encoded(3));
    Find("Sources")->setVisible(false);
    const std::vector<std::string> input = ItemTexts(Manager().BuildInputMenu(*Find<CableInput>("Patch In 1")));
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.front(), std::to_string(CableManager::kGoToSourceItem) + " Go to Env (Oscillators)");
    Manager().ApplyInputMenuChoice(*Find<CableInput>("Patch In 1"), CableManager::kGoToSourceItem);
    EXPECT_EQ(mPagesAsked, (std::vector<int>{0}));

    Find("Sources")->setVisible(true);
    Find("Destinations")->setVisible(false);
    const std::vector<std::string> output = ItemTexts(Manager().BuildOutputMenu(3));
    ASSERT_GE(output.size(), 2u);
    EXPECT_EQ(output[0], std::to_string(CableManager::kFirstGoToItem) + " Go to In A (Amps)");
    EXPECT_EQ(output[1], std::to_string(CableManager::kFirstGoToItem + 1) + " Go to In B (Amps)");
    Manager().ApplyOutputMenuChoice(3, CableManager::kFirstGoToItem + 1);
    EXPECT_EQ(mPagesAsked, (std::vector<int>{0, 1}));
    EXPECT_TRUE(mStore.mWrites.empty());
}

// The source on another page: the carried cable comes out of the pressed jack, never from where the
// hidden source would be, and the release on another input moves the connection in one undo step.
TEST_F(CablesAcrossPagesTest, ACableCarriedOutOfAPlugWhoseSourceIsHiddenStartsAtThePressedJack)
{
    mStore.SetFromHost(kInA, Encoded(1));
    Find("Sources")->setVisible(false);
    auto& in = Jack("In 1");
    const juce::Point<int> centre(in.getWidth() / 2, in.getHeight() / 2);
    in.mouseDown(MouseOn(in, centre));
    in.mouseDrag(MouseOn(in, centre + juce::Point<int>(6, 20)));
    ASSERT_EQ(Manager().GetDragState(), CableManager::DragState::Replugging);
    const auto& first = Manager().GetDragCable().GetPoints().front();
    EXPECT_EQ(juce::Point<int>(static_cast<int>(first.x), static_cast<int>(first.y)), InputCentre(1));
    EXPECT_EQ(Manager().GetDragCable().GetStyle().GetColour(), kOscColour);
    const juce::Point<int> over = in.getLocalPoint(&Manager(), InputCentre(2));
    in.mouseDrag(MouseOn(in, over));
    in.mouseUp(MouseOn(in, over, {}));
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kInA, 0.0f, true}, {kInB, Encoded(1), true}}));
    EXPECT_EQ(mPresets.mUndo.mBegun, 1);
    EXPECT_EQ(mPresets.mUndo.mEnded, 1);
    EXPECT_TRUE(mPagesAsked.empty()) << "a carried cable is no click";
    EXPECT_TRUE(InputPlug(2).has_value());
    EXPECT_FALSE(InputPlug(1).has_value());
}

// A page switch hides and shows cables without seeding them again: a cable at rest shows as it
// rested, and nothing has to be simulated for it.
TEST_F(CablesAcrossPagesTest, ACableShownAgainWithItsPageKeepsTheShapeItRestedIn)
{
    mStore.SetFromHost(kInA, Encoded(1));
    std::int64_t now = 1000;
    int polls = 0;
    while (Manager().Poll(now += CableManager::kPollMs, {-100, -100}, false) && polls < 2000)
        ++polls;
    ASSERT_TRUE(Manager().GetCable(0)->IsAtRest());
    const double sag = Manager().GetCable(0)->GetPoints()[20].y;
    ASSERT_GT(sag, InputCentre(1).y + 20.0);
    Find("Sources")->setVisible(false);
    Find("Sources")->setVisible(true);
    EXPECT_TRUE(Manager().GetCable(0)->GetStyle().isVisible());
    EXPECT_EQ(Manager().GetCable(0)->GetPoints()[20].y, sag) << "not seeded straight again";
    EXPECT_TRUE(Manager().GetCable(0)->IsAtRest());
    EXPECT_FALSE(Manager().Poll(now += CableManager::kPollMs, {-100, -100}, false)) << "nothing to simulate";
    mStore.SetFromHost(kInA, Encoded(2));
    EXPECT_FALSE(Manager().GetCable(0)->IsAtRest()) << "another source: seeded anew";
}

// A module taken out of the rack by the user: its connections go as one undo step, never while the
// controller is busy loading.
TEST_F(CablesAcrossPagesTest, UnpluggingAModuleTakesItsConnectionsInOneStep)
{
    mStore.SetFromHost(kInC, Encoded(1));
    mStore.SetFromHost(kInA, Encoded(2));
    mStore.mBusy = true;
    Manager().UnplugBelow(*Find("Module C"));
    EXPECT_TRUE(mStore.mWrites.empty());
    mStore.mBusy = false;
    Manager().UnplugBelow(*Find("Module C"));
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kInC, 0.0f, true}}));
    Manager().UnplugBelow(*Find("Sources"));
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{kInA, 0.0f, true}));
    EXPECT_EQ(mPresets.mUndo.mBegun, 2);
}

} // namespace

namespace {

// What changes while the sources' page is hidden shows when it shows again: a connection made
// meanwhile draws its cable, one moved to another source follows it, one taken away draws none.
TEST_F(CablesAcrossPagesTest, ConnectionsChangedWhileTheSourcesWereHiddenShowWithThem)
{
    struct Case
    {
        const char* what;
        int before;
        int after;
        bool drawn;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"made", 0, 1, true, kOscColour},
        {"moved", 1, 2, true, kLfoColour},
        {"taken away", 2, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.SetFromHost(kInA, Encoded(c.before));
        Find("Sources")->setVisible(false);
        mStore.SetFromHost(kInA, Encoded(c.after));
        EXPECT_FALSE(Manager().GetCable(0)->GetStyle().isVisible());
        Find("Sources")->setVisible(true);
        ASSERT_EQ(Manager().GetCable(0)->GetStyle().isVisible(), c.drawn);
        if (c.drawn)
        {
            EXPECT_EQ(Manager().GetCable(0)->GetStyle().GetColour(), c.colour);
        }
        EXPECT_EQ(Manager().GetPlugs().GetInputPlug(0).has_value(), c.drawn);
    }
}

} // namespace

namespace {

// The sources' page made when first shown: until it is, the destinations show their connections
// from the description (a plug in the source's colour, a note naming the source and its page, a
// click going to that page); once it is made, its jacks are bound and the cable is drawn.
TEST_F(CablesAcrossPagesTest, APageMadeWhenFirstShownHasItsEndsOfCablesShownFromItsDescriptionUntilItIsMade)
{
    std::string jacks = Jacks();
    jacks.insert(jacks.find(R"(title="Sources")") + std::string(R"(title="Sources")").size(), R"( build="when-shown")");
    mStore.SetFromHost(kInA, Encoded(2));
    ASSERT_TRUE(BuildPatch(Patch(R"(unplug-hidden="0" page-names="Oscillators|Amps")", jacks))) << LastError();
    UiTest::SignalOf<void(int)>(Manager(), "GoToPage").connect([this](int page) { mPagesAsked.push_back(page); });
    const auto made = [this](const std::string& name) { return mStoreBuilder->GetContext().mComponents.contains(name); };
    ASSERT_FALSE(made("Patch Out 2")) << "the sources' page waits";

    ASSERT_TRUE(InputPlug(1).has_value());
    EXPECT_EQ(InputPlug(1)->mColour, kLfoColour) << "in the colour its description gives the source";
    EXPECT_EQ(Tooltip("In 1"), "from Lfo (Oscillators)");
    EXPECT_EQ(Manager().CountDrawnCables(), 0);
    Click(JackNamed("In 1"));
    EXPECT_EQ(mPagesAsked, (std::vector<int>{0}));
    EXPECT_FALSE(made("Patch Out 2")) << "asking for the page is the page group's work";
    mStore.SetFromHost(kInB, Encoded(3));
    EXPECT_EQ(Tooltip("In 2"), "from Env (Oscillators)") << "a connection made while the page waits";

    ASSERT_NE(Find("Patch Out 2"), nullptr) << "a lookup makes the page";
    EXPECT_EQ(Manager().GetOutput(2), Find("Patch Out 2")) << "and the manager binds its jacks";
    EXPECT_EQ(Manager().CountDrawnCables(), 2);
    EXPECT_EQ(Manager().GetCable(0)->GetStyle().GetColour(), kLfoColour);
    EXPECT_EQ(Tooltip("Out 2"), "to In A (Amps)");
    EXPECT_TRUE(mStore.mWrites.empty());
}

// The inputs of a page still to be made have no cable: each gets one with its page, stacked among
// the others as at a build that made every page (the ones made at the build below, then by input),
// whatever order the pages come in.
TEST_F(CablesAcrossPagesTest, AnInputOnAPageMadeWhenFirstShownGetsItsCableWithItsPageStackedAsAtTheBuild)
{
    const auto waiting = [](const std::string& title, const std::string& input) {
        return R"(<smartcomponent title=")" + title + R"(" build="when-shown" x="200" y="0" w="200" h="300">)" + input
               + "</smartcomponent>";
    };
    const std::string jacks = R"(<smartcomponent title="Sources" x="0" y="0" w="200" h="300">)" + Outputs()
                              + R"(</smartcomponent><smartcomponent title="Destinations" x="200" y="0" w="200" h="300">)"
                              + Input(1, "In A") + "</smartcomponent>" + waiting("Page B", Input(2, "In B"))
                              + waiting("Page C", Input(3, "In C"));
    mStore.SetFromHost(kInB, Encoded(3));
    ASSERT_TRUE(BuildPatch(Patch(R"(unplug-hidden="0" page-names="Oscillators|Amps")", jacks))) << LastError();
    ASSERT_NE(Manager().GetCable(0), nullptr);
    EXPECT_EQ(Manager().GetCable(1), nullptr) << "a cable made for an input whose page waits";
    EXPECT_EQ(Manager().GetCable(2), nullptr);

    ASSERT_NE(Find("Patch In 3"), nullptr);
    ASSERT_NE(Find("Patch In 2"), nullptr);
    ASSERT_NE(Manager().GetCable(1), nullptr);
    ASSERT_NE(Manager().GetCable(2), nullptr);
    const auto z = [this](const juce::Component& child) { return Manager().getIndexOfChildComponent(&child); };
    EXPECT_LT(z(Manager().GetCable(0)->GetStyle()), z(Manager().GetCable(1)->GetStyle()));
    EXPECT_LT(z(Manager().GetCable(1)->GetStyle()), z(Manager().GetCable(2)->GetStyle()));
    EXPECT_LT(z(Manager().GetCable(2)->GetStyle()), z(Manager().GetPlugs()));
    EXPECT_LT(z(Manager().GetPlugs()), z(Manager().GetDragCable().GetStyle()));
    EXPECT_EQ(Tooltip("In 2"), "from Env (Oscillators)");
    EXPECT_TRUE(InputPlug(2).has_value()) << "the connection held while the page waited";
}

} // namespace

namespace {

// The manager's own lookups of a jack on a page still to be made make that page, and only it: an
// output's page, then an input's; a jack of a page made at the build, or a source without a jack,
// makes none.
TEST_F(CablesAcrossPagesTest, TheManagersLookupOfAJackOnAWaitingPageMakesThatPageOnly)
{
    const std::string jacks = R"(<smartcomponent title="Sources" build="when-shown" x="0" y="0" w="200" h="300">)"
                              + Outputs() + R"(</smartcomponent>)"
                              + R"(<smartcomponent title="Destinations" x="200" y="0" w="200" h="300">)"
                              + Input(1, "In A") + Input(3, "In C") + "</smartcomponent>"
                              + R"(<smartcomponent title="Page B" build="when-shown" x="200" y="0" w="200" h="300">)"
                              + Input(2, "In B") + "</smartcomponent>";
    ASSERT_TRUE(BuildPatch(Patch(R"(unplug-hidden="0" page-names="Oscillators|Amps")", jacks))) << LastError();
    const auto& components = mStoreBuilder->GetContext().mComponents;
    const auto made = [&components](const std::string& name) { return components.contains(name); };
    ASSERT_FALSE(made("Patch Out 2"));
    ASSERT_FALSE(made("Patch In 2"));

    ASSERT_NE(Manager().GetInput(0), nullptr);
    EXPECT_EQ(Manager().GetOutput(0), nullptr) << "no jack of the source None";
    EXPECT_FALSE(made("Patch Out 1"));
    EXPECT_FALSE(made("Patch In 2"));

    CableOutput* output = Manager().GetOutput(2);
    ASSERT_TRUE(made("Patch Out 2"));
    EXPECT_EQ(output, components.at("Patch Out 2"));
    EXPECT_FALSE(made("Patch In 2")) << "the input's page waits";

    CableInput* input = Manager().GetInput(1);
    ASSERT_TRUE(made("Patch In 2"));
    EXPECT_EQ(input, components.at("Patch In 2"));
    EXPECT_TRUE(mStore.mWrites.empty());
}

} // namespace
