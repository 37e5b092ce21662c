// The effect pedal chain: the cables drawn are those of the occupied positions (into the first,
// between neighbours, out of the last to the output or the direct output, or a no-stomp cable when
// nothing is in the chain), and an effect stands in one slot at most.

#include "CablesTestSupport.h"

#include "LogTestSupport.h"

#include "ui/ImageTestSupport.h"
#include "Widgets/CablesKeyboards/EffectPedals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::EffectPedals;

enum : std::uint32_t
{
    kOutput = 700,
    kPedal,
    kSlot1,
    kSlot2,
};

class EffectPedalsTest : public Fixture
{
protected:
    EffectPedalsTest()
    {
        const std::pair<std::uint32_t, const char*> params[] = {
            {kOutput, "Chain Output"}, {kPedal, "Chain Pedal"}, {kSlot1, "Chain Slot 1"}, {kSlot2, "Chain Slot 2"}};
        for (const auto& [id, name] : params)
        {
            mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
            mStore.mParams[id].mItems = {"Off", "A", "B"};
        }
        for (const char* image : {"in1", "out1", "out2", "out3", "direct1", "direct2", "direct3", "link1",
                                         "link2", "nostomp", "nostompdirect"})
            mFolder.Write(std::string("cables/") + image + ".png", ImageTest::Png(20, 10));
    }
    static std::string Chain(const std::string& extra = "")
    {
        std::string pictures;
        for (const char* pedal : {"Pedal None", "Pedal Wah", "Pedal Drive"})
            pictures += std::string(R"(<smartcomponent title=")") + pedal + R"(" x="0" y="40" w="60" h="50"/>)";
        for (const char* effect : {"Effect Empty", "Effect Chorus", "Effect Delay"})
            pictures += std::string(R"(<smartcomponent title=")") + effect + R"(" x="0" y="40" w="60" h="50"/>)";
        return R"(<effect-pedals title="Chain" x="0" y="0" w="300" h="120" nb-slots="3" slot-width="100" )"
               R"(cable-in-img-path="cables/in" cable-out-img-path="cables/out" cable-direct-out-img-path="cables/direct" )"
               R"(cable-link-img-path="cables/link" cable-nostomp-img-path="cables/nostomp" )"
               R"(cable-nostomp-direct-img-path="cables/nostompdirect" )"
               + extra + ">" + Params({"Chain Output", "Chain Pedal", "Chain Slot 1", "Chain Slot 2"}) + pictures
               + "</effect-pedals>";
    }
    EffectPedals& Pedals() const { return *Find<EffectPedals>("Chain"); }
    void Set(std::uint32_t id, int index) { mStore.SetFromHost(id, static_cast<float>(index) / 2.0f); }
    // The names of the cables shown.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (juce::Component* c : Pedals().getChildren())
            if (c->isVisible() && c->getName().contains("Cable"))
                names.push_back(c->getName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(EffectPedalsTest, TheCablesShownAreThoseOfTheOccupiedPositions)
{
    ASSERT_TRUE(BuildPatch(Chain())) << LastError();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"No Stomp Direct Cable"})) << "nothing in the chain, direct output";
    Set(kOutput, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"No Stomp Cable"}));

    Set(kSlot1, 2);
    EXPECT_EQ(Pedals().GetChain(), (std::vector<int>{1}));
    EXPECT_TRUE(Pedals().GetInCable(1)->isVisible());
    EXPECT_TRUE(Pedals().GetOutCable(1)->isVisible());
    EXPECT_FALSE(Pedals().GetDirectOutCable(1)->isVisible());

    Set(kPedal, 1);
    Set(kSlot1, 0);
    Set(kSlot2, 1);
    EXPECT_EQ(Pedals().GetChain(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(Pedals().GetInCable(0)->isVisible());
    EXPECT_TRUE(Pedals().GetLinkCable(0, 2)->isVisible()) << "the link over two positions";
    EXPECT_FALSE(Pedals().GetLinkCable(0, 1)->isVisible());
    EXPECT_TRUE(Pedals().GetOutCable(2)->isVisible());
    EXPECT_TRUE(Find("Pedal Wah")->isVisible());
    EXPECT_FALSE(Find("Pedal None")->isVisible());
    EXPECT_EQ(Find("Effect Chorus")->getX(), 2 * 100 + 10) << "in the second slot";
}

TEST_F(EffectPedalsTest, AnEffectStandsInOneSlotAtMost)
{
    ASSERT_TRUE(BuildPatch(Chain())) << LastError();
    Set(kSlot1, 1);
    Set(kSlot2, 1);
    EXPECT_EQ(mStore.mParams[kSlot1].mValue, 0.0f) << "slot 1 emptied";
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{kSlot1, 0.0f, false}));
    Set(kSlot1, 0);
    EXPECT_EQ(mStore.mParams[kSlot2].mValue, 0.5f) << "the empty value may stand in many slots";
}

