/*
 * Checks how a bound widget shows MIDI learn and mapping states: the overlay colour chosen, the
 * controller and channel shown, and the pixels painted. A parameter store with a test MIDI manager
 * supplies what a widget picks up when it is bound; after that, tests push changes into the
 * widget's marking one call at a time. Two tests need no widget, one for the byte layout of the
 * change record and one for an Init call that must throw.
 */
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Midi/MidiAssignmentChangeRecord.h"

#include "ExceptionText.h"
#include "MidiTestSupport.h"
#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Norvane::CException;
using Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord;
using Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled;
using Norvane::JuceNorvaneLib::DeclarativeUI::MidiAssignable;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using UiTest::ParamStore;

constexpr std::uint32_t kParam = 5;
const juce::Colour kBody = juce::Colour(0xff808080);

// A bound widget that paints a grey body and then, as every bound control does, the learn overlay.
class MarkedWidget : public SmartComponent, public IViewControlled
{
public:
    MarkedWidget(ParamStore* store, std::uint32_t id) : SmartComponent("marked"), IViewControlled(store, {id}, this)
    {
        // The pixel probes further down rely on this size.
        setSize(40, 40);
    }
    void OnParamValueChanged(std::uint32_t) override {}
    void paint(juce::Graphics& g) override
    {
        // The opaque fill has to come first; painted after the overlay it would hide the tint.
        g.fillAll(kBody);
        PaintMidiAssignOverlay(g);
    }
    // The widget binds a single parameter, so its marking is at index 0.
    MidiAssignable& Marking() { return *GetMidiAssignable(0); }
};

// Fields not passed here keep the record's defaults. With -1 in all three places this makes the
// clearing record.
MidiAssignmentChangeRecord Record(std::int32_t paramId, std::int32_t controller, std::int32_t channel)
{
    MidiAssignmentChangeRecord record;
    record.mParamId = paramId;
    record.mController = controller;
    record.mChannel = channel;
    return record;
}

class MidiAssignableTest : public UiTest::UiFixture
{
protected:
    MidiAssignableTest()
    {
        // The parameters and the manager are in place before a test creates a widget, because a
        // widget reads the current assignment and learn state when it is bound.
        mStore.mParams[kParam] = UiTest::NamedParam("Cutoff", 0.5f, 0.5f);
        mStore.mParams[kParam + 1] = UiTest::NamedParam("Resonance", 0.5f, 0.5f);
        mStore.mMidiManager = &mManager;
    }
    // Declared before the store, which keeps a pointer to it, so the manager is destroyed after
    // the store.
    MidiTestSupport::TestMidiManager mManager;
    ParamStore mStore;
};

// The learn and mapping states as the parameter controller and the mapping system write them.
struct State
{
    bool learn = false;
    // -1 means that no controller is assigned.
    std::int32_t controller = -1;
    bool firstActive = false;
    bool firstAlt = false;
    bool firstTarget = false;
    bool firstFlag = false;
    bool secondActive = false;
    bool secondTarget = false;
};

// What the parameter allows, as opposed to what is switched on. By default it takes MIDI and has
// no part in either mapping display.
struct Capabilities
{
    bool assignable = true;
    bool firstCapable = false;
    bool firstCandidate = false;
    bool secondCapable = false;
};

