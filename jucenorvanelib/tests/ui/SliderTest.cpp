#include "Widgets/Slider.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Images/ImageStripFile.h"
#include "Midi/MidiAssignmentChangeRecord.h"

#include "MidiTestSupport.h"
#include "OpenGLViewTestSupport.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "math/mapping/PotardMappingUtils.h"
#include "TempFolder.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::MidiAssignable;
using Norvane::JuceNorvaneLib::Widgets::Slider;
using UiTest::ParamStore;

constexpr std::uint32_t kParam = 7;

juce::MouseEvent Mouse(Slider& slider, juce::Point<float> at, juce::ModifierKeys mods = {}, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time(), at,
                            juce::Time(), clicks, false);
}

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kCtrlLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

class SliderTest : public UiTest::UiFixture
{
protected:
    SliderTest()
    {
        mStore.mParams[kParam] = UiTest::NamedParam("Cutoff", 0.5f, 0.25f);
        mStore.mTakePresses = false;
    }

    std::unique_ptr<Slider> Make(const Slider::SSliderAttribute& attributes, int w = 40, int h = 100)
    {
        auto slider = std::make_unique<Slider>("s", attributes, &mStore, kParam);
        slider->setBounds(0, 0, w, h);
        return slider;
    }

    // A press at the centre, one drag event per offset (pixels from the press, upwards or to the
    // right positive), and the release where the last drag ended.
    void Drag(Slider& slider, const std::vector<float>& offsets, juce::ModifierKeys mods = kLeft)
    {
        const juce::Point<float> start(slider.getWidth() / 2.0f, slider.getHeight() / 2.0f);
        const bool horizontal = slider.GetStyle() >= Slider::kHorizontalFader && slider.GetStyle() <= Slider::kHorizontalFaderAndBar;
        juce::Point<float> at = start;
        slider.mouseDown(Mouse(slider, start, mods));
        for (const float offset : offsets)
        {
            at = horizontal ? start + juce::Point<float>(offset, 0.0f) : start - juce::Point<float>(0.0f, offset);
            slider.mouseDrag(Mouse(slider, at, mods));
        }
        slider.mouseUp(Mouse(slider, at, mods.withoutMouseButtons()));
    }

    float Value() { return mStore.mParams[kParam].mValue; }

    // A slider of the painting tests: navy background, green foreground.
    std::unique_ptr<Slider> MakePainted(const Slider::SSliderAttribute& attributes, int w, int h)
    {
        auto slider = Make(attributes, w, h);
        slider->SetBackgroundColour(kBack);
        slider->GetForeground().WriteColour(kFore);
        return slider;
    }
    static constexpr juce::uint32 kBackArgb = 0xFF000080;
    static constexpr juce::uint32 kForeArgb = 0xFF00FF00;
    const juce::Colour kBack{kBackArgb};
    const juce::Colour kFore{kForeArgb};

    ParamStore mStore;
};

