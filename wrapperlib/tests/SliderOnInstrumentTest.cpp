// A slider bound to a running instrument's parameter: a drag is one gesture for the host (begin,
// values, end), reaches the engine and is one step of the undo history; host automation moves the
// slider; a gesture ends also when the release happens outside or the slider goes mid-drag.

#include "RunningInstrumentSupport.h"

#include "VST3/EditorParamControllerGenerator.h"
#include "Widgets/Slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::Widgets::Slider;

// The editing host that also keeps every gesture call, in order.
class RecordingHost : public EditingHost
{
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        Record("begin", id);
        return EditingHost::beginEdit(id);
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        Record("perform", id);
        return EditingHost::performEdit(id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        Record("end", id);
        return EditingHost::endEdit(id);
    }

    // The calls about id, with the repeats of one kind folded into one.
    std::vector<std::string> Gestures(Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        std::vector<std::string> folded;
        for (const auto& [what, about] : mCalls)
            if (about == id && (folded.empty() || folded.back() != what))
                folded.push_back(what);
        return folded;
    }
    void Clear()
    {
        std::lock_guard lock(mMutex);
        mCalls.clear();
    }

private:
    void Record(const char* what, Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        mCalls.emplace_back(what, id);
    }

    std::mutex mMutex;
    std::vector<std::pair<std::string, Steinberg::Vst::ParamID>> mCalls;
};

juce::MouseEvent Mouse(Slider& slider, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time(), at,
                            juce::Time(), 1, false);
}

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

class SliderOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // The first oscillator through filter 1 into amplifier 1 with the keyboard's envelope, the
    // amplifier closed (cable values select a source: round(159 v - 1)).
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

    // A knob of 40 x 100 on the parameter.
    static std::unique_ptr<Slider> Knob(EditorParamControllerGenerator& generator, ParamId id)
    {
        auto knob = std::make_unique<Slider>("Volume", Slider::SSliderAttribute{}, &generator, id);
        knob->setBounds(0, 0, 40, 100);
        return knob;
    }

    // A press at the centre and drags upwards by the offsets (pixels).
    static void PressAndDrag(Slider& knob, const std::vector<float>& offsets)
    {
        knob.mouseDown(Mouse(knob, {20.0f, 50.0f}, kLeft));
        for (const float offset : offsets)
            knob.mouseDrag(Mouse(knob, {20.0f, 50.0f - offset}, kLeft));
    }
};

TEST_F(SliderOnInstrumentTest, ADragIsOneGestureReachesTheEngineAndIsOneUndoStep)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument);
    std::unique_ptr<Slider> knob;
    int transactionsBefore = 0;
    OnMessageThread([&] {
        PatchClosedVoice(instrument, host);
        instrument.GetUndo().SetEnabled(true);
        knob = Knob(generator, volume);
        transactionsBefore = instrument.GetUndo().GetCurrentTransactionIndex();
    });
    host.Clear();
    HostAudioThread audio(instrument, host);
    audio.WaitForBlocks(40);
    EXPECT_FALSE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }, 40)) << "silent with the level at 0";

    OnMessageThread([&] {
        PressAndDrag(*knob, {50.0f, 100.0f, 150.0f, 200.0f});
        knob->mouseUp(Mouse(*knob, {20.0f, -150.0f}, {}));
    });
    OnMessageThread([&] {
        EXPECT_NEAR(instrument.getParamNormalized(volume), 0.8, 1e-5);
        EXPECT_NEAR(knob->GetDisplayedPosition(), 0.8f, 1e-5f);
        EXPECT_EQ(host.Gestures(volume), (std::vector<std::string>{"begin", "perform", "end"}))
            << "the drag as one gesture";
        UndoSystem& undo = instrument.GetUndo();
        EXPECT_TRUE(undo.GetOpenEdits().empty());
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), transactionsBefore + 1) << "one step for the whole drag";
        undo.Undo();
        EXPECT_NEAR(instrument.getParamNormalized(volume), 0.0, 1e-6) << "one undo takes the whole drag back";
    });
    host.performEdit(volume, 0.8);
    OnMessageThread([&] { instrument.setParamNormalized(volume, 0.8); });
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }, 400)) << "the engine plays the level";
    audio.Stop();
    OnMessageThread([&] { knob.reset(); });
}

TEST_F(SliderOnInstrumentTest, HostAutomationMovesTheKnob)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument);
    std::unique_ptr<Slider> knob;
    OnMessageThread([&] { knob = Knob(generator, volume); });
    instrument.setParamNormalized(volume, 0.3); // from the host's thread
    Flush();
    OnMessageThread([&] {
        EXPECT_NEAR(knob->GetDisplayedPosition(), 0.3f, 1e-6f);
        knob.reset();
    });
}

TEST_F(SliderOnInstrumentTest, AGestureEndsWhenTheSliderGoesMidDrag)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument);
    OnMessageThread([&] {
        instrument.GetUndo().SetEnabled(true);
        auto knob = Knob(generator, volume);
        PressAndDrag(*knob, {25.0f});
        knob.reset();
        EXPECT_TRUE(instrument.GetUndo().GetOpenEdits().empty());
    });
    const std::vector<std::string> gestures = host.Gestures(volume);
    ASSERT_FALSE(gestures.empty());
    EXPECT_EQ(gestures.front(), "begin");
    EXPECT_EQ(gestures.back(), "end");
}

TEST_F(SliderOnInstrumentTest, TheAutomaticResetAddsNoUndoSteps)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument);
    OnMessageThread([&] {
        instrument.GetUndo().SetEnabled(true);
        Slider::SSliderAttribute attributes;
        attributes.mAutomaticResetMs = 100;
        auto knob = std::make_unique<Slider>("Volume", attributes, &generator, volume);
        knob->setBounds(0, 0, 40, 100);
        PressAndDrag(*knob, {50.0f});
        knob->mouseUp(Mouse(*knob, {20.0f, 0.0f}, {}));
        const int afterDrag = instrument.GetUndo().GetCurrentTransactionIndex();
        for (int i = 0; i < 10; ++i)
            knob->GetResetTimer().timerCallback();
        EXPECT_NEAR(instrument.getParamNormalized(volume), knob->DisplayedPositionOf(
            knob->GetParameterController(-1)->GetDefaultValue()), 1e-6);
        // The ramp joins the release's step; back at the value it started from, that step is empty.
        EXPECT_LE(instrument.GetUndo().GetCurrentTransactionIndex(), afterDrag) << "no steps of the ramp's own";
        EXPECT_TRUE(instrument.GetUndo().GetOpenEdits().empty());
        knob.reset();
    });
}

} // namespace
