#include "ui/tutorials/TutorialsTestSupport.h"

#include "LogTestSupport.h"

#include "Animation/MultipleStepComponentAnimator.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Button.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/Tutorials/TutoFocusComponent.h"
#include "Widgets/Tutorials/TutoListComponent.h"
#include "Widgets/Tutorials/TutoTextDisplay.h"
#include "Widgets/Tutorials/TutorialAction.h"
#include "ui/GalleryPageSupport.h"
#include "ui/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Norvane::JuceNorvaneLib::Widgets::Tutorials;
using Norvane::JuceNorvaneLib::Widgets::ZoomableComponent;
using TutorialsTest::Tour;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

namespace {

constexpr const char* kFirstPatch = R"(
    <set><multiple_params param="Cutoff" title="Set:0.75"/></set>
    <screen cond="next" title="Your first patch" text="Turn the first knob.">
      <zone id="1" x="20" y="20" w="60" h="60"/>
      <tooltip id="1" text="The first knob\nturn it"/>
    </screen>
    <screen cond="next" title="Then this one" components="KnobB"/>)";

class TutorialRunTest : public TutorialsTest::TourFixture
{
protected:
    void SetUp() override
    {
        WriteTour("1_First Patch.xml", Tour(kFirstPatch));
        WriteTour("2_Broken.xml", Tour(R"(<screen cond="next"><body style="body"/></screen>)"));
        ASSERT_TRUE(BuildTourGui()) << LastError();
        mAction = dynamic_cast<TutorialAction*>(mStoreBuilder->GetContext().mActions.at("Tutorial"));
        ASSERT_NE(mAction, nullptr);
        mFocus = Find<TutoFocusComponent>("Tutorial_Focus");
        mList = Find<TutoListComponent>("Tuto_List");
        ASSERT_NE(mFocus, nullptr);
        ASSERT_NE(mList, nullptr);
    }

    juce::Colour PixelAt(int x, int y) const
    {
        return mRoot->createComponentSnapshot(mRoot->getLocalBounds()).getPixelAt(x, y);
    }
    std::string Counter() const { return mList->GetStepCounter()->GetText(); }

    TutorialAction* mAction = nullptr;
    TutoFocusComponent* mFocus = nullptr;
    TutoListComponent* mList = nullptr;
};

} // namespace

TEST_F(TutorialRunTest, TheListShowsTheGoodToursByDisplayName)
{
    ASSERT_EQ(mAction->GetTutorials().size(), 1u) << "the broken tour is left out";
    const auto items = mList->GetItems("Main Panel");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetText(), "First Patch");
    EXPECT_EQ(mAction->GetCatalogueTitle(), "Explore The Instrument");
    // A row starts at the body style's left offset, so its text is set flush left; hovered it
    // fades to the body colour at 0xCC.
    EXPECT_EQ(items[0]->GetTextPart().GetJustification(), juce::Justification::left);
    const juce::Colour body = items[0]->GetTextPart().GetColour();
    EXPECT_EQ(body, juce::Colour(0xFFFFFFFF)) << "the body style's colour";
    EXPECT_EQ(items[0]->GetHoverDrawable().GetTextPart().GetColour(), body.withAlpha(static_cast<juce::uint8>(0xCC)));
}

TEST_F(TutorialRunTest, ATourDimsAllButItsZoneSetsItsParameterAndSteps)
{
    const juce::Colour inZone = PixelAt(70, 70);
    const juce::Colour outside = PixelAt(150, 200);
    ASSERT_TRUE(mAction->LoadTuto(0));
    EXPECT_TRUE(mFocus->isVisible());
    EXPECT_EQ(Counter(), "1/2");
    EXPECT_FLOAT_EQ(mStore.mParams[2].mValue, 0.75f);
    EXPECT_EQ(PixelAt(70, 70), inZone) << "the zone stays clear (below its badge)";
    const juce::Colour dimmed = PixelAt(150, 200);
    EXPECT_NEAR(dimmed.getRed(), outside.getRed() * 155 / 255, 3);
    EXPECT_NEAR(dimmed.getBlue(), outside.getBlue() * 155 / 255, 3);
    // The outline runs just outside the zone, in the focus colour.
    EXPECT_EQ(PixelAt(20, 50).getRed(), 255);
    EXPECT_EQ(PixelAt(20, 50).getBlue(), 0);

    ASSERT_TRUE(mAction->ShowStep(1));
    EXPECT_EQ(Counter(), "2/2");
    EXPECT_EQ(mList->GetNextButton()->GetText(), "Close");
    EXPECT_EQ(PixelAt(230, 50), Find("KnobB")->createComponentSnapshot(Find("KnobB")->getLocalBounds()).getPixelAt(30, 30))
        << "the component the step names is clear";
    ASSERT_TRUE(mAction->ShowStep(0));
    EXPECT_EQ(Counter(), "1/2");
    EXPECT_FALSE(mList->GetPrevButton()->isVisible());
    ASSERT_TRUE(mAction->CloseTuto());
    EXPECT_FALSE(mFocus->isVisible());
    EXPECT_EQ(mAction->GetCurrentTutoIndex(), -1);
    EXPECT_EQ(PixelAt(150, 200), outside);
}