// The drag arithmetic: 250 pixels for the range, 4000 with Ctrl, the height with follow-mouse, twice
// the height for a stepped fader, one discretization step per event once a tenth of the range is
// travelled, and the wrap of a circular slider.
TEST_F(SliderTest, DragMovesByTheSensitivityStepsAndWrap)
{
    struct Case
    {
        const char* what;
        int style;
        float start;
        std::vector<float> offsets;
        float expected;
        juce::ModifierKeys mods = kLeft;
        bool followMouse = false;
        bool circular = false;
        int discretization = -1;
        std::vector<std::string> items = {};
    };
    const std::vector<Case> cases = {
        {"25 px is a tenth", Slider::kRotaryKnob, 0.5f, {25.0f}, 0.6f},
        {"250 px is the range", Slider::kRotaryKnob, 0.0f, {125.0f, 250.0f}, 1.0f},
        {"down lowers", Slider::kRotaryKnob, 0.5f, {-50.0f}, 0.3f},
        {"past the end stays at the end", Slider::kRotaryKnob, 0.9f, {100.0f}, 1.0f},
        {"fine: 4000 px", Slider::kRotaryKnob, 0.5f, {400.0f}, 0.6f, kCtrlLeft},
        {"right button is fine too", Slider::kRotaryKnob, 0.5f, {400.0f},
         0.6f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)},
        {"follow-mouse: the height", Slider::kVerticalBar, 0.0f, {50.0f}, 0.5f, kLeft, true},
        {"horizontal fader: rightwards", Slider::kHorizontalFader, 0.2f, {25.0f}, 0.3f},
        {"circular over the top", Slider::kRotaryKnob, 0.9f, {75.0f}, 0.2f, kLeft, false, true},
        {"circular below the bottom", Slider::kRotaryKnob, 0.1f, {-75.0f}, 0.8f, kLeft, false, true},
        {"5 steps: 25 px is one step", Slider::kRotaryKnob, 0.0f, {25.0f}, 0.25f, kLeft, false, false, 5},
        {"5 steps: 24 px is none", Slider::kRotaryKnob, 0.0f, {24.0f}, 0.0f, kLeft, false, false, 5},
        {"5 steps: travel adds up", Slider::kRotaryKnob, 0.0f, {12.0f, 25.0f}, 0.25f, kLeft, false, false, 5},
        {"5 steps: one step per event", Slider::kRotaryKnob, 0.0f, {100.0f}, 0.25f, kLeft, false, false, 5},
        {"5 steps: two events, two steps", Slider::kRotaryKnob, 0.0f, {100.0f, 200.0f}, 0.5f, kLeft, false, false, 5},
        {"stepped fader: twice the height", Slider::kVerticalFader, 0.0f, {100.0f}, 0.5f, kLeft, false, false, -1,
         {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[kParam].mValue = c.start;
        mStore.mParams[kParam].mItems = c.items;
        Slider::SSliderAttribute attributes;
        attributes.mStyle = c.style;
        attributes.mFollowMouse = c.followMouse;
        attributes.mCircular = c.circular;
        auto slider = Make(attributes);
        if (c.discretization != -1)
            UiTest::SlotOf<void(int)>(*slider, "SetNbDiscretizationSteps")(c.discretization);
        Drag(*slider, c.offsets, c.mods);
        EXPECT_NEAR(Value(), c.expected, 1e-5f);
        EXPECT_FALSE(slider->IsEditGestureOpen());
    }
}

// Shift-drags on the slider the debug controller has picked move it (its mover's work): they edit
// no value, other drags still do.
TEST_F(SliderTest, AShiftDragOnASliderPickedByTheDebugToolsMovesNoValue)
{
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    Slider::SSliderAttribute attributes;
    attributes.mStyle = Slider::kRotaryKnob;
    auto slider = Make(attributes);
    slider->SetDebugSelected(true);
    Drag(*slider, {50.0f}, shift);
    EXPECT_FLOAT_EQ(Value(), 0.5f);
    Drag(*slider, {50.0f});
    EXPECT_FLOAT_EQ(Value(), 0.7f);
    slider->SetDebugSelected(false);
    Drag(*slider, {50.0f}, shift);
    EXPECT_FLOAT_EQ(Value(), 0.9f);
}

TEST_F(SliderTest, AClickTogglesATwoStepSliderAndADragDoesNot)
{
    mStore.mParams[kParam].mValue = 0.0f;
    auto slider = Make({});
    UiTest::SlotOf<void(int)>(*slider, "SetNbDiscretizationSteps")(2);
    Drag(*slider, {});
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    Drag(*slider, {});
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    Drag(*slider, {30.0f});
    EXPECT_FLOAT_EQ(Value(), 1.0f) << "the drag's own step, no toggle after it";
}

// A fader jumps to a press away from its cursor (20 px at the reference height: more than 10 px
// away), never with a cursor size of 0; a knob never jumps.
TEST_F(SliderTest, FadersJumpToAPressAwayFromTheirCursor)
{
    struct Case
    {
        const char* what;
        int style;
        int cursorSize;
        float pressY;
        float expected;
    };
    const std::vector<Case> cases = {
        {"far from the cursor", Slider::kVerticalFader, 20, 80.0f, 0.2f},
        {"on the cursor", Slider::kVerticalFader, 20, 45.0f, 0.5f},
        {"cursor size 0", Slider::kVerticalFader, 0, 80.0f, 0.5f},
        {"knob", Slider::kRotaryKnob, 20, 80.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[kParam].mValue = 0.5f;
        Slider::SSliderAttribute attributes;
        attributes.mStyle = c.style;
        attributes.mFaderCursorSize = c.cursorSize;
        auto slider = Make(attributes);
        slider->mouseDown(Mouse(*slider, {20.0f, c.pressY}, kLeft));
        slider->mouseUp(Mouse(*slider, {20.0f, c.pressY}));
        EXPECT_NEAR(Value(), c.expected, 1e-5f);
    }
}

// Precision: a normal drag rounds to the precision, a fine drag to the fine precision, and a
// normal drag after a fine one keeps the fine digits; Ctrl + double click rounds in place, a double
// click sets the default.
TEST_F(SliderTest, PrecisionRoundsDragsAndKeepsFineDigits)
{
    mStore.mParams[kParam].mValue = 0.5f;
    Slider::SSliderAttribute attributes;
    Norvane::MappingTools::CreatePotardMappingByName(attributes.mMapping, "linear", -1, 0.0f, 100.0f);
    attributes.mMappingGiven = true;
    attributes.mPrecision = 0;
    attributes.mFinePrecision = 1;
    auto slider = Make(attributes);
    EXPECT_EQ(slider->GetValueText(-1), "50");

    Drag(*slider, {3.0f}); // 1.2 units
    EXPECT_NEAR(Value(), 0.51f, 1e-5f);
    Drag(*slider, {10.0f}, kCtrlLeft); // 0.25 units, at one decimal
    EXPECT_NEAR(Value(), 0.513f, 1e-5f);
    EXPECT_EQ(slider->GetValueText(-1), "51.3");
    Drag(*slider, {5.0f}); // 2 units, the .3 stays
    EXPECT_NEAR(Value(), 0.533f, 1e-5f);

    slider->mouseDoubleClick(Mouse(*slider, {20.0f, 50.0f}, kCtrlLeft, 2));
    EXPECT_NEAR(Value(), 0.53f, 1e-5f);
    slider->mouseDoubleClick(Mouse(*slider, {20.0f, 50.0f}, kLeft, 2));
    EXPECT_NEAR(Value(), 0.25f, 1e-5f);
}

TEST_F(SliderTest, SteppedValueTextAddsTheOffsetAndFollowsReverse)
{
    mStore.mParams[kParam].mItems = {"a", "b", "c", "d", "e"};
    Slider::SSliderAttribute attributes;
    attributes.mDiscreteValueOffset = 1;
    mStore.mParams[kParam].mValue = 0.5f;
    auto slider = Make(attributes);
    EXPECT_EQ(slider->GetValueText(-1), "3");
    attributes.mReversed = true;
    mStore.mParams[kParam].mValue = 0.25f;
    auto reversed = Make(attributes);
    EXPECT_EQ(reversed->GetValueText(-1), "4");

    mStore.mParams[kParam].mItems.clear();
    EXPECT_THROW(Make(attributes), Norvane::CException) << "an offset needs a discrete parameter";
}

// The gesture the press opens always ends: at the release (also when the slider was disabled in
// the middle of the drag), when the press ends without a release, and when the slider goes.
TEST_F(SliderTest, EveryGestureThatBeginsEnds)
{
    auto slider = Make({});
    const auto balanced = [&] { return mStore.mBeginEdits == mStore.mEndEdits; };

    slider->mouseDown(Mouse(*slider, {20.0f, 50.0f}, kLeft));
    EXPECT_TRUE(slider->IsEditGestureOpen());
    EXPECT_EQ(mStore.mBeginEdits, 1);
    slider->mouseDrag(Mouse(*slider, {20.0f, 250.0f}, kLeft)); // far outside: the mouse left
    slider->mouseUp(Mouse(*slider, {20.0f, 250.0f}));
    EXPECT_TRUE(balanced()) << "released outside";

    slider->mouseDown(Mouse(*slider, {20.0f, 50.0f}, kLeft));
    slider->setEnabled(false);
    slider->mouseUp(Mouse(*slider, {20.0f, 50.0f}));
    EXPECT_TRUE(balanced()) << "disabled mid-drag";
    slider->setEnabled(true);

    slider->mouseDown(Mouse(*slider, {20.0f, 50.0f}, kLeft));
    slider->mouseExit(Mouse(*slider, {60.0f, 50.0f}));
    EXPECT_TRUE(balanced()) << "the release never came";

    slider->mouseDown(Mouse(*slider, {20.0f, 50.0f}, kLeft));
    slider->mouseDrag(Mouse(*slider, {20.0f, 40.0f}, kLeft));
    slider.reset();
    EXPECT_TRUE(balanced()) << "destroyed mid-drag";
    EXPECT_EQ(mStore.mBeginEdits, 4);
}

// In MIDI learn the press still opens and closes the gesture and tells the controller, but no
// value changes.
TEST_F(SliderTest, MidiLearnTakesTheMouse)
{
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    auto slider = Make({});
    slider->GetMidiAssignable(0)->OnLearnModeChanged(1.0f);
    Drag(*slider, {50.0f});
    slider->mouseDoubleClick(Mouse(*slider, {20.0f, 50.0f}, kLeft, 2));
    EXPECT_FLOAT_EQ(Value(), 0.5f);
    ASSERT_FALSE(mStore.mSelections.empty());
    EXPECT_EQ(mStore.mSelections.back().first, kParam);
    EXPECT_FALSE(slider->IsEditGestureOpen());
}

TEST_F(SliderTest, AutomaticResetRampsToTheDefaultInTenSteps)
{
    Slider::SSliderAttribute attributes;
    attributes.mAutomaticResetMs = 100;
    attributes.mReversed = true;
    auto slider = Make(attributes);
    Drag(*slider, {25.0f}); // displayed 0.5 -> 0.6, the parameter 0.4
    EXPECT_NEAR(Value(), 0.4f, 1e-5f);
    EXPECT_EQ(slider->GetResetTimer().GetStepsLeft(), 10);
    std::vector<float> ramp;
    for (int i = 0; i < 10; ++i)
    {
        slider->GetResetTimer().timerCallback();
        ramp.push_back(Value());
    }
    EXPECT_NEAR(ramp.front(), 0.4f - 0.015f, 1e-5f);
    EXPECT_NEAR(ramp.back(), 0.25f, 1e-5f) << "the parameter's default, through the reversal";
    EXPECT_FALSE(slider->GetResetTimer().isTimerRunning());
}

// The value editor of a draggable text: asynchronous (the slider is modal without a loop of its
// own), applies a typed value on Return, ignores text that is no number, applies nothing on Escape.
TEST_F(SliderTest, ValueEditorAppliesTypedValues)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    setup.mParamIdResolver = [](std::string_view, std::string_view, bool&) { return kParam; };
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const auto* element = files.Parse(R"(<knob param="Cutoff" style="kDraggableText" type-value="0"
                                             mapping-min="0" mapping-max="100"/>)");
    const std::unique_ptr<Slider> slider = Slider::Create(*element, "Value", nullptr, shared);
    slider->setBounds(0, 0, 60, 20);
    juce::TextEditor* editor = slider->GetValueEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isVisible());

    slider->mouseDoubleClick(Mouse(*slider, {5.0f, 5.0f}, kLeft, 2));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(slider->isCurrentlyModal(false));
    EXPECT_EQ(editor->getText(), "50.0");
    editor->setText("12.5");
    slider->textEditorReturnKeyPressed(*editor);
    EXPECT_NEAR(Value(), 0.125f, 1e-6f);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(slider->isCurrentlyModal(false));

    for (const char* text : {"", "-"})
    {
        slider->mouseDoubleClick(Mouse(*slider, {5.0f, 5.0f}, kLeft, 2));
        editor->setText(text);
        slider->textEditorReturnKeyPressed(*editor);
        EXPECT_NEAR(Value(), 0.125f, 1e-6f) << text;
    }
    slider->mouseDoubleClick(Mouse(*slider, {5.0f, 5.0f}, kLeft, 2));
    editor->setText("90");
    slider->textEditorEscapeKeyPressed(*editor);
    EXPECT_NEAR(Value(), 0.125f, 1e-6f);
    EXPECT_FALSE(editor->isVisible());
    // The editor takes six characters at most, and only those of a number.
    editor->clear();
    editor->insertTextAtCaret("12a3456789");
    EXPECT_EQ(editor->getText(), "123456");
}

