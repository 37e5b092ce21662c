/*
 * Drives a button bound to a parameter by clicks, slots, host changes, a reset timer and MIDI
 * learn, and checks the binding both ways: what the button writes to the store, and what a stored
 * value makes it show. The fixture owns a counting store, passes its address to the shared setup
 * and resolves two names to fixed ids, so a test supplies little more than an element string. A
 * value the button should start from has to be in the store before Make, because the button takes
 * its first state from it. Edits are read back from mWrites, and the begun and ended counts show
 * that edit gestures are paired.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Widgets/ButtonControlled.h"

#include "ButtonTestSupport.h"
#include "ExceptionText.h"
#include "MidiTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Testing = Norvane::JuceNorvaneLib::Testing;
using ButtonTest::Click;
using ButtonTest::CountingStore;
using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;
using Norvane::JuceNorvaneLib::Widgets::ButtonControlled;
using Norvane::JuceNorvaneLib::DeclarativeUI::MidiAssignable;
using UiTest::Write;

// Both ids also serve as keys into the store's mParams, so the resolver in Make and the fixture's
// constructor have to use the same pair.
constexpr std::uint32_t kSwitch = 4; // continuous
// The three values lie evenly over 0 to 1, so index i is stored as i / 2: 0.0, 0.5 and 1.0.
constexpr std::uint32_t kMode = 6; // three values

class ButtonControlledTest : public UiTest::UiFixture
{
protected:
    ButtonControlledTest()
    {
        Store().mParams[kSwitch] = UiTest::NamedParam("Switch", 0.0f, 0.0f);
        Store().mParams[kMode] = UiTest::NamedParam("Mode", 0.0f, 0.0f);
        // The item list is what makes this parameter discrete. Its length bounds the
        // discrete-value attributes: three items accept the indices 0 to 2.
        Store().mParams[kMode].mItems = {"a", "b", "c"};
    }
    UiTest::ParamStore& Store() { return mStore.mStore; }

    // Builds one button from an element string against a newly made SShared. The previous SShared
    // is replaced here, so the loops below keep their button local to one pass and let it go
    // before the next call.
    std::unique_ptr<ButtonControlled> Make(const std::string& element)
    {
        SShared::Setup setup = Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        // Matches on the name alone; the first argument and the bool are left untouched. Any name
        // but the two gives a value that is neither id.
        setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
            return name == "Switch" ? kSwitch : name == "Mode" ? kMode : 0xFFFFFFFFu;
        };
        mShared = std::make_unique<SShared>(setup);
        auto button = ButtonControlled::Create(*mFiles.Parse(element), "Bound", *mShared);
        // The pixel checks and the release points in the tests count on this size: (20, 10) is the
        // centre, and x = 300 is well outside.
        button->setBounds(0, 0, 40, 20);
        // Called by hand, since no builder loads the element here.
        button->UpdateAfterChildrenLoading();
        return button;
    }

    // Declared before mShared, whose setup is given this object's address. Members are destroyed
    // in reverse order, so the store goes last.
    CountingStore mStore;
    Testing::DescriptionFiles mFiles;
    // Held by the fixture rather than by Make, so that it is still there while the test works with
    // the returned button.
    std::unique_ptr<SShared> mShared;
};

TEST_F(ButtonControlledTest, AClickWritesOneEditAndTheParameterMovesTheButton)
{
    auto button = Make(R"(<buttoncontrolled param="Switch"/>)");
    Click(*button);
    EXPECT_TRUE(button->GetToggleState());
    // The parameter starts at 0, so the click switches on and writes the full 1.0, once, inside a
    // single begin and end.
    EXPECT_EQ(Store().mWrites, (std::vector<Write>{{kSwitch, 1.0f, true}}));
    EXPECT_EQ(mStore.mLog.begun, 1);
    EXPECT_EQ(mStore.mLog.ended, 1);

    // The host: off at 0, on at anything above.
    for (const auto& [value, on] : std::vector<std::pair<float, bool>>{{0.0f, false}, {0.3f, true}, {0.0f, false}})
    {
        // Moves the parameter from the other side. Such a change is not entered in mWrites by
        // itself, which lets the size check below detect an echo from the button.
        Store().SetFromHost(kSwitch, value);
        EXPECT_EQ(button->GetToggleState(), on) << value;
    }
    EXPECT_EQ(Store().mWrites.size(), 1u) << "a state taken from the parameter is not written back";
}

// Which parameter values show the button on, and what a click from each state writes.
TEST_F(ButtonControlledTest, StateValuesInversionAndDiscreteIndices)
{
    struct Case
    {
        const char* element;
        std::uint32_t param;
        float value;
        bool shown;
        std::vector<float> written; // by one click from there
    };
    // An on index matches just its own value: with index 1, Mode at 0.5 is on but at 1.0 is off,
    // and a click from there writes 1 / 2 = 0.5. The first row is on because 0.25 is above 0,
    // though it equals the off value; the click has nothing new to write. Inversion swaps the two
    // ends, and midi-only keeps the click from writing.
    const std::vector<Case> cases{
        {R"(<buttoncontrolled param="Switch" state-off-value="0.25"/>)", kSwitch, 0.25f, true, {}}, // holds it already
        {R"(<buttoncontrolled param="Mode" state-on-discrete-value="1"/>)", kMode, 0.5f, true, {0.0f}},
        {R"(<buttoncontrolled param="Mode" state-on-discrete-value="1"/>)", kMode, 1.0f, false, {0.5f}},
        {R"(<buttoncontrolled param="Mode" state-on-discrete-value="1"/>)", kMode, 0.0f, false, {0.5f}},
        {R"(<buttoncontrolled param="Mode" state-on-discrete-value="2" state-off-discrete-value="1"/>)", kMode, 1.0f,
         true, {0.5f}},
        {R"(<buttoncontrolled param="Switch" invert="1"/>)", kSwitch, 1.0f, false, {0.0f}},
        {R"(<buttoncontrolled param="Switch" invert="1"/>)", kSwitch, 0.0f, true, {1.0f}},
        {R"(<buttoncontrolled param="Switch" midi-only="1"/>)", kSwitch, 0.0f, false, {}},
    };
    for (const Case& c : cases)
    {
        // Set directly and before Make, so the button starts from this value. The writes are
        // cleared because the rows share one store.
        Store().mParams[c.param].mValue = c.value;
        Store().mWrites.clear();
        auto button = Make(c.element);
        EXPECT_EQ(button->GetToggleState(), c.shown) << c.element << " at " << c.value;
        Click(*button);
        std::vector<float> written;
        for (const Write& w : Store().mWrites)
            written.push_back(w.mValue);
        EXPECT_EQ(written, c.written) << c.element << " at " << c.value;
        // The state flips in every row, including the two where the click writes nothing.
        EXPECT_EQ(button->GetToggleState(), !c.shown) << c.element << " at " << c.value;
    }
}

TEST_F(ButtonControlledTest, InvertedButtonsReportTheStatesOwnValue)
{
    auto button = Make(R"(<buttoncontrolled param="Switch" invert="1"/>)");
    std::vector<float> reported;
    // Connected after Make, so the list holds just what the two clicks report and not the starting
    // state.
    UiTest::SignalOf<void(int, float)>(*button, "ParameterValueChangedWithParamId").connect([&](int id, float v) {
        EXPECT_EQ(id, static_cast<int>(kSwitch));
        reported.push_back(v);
    });
    ASSERT_TRUE(button->GetToggleState());
    Click(*button);
    Click(*button);
    // The parameter at 0 shows the inverted button on. The first click turns it off, which reports
    // 0.0 and writes 1.0; the second turns it on, which reports 1.0 and writes 0.0. Listeners thus
    // see the state, the store the inverted value.
    EXPECT_EQ(reported, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(Store().mWrites, (std::vector<Write>{{kSwitch, 1.0f, true}, {kSwitch, 0.0f, true}}));
}

TEST_F(ButtonControlledTest, SlotsThatSwitchTheStateWriteAsAClickDoes)
{
    auto button = Make(R"(<buttoncontrolled param="Switch"/>)");
    UiTest::SlotOf<void()>(*button, "SwitchOn")();
    UiTest::SlotOf<void()>(*button, "SwitchOn")(); // already there: nothing more
    // The argument 0 means off, which gives the second and last write.
    UiTest::SlotOf<void(int)>(*button, "ChangeToggleState")(0);
    EXPECT_EQ(Store().mWrites, (std::vector<Write>{{kSwitch, 1.0f, true}, {kSwitch, 0.0f, true}}));
    EXPECT_EQ(mStore.mLog.begun, mStore.mLog.ended);
}

TEST_F(ButtonControlledTest, APressTakenForAssignmentChangesNothingTillItsRelease)
{
    auto button = Make(R"(<buttoncontrolled param="Switch"/>)");
    // Makes the store claim presses for itself. The button must then skip the whole click, release
    // included, and begin no edit.
    mStore.mLog.takePresses = true;
    Click(*button);
    EXPECT_FALSE(button->GetToggleState());
    EXPECT_TRUE(Store().mWrites.empty());
    EXPECT_EQ(mStore.mLog.begun, 0);
    mStore.mLog.takePresses = false;
    // The same button works again once presses are no longer claimed, so nothing of the claimed
    // press is left in it.
    Click(*button);
    EXPECT_TRUE(button->GetToggleState());
}

// A momentary button holds its parameter on while pressed: the release, wherever it happens, and
// the button's end while still pressed, both give it back.
TEST_F(ButtonControlledTest, AMomentaryPressEndsOnReleaseOutsideAndWhenTheButtonGoes)
{
    auto button = Make(R"(<buttoncontrolled param="Switch" monostable="1"/>)");
    // Press and release are sent apart instead of through Click, so that the value in between can
    // be checked.
    button->mouseDown(ButtonTest::MouseAt(*button, {3.0f, 3.0f}));
    EXPECT_FLOAT_EQ(Store().mParams[kSwitch].mValue, 1.0f);
    button->mouseUp(ButtonTest::MouseAt(*button, {300.0f, 3.0f})); // the mouse left the button
    EXPECT_FLOAT_EQ(Store().mParams[kSwitch].mValue, 0.0f);
    EXPECT_FALSE(button->GetToggleState());

    button->mouseDown(ButtonTest::MouseAt(*button, {3.0f, 3.0f}));
    EXPECT_FLOAT_EQ(Store().mParams[kSwitch].mValue, 1.0f);
    // Destroying the pressed button has to write the off value itself, as no release will reach it
    // any more.
    button.reset();
    EXPECT_FLOAT_EQ(Store().mParams[kSwitch].mValue, 0.0f);
    // Two presses, one release and one destruction make four writes, each in a gesture of its own.
    EXPECT_EQ(mStore.mLog.begun, 4);
    EXPECT_EQ(mStore.mLog.ended, 4);
}

// 100 ms: the lit button fades over ten ticks and goes off when its opacity falls below one half.
TEST_F(ButtonControlledTest, AResetFadesTheButtonOutTickByTick)
{
    auto button = Make(R"(<buttoncontrolled param="Switch" automatic-reset-ms="100"/>)");
    Store().SetFromHost(kSwitch, 1.0f);
    ASSERT_TRUE(button->GetToggleState());
    // With a reset time set, the parameter going off starts the fade instead of switching the
    // button off.
    Store().SetFromHost(kSwitch, 0.0f);
    EXPECT_TRUE(button->GetToggleState()) << "stays lit while fading";
    EXPECT_TRUE(button->GetResetTimer().isTimerRunning());
    std::vector<std::pair<float, bool>> ticks;
    for (int i = 0; i < 10; ++i)
    {
        // The callback is called directly, so the test neither waits nor needs a running message
        // loop.
        button->GetResetTimer().timerCallback();
        // Rounded to one decimal, because opacity reached in steps of a tenth need not be exact.
        ticks.emplace_back(std::round(button->getAlpha() * 10.0f) / 10.0f, button->GetToggleState());
    }
    // Five ticks take the opacity to 0.5, which still counts as lit. The sixth would give 0.4, so
    // the button goes off and returns to full opacity, and the remaining ticks change nothing
    // visible.
    EXPECT_EQ(ticks, (std::vector<std::pair<float, bool>>{{0.9f, true},
                                                          {0.8f, true},
                                                          {0.7f, true},
                                                          {0.6f, true},
                                                          {0.5f, true},
                                                          {1.0f, false},
                                                          {1.0f, false},
                                                          {1.0f, false},
                                                          {1.0f, false},
                                                          {1.0f, false}}));
    EXPECT_FALSE(button->GetResetTimer().isTimerRunning());
    EXPECT_TRUE(Store().mWrites.empty()) << "the fade writes nothing";

    // The parameter back on during a fade: lit again at once, the fade stopped.
    Store().SetFromHost(kSwitch, 1.0f);
    Store().SetFromHost(kSwitch, 0.0f);
    // One tick dims the button, so that the opacity check below has something to undo.
    button->GetResetTimer().timerCallback();
    Store().SetFromHost(kSwitch, 1.0f);
    EXPECT_FALSE(button->GetResetTimer().isTimerRunning());
    EXPECT_TRUE(button->GetToggleState());
    EXPECT_EQ(button->getAlpha(), 1.0f) << "an interrupted fade leaves the button opaque";
}

TEST_F(ButtonControlledTest, BindingErrorsNameTheButtonAndTheAttribute)
{
    struct Case
    {
        const char* element;
        const char* message;
    };
    // The texts are compared whole, so a change of wording in the widget has to be made here as
    // well. Index 3 is refused because three items end at index 2.
    const std::vector<Case> cases{
        {R"(<buttoncontrolled param="Switch" state-on-value="1" state-on-discrete-value="1"/>)",
         "buttoncontrolled Bound: state-on-value and state-on-discrete-value are exclusive."},
        {R"(<buttoncontrolled param="Switch" state-on-discrete-value="1"/>)",
         "buttoncontrolled Bound: can't use state-on-discrete-value with non-discrete parameter.Switch"},
        {R"(<buttoncontrolled param="Switch" state-off-discrete-value="0"/>)",
         "buttoncontrolled Bound: can't use state-off-discrete-value with non-discrete parameter Switch"},
        {R"(<buttoncontrolled param="Mode" state-on-discrete-value="3"/>)",
         "buttoncontrolled Bound: using state-on-discrete-value=\"3\" but param has 3 discrete values."},
        // Below 0 the value would leave the parameter's range.
        {R"(<buttoncontrolled param="Mode" state-off-discrete-value="-1"/>)",
         "buttoncontrolled Bound: using state-off-discrete-value=\"-1\" but param has 3 discrete values."},
    };
    for (const Case& c : cases)
    {
        try
        {
            Make(c.element);
            // Reached when Make returns without throwing; it records the failure and lets the
            // remaining rows run.
            ADD_FAILURE() << c.element << " was accepted";
        }
        catch (const Norvane::CException& e)
        {
            EXPECT_EQ(Testing::MessageOf(e), c.message) << c.element;
        }
    }
}

// In learn mode the bound button is tinted red when its parameter has a controller and blue-violet
// when it has none; the learn target also gets its outline. The tint is painted last, over the
// button's own look.
TEST_F(ButtonControlledTest, LearnModeTintsTheButtonByItsAssignment)
{
    const juce::Colour body(0xFF204060);
    struct Case
    {
        bool learn;
        std::int32_t controller;
        bool target;
        juce::Colour centre;
        juce::Colour edge;
    };
    // The expected colours are blended as the painting should do it, with the tint laid over the
    // opaque body colour.
    const juce::Colour red = body.overlaidWith(MidiAssignable::AssignedColour());
    const juce::Colour violet = body.overlaidWith(MidiAssignable::UnassignedColour());
    // Without learn mode the controller makes no difference. For the target the edge is black
    // under the tint, which shows that the outline is drawn before the tint.
    const std::vector<Case> cases{
        {false, 74, false, body, body},
        {true, 74, false, red, red},
        {true, -1, false, violet, violet},
        {true, 74, true, red, juce::Colours::black.overlaidWith(MidiAssignable::AssignedColour())},
    };
    // Declared outside the loop so that it outlives each button made in it.
    MidiTestSupport::TestMidiManager manager;
    Store().mMidiManager = &manager;
    for (const Case& c : cases)
    {
        auto button = Make(R"(<buttoncontrolled param="Switch"/>)");
        button->SetBackgroundColour(body);
        button->UpdateAfterChildrenLoading();
        MidiAssignable* marking = button->GetMidiAssignable(0);
        ASSERT_NE(marking, nullptr);
        marking->OnLearnModeChanged(c.learn ? 1.0f : 0.0f);
        // The target is given as a parameter id: the button's own id makes it the target, and -1
        // matches no parameter here.
        marking->OnLearnTargetChanged(c.target ? static_cast<std::int32_t>(kSwitch) : -1, kSwitch);
        Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord record;
        record.mParamId = static_cast<std::int32_t>(kSwitch);
        record.mController = c.controller;
        // A record for no controller carries -1 in both the controller and the channel.
        record.mChannel = c.controller < 0 ? -1 : 0;
        marking->OnAssignmentChanged(record, kSwitch);
        const juce::Image shot = UiTest::RenderSnapshot(*button);
        // The first point is the centre; the second lies on the left edge, where the target's
        // outline shows.
        EXPECT_TRUE(UiTest::PixelIs(shot, 20, 10, c.centre, 2)) << c.learn << " " << c.controller << " " << c.target;
        EXPECT_TRUE(UiTest::PixelIs(shot, 0, 10, c.edge, 2)) << c.learn << " " << c.controller << " " << c.target;
    }
}

} // namespace
