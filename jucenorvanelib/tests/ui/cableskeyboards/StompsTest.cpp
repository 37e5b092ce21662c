// The stomp slots: each effect stands in one slot at most (giving a slot another's effect swaps
// them), a selection outside a load switches the effect's button on, and the end of a load fills
// the empty slots with unused effects and resets the controls of effects that stand nowhere.

#include "CablesTestSupport.h"

#include "Widgets/Button.h"
#include "Widgets/CablesKeyboards/Stomps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::Button;
using Norvane::JuceNorvaneLib::Widgets::StompCable;
using Norvane::JuceNorvaneLib::Widgets::Stomps;

// The ids of the slots and of the depth controls are consecutive, because the tests reach them by
// adding a slot or effect index counted from 0.
enum : std::uint32_t
{
    kSlot1 = 600, // three slots of four values
    kStartLoading = 610,
    kStopLoading,
    kDepth1 = 620, // one control per effect, in slot 1's pictures
};

// The order must match the items of the slot parameters: an effect's index divided by 3 is the
// value that selects it, so the phaser, index 2, is 2 / 3.
const char* const kEffects[] = {"Chorus", "Delay", "Phaser", "Flanger"};

class StompsTest : public Fixture
{
protected:
    StompsTest()
    {
        for (std::uint32_t s = 0; s < 3; ++s)
        {
            mStore.mParams[kSlot1 + s] = UiTest::NamedParam("Slot " + std::to_string(s + 1), 0.0f, 0.0f);
            mStore.mParams[kSlot1 + s].mItems = {"Chorus", "Delay", "Phaser", "Flanger"};
            // The slots start with chorus, delay and phaser, which leaves the flanger as the one
            // effect that stands nowhere.
            mStore.mParams[kSlot1 + s].mValue = static_cast<float>(s) / 3.0f;
        }
        mStore.mParams[kStartLoading] = UiTest::NamedParam("Start Loading Stomps", 0.0f, 0.0f);
        mStore.mParams[kStopLoading] = UiTest::NamedParam("Stop Loading Stomps", 0.0f, 0.0f);
        // The value of 0.7 differs from the default of 0.25, so a reset of the control can be told
        // from a control left alone.
        for (std::uint32_t e = 0; e < 4; ++e)
            mStore.mParams[kDepth1 + e] = UiTest::NamedParam(std::string(kEffects[e]) + " Depth", 0.7f, 0.25f);
    }
    // Each slot's pictures of the four effects; slot 1's carry the effect's depth control, every
    // picture its button last.
    static std::string Row(const std::string& extra = "")
    {
        std::string children;
        for (int s = 1; s <= 3; ++s)
            for (int e = 0; e < 4; ++e)
            {
                // The number at the end of the title tells the row which slot the picture belongs
                // to; a title without it is refused.
                const std::string title = std::string("Effect ") + kEffects[e] + " " + std::to_string(s);
                children += R"(<smartcomponent title=")" + title + R"(" x="0" y="0" w="100" h="80">)";
                if (s == 1)
                    children += R"(<cpumeter title="Depth )" + std::string(kEffects[e]) + R"(" param=")"
                                + kEffects[e] + R"( Depth" x="0" y="0" w="10" h="10"/>)";
                children += R"(<button title="On )" + title + R"(" x="0" y="20" w="10" h="10"/></smartcomponent>)";
            }
        return R"(<stomps title="Row" x="0" y="0" w="300" h="80" nb-effects="3" )" + extra + ">"
               + Params({"Slot 1", "Slot 2", "Slot 3", "Start Loading Stomps", "Stop Loading Stomps"}) + children
               + R"(<stomp-cable title="Cable 1" from-slot="1" to-slot="2" x="90" y="30" w="20" h="4"/></stomps>)";
    }
    // The search result is not checked, so the row must have been built successfully before this
    // is used.
    Stomps& Slots() const { return *Find<Stomps>("Row"); }
    // The value is set as a change from the host, of which the row is told. Writing mValue
    // directly, as the load test does, changes the store without a word to the row.
    void Choose(std::uint32_t slot, int effect) { mStore.SetFromHost(kSlot1 + slot, static_cast<float>(effect) / 3.0f); }
    // The effects are listed in slot order with one entry for each visible picture, so a slot that
    // shows none or two of them changes the length of the list and fails the comparison.
    std::vector<int> Shown() const
    {
        std::vector<int> effects;
        for (int s = 0; s < 3; ++s)
            for (int e = 0; e < 4; ++e)
                if (Slots().GetPicture(s, e)->isVisible())
                    effects.push_back(e);
        return effects;
    }
};

