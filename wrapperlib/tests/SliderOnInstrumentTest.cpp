// A slider bound to a running instrument's parameter: a drag is one gesture for the host (begin,
// values, end), reaches the engine and is one step of the undo history; host automation moves the
// slider; a gesture ends also when the release happens outside or the slider goes mid-drag.

#include "DragOnInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"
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

juce::MouseEvent Mouse(Slider& slider, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time(), at,
                            juce::Time(), 1, false);
}

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

class SliderOnInstrumentTest : public DragOnInstrumentTest
{
protected:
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
    ExpectADragIsOneGestureAndOneUndoStep<Slider>(
        &Knob,
        [](Slider& knob) {
            PressAndDrag(knob, {50.0f, 100.0f, 150.0f, 200.0f});
            knob.mouseUp(Mouse(knob, {20.0f, -150.0f}, {}));
        },
        [](Slider& knob) { EXPECT_NEAR(knob.GetDisplayedPosition(), 0.8f, 1e-5f); });
}

TEST_F(SliderOnInstrumentTest, HostAutomationMovesTheKnob)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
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
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        instrument.History().GetUndo().SetEnabled(true);
        auto knob = Knob(generator, volume);
        PressAndDrag(*knob, {25.0f});
        knob.reset();
        EXPECT_TRUE(instrument.History().GetUndo().GetOpenEdits().empty());
    });
    const std::vector<std::string> gestures = host.Gestures(volume);
    ASSERT_FALSE(gestures.empty());
    EXPECT_EQ(gestures.front(), "begin");
    EXPECT_EQ(gestures.back(), "end");
}

TEST_F(SliderOnInstrumentTest, TheAutomaticResetAddsNoUndoSteps)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        instrument.History().GetUndo().SetEnabled(true);
        Slider::SSliderAttribute attributes;
        attributes.mAutomaticResetMs = 100;
        auto knob = std::make_unique<Slider>("Volume", attributes, &generator, volume);
        knob->setBounds(0, 0, 40, 100);
        PressAndDrag(*knob, {50.0f});
        knob->mouseUp(Mouse(*knob, {20.0f, 0.0f}, {}));
        const int afterDrag = instrument.History().GetUndo().GetCurrentTransactionIndex();
        for (int i = 0; i < 10; ++i)
            knob->GetResetTimer().timerCallback();
        EXPECT_NEAR(instrument.getParamNormalized(volume), knob->DisplayedPositionOf(
            knob->GetParameterController(-1)->GetDefaultValue()), 1e-6);
        // The ramp joins the release's step; back at the value it started from, that step is empty.
        EXPECT_LE(instrument.History().GetUndo().GetCurrentTransactionIndex(), afterDrag) << "no steps of the ramp's own";
        EXPECT_TRUE(instrument.History().GetUndo().GetOpenEdits().empty());
        knob.reset();
    });
}

} // namespace
