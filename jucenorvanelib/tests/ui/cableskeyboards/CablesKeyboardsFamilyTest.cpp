// Every tag of the cables-and-keyboards family builds its own class, and the gallery shows the
// jacks and cables in their states: plugged cables hanging in their colours over their jacks, a cable being dragged
// with the candidate jacks ringed, and the stackable jacks' rings.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/StackableCableIO.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeindex>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::StackableCableInput;
using Norvane::JuceNorvaneLib::Widgets::StackableCableOutput;

const std::string kStackables =
    R"(<smartcomponent title="Stacks" x="420" y="0" w="300" h="100" bg-color="ff202020">)"
    R"(<stackable_cableinput title="t_stackable_cableinput" x="20" y="20" w="40" h="40" bg-color="ff909090">)"
    R"(<multiple_params param="In A"/><multiple_params param="In B"/></stackable_cableinput>)"
    R"(<stackable_cableoutput title="ring_strong" out-target="Osc" x="80" y="20" w="40" h="40"/>)"
    R"(<stackable_cableoutput title="t_stackable_cableoutput" out-target="Lfo" x="140" y="20" w="40" h="40"/>)"
    R"(<stackable_cableoutput title="ring_off" out-target="Env" x="200" y="20" w="40" h="40" bg-color="ff909090"/>)"
    "</smartcomponent>";

// The family's tags and the component the fixture builds of each.
const std::map<std::string, std::pair<std::string, std::type_index>> kFamily = {
    {"cablemanager", {"Patch", typeid(CableManager)}},
    {"cableinput", {"Patch In 1", typeid(CableInput)}},
    {"cableoutput", {"Patch Out 1", typeid(CableOutput)}},
    {"stackable_cableinput", {"t_stackable_cableinput", typeid(StackableCableInput)}},
    {"stackable_cableoutput", {"t_stackable_cableoutput", typeid(StackableCableOutput)}},
};

class CablesKeyboardsFamilyTest : public Fixture
{
};

TEST_F(CablesKeyboardsFamilyTest, EveryTagOfTheFamilyBuildsItsOwnClassAgainAndAgain)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(BuildPatch(Patch() + kStackables)) << LastError();
        for (const auto& [tag, built] : kFamily)
        {
            DUI::SmartComponent* component = Find(built.first);
            ASSERT_NE(component, nullptr) << tag;
            EXPECT_EQ(std::type_index(typeid(*component)), built.second) << tag;
        }
        EXPECT_EQ(Manager().GetInput(2), Find("Patch In 3"));
    }
}

TEST_F(CablesKeyboardsFamilyTest, TheGalleryShowsTheJacksAndCablesInTheirStates)
{
    ASSERT_TRUE(BuildPatch(Patch() + kStackables)) << LastError();
    mStore.SetFromHost(kInA, Encoded(1));
    mStore.SetFromHost(kInB, Encoded(3));
    std::int64_t now = 1000;
    for (int tick = 0; tick < 120; ++tick)
        Manager().Tick(now += 25, {-100, -100}, false);
    // Lfo's cable on its way, the inputs ringed as the places it may go.
    auto& lfo = Jack("Out 2");
    lfo.mouseDrag(MouseOn(lfo, {8, 8}));
    lfo.mouseDrag(MouseOn(lfo, lfo.getLocalPoint(&Manager(), juce::Point<int>(240, 270))));
    for (int tick = 0; tick < 40; ++tick)
        Manager().Tick(now += 25, {240, 270}, true);
    Find<StackableCableOutput>("ring_strong")->SetJackHighlighted(true);
    Find<StackableCableOutput>("ring_strong")->SetHighlightStrong(true);
    Find<StackableCableOutput>("t_stackable_cableoutput")->SetJackHighlighted(true);
    Find<StackableCableInput>("t_stackable_cableinput")->SetJackHighlighted(true);

    juce::Image gallery(juce::Image::ARGB, 800, 320, true);
    {
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xff181818));
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot, {0, 0, 800, 320}), 0, 0);
    }
    const juce::File file = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                .getParentDirectory()
                                .getChildFile("gallery-cables.png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(gallery, out));
    out.flush();

    // Osc's cable (red) sags: below the straight line between its jacks, a pixel of its colour.
    const auto& osc = Manager().GetCable(0)->GetStyle().GetDrawnPoints()[20];
    const double straight = (InputCentre(1).y + OutputCentre(1).y) / 2.0;
    EXPECT_GT(osc.y, straight + 20.0);
    const juce::Colour mid = gallery.getPixelAt(osc.x, osc.y);
    EXPECT_GT(mid.getRed(), mid.getBlue() + 60) << mid.toString();
    EXPECT_GT(mid.getRed(), 120) << mid.toString();
    // Env's cable (yellow) ends on its jack.
    const auto& env = Manager().GetCable(1)->GetStyle().GetDrawnPoints()[37];
    EXPECT_GT(gallery.getPixelAt(env.x, env.y).getGreen(), 120);
    EXPECT_GT(gallery.getPixelAt(env.x, env.y).getRed(), 120);
    // The drag cable hangs from Lfo's jack to the pointer; the inputs carry their rings.
    EXPECT_TRUE(Manager().GetDragCable().GetStyle().isVisible());
    const juce::Point<int> ring = InputCentre(3) + juce::Point<int>(-5, 0);
    EXPECT_GT(gallery.getPixelAt(ring.x, ring.y).getRed(), gallery.getPixelAt(ring.x, ring.y).getGreen() + 30)
        << "a candidate input ringed red";
    EXPECT_TRUE(UiTest::PixelIs(gallery, 420 + 220, 40, juce::Colour(0xff202020)))
        << "a stackable jack that is not highlighted shows nothing of its look";
}

} // namespace