// The knob shows the strip frame of its value: frame n of the generated strip is filled with red
// 30 * n, and the pixel at the centre tells which frame is drawn.
TEST_F(SliderTest, KnobImageFollowsTheValue)
{
    TestSupport::TempFolder folder;
    std::vector<juce::MemoryBlock> frames;
    for (int n = 1; n <= 8; ++n)
    {
        juce::Image frame(juce::Image::ARGB, 16, 16, true);
        frame.clear(frame.getBounds(), juce::Colour(static_cast<juce::uint8>(30 * n), 0, 0));
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(frame, png);
        frames.push_back(png.getMemoryBlock());
    }
    const std::string strip = (folder.Path() / "knob_8.nstr").string();
    {
        juce::FileOutputStream out{juce::File(strip)};
        ASSERT_TRUE(Norvane::JuceNorvaneLib::Images::WriteImageStrip(frames, out).empty());
    }
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
        return name == "Cutoff" ? kParam : 0xFFFFFFFFu;
    };
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const auto* element = files.Parse("<knob param=\"Cutoff\" image=\"" + strip + "\"/>");
    const std::unique_ptr<Slider> knob = Slider::Create(*element, "Knob", nullptr, shared);
    ASSERT_EQ(knob->GetImageCount(), 8);
    EXPECT_EQ(knob->getWidth(), 16) << "sized from one frame";
    struct Case
    {
        float value;
        int frame;
    };
    for (const Case& c : std::vector<Case>{{0.0f, 1}, {0.5f, 5}, {0.99f, 8}, {1.0f, 8}, {0.13f, 2}})
    {
        mStore.SetFromHost(kParam, c.value);
        EXPECT_EQ(knob->GetCurrentFrame(), c.frame) << c.value;
        const juce::Image shot = UiTest::RenderSnapshot(*knob);
        EXPECT_TRUE(UiTest::PixelIs(shot, 8, 8, juce::Colour(static_cast<juce::uint8>(30 * c.frame), 0, 0), 1))
            << c.value;
    }
    // In MIDI learn the frame (the last case's, 2) is painted once more in the marking's colour.
    knob->GetMidiAssignable(0)->OnLearnModeChanged(1.0f);
    const juce::Image shot = UiTest::RenderSnapshot(*knob);
    EXPECT_TRUE(UiTest::PixelIs(
        shot, 8, 8, juce::Colour(static_cast<juce::uint8>(60), 0, 0).overlaidWith(MidiAssignable::UnassignedColour()), 2));
}

