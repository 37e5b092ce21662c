// The MIDI-learn marking of widgets bound to the real plug-in: learn mode, the learn target and the
// assignment records reach each widget's marking through its parameter controller, and so do the
// macro-assign mode, its target and the records of the edited macro's destinations.

#include "LogTestSupport.h"
#include "MessageThreadCall.h"
#include "RealInstrumentTest.h"

#include "DeclarativeUI/MidiAssignable.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/CpuMeter.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <optional>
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
        const std::optional<ParamId> id = controller.Params().FindParamId(0, name);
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
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> a;
    std::unique_ptr<CpuMeter> b;
    OnMessageThread([&] {
        a = std::make_unique<CpuMeter>("A", &generator, first);
        b = std::make_unique<CpuMeter>("B", &generator, second);
        ASSERT_NE(a->GetMidiAssignable(0), nullptr);
        EXPECT_TRUE(a->GetMidiAssignable(0)->IsMidiAssignable());
        EXPECT_EQ(a->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::TransparentColour());

        controller.Midi().SetMidiLearnActive(true);
        controller.Midi().SetLearnTargetParamId(static_cast<std::int32_t>(first), false);
    });
    Flush();
    OnMessageThread([&] {
        const MidiAssignable& ma = *a->GetMidiAssignable(0);
        const MidiAssignable& mb = *b->GetMidiAssignable(0);
        EXPECT_TRUE(ma.IsLearnModeActive());
        EXPECT_TRUE(ma.IsSelectedForLearn());
        EXPECT_FALSE(mb.IsSelectedForLearn());
        EXPECT_EQ(ma.GetOverlayColour(), MidiAssignable::UnassignedColour());
        ASSERT_TRUE(controller.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(first), 74, 0, false, false));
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

        controller.Midi().SetMidiLearnActive(false);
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
    const auto recordId = static_cast<ParamId>(controller.Midi().GetMidiAssignmentChangedParamId());
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> meter;
    OnMessageThread([&] {
        meter = std::make_unique<CpuMeter>("A", &generator, bound);
        ASSERT_TRUE(controller.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(bound), 74, 0, false, false));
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
            controller.Core().SetParamValue(static_cast<std::int32_t>(BaseController::kOriginInternal), recordId,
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

// What macro-assign mode shows, step by step as the macro panel writes it: every control a macro
// may take turns blue-violet, a destination of the edited macro and the current target red; a
// record for all parameters clears the destinations, and leaving the mode clears every tint. A
// macro's own knob and a control no macro takes stay untinted throughout.
TEST_F(MidiLearnMarkingTest, MacroAssignModeMarksTheCandidatesTheEditedMacrosDestinationsAndTheTarget)
{
    BaseController& controller = MakeInstance();
    const ParamId free = IdOf(controller, "VOLUME_VCA2");
    const ParamId destination = IdOf(controller, "FREQ_FILTRE2");
    const ParamId macro = IdOf(controller, "Macro1");
    const ParamId mode = controller.Params().GetReservedStateParamId(0, "MapAssignModeOn").value_or(kNoParamId);
    const ParamId target =
        controller.Params().GetReservedStateParamId(0, "CurrentMapAssignTargetParamId").value_or(kNoParamId);
    const ParamId assigned =
        controller.Params().GetReservedStateParamId(0, "MacroAssignedParamIdChanged").value_or(kNoParamId);
    // "CurrentParamIdSelectedForMidiCCAssignment": in macro-assign mode a control shows the
    // selection only through a source that drives it, which none of these has.
    const ParamId learnTarget = controller.Params().GetReservedInternalParamId(3, 0).value_or(kNoParamId);
    ASSERT_NE(mode, kNoParamId);
    ASSERT_NE(target, kNoParamId);
    ASSERT_NE(assigned, kNoParamId);
    ASSERT_NE(learnTarget, kNoParamId);
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::vector<std::unique_ptr<CpuMeter>> meters;
    OnMessageThread([&] {
        for (const ParamId id : {free, destination, macro})
            meters.push_back(std::make_unique<CpuMeter>("M", &generator, id));
    });
    const auto record = [](std::uint32_t id, std::int32_t on) {
        std::vector<std::uint8_t> bytes(8);
        std::memcpy(bytes.data(), &id, 4);
        std::memcpy(bytes.data() + 4, &on, 4);
        return bytes;
    };
    const juce::Colour none = MidiAssignable::TransparentColour();
    const juce::Colour candidate = MidiAssignable::UnassignedColour();
    const juce::Colour red = MidiAssignable::AssignedColour();
    struct Step
    {
        const char* what;
        ParamId id;
        std::optional<float> number;
        std::vector<std::uint8_t> data;
        // The free control, the destination, the macro's knob.
        std::array<juce::Colour, 3> colours;
        bool freeSelected = false;
    };
    const Step steps[] = {
        {"mode on", mode, 1.0f, {}, {candidate, candidate, none}},
        {"the destination announced", assigned, std::nullopt, record(destination, 1), {candidate, red, none}},
        {"the free control targeted", target, float(free), {}, {red, red, none}},
        {"every destination cleared", assigned, std::nullopt, record(0xFFFFFFFFu, 0), {red, candidate, none}},
        {"no target", target, -1.0f, {}, {candidate, candidate, none}},
        {"the destination announced again", assigned, std::nullopt, record(destination, 1), {candidate, red, none}},
        {"another control's record", assigned, std::nullopt, record(free, 0), {candidate, red, none}},
        {"the free control picked for learning", learnTarget, float(free), {}, {candidate, red, none}, false},
        {"mode off", mode, 0.0f, {}, {none, none, none}},
        {"another control picked without the mode", learnTarget, float(destination), {}, {none, none, none}, false},
        {"the free control picked without the mode", learnTarget, float(free), {}, {none, none, none}, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        OnMessageThread([&] {
            ParamValue value;
            if (step.number)
                value = ParamValue(*step.number);
            else
                value.SetData(step.data.data(), step.data.size());
            controller.Core().SetParamValue(static_cast<std::int32_t>(BaseController::kOriginInternal), step.id,
                                            std::as_const(value));
        });
        Flush();
        OnMessageThread([&] {
            for (std::size_t i = 0; i < meters.size(); ++i)
                EXPECT_EQ(meters[i]->GetMidiAssignable(0)->GetOverlayColour(), step.colours[i]) << "control " << i;
            EXPECT_EQ(meters[0]->GetMidiAssignable(0)->IsSelectedForLearn(), step.freeSelected);
        });
    }
    OnMessageThread([&] { meters.clear(); });
}

// A record of the edited macro's destinations of another size is reported with its size and read
// as far as it goes: the parameter's id alone, without its assigned word, clears its mark.
TEST_F(MidiLearnMarkingTest, AMacroDestinationRecordOfAnotherSizeIsReportedAndReadAsFarAsItGoes)
{
    BaseController& controller = MakeInstance();
    const ParamId bound = IdOf(controller, "FREQ_FILTRE2");
    const ParamId mode = controller.Params().GetReservedStateParamId(0, "MapAssignModeOn").value_or(kNoParamId);
    const ParamId assigned =
        controller.Params().GetReservedStateParamId(0, "MacroAssignedParamIdChanged").value_or(kNoParamId);
    ASSERT_NE(assigned, kNoParamId);
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> meter;
    const auto setMode = [&](float on) {
        const ParamValue value(on);
        controller.Core().SetParamValue(static_cast<std::int32_t>(BaseController::kOriginInternal), mode, value);
    };
    const auto write = [&](ParamId id, const std::vector<std::uint8_t>& bytes) {
        OnMessageThread([&] {
            ParamValue value;
            value.SetData(bytes.data(), bytes.size());
            controller.Core().SetParamValue(static_cast<std::int32_t>(BaseController::kOriginInternal), id,
                                            std::as_const(value));
        });
        Flush();
    };
    OnMessageThread([&] {
        meter = std::make_unique<CpuMeter>("A", &generator, bound);
        setMode(1.0f);
    });
    std::vector<std::uint8_t> full(8, 0);
    std::memcpy(full.data(), &bound, 4);
    full[4] = 1;
    write(assigned, full);
    OnMessageThread(
        [&] { ASSERT_EQ(meter->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::AssignedColour()); });
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &log);
    write(assigned, std::vector<std::uint8_t>(full.begin(), full.begin() + 4));
    EXPECT_TRUE(log.WaitForLine("MacroAssignedParamIdChanged data value size is wrong for param :" +
                                std::to_string(bound) + ", is 4 should be :8"));
    OnMessageThread([&] {
        EXPECT_EQ(meter->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::UnassignedColour());
        setMode(0.0f);
        meter.reset();
    });
    Flush();
}

// The instrument's description with a transfer-assign mode, which the shipped one lacks: the
// reserved "ParamTransferAssignModeOn" among its internal parameters and the second amplifier's
// level a parameter a transfer may take.
class TransferMarkingTest : public MidiLearnMarkingTest
{
protected:
    static void SetUpTestSuite()
    {
        MidiLearnMarkingTest::SetUpTestSuite();
        const std::filesystem::path file = std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3.xml";
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        const std::string level = "<param name=\"VOLUME_VCA2\" ";
        const std::string ab = "<param name=\"ABView\" ";
        ASSERT_NE(text.find(level), std::string::npos);
        ASSERT_NE(text.find(ab), std::string::npos);
        text.insert(text.find(level) + level.size(), "param-transfer-target=\"1\" ");
        text.insert(text.find(ab), "<param name=\"ParamTransferAssignModeOn\" defaultvalnorm=\"0\" savedinpreset=\"0\" "
                                   "savedinstate=\"0\" transmittedtoprocessor=\"0\"/>\n\t\t");
        std::ofstream(file) << text;
    }
};

// Transfer-assign mode marks the controls a transfer may take, blue-violet, and only those, and the
// marks go with the mode; the instrument keeps no transfer source, so none is red.
TEST_F(TransferMarkingTest, TransferAssignModeMarksTheControlsATransferMayTake)
{
    BaseController& controller = MakeInstance();
    const ParamId target = IdOf(controller, "VOLUME_VCA2");
    const ParamId other = IdOf(controller, "VOLUME_VCA1");
    const ParamId mode = controller.Params().GetReservedStateParamId(0, "ParamTransferAssignModeOn").value_or(kNoParamId);
    ASSERT_NE(mode, kNoParamId);
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> a;
    std::unique_ptr<CpuMeter> b;
    OnMessageThread([&] {
        a = std::make_unique<CpuMeter>("A", &generator, target);
        b = std::make_unique<CpuMeter>("B", &generator, other);
    });
    for (const float on : {1.0f, 0.0f})
    {
        SCOPED_TRACE(on);
        OnMessageThread([&] {
            const ParamValue value(on);
            controller.Core().SetParamValue(static_cast<std::int32_t>(BaseController::kOriginInternal), mode, value);
        });
        Flush();
        OnMessageThread([&] {
            EXPECT_EQ(a->GetMidiAssignable(0)->GetOverlayColour(),
                      on > 0.0f ? MidiAssignable::UnassignedColour() : MidiAssignable::TransparentColour());
            EXPECT_EQ(b->GetMidiAssignable(0)->GetOverlayColour(), MidiAssignable::TransparentColour());
        });
    }
    OnMessageThread([&] {
        a.reset();
        b.reset();
    });
}

} // namespace