// Precedence runs from the second mapping display through learn to the first one. A display counts
// only if the parameter allows it, and the first needs a candidate: being merely capable gives no
// tint. Within the state that wins, red marks an assigned parameter or a target and violet one
// that is neither.
TEST_F(MidiAssignableTest, OverlayColourFollowsLearnAndMappingRules)
{
    const juce::Colour none = MidiAssignable::TransparentColour();
    // Red and violet are built here at half opacity instead of being taken from MidiAssignable, so
    // the table also pins the colours themselves.
    const juce::Colour red = juce::Colours::red.withAlpha(static_cast<juce::uint8>(128));
    const juce::Colour violet = juce::Colours::blueviolet.withAlpha(static_cast<juce::uint8>(128));
    struct Case
    {
        const char* what;
        Capabilities can;
        State state;
        juce::Colour expected;
    };
    // Conflicting states are chosen so that the loser would give the other colour. Learn without a
    // controller beats a first display whose target would be red, so violet is expected; a second
    // display without target beats learn with controller 3, which alone would be red.
    const std::vector<Case> cases = {
        {"nothing on", {}, {}, none},
        {"learn, nothing assigned", {}, {.learn = true}, violet},
        {"learn, controller 74 assigned", {}, {.learn = true, .controller = 74}, red},
        {"learn on a parameter that takes no MIDI", {.assignable = false}, {.learn = true, .controller = 74}, none},
        {"first display, candidate", {.firstCandidate = true}, {.firstActive = true}, violet},
        {"first display, target", {.firstCandidate = true}, {.firstActive = true, .firstTarget = true}, red},
        {"first display (second source), flag", {.firstCandidate = true}, {.firstAlt = true, .firstFlag = true}, red},
        {"first display on a parameter that is no candidate", {.firstCapable = true}, {.firstActive = true}, none},
        {"learn overrides the first display",
         {.firstCandidate = true},
         {.learn = true, .firstActive = true, .firstTarget = true},
         violet},
        {"second display overrides learn", {.secondCapable = true}, {.learn = true, .controller = 3, .secondActive = true}, violet},
        {"second display, target", {.secondCapable = true}, {.secondActive = true, .secondTarget = true}, red},
        {"second display on a parameter without the capability", {}, {.secondActive = true, .secondTarget = true}, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& p = mStore.mParams[kParam];
        // The capabilities are written before the widget is built, so it is bound to a parameter
        // that already has them.
        p.mMidiAssignable = c.can.assignable;
        p.mMacroMapped = c.can.firstCapable;
        p.mMacroAssignable = c.can.firstCandidate;
        p.mTransferAssignable = c.can.secondCapable;
        MarkedWidget widget(&mStore, kParam);
        MidiAssignable& m = widget.Marking();
        m.OnLearnModeChanged(c.state.learn ? 1.0f : 0.0f);
        // The record names the widget's own parameter, so the marking accepts it. With controller
        // -1 it says that nothing is assigned.
        m.OnAssignmentChanged(Record(static_cast<std::int32_t>(kParam), c.state.controller, 0), kParam);
        m.SetFirstMappingActive(c.state.firstActive);
        m.SetFirstMappingActiveAlt(c.state.firstAlt);
        m.SetFirstMappingTarget(c.state.firstTarget);
        m.SetFirstMappingFlag(c.state.firstFlag);
        m.SetSecondMappingActive(c.state.secondActive);
        m.SetSecondMappingTarget(c.state.secondTarget);
        EXPECT_EQ(m.GetOverlayColour(), c.expected);
    }
}

TEST_F(MidiAssignableTest, RecordsForOtherParametersAreIgnoredAndTheClearingRecordResetsEveryWidget)
{
    MarkedWidget cutoff(&mStore, kParam);
    MarkedWidget resonance(&mStore, kParam + 1);
    for (MarkedWidget* w : {&cutoff, &resonance})
    {
        w->Marking().OnLearnModeChanged(1.0f);
        // Both widgets get the same record, made for parameter 5, along with their own id. Only
        // the widget whose id matches may take over controller 74 and channel 2.
        w->Marking().OnAssignmentChanged(Record(static_cast<std::int32_t>(kParam), 74, 2), w == &cutoff ? kParam : kParam + 1);
    }
    EXPECT_EQ(cutoff.Marking().GetShownController(), 74);
    EXPECT_EQ(cutoff.Marking().GetShownChannel(), 2);
    EXPECT_EQ(resonance.Marking().GetShownController(), -1);
    EXPECT_EQ(cutoff.Marking().GetOverlayColour(), MidiAssignable::AssignedColour());
    EXPECT_EQ(resonance.Marking().GetOverlayColour(), MidiAssignable::UnassignedColour());

    // The clearing record names no parameter, so the test on the id must let it through. Learn
    // mode is still on, and the overlay therefore turns violet and does not vanish.
    cutoff.Marking().OnAssignmentChanged(Record(-1, -1, -1), kParam);
    EXPECT_EQ(cutoff.Marking().GetShownController(), -1);
    EXPECT_EQ(cutoff.Marking().GetOverlayColour(), MidiAssignable::UnassignedColour());
}

TEST_F(MidiAssignableTest, RecordBytesKeepTheirOffsetsAndOtherSizesAreRefused)
{
    MidiAssignmentChangeRecord record = Record(1234, 74, 15);
    record.mMin = 0.25f;
    record.mMax = 0.75f;
    record.mRelative = true;
    const auto bytes = record.ToBytes();
    std::int32_t paramId = 0;
    float max = 0.0f;
    // Reading at fixed offsets pins the layout: the parameter id is at 0, the maximum at 16 and
    // the relative flag at 20. A round trip alone would still pass if both directions moved a
    // field together.
    std::memcpy(&paramId, bytes.data(), 4);
    std::memcpy(&max, bytes.data() + 16, 4);
    EXPECT_EQ(paramId, 1234);
    EXPECT_EQ(max, 0.75f);
    EXPECT_EQ(bytes[20], std::byte{1});
    EXPECT_EQ(bytes[22], std::byte{0});

    const auto back = MidiAssignmentChangeRecord::FromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->mController, 74);
    EXPECT_EQ(back->mChannel, 15);
    // 0.25 and 0.75 have exact binary forms, so comparing them for equality is sound.
    EXPECT_EQ(back->mMin, 0.25f);
    EXPECT_TRUE(back->mRelative);
    // Twenty bytes hold every field up to the maximum but are still refused: a record is taken
    // whole or not at all. A null pointer is refused even when a full size comes with it.
    EXPECT_FALSE(MidiAssignmentChangeRecord::FromBytes(bytes.data(), 20).has_value());
    EXPECT_FALSE(MidiAssignmentChangeRecord::FromBytes(nullptr, 24).has_value());
}