// A bar shows the value and takes the MIDI-learn tint over the filled part.
TEST_F(SliderTest, BarSnapshotsShowValueAndLearnTint)
{
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    Slider::SSliderAttribute attributes;
    attributes.mStyle = Slider::kHorizontalBar;
    attributes.mOrigin = 0.5f;
    mStore.mParams[kParam].mValue = 0.25f;
    auto bar = Make(attributes, 200, 10);
    const juce::Colour back(0xFF000080);
    const juce::Colour fore(0xFF00FF00);
    bar->SetBackgroundColour(back);
    bar->GetForeground().WriteColour(fore);
    juce::Image shot = UiTest::RenderSnapshot(*bar);
    EXPECT_TRUE(UiTest::PixelIs(shot, 49, 5, back));
    EXPECT_TRUE(UiTest::PixelIs(shot, 50, 5, fore));
    EXPECT_TRUE(UiTest::PixelIs(shot, 99, 5, fore));
    EXPECT_TRUE(UiTest::PixelIs(shot, 100, 5, back));

    MidiAssignable& marking = *bar->GetMidiAssignable(0);
    marking.OnLearnModeChanged(1.0f);
    shot = UiTest::RenderSnapshot(*bar);
    EXPECT_TRUE(UiTest::PixelIs(shot, 75, 5, fore.overlaidWith(MidiAssignable::UnassignedColour()), 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 150, 5, back));
    Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord record;
    record.mParamId = static_cast<std::int32_t>(kParam);
    record.mController = 74;
    record.mChannel = 0;
    marking.OnAssignmentChanged(record, kParam);
    shot = UiTest::RenderSnapshot(*bar);
    EXPECT_TRUE(UiTest::PixelIs(shot, 75, 5, fore.overlaidWith(MidiAssignable::AssignedColour()), 2));
}

