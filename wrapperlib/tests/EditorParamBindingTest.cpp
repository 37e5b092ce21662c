// Widgets bound to the real plug-in's parameters through the editor's controller maker: host
// automation reaches the widget, and the widget's edits reach the host, the undo history and the
// other widgets of the same parameter.

#include "LogTestSupport.h"
#include "MessageThreadCall.h"
#include "RealInstrumentTest.h"

#include "DeclarativeUI/SmartComponent.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "EditorHost/ViewParamController.h"
#include "Widgets/CpuMeter.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::Widgets::CpuMeter;
using namespace std::chrono_literals;

namespace {

using TestSupport::OnMessageThread;

// Each test makes an instance, resolves parameter ids by name, and binds CpuMeter widgets through
// an EditorParamControllerGenerator built on the controller's EditorParams. Values then go in from
// the host side, or through a widget's slot, and the widget's text or the parameter's value shows
// what arrived. Widgets are created, read and reset inside OnMessageThread, while the test body
// runs on another thread.
class EditorParamBindingTest : public TestSupport::RealInstrumentTest
{
protected:

    static ParamId IdOf(const BaseController& controller, const std::string& name)
    {
        // A missing name fails the test without ending it: ASSERT_TRUE needs a void function, so
        // the caller carries on with kNoParamId.
        const std::optional<ParamId> id = controller.Params().FindParamId(0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    }

    // The slot the GUI description wires a click to, reached by name.
    static void CallSetParamValue(CpuMeter& meter, double value)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(meter.GetSlot("SetParamValue", info));
        // The cast has to name the exact type stored in the slot; a slot holding another signature
        // makes any_cast throw.
        boost::any_cast<std::function<void(double)>>(info.mValue)(value);
    }
};

TEST_F(EditorParamBindingTest, HostChangesReachTheMeterAndItsEditsReachTheHostAndTheHistory)
{
    BaseController& controller = MakeInstance();
    const ParamId volume = IdOf(controller, "VOLUME_VCA1");
    // Declared before the widgets, which are given its address, so that it is destroyed after
    // them.
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> meter;
    std::unique_ptr<CpuMeter> twin;
    OnMessageThread([&] {
        controller.History().GetUndo().SetEnabled(true);
        meter = std::make_unique<CpuMeter>("Cpu", &generator, volume);
        // A second widget on the same parameter that is never edited itself: its text can change
        // only through the parameter.
        twin = std::make_unique<CpuMeter>("Twin", &generator, volume);
        ASSERT_EQ(controller.setParamNormalized(volume, 0.5), Steinberg::kResultOk);
    });
    OnMessageThread([&] {
        EXPECT_EQ(meter->GetText(), "50%");
        CallSetParamValue(*meter, 0.75);
    });
    OnMessageThread([&] {
        // Compared as float, so that a double rounded to float on its way through the parameter
        // still matches.
        EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(volume)), 0.75f);
        EXPECT_EQ(meter->GetText(), "75%");
        EXPECT_EQ(twin->GetText(), "75%");
        UndoSystem& undo = controller.History().GetUndo();
        // Asserted before the index is used, because the cast to unsigned would turn a negative
        // index into a huge one.
        ASSERT_TRUE(undo.CanUndo());
        const std::string name = undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex()));
        // rfind from position 0 can match only at the start, so this is a prefix test; whatever
        // follows the colon is left open.
        EXPECT_EQ(name.rfind("VOLUME_VCA1 : ", 0), 0u) << name;
        // Reset here because the unique_ptrs would otherwise destroy the widgets on the test's
        // thread at the end of the scope.
        meter.reset();
        twin.reset();
    });
}

