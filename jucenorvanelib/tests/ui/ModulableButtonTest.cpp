/*
 * Drives a ModulableButton with synthetic clicks and host-side parameter changes, and checks what
 * it writes, emits, shows and refuses. The fixture fills a parameter store with an on/off value, a
 * modulation amount and a feedback value, and the button is built from an XML description that
 * names them. SetAssignable decides which value a click edits and whether the feedback may disable
 * the button. Results are read back from the writes and gestures recorded in the store, from the
 * HasModulation signal and from rendered pixels.
 */
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Widgets/General/ModulableButton.h"

#include "GeneralWidgetsTestSupport.h"
#include "MidiTestSupport.h"
#include "SmartComponentTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::DeclarativeUI::MidiAssignable;
using Norvane::JuceNorvaneLib::Widgets::ModulableButton;

// These ids are the keys into mStore.mParams and also what recorded writes and gestures carry, so
// expectations compare against them directly.
constexpr std::uint32_t kOnOff = 1;
constexpr std::uint32_t kAmount = 2;
constexpr std::uint32_t kFeedback = 3;

class ModulableButtonTest : public GeneralWidgetsTest::Fixture
{
protected:
    ModulableButtonTest()
    {
        mStore.mParams[kOnOff] = UiTest::NamedParam("Sync", 0.0f, 0.0f);
        mStore.mParams[kAmount] = UiTest::NamedParam("SyncMod", 0.0f, 0.0f);
        // The item lists matter: the button accepts an amount with two choices and a feedback with
        // four, and throws for the other lists tried below.
        mStore.mParams[kAmount].mItems = {"off", "on"};
        mStore.mParams[kFeedback] = UiTest::NamedParam("SyncFeedback", 0.0f, 0.0f);
        mStore.mParams[kFeedback].mItems = {"off", "na off", "na on", "on"};
        mStore.mTakePresses = false;
        // Comes after the parameters are filled in; a test that changes an item list calls it
        // again before building a button.
        Rebuild();
    }
    std::unique_ptr<ModulableButton> Button(bool feedback = true)
    {
        // The parameters are listed in the order on/off value, amount, feedback. The feedback is
        // optional, and tests about clicks and colours leave it out so that it cannot disable the
        // button.
        return Make<ModulableButton>(std::string(R"(<modbutton param="Sync"><multiple_params param="Sync"/>)")
                                         + R"(<multiple_params param="SyncMod"/>)"
                                         + (feedback ? R"(<multiple_params param="SyncFeedback"/>)" : "")
                                         + "</modbutton>",
                                     30, 20);
    }
    void Click(ModulableButton& b)
    {
        // Down and up at one and the same point make a click without a drag.
        b.mouseDown(MouseAt(b, {5.0f, 5.0f}, {5.0f, 5.0f}));
        b.mouseUp(MouseAt(b, {5.0f, 5.0f}, {5.0f, 5.0f}));
    }
};

// Without a modulation the button edits its on/off value; with one, the amount, one edit a click.
TEST_F(ModulableButtonTest, AClickTogglesTheAmountWhileAModulationIsAssigned)
{
    const auto button = Button(false);
    Click(*button);
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kOnOff, 1.0f, true}}));
    std::vector<bool> hasModulation;
    // Connected before SetAssignable, so the exact {true, false} expected after two clicks also
    // shows that assigning at amount 0 emits nothing.
    UiTest::SignalOf<void(int)>(*button, "HasModulation").connect([&](int on) { hasModulation.push_back(on != 0); });
    button->SetAssignable(true);
    // Drops the on/off click above, so that the comparisons below see the two amount clicks alone.
    mStore.mWrites.clear();
    mStore.mGestures.clear();
    Click(*button);
    Click(*button);
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kAmount, 1.0f, true}, {kAmount, 0.0f, true}}));
    // Both clicks open and close their own gesture; a gesture shared by the two would leave only
    // one pair here.
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{
                                    {kAmount, true}, {kAmount, false}, {kAmount, true}, {kAmount, false}}));
    EXPECT_EQ(hasModulation, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(mStore.mParams[kOnOff].mValue, 1.0f) << "the on/off value is untouched";
    button->SetAssignable(false);
    EXPECT_EQ(hasModulation.back(), false);
}