TEST_F(SliderTest, AttributesFromTheElement)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const auto read = [&](const std::string& text) { return Slider::GetSliderAttribute(*files.Parse(text), shared); };

    EXPECT_EQ(read("<fader style=\"kHorizontalBar\"/>").mStyle, Slider::kHorizontalBar);
    EXPECT_EQ(read("<knob style=\"kRotaryKnob\"/>").mStyle, Slider::kRotaryKnob);
    EXPECT_EQ(read("<knob style=\"kverticalfader\"/>").mStyle, Slider::kRotaryKnob);
    EXPECT_EQ(read("<knob image=\"knob_64.png\"/>").mImageCount, 64);
    EXPECT_EQ(read("<fader style=\"kVerticalFader\" image=\"fader_2.png\"/>").mImageCount, 2);
    EXPECT_EQ(read("<fader style=\"kVerticalFader\" image=\"fader.png\"/>").mImageCount, 0);
    EXPECT_THROW(read("<knob image=\"knob.png\"/>"), Norvane::CException);
    EXPECT_THROW(read("<knob image=\"knob.png\" image-nb=\"x\"/>"), Norvane::CException);
    EXPECT_EQ(read("<knob image=\"knob.png\" image-nb=\"12\"/>").mImageCount, 12);
    EXPECT_THROW(read("<knob mapping-min=\"0\"/>"), Norvane::CException);
    EXPECT_THROW(read("<knob circular=\"yes\"/>"), Norvane::CException);
    const Slider::SSliderAttribute mapped =
        read("<knob mapping-min=\"20\" mapping-max=\"20000\" mapping-precision=\"2\" automatic-reset-ms=\"50*2\"/>");
    EXPECT_TRUE(mapped.mMappingGiven);
    EXPECT_EQ(mapped.mMapping.GetMax(), 20000.0f);
    EXPECT_EQ(mapped.mPrecision, 2);
    EXPECT_EQ(mapped.mFinePrecision, -1);
    EXPECT_EQ(mapped.mAutomaticResetMs, 100);

    auto slider = std::make_unique<Slider>("s", read("<knob inner-width=\"1.5\" mapping-precision=\"2\"/>"), &mStore, kParam);
    EXPECT_FLOAT_EQ(slider->GetInnerWidth(), 1.0f);
    EXPECT_EQ(slider->GetMapping().GetIntegerSettings()[1], 2) << "the fine precision follows the precision";
}