TEST_F(MidiAssignableTest, BindingShowsTheExclusiveAssignmentOfTheWorkingCopyAndTheLearnStateInForce)
{
    // The assignment, learn mode and target all exist before the widget does, and no change is
    // announced afterwards. The widget has to fetch them itself while it is being bound.
    mManager.GetCurrentMidiConfig(false).AddCCAssignment(74, 3, static_cast<std::int32_t>(kParam), false, false);
    mManager.mLearn = true;
    mManager.mTarget = static_cast<std::int32_t>(kParam);
    MarkedWidget widget(&mStore, kParam);
    EXPECT_EQ(widget.Marking().GetShownController(), 74);
    EXPECT_EQ(widget.Marking().GetShownChannel(), 3);
    EXPECT_TRUE(widget.Marking().IsLearnModeActive());
    EXPECT_TRUE(widget.Marking().IsSelectedForLearn());

    // Retargeting refreshes: the other parameter has nothing assigned and is not the target.
    widget.SetParamIdForIndex(0, kParam + 1, false);
    // The 74 belonged to the old parameter and must not linger on the new one, which starts from
    // -1.
    EXPECT_EQ(widget.Marking().GetShownController(), -1);
    EXPECT_FALSE(widget.Marking().IsSelectedForLearn());
}

TEST_F(MidiAssignableTest, InitWithoutWidgetThrows)
{
    MidiAssignable marking;
    try
    {
        // A valid manager is not enough. The text of the exception is checked too, so a CException
        // thrown for another reason does not pass.
        marking.Init(&mManager, nullptr, nullptr);
        FAIL() << "no throw";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Cannot have a parent null"), std::string::npos);
    }
}

// The overlay on the painted widget: the learn target is outlined and tinted red over its body, an
// unassigned widget is tinted blue-violet, and a disabled panel hides the tint unless the widget
// reacts to the mouse while disabled.
TEST_F(MidiAssignableTest, SnapshotsShowTintAndOutline)
{
    juce::Component panel;
    panel.setSize(100, 50);
    MarkedWidget target(&mStore, kParam);
    MarkedWidget other(&mStore, kParam + 1);
    panel.addAndMakeVisible(target);
    panel.addAndMakeVisible(other);
    // The target covers x from 0 to 39 and the other widget 50 to 89, so a probe at 20 or 70 falls
    // in the middle of one of them.
    other.setTopLeftPosition(50, 0);
    for (MarkedWidget* w : {&target, &other})
    {
        w->Marking().OnLearnModeChanged(1.0f);
        // Both widgets hear that parameter 5 is the learn target, each with its own id, so only
        // the first may become selected.
        w->Marking().OnLearnTargetChanged(static_cast<std::int32_t>(kParam), w == &target ? kParam : kParam + 1);
    }
    target.Marking().OnAssignmentChanged(Record(static_cast<std::int32_t>(kParam), 74, 0), kParam);

    // The tints are half transparent, so the expected pixels are blends with what lies beneath.
    // The outline's colour is red over black: the tint also covers the outline.
    const juce::Colour redOverBody = kBody.overlaidWith(MidiAssignable::AssignedColour());
    const juce::Colour violetOverBody = kBody.overlaidWith(MidiAssignable::UnassignedColour());
    const juce::Colour redOverOutline = juce::Colours::black.overlaidWith(MidiAssignable::AssignedColour());
    juce::Image shot = UiTest::RenderSnapshot(panel);
    EXPECT_TRUE(UiTest::PixelIs(shot, 20, 20, redOverBody, 2));
    // One pixel in from the target's left edge is on the outline. The same spot on the other
    // widget, x = 51, shows the plain tint, as that widget is not the target.
    EXPECT_TRUE(UiTest::PixelIs(shot, 1, 20, redOverOutline, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 70, 20, violetOverBody, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 51, 20, violetOverBody, 2));

    // Disabling the panel disables both children. The target loses tint and outline alike, so its
    // edge shows the bare body.
    panel.setEnabled(false);
    other.SetReactToMouseWhenDisabled(true);
    shot = UiTest::RenderSnapshot(panel);
    EXPECT_TRUE(UiTest::PixelIs(shot, 20, 20, kBody, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 1, 20, kBody, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 70, 20, violetOverBody, 2));

    // With the panel enabled again, the bare bodies below can only come from learn mode being off,
    // although the target still has its controller assigned.
    panel.setEnabled(true);
    target.Marking().OnLearnModeChanged(0.0f);
    other.Marking().OnLearnModeChanged(0.0f);
    shot = UiTest::RenderSnapshot(panel);
    EXPECT_TRUE(UiTest::PixelIs(shot, 20, 20, kBody, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 70, 20, kBody, 2));
}

} // namespace