// An outside source driving the value (feedback 1 or 2) disables the button unless a modulation is
// assigned; its tooltip says so.
TEST_F(ModulableButtonTest, TheFeedbackDisablesTheButtonUntilAModulationIsAssigned)
{
    const auto button = Button();
    struct Case
    {
        float feedback;
        bool enabled;
    };
    // Four choices sit at index / 3, so 1/3 is "na off" and 2/3 is "na on", the two that disable.
    // 0 and 1 are the plain off and on.
    for (const Case& c : std::vector<Case>{{0.0f, true}, {1.0f / 3.0f, false}, {2.0f / 3.0f, false}, {1.0f, true}})
    {
        mStore.SetFromHost(kFeedback, c.feedback);
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.feedback;
    }
    mStore.SetFromHost(kFeedback, 2.0f / 3.0f);
    std::vector<Norvane::JuceNorvaneLib::DeclarativeUI::TooltipEntry> entries;
    button->AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    // The on/off parameter is still 0 at this point, so "On" is taken from the feedback's choice
    // and not from the button's own value.
    EXPECT_EQ(entries[0].mText, "On (Controlled by an ASSIGN source)");
    mStore.mWrites.clear();
    Click(*button);
    EXPECT_TRUE(mStore.mWrites.empty()) << "disabled";
    button->SetAssignable(true);
    EXPECT_TRUE(button->isEnabled());
    // The vector still holds the entry from the first call. A size of 2 with a different first
    // text means the call replaces the contents instead of appending.
    button->AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mText, "On");
    EXPECT_EQ(entries[1].mText, "Off");
}

TEST_F(ModulableButtonTest, ParametersOfTheWrongKindAreRefused)
{
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Make<ModulableButton>(R"(<modbutton param="Sync"/>)", 4, 4); })
                  .find("ModulableButton need a param for the on/off value and a param for the modulation."),
              std::string::npos);
    // Three choices cannot be an on/off amount.
    mStore.mParams[kAmount].mItems = {"a", "b", "c"};
    Rebuild();
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Button(false); })
                  .find("ModulableButton: Mod Amount must be a On/Off parameter."),
              std::string::npos);
    // The amount is made valid again, otherwise its check could fail first and hide the one for
    // the feedback.
    mStore.mParams[kAmount].mItems = {"off", "on"};
    mStore.mParams[kFeedback].mItems = {"a", "b"};
    Rebuild();
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Button(); }).find("Feedback param must have 4 discrete values"),
              std::string::npos);
}

// While assigned with an amount, the body is filled with the modulation colour.
TEST_F(ModulableButtonTest, AnAssignedAmountShowsInTheModulationColour)
{
    const auto button = Button(false);
    button->SetAssignable(true);
    mStore.SetFromHost(kAmount, 1.0f);
    // 15, 10 is the centre of the 30 by 20 button, well inside the body.
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*button), 15, 10, juce::Colour(0xFFE88723)));
    mStore.SetFromHost(kAmount, 0.0f);
    EXPECT_FALSE(UiTest::PixelIs(UiTest::RenderSnapshot(*button), 15, 10, juce::Colour(0xFFE88723)));
}

// MIDI learn tints the button last, so that a learnt on/off value shows also over the modulation
// colour of an assigned amount.
TEST_F(ModulableButtonTest, LearnModeTintsTheButtonOverTheModulationColour)
{
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    const juce::Colour modulation(0xFFE88723);
    struct Case
    {
        bool assigned;
        float amount;
        juce::Colour under;
    };
    // The modulation colour lies underneath only when the button is assigned and the amount is not
    // 0. The other two rows each drop one of these conditions and expect the black background.
    for (const Case& c : std::vector<Case>{{true, 1.0f, modulation}, {true, 0.0f, juce::Colours::black},
                                           {false, 1.0f, juce::Colours::black}})
    {
        const auto button = Button(false);
        button->SetBackgroundColour(juce::Colours::black);
        button->SetAssignable(c.assigned);
        mStore.SetFromHost(kAmount, c.amount);
        MidiAssignable* marking = button->GetMidiAssignable(0);
        ASSERT_NE(marking, nullptr);
        marking->OnLearnModeChanged(1.0f);
        Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord record;
        // The record names the on/off parameter and not the amount, so the tint is expected in the
        // unassigned case too.
        record.mParamId = static_cast<std::int32_t>(kOnOff);
        record.mController = 74;
        record.mChannel = 0;
        marking->OnAssignmentChanged(record, kOnOff);
        // The expected colour is composited from what lies beneath. A tint painted before the
        // modulation fill would be covered by it and fail the first row.
        EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*button), 15, 10,
                                    c.under.overlaidWith(MidiAssignable::AssignedColour()), 2))
            << c.assigned << " " << c.amount;
    }
}

} // namespace
