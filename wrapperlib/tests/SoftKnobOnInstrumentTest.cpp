// A composed knob bound to a running instrument's parameter: a drag is one gesture for the host,
// reaches the engine and is one undo step; host automation moves the knob's arc; a gesture ends
// also when the knob is disabled or goes mid-drag.

#include "DragOnInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/SliderValues.h"
#include "Widgets/Sliders/views/SoftKnob.h"
#include "Widgets/Sliders/views/TextSlider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::Widgets::Sliders::SoftKnob;

// The position is passed twice, as the current point and as the point of the mouse-down, so the
// event itself reports no distance from the drag's start. A widget under test has to compare the
// positions of successive events.
juce::MouseEvent Mouse(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), at, juce::Time(), 1,
                            false);
}

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

class SoftKnobOnInstrumentTest : public DragOnInstrumentTest
{
protected:
    // Static, so that its address can be handed to the shared drag check as the factory. Its
    // parameters must therefore stay the same as those of the value box's factory lambda below.
    static std::unique_ptr<SoftKnob> Knob(EditorParamControllerGenerator& generator, ParamId id)
    {
        auto knob = std::make_unique<SoftKnob>("Volume", Norvane::JuceNorvaneLib::Widgets::Sliders::ISliderAttribute{},
                                               &generator, std::vector<std::uint32_t>{id});
        // The size fixes the centre at (32, 32), the point where PressAndDrag presses.
        knob->setBounds(0, 0, 64, 64);
        // The two colours are opaque and differ, so a pixel of the ring tells exactly whether the
        // arc covers it.
        knob->SetBackgroundColour(juce::Colour(0xff202020));
        knob->GetForeground().WriteColour(juce::Colour(0xff40a0ff));
        return knob;
    }
    // A press at the centre and drags upwards by the offsets (pixels).
    static void PressAndDrag(SoftKnob& knob, const std::vector<float>& offsets)
    {
        // Each offset is measured from the press and not from the previous one: {50, 100} moves
        // 100 pixels up, not 150.
        knob.mouseDown(Mouse(knob, {32.0f, 32.0f}, kLeft));
        for (const float offset : offsets)
            knob.mouseDrag(Mouse(knob, {32.0f, 32.0f - offset}, kLeft));
    }
    // Samples the middle of the ring's thickness, away from its smoothed edges: a thickness of 0.2
    // gives 0.9 of the ring's radius. The snapshot is taken at scale 1, so component coordinates
    // are pixel coordinates.
    static juce::Colour RingPixel(SoftKnob& knob, float value)
    {
        const float r = knob.RingRadius() * (1.0f - 0.5f * knob.GetRingThickness());
        const juce::Point<int> p = knob.PointAt(knob.AngleOf(value), r).roundToInt();
        return knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f).getPixelAt(p.x, p.y);
    }
};

// 0.004 per pixel: 200 pixels up is 0.8.
TEST_F(SoftKnobOnInstrumentTest, ADragIsOneGestureReachesTheEngineAndIsOneUndoStep)
{
    ExpectADragIsOneGestureAndOneUndoStep<SoftKnob>(
        &Knob,
        [](SoftKnob& knob) {
            PressAndDrag(knob, {50.0f, 100.0f, 150.0f, 200.0f});
            // The release is where the last drag ended (32 - 200 = -168), so it adds no movement.
            knob.mouseUp(Mouse(knob, {32.0f, -168.0f}, {}));
        },
        [](SoftKnob& knob) { EXPECT_EQ(RingPixel(knob, 0.75f), juce::Colour(0xff40a0ff)); });
}

TEST_F(SoftKnobOnInstrumentTest, HostAutomationMovesTheArc)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<SoftKnob> knob;
    OnMessageThread([&] {
        knob = Knob(generator, volume);
        // The pixel at 0.5 must start uncovered, or finding it covered later would prove nothing.
        EXPECT_EQ(RingPixel(*knob, 0.5f), juce::Colour(0xff202020));
    });
    instrument.setParamNormalized(volume, 0.7); // from the host's thread
    Flush();
    OnMessageThread([&] {
        // 0.5 and 0.8 lie on either side of 0.7, so the arc's end is pinned between them.
        EXPECT_EQ(RingPixel(*knob, 0.5f), juce::Colour(0xff40a0ff));
        EXPECT_EQ(RingPixel(*knob, 0.8f), juce::Colour(0xff202020));
        // Destroyed here, on the message thread; left to the end of the test it would be destroyed
        // on the test's own thread.
        knob.reset();
    });
}

TEST_F(SoftKnobOnInstrumentTest, AGestureEndsWhenTheKnobIsDisabledOrGoesMidDrag)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    // Declared after the host, so it is destroyed first, while the host it was set up around still
    // exists.
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        instrument.History().GetUndo().SetEnabled(true);
        auto knob = Knob(generator, volume);
        PressAndDrag(*knob, {25.0f});
        knob->setEnabled(false);
        // Checked before the release, so it is the disabling that must have closed the edit.
        EXPECT_TRUE(instrument.History().GetUndo().GetOpenEdits().empty());
        // This late release belongs to a gesture already over and must not send a second "end";
        // the counts below would show it.
        knob->mouseUp(Mouse(*knob, {32.0f, 7.0f}, {}));
        knob->setEnabled(true);
        PressAndDrag(*knob, {25.0f});
        // The second gesture gets no release at all: the knob's destruction has to end it.
        knob.reset();
        EXPECT_TRUE(instrument.History().GetUndo().GetOpenEdits().empty());
    });
    const std::vector<std::string> gestures = host.Gestures(volume);
    // Two begins and two ends make at least four entries; more are allowed. Stopping here also
    // keeps back() off an empty list.
    ASSERT_GE(gestures.size(), 4u);
    EXPECT_EQ(std::count(gestures.begin(), gestures.end(), "begin"), 2);
    EXPECT_EQ(std::count(gestures.begin(), gestures.end(), "end"), 2);
    EXPECT_EQ(gestures.back(), "end");
}

// A number typed into a value box and committed is one gesture and one undo step too.
TEST_F(SoftKnobOnInstrumentTest, ATypedEntryIsOneGestureAndOneUndoStep)
{
    using Norvane::JuceNorvaneLib::Widgets::Sliders::TextSlider;
    // The check takes a factory, an action and a last look at the widget, so an action without any
    // mouse event can go through it as well.
    ExpectADragIsOneGestureAndOneUndoStep<TextSlider>(
        [](EditorParamControllerGenerator& generator, ParamId id) {
            auto box = std::make_unique<TextSlider>("Volume", Norvane::JuceNorvaneLib::Widgets::Sliders::ISliderAttribute{},
                                                    &generator, std::vector<std::uint32_t>{id});
            box->setBounds(0, 0, 60, 20);
            return box;
        },
        [](TextSlider& box) {
            // The number the parameter shows at 0.8, as a user would read and type it.
            const int id = box.GetMainParamId();
            // The typed text has seven decimals, so that turning it back into a parameter value
            // lands close to 0.8.
            const float shown = Norvane::JuceNorvaneLib::Widgets::SliderValues::MappedValue(box.GetMappingOf(id), 0.8f);
            EXPECT_TRUE(box.CommitTypedText(juce::String(shown, 7).toStdString()));
        },
        [](TextSlider& box) { EXPECT_FALSE(box.IsEditorShown()); });
}

} // namespace