// Where the fader cursor stands: the travel of its height, shifted sideways with "shift-px" and
// stretched past both ends with the cropping, all scaled by the height the tree was built at.
TEST_F(SliderTest, FaderCursorBoundsFollowTheValueShiftAndCropping)
{
    const juce::Image cursor(juce::Image::ARGB, 20, 10, true);
    const juce::Image sideways(juce::Image::ARGB, 10, 20, true);
    struct Case
    {
        const char* what;
        int style;
        int shift;
        int cropping;
        float v;
        juce::Rectangle<int> expected;
    };
    const std::vector<Case> cases = {
        {"bottom", Slider::kVerticalFader, 0, 0, 0.0f, {0, 90, 20, 10}},
        {"middle", Slider::kVerticalFader, 0, 0, 0.5f, {0, 45, 20, 10}},
        {"top", Slider::kVerticalFader, 0, 0, 1.0f, {0, 0, 20, 10}},
        {"shifted right at the top", Slider::kVerticalFader, 10, 0, 1.0f, {10, 0, 10, 10}},
        {"shifted left at the top", Slider::kVerticalFader, -10, 0, 1.0f, {0, 0, 10, 10}},
        {"cropped bottom", Slider::kVerticalFader, 0, 5, 0.0f, {0, 95, 20, 10}},
        {"cropped top", Slider::kVerticalFader, 0, 5, 1.0f, {0, -5, 20, 10}},
        {"horizontal middle", Slider::kHorizontalFader, 0, 0, 0.5f, {45, 0, 10, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Slider::SSliderAttribute attributes;
        attributes.mStyle = c.style;
        attributes.mShift = c.shift;
        attributes.mCroppingMin = c.cropping;
        attributes.mCroppingMax = c.cropping;
        const bool horizontal = c.style == Slider::kHorizontalFader;
        auto slider = horizontal ? Make(attributes, 100, 20) : Make(attributes, 20, 100);
        slider->UpdateAfterChildrenLoading();
        EXPECT_EQ(slider->GetFaderCursorBounds(horizontal ? sideways : cursor, c.v), c.expected);
    }
}

// Each new value goes out as "ValueScaledChanged" with the parameter id and the mapped value.
TEST_F(SliderTest, ValueSignalsCarryTheMappedValue)
{
    Slider::SSliderAttribute attributes;
    Norvane::MappingTools::CreatePotardMappingByName(attributes.mMapping, "linear", -1, 0.0f, 200.0f);
    attributes.mMappingGiven = true;
    auto slider = Make(attributes);
    std::vector<std::pair<double, double>> scaled;
    std::vector<double> values;
    UiTest::SignalOf<void(double, double)>(*slider, "ValueScaledChanged").connect([&](double id, double v) {
        scaled.emplace_back(id, v);
    });
    UiTest::SignalOf<void(double)>(*slider, "ParameterValueChanged").connect([&](double v) { values.push_back(v); });
    Drag(*slider, {25.0f});
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].first, static_cast<double>(kParam));
    EXPECT_NEAR(scaled[0].second, 120.0, 1e-3);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.6, 1e-6);
}

