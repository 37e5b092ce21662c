// A parameter-bound button on the running instrument: its click reaches the host as one complete
// edit, the engine plays it, the undo history holds it as one step; the host's automation moves
// the button; a momentary button that goes while held gives its parameter back.

#include "RunningInstrumentSupport.h"

#include "VST3/EditorParamControllerGenerator.h"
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

// The host's side, with every edit call written down in order.
class RecordingHost : public EditingHost
{
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        Note("begin", id);
        return EditingHost::beginEdit(id);
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        Note("perform " + std::to_string(static_cast<int>(value * 1000.0 + 0.5)), id);
        return EditingHost::performEdit(id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        Note("end", id);
        return EditingHost::endEdit(id);
    }

    // The calls about one parameter, in order; forgets them.
    std::vector<std::string> TakeCalls(Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mCallsMutex);
        std::vector<std::string> calls;
        for (const auto& [callId, call] : mCalls)
            if (callId == id)
                calls.push_back(call);
        mCalls.clear();
        return calls;
    }

private:
    void Note(std::string call, Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mCallsMutex);
        mCalls.emplace_back(id, std::move(call));
    }

    std::mutex mCallsMutex;
    std::vector<std::pair<Steinberg::Vst::ParamID, std::string>> mCalls;
};

class ButtonOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // The first oscillator through filter 1 into amplifier 1, whose envelope follows the keyboard
    // gate, with the amplifier closed (cable values select a source: round(159 v - 1)).
    static void PatchClosedVoice(BaseController& instrument, EditingHost& host)
    {
        const auto cable = [](int source) { return static_cast<double>(source + 1) / 159.0; };
        const std::vector<std::pair<std::string, double>> patch = {
            {"INPUT_FILTRE1", cable(0)}, {"INPUT_VCA1", cable(45)}, {"IN_TRIGG_ADSR_VCA1", cable(77)},
            {"FREQ_FILTRE1", 0.55},      {"VOLUME_VCA1", 0.0},
        };
        for (const auto& [name, value] : patch)
        {
            const ParamId id = instrument.FindParamId(0, name).value_or(kNoParamId);
            ASSERT_NE(id, kNoParamId) << name;
            host.performEdit(id, value);
            ASSERT_EQ(instrument.setParamNormalized(id, value), Steinberg::kResultOk);
        }
    }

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
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument);
    std::unique_ptr<ButtonControlled> button;
    std::size_t transactionsBefore = 0;
    OnMessageThread([&] {
        PatchClosedVoice(instrument, host);
        instrument.GetUndo().SetEnabled(true);
        button = std::make_unique<ButtonControlled>("Level", true, &generator, volume);
        button->mStateOnValue = 0.75f;
        button->setBounds(0, 0, 40, 20);
        button->UpdateAfterChildrenLoading();
        EXPECT_FALSE(button->GetToggleState());
        host.TakeCalls(volume);
        transactionsBefore = instrument.GetUndo().GetTransactionCount();
    });
    HostAudioThread audio(instrument, host);
    audio.WaitForBlocks(40);
    EXPECT_FALSE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }, 40)) << "silent with the level at 0";

    OnMessageThread([&] { Click(*button); });
    OnMessageThread([&] {
        EXPECT_TRUE(button->GetToggleState());
        EXPECT_EQ(host.TakeCalls(volume), (std::vector<std::string>{"begin", "perform 750", "end"}));
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.75f);
        EXPECT_EQ(instrument.GetUndo().GetTransactionCount(), transactionsBefore + 1);
    });
    // The host plays the edit back to the engine: the struck notes sound.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }, 400));

    OnMessageThread([&] {
        // One undo step takes the click back, and the button follows.
        instrument.GetUndo().Undo();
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
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument);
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