// A step's tooltip shows while the pointer is over its zone, below the zone when there is no room
// above, in the focus colour, and goes when the pointer leaves.
TEST_F(TutorialRunTest, AStepsTooltipShowsOverItsZone)
{
    ASSERT_TRUE(mAction->LoadTuto(0));
    // The band below the zone (under its outline), where a tooltip without a place of its own goes.
    const auto focusPixelsBelowTheZone = [this] {
        const juce::Image shot = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        int count = 0;
        for (int y = 86; y < 140; ++y)
            for (int x = 24; x < 76; ++x)
                if (const juce::Colour c = shot.getPixelAt(x, y); c.getRed() == 255 && c.getBlue() == 0)
                    ++count;
        return count;
    };
    EXPECT_FALSE(mFocus->IsShowingTooltips());
    EXPECT_EQ(focusPixelsBelowTheZone(), 0);
    mFocus->hitTest(50, 50);
    EXPECT_TRUE(mFocus->IsShowingTooltips());
    EXPECT_GT(focusPixelsBelowTheZone(), 400) << "the tooltip's box is drawn";
    mFocus->hitTest(150, 200);
    EXPECT_FALSE(mFocus->IsShowingTooltips());
    EXPECT_EQ(focusPixelsBelowTheZone(), 0);
}

// The list's item and the text box's buttons, clicked: the item starts the tour (nothing was
// edited, so without asking), Next past the last step closes it.
TEST_F(TutorialRunTest, TheListsButtonsStartStepAndCloseTheTour)
{
    const auto click = [&](DUI::SmartComponent* c) { mList->onSmartComponentClicked(c, ListsMetersTest::MouseOn(*c)); };
    click(mList->GetItems("Main Panel").at(0));
    ASSERT_EQ(mAction->GetCurrentTutoIndex(), 0);
    click(mList->GetNextButton());
    EXPECT_EQ(Counter(), "2/2");
    click(mList->GetPrevButton());
    EXPECT_EQ(Counter(), "1/2");
    click(mList->GetNextButton());
    click(mList->GetNextButton());
    EXPECT_FALSE(mFocus->isVisible());
    EXPECT_EQ(mAction->GetCurrentTutoIndex(), -1);
    click(mList->GetItems("Main Panel").at(0));
    click(mList->GetCloseButton());
    EXPECT_EQ(mAction->GetCurrentTutoIndex(), -1);
}

// The catalogue is rebuilt under a running tour: the tour is found again by its path, though a
// new file now sorts before it.
TEST_F(TutorialRunTest, ARefreshKeepsTheRunningTourByPath)
{
    ASSERT_TRUE(mAction->LoadTuto(0));
    const std::string path = mAction->GetCurrentTutoPath();
    WriteTour("0_Before.xml", Tour(R"(<screen cond="next"/>)"));
    mAction->RefreshTutorials();
    ASSERT_EQ(mAction->GetTutorials().size(), 2u);
    EXPECT_EQ(mAction->GetCurrentTutoIndex(), 1);
    EXPECT_EQ(mAction->GetTutorials()[1].path, path);
    EXPECT_TRUE(mAction->CloseTuto());
}

// A step that calls a slot of a component that does not exist fails with its log line; nothing
// escapes to the caller (a click or a slot).
TEST_F(TutorialRunTest, AFailingStepIsLoggedAndNothingEscapes)
{
    WriteTour("1_First Patch.xml",
              Tour(R"(<set><signal dest="Nowhere" slot="SetText" value="x"/></set><screen cond="next"/>)"));
    mAction->RefreshTutorials();
    bool result = true;
    EXPECT_NO_THROW(result = mAction->LoadTuto(0));
    EXPECT_FALSE(result);
    EXPECT_NO_THROW(mAction->ShouldOverrideCurrentPresetAndLoadTuto(std::string("No such tour")));
}

// A component a step names that is scrolled partly out of its scroll area is open only where it
// shows.
TEST_F(TutorialRunTest, ANamedComponentScrolledPartlyOutOfSightIsOpenOnlyWhereItShows)
{
    WriteTour("0_Scrolled.xml", Tour(R"(<screen cond="next" components="KnobA"/>)"));
    mAction->RefreshTutorials();
    ASSERT_TRUE(mAction->LoadTuto(mAction->GetTutoIdFromName("0_Scrolled")));
    Find<ZoomableComponent>("Main View")->GetViewport().setViewPosition(0, 50);
    mFocus->UpdateFocusArea();
    EXPECT_TRUE(mFocus->GetOpenArea().containsPoint({50, 20})) << "the part of the knob that shows";
    EXPECT_FALSE(mFocus->GetOpenArea().containsPoint({50, 40})) << "below the knob";
    EXPECT_FALSE(mFocus->GetOpenArea().containsPoint({230, 20})) << "the knob the step does not name";
    mAction->CloseTuto();
}