TEST_F(EffectPedalsTest, PicturesThatDoNotCoverTheParametersAreRefused)
{
    std::string chain = Chain();
    chain.replace(chain.find(R"(<smartcomponent title="Effect Delay")"), std::string(R"(<smartcomponent title="Effect Delay" x="0" y="40" w="60" h="50"/>)").size(), "");
    EXPECT_FALSE(BuildPatch(chain));
    EXPECT_NE(LastError().find("an effect picture is needed for every value"), std::string::npos) << LastError();
    EXPECT_FALSE(BuildPatch(Chain(R"(nb-slots="2")").replace(Chain().find("nb-slots=\"3\""), 12, "")));
    EXPECT_NE(LastError().find("nb-slots must count every position"), std::string::npos) << LastError();
}

// A cable picture that cannot be loaded is said in the init log by the cable's kind and path; a
// position without its in cable gets no link or out cable, one without its out cable no direct one.
TEST_F(EffectPedalsTest, AMissingCablePictureIsLoggedAndTheCablesAfterItAreNotMade)
{
    struct Case
    {
        const char* attribute;
        const char* line;
        bool inCable, linkCable, outCable, directCable;
    };
    const Case cases[] = {
        {"cable-in-img-path", "There is no background image for the IN cable cables/gone1.png", false, false, false, false},
        {"cable-link-img-path", "There is no background image for the link cable cables/gone1.png", true, false, true, true},
        {"cable-out-img-path", "There is no background image for the out cable cables/gone1.png", true, true, false, false},
        {"cable-direct-out-img-path", "There is no background image for the direct out cable cables/gone1.png", true,
         true, true, false},
        {"cable-nostomp-img-path", "There is no background image for the no stomp cable cables/gone.png", true, true,
         true, true},
        {"cable-nostomp-direct-img-path", "There is no background image for the no stomp direct cable cables/gone.png",
         true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        std::string chain = Chain();
        const std::string from = std::string(c.attribute) + "=\"";
        const std::size_t at = chain.find(" " + from) + 1;
        chain.replace(at, chain.find('"', at + from.size()) - at, from + "cables/gone");
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"init", CLog::Error}}, &recorder);
            ASSERT_TRUE(BuildPatch(chain)) << LastError();
        }
        EXPECT_TRUE(std::any_of(recorder.lines.begin(), recorder.lines.end(),
                                [&](const std::string& line) { return line.find(c.line) != std::string::npos; }))
            << (recorder.lines.empty() ? std::string("no line") : recorder.lines.front());
        EXPECT_EQ(Pedals().GetInCable(0) != nullptr, c.inCable);
        EXPECT_EQ(Pedals().GetLinkCable(0, 1) != nullptr, c.linkCable);
        EXPECT_EQ(Pedals().GetOutCable(0) != nullptr, c.outCable);
        EXPECT_EQ(Pedals().GetDirectOutCable(0) != nullptr, c.directCable);
    }
}

} // namespace