TEST_F(EditorParamBindingTest, RetargetingMovesTheWidgetToTheOtherParameter)
{
    BaseController& controller = MakeInstance();
    const ParamId first = IdOf(controller, "VOLUME_VCA1");
    const ParamId second = IdOf(controller, "VOLUME_VCA2");
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> meter;
    OnMessageThread([&] {
        meter = std::make_unique<CpuMeter>("Cpu", &generator, first);
        // Retargeted before any value is set, so the empty text expected below also shows that
        // neither binding nor retargeting writes one.
        meter->SetParamIdForIndex(0, second, false);
        controller.setParamNormalized(first, 0.25);
        EXPECT_EQ(meter->GetText(), "") << "the old parameter no longer reaches the meter";
        controller.setParamNormalized(second, 0.4);
        EXPECT_EQ(meter->GetText(), "40%");
        // kNoParam unbinds the index: the 0.6 set next leaves the text at "40%" instead of turning
        // it into "60%".
        meter->SetParamIdForIndex(0, Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled::kNoParam, false);
        controller.setParamNormalized(second, 0.6);
        EXPECT_EQ(meter->GetText(), "40%");
        meter.reset();
    });
}

TEST_F(EditorParamBindingTest, AWidgetsMacroParameterDrivesTheParametersItEdits)
{
    BaseController& controller = MakeInstance();
    const ParamId macro = IdOf(controller, "VOLUME_VCA1");
    const ParamId edited = IdOf(controller, "VOLUME_VCA2");
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> meter;
    OnMessageThread([&] {
        meter = std::make_unique<CpuMeter>("Cpu", &generator, edited);
        // The meter stays bound to the edited parameter and gets a second controller, on the macro
        // parameter, beside it.
        meter->SetMacroController(generator.CreateParameterController(macro, meter.get(), meter.get()));
        controller.setParamNormalized(macro, 0.65);
        // Only the macro parameter was set, to 0.65, so the same value on the edited one came by
        // way of the meter.
        EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(edited)), 0.65f);
        EXPECT_EQ(meter->GetText(), "65%");
        meter.reset();
    });
}

TEST_F(EditorParamBindingTest, ChangesAnnouncedOffTheMessageThreadArriveOnIt)
{
    BaseController& controller = MakeInstance();
    const ParamId volume = IdOf(controller, "VOLUME_VCA1");
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> meter;
    OnMessageThread([&] { meter = std::make_unique<CpuMeter>("Cpu", &generator, volume); });
    // The test's thread is not the message thread: the change is handed over.
    ParamValue value(0.3f);
    controller.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), volume, value);
    // The text is read only after this, since the change may not have reached the widget when
    // SetParamValue returns.
    Flush();
    OnMessageThread([&] {
        EXPECT_EQ(meter->GetText(), "30%");
        meter.reset();
    });
}

TEST_F(EditorParamBindingTest, AnAssignmentRecordOfTheWrongSizeIsReportedByEachWidgetThatHearsIt)
{
    BaseController& controller = MakeInstance();
    const ParamId volume = IdOf(controller, "VOLUME_VCA1");
    // The record travels as the value of a parameter of its own, which the meter is not bound to.
    const auto record = static_cast<ParamId>(controller.Midi().GetMidiAssignmentChangedParamId());
    ASSERT_NE(controller.Params().FindParamInterface(record), nullptr);
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<CpuMeter> meter;
    // Declared before the capture that points to it, so that it outlives the capture.
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &log);
    // The report names the widget's own parameter, not the record's. With the size added below,
    // the text sought for 20 bytes ends in ", is 20 should be :24".
    const std::string wrong = "ParamIdMidiAssignmentChanged data value size is wrong for param :" +
                              std::to_string(volume) + ", is ";
    const auto reports = [&](std::size_t size) {
        // The lines are counted under the recorder's mutex, as logging can happen on another
        // thread than this one.
        std::lock_guard lock(log.mutex);
        return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find(wrong + std::to_string(size) + " should be :24") != std::string::npos;
        });
    };
    OnMessageThread([&] {
        meter = std::make_unique<CpuMeter>("Cpu", &generator, volume);
        // A longer record is refused by the parameter itself and reaches no widget.
        for (const std::size_t size : {std::size_t{20}, Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord::kSize})
        {
            // The bytes are all zero because the size alone is under test: first 20, then the
            // record's proper size.
            const std::vector<char> bytes(size, '\0');
            ParamValue value;
            value.SetData(bytes.data(), bytes.size());
            controller.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), record, value);
        }
    });
    Flush();
    // One widget is alive, so the short record gives exactly one report, and the one of proper
    // size gives none.
    EXPECT_EQ(reports(20), 1);
    EXPECT_EQ(reports(24), 0);
    OnMessageThread([&] { meter.reset(); });
}

} // namespace