// The interface's step animators hold still while a tour runs: a move under way stops where it was
// and goes on after the tour closes, a move started during the tour waits for its end.
TEST_F(TutorialRunTest, StepAnimatorsHoldStillWhileATourRuns)
{
    ASSERT_TRUE(BuildTourGui("", R"(<ms-component-animator title="Slide"><smartcomponent title="KnobA">)"
                                 R"(<step time-ms="400" initial-pos-x="0.05" initial-pos-y="0.05" initial-width="0.15")"
                                 R"( initial-height="0.15" final-pos-x="0.5" final-pos-y="0.05" final-width="0.15")"
                                 R"( final-height="0.15"/></smartcomponent></ms-component-animator>)"))
        << LastError();
    mAction = dynamic_cast<TutorialAction*>(mStoreBuilder->GetContext().mActions.at("Tutorial"));
    auto* animator =
        dynamic_cast<Norvane::JuceNorvaneLib::MultipleStepComponentAnimator*>(mStoreBuilder->GetContext().mActions.at("Slide"));
    ASSERT_NE(animator, nullptr);
    std::int64_t now = 1'000'000'000;
    animator->SetClock([&now] { return now; });
    animator->Animate(1);
    ASSERT_TRUE(animator->isTimerRunning());

    ASSERT_TRUE(mAction->LoadTuto(0));
    EXPECT_TRUE(animator->IsPausedByTutorial());
    EXPECT_FALSE(animator->isTimerRunning()) << "no step while the tour runs";
    const auto before = animator->GetTransitions().begin()->second.elapsed;
    now += 300'000'000;
    animator->timerCallback();
    EXPECT_EQ(animator->GetTransitions().begin()->second.elapsed, before) << "the pause is not played";

    ASSERT_TRUE(mAction->CloseTuto());
    EXPECT_FALSE(animator->IsPausedByTutorial());
    EXPECT_TRUE(animator->isTimerRunning()) << "the move goes on";
    animator->timerCallback();
    now += 100'000'000;
    animator->timerCallback();
    EXPECT_NEAR(animator->GetTransitions().begin()->second.elapsed, before + 100.0, 1.0);
}

TEST_F(TutorialRunTest, TheTagsBuildTheirClasses)
{
    EXPECT_NE(Find<TutoTextDisplay>("Tutorial_TextDisplay"), nullptr);
    EXPECT_NE(mFocus, nullptr);
    EXPECT_NE(mList, nullptr);
    EXPECT_EQ(static_cast<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent*>(mFocus->GetViewport()), Find("Main View"));
}

// Every widget of the family in its states: the list, a tour at its first step (zone, badge, the
// hovered zone's tooltip), at its second step (a named component), and closed.
TEST_F(TutorialRunTest, WritesTheGallery)
{
    std::vector<juce::Image> states;
    mList->LayoutList();
    states.push_back(mRoot->createComponentSnapshot(mRoot->getLocalBounds()));
    ASSERT_TRUE(mAction->LoadTuto(0));
    mFocus->hitTest(50, 50);
    EXPECT_TRUE(mFocus->IsShowingTooltips());
    states.push_back(mRoot->createComponentSnapshot(mRoot->getLocalBounds()));
    ASSERT_TRUE(mAction->ShowStep(1));
    states.push_back(mRoot->createComponentSnapshot(mRoot->getLocalBounds()));
    ASSERT_TRUE(mAction->CloseTuto());
    states.push_back(mRoot->createComponentSnapshot(mRoot->getLocalBounds()));
    const int w = mRoot->getWidth(), h = mRoot->getHeight();
    juce::Image page(juce::Image::ARGB, w * 2, h * 2, true);
    {
        juce::Graphics g(page);
        g.fillAll(juce::Colour(0xff181818));
        for (std::size_t i = 0; i < states.size(); ++i)
            g.drawImageAt(states[i], static_cast<int>(i % 2) * w, static_cast<int>(i / 2) * h);
    }
    UiTest::WriteGalleryPage(page, "gallery-tutorials.png");
}