// The cursor hidden during a drag reappears on the value: for a horizontal bar 5 % of the width in
// from the ends, at the value's place between them.
TEST_F(SliderTest, TheCursorReappearsOnTheValue)
{
    SKIP_WITHOUT_DISPLAY();
    juce::Component window;
    window.setBounds(100, 80, 300, 100);
    Slider::SSliderAttribute attributes;
    attributes.mStyle = Slider::kHorizontalBar;
    mStore.mParams[kParam].mValue = 0.25f;
    auto bar = Make(attributes, 200, 20);
    bar->setTopLeftPosition(20, 30);
    window.addAndMakeVisible(*bar);
    window.addToDesktop(0);
    window.setVisible(true);
    Drag(*bar, {62.5f}); // 0.25 -> 0.5
    EXPECT_NEAR(Value(), 0.5f, 1e-5f);
    // m = 10: x = 10 + trunc(0.5 * 180) = 100, y = 10, in the bar.
    EXPECT_EQ(juce::Desktop::getInstance().getMousePosition(), juce::Point<int>(100 + 20 + 100, 80 + 30 + 10));
}

// The ghost of a pick-up controller on a bar: the span between the value and the ghost in the
// foreground colour, translucent and contrasted; none for a negative ghost or one on the value,
// none when the slider does not show ghosts. The strip knob follows the ghost with a frame.
TEST_F(SliderTest, ABarsGhostFillsTheSpanToTheValueAndAKnobTakesItsFrame)
{
    Slider::SSliderAttribute attributes;
    attributes.mStyle = Slider::kVerticalBar;
    attributes.mShowGhost = true;
    mStore.mParams[kParam].mValue = 0.25f;
    auto bar = MakePainted(attributes, 20, 100);
    const juce::Colour ghost = kFore.withAlpha(static_cast<juce::uint8>(0x80)).contrasting(0.1f);

    bar->SetGhostValue(kParam, 0.75f);
    juce::Image shot = UiTest::RenderSnapshot(*bar);
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 90, kFore)) << "the value's own bar";
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 50, kBack.overlaidWith(ghost), 2)) << "between the value and the ghost";
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 10, kBack)) << "above the ghost";

    for (const float none : {-1.0f, 0.25f})
    {
        bar->SetGhostValue(kParam, none);
        EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*bar), 10, 50, kBack)) << none;
    }
    attributes.mShowGhost = false;
    auto plain = MakePainted(attributes, 20, 100);
    plain->SetGhostValue(kParam, 0.75f);
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*plain), 10, 50, kBack));

    Slider::SSliderAttribute knob;
    knob.mShowGhost = true;
    knob.mImageCount = 64;
    auto strip = Make(knob);
    strip->SetGhostValue(kParam, 0.5f);
    EXPECT_EQ(strip->GetGhostFrame(), 33);
    strip->SetGhostValue(kParam, -1.0f);
    EXPECT_EQ(strip->GetGhostFrame(), 33) << "a negative ghost keeps the last frame and draws nothing";
}

// An icon gauge's bar narrowed by the inner width starts half its width in from the left.
TEST_F(SliderTest, ANarrowIconGaugeStartsHalfItsWidthIn)
{
    Slider::SSliderAttribute attributes;
    attributes.mStyle = Slider::kDraggableIcon;
    attributes.mInnerWidth = 0.2f;
    attributes.mOrigin = 1.0f; // the gauge runs from the bottom up to the value
    mStore.mParams[kParam].mValue = 0.8f;
    auto icon = MakePainted(attributes, 100, 100);
    const juce::Image shot = UiTest::RenderSnapshot(*icon);
    EXPECT_TRUE(UiTest::PixelIs(shot, 9, 50, kBack));
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 50, kFore));
    EXPECT_TRUE(UiTest::PixelIs(shot, 29, 50, kFore));
    EXPECT_TRUE(UiTest::PixelIs(shot, 30, 50, kBack));
}

} // namespace
