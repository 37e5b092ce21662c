// A parameter-bound button on the running instrument: its click reaches the host as one complete
// edit, the engine plays it, the undo history holds it as one step; the host's automation moves
// the button; a momentary button that goes while held gives its parameter back.

#include "RunningInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/ButtonControlled.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::Widgets::ButtonControlled;

class ButtonOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static void Click(juce::Component& c)
    {
        const auto e = dynamic_cast<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent&>(c).MakeSyntheticMouseEvent();
        c.mouseDown(e);
        c.mouseUp(e);
    }
};

TEST_F(ButtonOnInstrumentTest, AClickIsOneEditForHostEngineAndHistoryAndAutomationMovesTheButton)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    instrument.setComponentHandler(&host);
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<ButtonControlled> button;
    std::size_t transactionsBefore = 0;
    OnMessageThread([&] {
        PatchClosedVoice(instrument, host);
        instrument.History().GetUndo().SetEnabled(true);
        button = std::make_unique<ButtonControlled>("Level", true, &generator, volume);
        button->mStateOnValue = 0.75f;
        button->setBounds(0, 0, 40, 20);
        button->UpdateAfterChildrenLoading();
        EXPECT_FALSE(button->GetToggleState());
        host.TakeCalls(volume);
        transactionsBefore = instrument.History().GetUndo().GetTransactionCount();
    });
    HostAudioThread audio(instrument, host);
    audio.WaitForBlocks(40);
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; })) << "silent with the level at 0";

    OnMessageThread([&] { Click(*button); });
    OnMessageThread([&] {
        EXPECT_TRUE(button->GetToggleState());
        EXPECT_EQ(host.TakeCalls(volume), (std::vector<std::string>{"begin", "perform 750", "end"}));
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.75f);
        EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), transactionsBefore + 1);
    });
    // The host plays the edit back to the engine: the struck notes sound.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));

    OnMessageThread([&] {
        // One undo step takes the click back, and the button follows.
        instrument.History().GetUndo().Undo();
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.0f);
        EXPECT_FALSE(button->GetToggleState());
        // Host automation moves the button both ways.
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.4), Steinberg::kResultOk);
        EXPECT_TRUE(button->GetToggleState());
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.0), Steinberg::kResultOk);
        EXPECT_FALSE(button->GetToggleState());
    });
    audio.Stop();
    EXPECT_TRUE(audio.AllFinite());
    OnMessageThread([&] {
        button.reset();
        instrument.setComponentHandler(&HostOf(instrument));
    });
}

// Pressed, then the mouse leaves and the button is released outside; pressed again, then the
// editor closes under the held button: each gesture ends, and the parameter is given back.
TEST_F(ButtonOnInstrumentTest, AMomentaryButtonsEditsEndWhenTheMouseLeavesOrTheButtonGoes)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    instrument.setComponentHandler(&host);
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.0), Steinberg::kResultOk);
        auto button = std::make_unique<ButtonControlled>("Hold", false, &generator, volume);
        button->SetClickOnMouseDown(true);
        Norvane::JuceNorvaneLib::Widgets::ToggleAttributes momentary;
        momentary.mToggleable = false;
        momentary.mTriggerOnMouseDown = true;
        button->SetToggleAttributes(momentary);
        button->setBounds(0, 0, 40, 20);
        button->UpdateAfterChildrenLoading();
        host.TakeCalls(volume);

        const auto at = [&](float x) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, 5.0f},
                                    juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, button.get(),
                                    button.get(), juce::Time(), {x, 5.0f}, juce::Time(), 1, false);
        };
        button->mouseDown(at(5.0f));
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 1.0f);
        button->mouseExit(at(300.0f));
        button->mouseUp(at(300.0f));
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.0f);

        button->mouseDown(at(5.0f));
        button.reset();
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.0f);
        EXPECT_EQ(host.TakeCalls(volume), (std::vector<std::string>{"begin", "perform 1000", "end", "begin",
                                                                    "perform 0", "end", "begin", "perform 1000",
                                                                    "end", "begin", "perform 0", "end"}));
        instrument.setComponentHandler(&HostOf(instrument));
    });
}

} // namespace