// A tour added after the editor was built sets a parameter no tour named before: the refresh binds
// it, so the step sets it instead of failing on an unbound parameter.
TEST_F(TutorialRunTest, ARefreshBindsTheParametersOfNewTours)
{
    AddParam(3, "Resonance", 0.0f);
    WriteTour("0_Later.xml",
              Tour(R"(<set><multiple_params param="Resonance" title="Set:0.25"/></set><screen cond="next"/>)"));
    mAction->RefreshTutorials();
    ASSERT_EQ(mAction->GetTutoIdFromName("0_Later"), 0);
    ASSERT_TRUE(mAction->LoadTuto(0));
    EXPECT_FLOAT_EQ(mStore.mParams[3].mValue, 0.25f);
    EXPECT_TRUE(mAction->CloseTuto());
}

// "Routing Help" offers the tour named after the host the host parameter names, else the one for
// an unknown host; the list follows the parameter.
TEST_F(TutorialRunTest, RoutingHelpFollowsTheHost)
{
    const std::string routing = R"(<category title="Routing Help"/><screen cond="next"/>)";
    WriteTour("Reaper.xml", Tour(routing));
    WriteTour("Unknown Host.xml", Tour(routing));
    mAction->RefreshTutorials();
    const auto names = [&] {
        std::vector<std::string> shown;
        for (auto* item : mList->GetItems("Routing Help"))
            shown.push_back(item->getName().toStdString());
        return shown;
    };
    mStore.SetFromHost(1, 0.5f);
    EXPECT_EQ(mAction->GetHostName(), "Reaper");
    EXPECT_EQ(names(), std::vector<std::string>{"Reaper"});
    mStore.SetFromHost(1, 0.0f);
    EXPECT_EQ(mAction->GetHostName(), "Ardour");
    EXPECT_EQ(names(), std::vector<std::string>{"Unknown Host"});
}

// A step naming a widget on a page made when first shown finds it, as one placing a zone against
// it: the lookup makes that page; a name no page holds makes nothing.
TEST_F(TutorialRunTest, AStepNamingAWidgetOnAPageStillWaitingFindsIt)
{
    ASSERT_TRUE(BuildTourGui(R"(<smartcomponent title="Later" build="when-shown" x="0" y="320" w="200" h="80">)"
                             R"(<smartcomponent title="KnobW" x="10" y="10" w="60" h="60"/></smartcomponent>)"
                             R"(<smartcomponent title="Spare" build="when-shown" x="200" y="320" w="200" h="80">)"
                             R"(<smartcomponent title="KnobS" x="10" y="10" w="60" h="60"/></smartcomponent>)"))
        << LastError();
    const auto made = [this](const std::string& name) { return mStoreBuilder->GetContext().mComponents.contains(name); };
    ASSERT_FALSE(made("KnobW"));
    mAction = dynamic_cast<TutorialAction*>(mStoreBuilder->GetContext().mActions.at("Tutorial"));
    mFocus = Find<TutoFocusComponent>("Tutorial_Focus");
    WriteTour("0_Elsewhere.xml", Tour(R"(<screen cond="next" components="KnobW;Nowhere">)"
                                      R"(<zone id="1" parent="KnobW" x="0" y="0" w="20" h="20"/></screen>)"));
    mAction->RefreshTutorials();

    ASSERT_TRUE(mAction->LoadTuto(mAction->GetTutoIdFromName("0_Elsewhere")));
    ASSERT_TRUE(made("KnobW")) << "the page of the named widget is made";
    EXPECT_FALSE(made("KnobS")) << "the other page waits";
    EXPECT_TRUE(mFocus->GetOpenArea().containsPoint({40, 360})) << "the named widget is open";
    ASSERT_EQ(mFocus->GetZones().size(), 1u);
    EXPECT_EQ(mFocus->GetZones()[0].parent, mStoreBuilder->GetContext().mComponents.at("KnobW"));
    mAction->CloseTuto();
}

// A description that leaves out some of the tours' components still builds its editor; each
// component left out is named in the log.
class TutorialComponentsTest : public TutorialsTest::TourFixture
{
};

TEST_F(TutorialComponentsTest, ADescriptionWithoutTheToursComponentsNamesEachOneMissing)
{
    AddParam(1, "Host", 0.0f, {"Ardour", "Reaper"});
    TestSupport::LogRecorder log;
    const TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &log);
    ASSERT_TRUE(Build(R"(<smartcomponent title="Tutorial_Main" x="0" y="0" w="200" h="300"/>)", "",
                      R"(<tuto_action title="Tutorial" param="Host"/>)"))
        << LastError();
    const auto logged = [&](const std::string& text) {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    for (const char* missing : {"TutoFocusComponent Tutorial_Focus not found .", "Tuto_List not found .",
                                "TutoTextDisplay Tutorial_TextDisplay not found.", "TutoTitle Tutorial_Title not found.",
                                "Tuto Text Viewport from tuto-gui-generated not found."})
        EXPECT_TRUE(logged(missing)) << missing;
    EXPECT_FALSE(logged("Tuto_ Tutorial not found .")) << "the panel is there";
}
