// The MIDI-learn marking of widgets bound to the real plug-in: learn mode, the learn target and the
// assignment records reach each widget's marking through its parameter controller.

#include "LogTestSupport.h"
#include "MessageThreadCall.h"
#include "RealInstrumentTest.h"

#include "DeclarativeUI/MidiAssignable.h"
#include "VST3/BaseController.h"
#include "VST3/EditorParamControllerGenerator.h"
#include "Widgets/CpuMeter.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::DeclarativeUI::MidiAssignable;
using Norvane::JuceNorvaneLib::Widgets::CpuMeter;
using namespace std::chrono_literals;

namespace {

using TestSupport::OnMessageThread;

class MidiLearnMarkingTest : public TestSupport::RealInstrumentTest
{
protected:

    static ParamId IdOf(const BaseController& controller, const std::string& name)
    {
        const std::optional<ParamId> id = controller.FindParamId(0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    }
};

TEST_F(MidiLearnMarkingTest, LearnModeTargetAndAssignmentsReachTheBoundWidgets)
{
    BaseController& controller = MakeInstance();
    // Controls the factory MIDI layout, in force from the start, leaves unassigned.
    const ParamId first = IdOf(controller, "VOLUME_VCA2");
    const ParamId second = IdOf(controller, "FREQ_FILTRE2");
    EditorParamControllerGenerator generator(controller);
    std::unique_ptr<CpuMeter> a;
    std::unique_ptr<CpuMeter> b;
    OnMessageThread([&] {
        a = std::make_unique<CpuMeter>("A", &generator, first);
        b = std::make_unique<CpuMeter>("B", &generator, second);
        ASSERT_NE(a->GetMidiAssignable(0), nullptr);
        EXPECT_TRUE(a->GetMidiAssignable(0)->IsMidiAssignable());
        EXPECT_EQ(a->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::TransparentColour());

        controller.SetMidiLearnActive(true);
        controller.SetLearnTargetParamId(static_cast<std::int32_t>(first), false);
    });
    Flush();
    OnMessageThread([&] {
        const MidiAssignable& ma = *a->GetMidiAssignable(0);
        const MidiAssignable& mb = *b->GetMidiAssignable(0);
        EXPECT_TRUE(ma.IsLearnModeActive());
        EXPECT_TRUE(ma.IsSelectedForLearn());
        EXPECT_FALSE(mb.IsSelectedForLearn());
        EXPECT_EQ(ma.GetOverlayColour(), MidiAssignable::UnassignedColour());
        ASSERT_TRUE(controller.SetMIDICCAssigned(static_cast<std::int32_t>(first), 74, 0, false, false));
    });
    Flush();
    OnMessageThread([&] {
        EXPECT_EQ(a->GetMidiAssignable(0)->GetShownController(), 74);
        EXPECT_EQ(a->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::AssignedColour());
        EXPECT_EQ(b->GetMidiAssignable(0)->GetShownController(), -1);
        EXPECT_EQ(b->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::UnassignedColour());

        // A widget made while learning is on shows the assignment and the mode at once.
        CpuMeter late("Late", &generator, first);
        EXPECT_EQ(late.GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::AssignedColour());

        controller.SetMidiLearnActive(false);
    });
    Flush();
    OnMessageThread([&] {
        EXPECT_EQ(a->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::TransparentColour());
        a.reset();
        b.reset();
    });
}

// A shorter block in the assignment record's parameter (a longer one is refused by the parameter
// itself) is no record: the widgets keep what they show and the fault is reported with its size.
TEST_F(MidiLearnMarkingTest, AnAssignmentRecordOfAnotherSizeIsReportedAndChangesNoWidget)
{
    BaseController& controller = MakeInstance();
    const ParamId bound = IdOf(controller, "VOLUME_VCA2");
    const auto recordId = static_cast<ParamId>(controller.GetMidiAssignmentChangedParamId());
    EditorParamControllerGenerator generator(controller);
    std::unique_ptr<CpuMeter> meter;
    OnMessageThread([&] {
        meter = std::make_unique<CpuMeter>("A", &generator, bound);
        ASSERT_TRUE(controller.SetMIDICCAssigned(static_cast<std::int32_t>(bound), 74, 0, false, false));
    });
    Flush();
    for (const std::size_t size : {std::size_t{4}, std::size_t{23}})
    {
        TestSupport::LogRecorder log;
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &log);
        OnMessageThread([&] {
            const std::vector<std::uint8_t> bytes(size, 0xFF);
            ParamValue value;
            value.SetData(bytes.data(), bytes.size());
            controller.SetParamValue(static_cast<std::int32_t>(BaseController::kOriginInternal), recordId,
                                     std::as_const(value));
        });
        Flush();
        EXPECT_TRUE(log.WaitForLine("ParamIdMidiAssignmentChanged data value size is wrong for param :" +
                                    std::to_string(bound) + ", is " + std::to_string(size) + " should be :24"))
            << size << " bytes";
        OnMessageThread([&] { EXPECT_EQ(meter->GetMidiAssignable(0)->GetShownController(), 74) << size << " bytes"; });
    }
    OnMessageThread([&] { meter.reset(); });
}

} // namespace