TEST_F(StompsTest, GivingASlotAnotherSlotsEffectSwapsThem)
{
    ASSERT_TRUE(BuildPatch(Row())) << LastError();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    // Slot 1 holds the chorus and slot 3 the phaser. Giving the phaser to slot 1 would make it
    // stand twice, so slot 3 is written with the chorus, value 0.
    Choose(0, 2);
    EXPECT_FLOAT_EQ(mStore.mParams[kSlot1 + 2].mValue, 0.0f) << "slot 3 takes slot 1's chorus";
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{kSlot1 + 2, 0.0f, false}));
    EXPECT_EQ(Shown(), (std::vector<int>{2, 1, 0}));
    auto* button = Find<Button>("On Effect Phaser 1");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetToggleState()) << "the chosen effect's button on";

    mStore.SetFromHost(kStartLoading, 1.0f);
    // The flanger stands in no slot, so no swap is involved and the only thing the load changes
    // here is that the button stays off.
    Choose(1, 3);
    EXPECT_TRUE(Slots().IsLoading());
    EXPECT_FALSE(Find<Button>("On Effect Flanger 2")->GetToggleState()) << "not during a load";
    const auto* cable = Find<StompCable>("Cable 1");
    ASSERT_NE(cable, nullptr);
    // The cable's slots count from 1 as in its description, unlike the slot indexes of the
    // pictures.
    EXPECT_EQ(cable->GetToSlot(), 2);
}

TEST_F(StompsTest, TheEndOfALoadFillsEmptySlotsAndResetsTheEffectsStandingNowhere)
{
    // Index 3, the flanger, now stands for an empty slot and is therefore not available for
    // filling one.
    ASSERT_TRUE(BuildPatch(Row(R"(empty-index="3")"))) << LastError();
    mStore.SetFromHost(kStartLoading, 1.0f);
    // The load leaves slots 1, 2, 3 at chorus, empty, delay.
    for (const auto& [slot, effect] : {std::pair{0u, 0}, std::pair{1u, 3}, std::pair{2u, 1}})
        mStore.mParams[kSlot1 + slot].mValue = static_cast<float>(effect) / 3.0f;
    // The loaded values were put into the store without telling the row, so it has to read them
    // when the load ends. Clearing the writes here makes the first one below the row's own.
    mStore.mWrites.clear();
    mStore.SetFromHost(kStopLoading, 1.0f);
    EXPECT_FALSE(Slots().IsLoading());
    EXPECT_NEAR(mStore.mParams[kSlot1 + 1].mValue, 2.0f / 3.0f, 1e-6f) << "the phaser into the empty slot";
    EXPECT_EQ(mStore.mWrites.front(), (UiTest::Write{kSlot1 + 1, 2.0f / 3.0f, false}));
    // The phaser is reset although it has just been given a slot: the load itself had placed it
    // nowhere, so its control still had the value from before.
    EXPECT_FLOAT_EQ(mStore.mParams[kDepth1 + 2].mValue, 0.25f) << "its controls back to their defaults";
    EXPECT_FLOAT_EQ(mStore.mParams[kDepth1 + 0].mValue, 0.7f) << "the chorus stands in a slot: untouched";
    EXPECT_EQ(Shown(), (std::vector<int>{0, 2, 1}));
}

TEST_F(StompsTest, AMalformedRowIsRefusedAndAChangeOfNoParameterStartsNoLoad)
{
    std::string row = Row();
    // The 16 characters are the rest of the first picture's title with its closing quote. The
    // button's title, which contains the same words, comes later and is left alone.
    row.replace(row.find("Effect Chorus 1\""), 16, "EffectX\"");
    EXPECT_FALSE(BuildPatch(row));
    EXPECT_NE(LastError().find("EffectX does not end with its slot number"), std::string::npos) << LastError();
    EXPECT_FALSE(BuildPatch(R"(<stomps title="Row" x="0" y="0" w="10" h="10" nb-effects="3"><multiple_params param="Slot 1"/></stomps>)"));
    EXPECT_NE(LastError().find("nb-effects"), std::string::npos) << LastError();

    // Without loading parameters, a relayout (which tells of no parameter) does not start a load.
    std::string plain = Row();
    // Only the two loading parameters are cut out of the list and the slots stay. If the text were
    // not found, replace would throw, so the test cannot go on with an unchanged row.
    plain.replace(plain.find(Params({"Start Loading Stomps", "Stop Loading Stomps"})),
                  Params({"Start Loading Stomps", "Stop Loading Stomps"}).size(), "");
    ASSERT_TRUE(BuildPatch(plain)) << LastError();
    Slots().setSize(320, 80);
    EXPECT_FALSE(Slots().IsLoading());
    Choose(1, 3);
    // The button going on confirms that no load is running, since during one it would stay off.
    EXPECT_TRUE(Find<Button>("On Effect Flanger 2")->GetToggleState());
}

} // namespace
