// MIDI controllers the host hands to the processor: its values on the MIDI CC helper parameters
// turned into parameter values on the audio thread of the real instrument, through its own MIDI
// configuration and takeover states (set 1).

#include "AllocationCounter.h"
#include "EngineHosting/EngineHost.h"
#include "LockCounter.h"
#include "RunningInstrumentSupport.h"
#include "MidiMapping/MidiMapping.h"

#include "NorvaneProcessor/ProcessDataManager.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace RunningInstrument;
namespace J = Norvane::JuceNorvaneLib;

namespace {

class AudioThreadMidiController : public RunningInstrumentTest
{
protected:
    struct Entry
    {
        const char* target;
        std::int32_t controller;
        std::int32_t takeover;
        bool relative = false;
        bool onlyIfChanged = false;
    };

    // Assigns the controllers of channel 1 and sets the global takeover mode, on the message thread.
    void Assign(BaseController& instrument, const std::vector<Entry>& entries, std::int32_t globalMode)
    {
        OnMessageThread([&] {
            J::MidiAssignmentConfig& config = instrument.Midi().GetCurrentMidiConfig(false);
            for (const Entry& entry : entries)
            {
                config.AddCCAssignment(entry.controller, 0, static_cast<std::int32_t>(Id(instrument, entry.target)),
                                       false, entry.onlyIfChanged);
                config.FindCC(entry.controller, 0)->takeoverMode = entry.takeover;
                config.FindCC(entry.controller, 0)->isRelative = entry.relative ? 1 : 0;
            }
            instrument.Midi().NotifyMidiConfigChanged();
            instrument.Midi().SetGlobalTakeoverMode(globalMode);
        });
    }

    static ParamId Id(BaseController& instrument, const char* name)
    {
        const std::optional<ParamId> id = instrument.Params().FindParamId(0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(Norvane::WrapperLib::kNoParamId);
    }
    static ParamId Helper(BaseController& instrument, std::int32_t controller)
    {
        return *instrument.Midi().GetFirstCcHelperId() + static_cast<ParamId>(controller);
    }

    // One block with a point at offset 0 for each change, rendered live or offline.
    static void Render(BaseController& instrument, TestSupport::HostBlock& block,
                       const std::vector<std::pair<ParamId, double>>& changes, bool offline = false)
    {
        block.ClearEvents();
        block.mData.processMode = offline ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime;
        for (const auto& [id, value] : changes)
            block.mChanges.Add(id, {{0, value}});
        EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
    }

    // The points the block told the host of for one parameter.
    static std::vector<double> ToldToHost(TestSupport::HostBlock& block, ParamId id)
    {
        std::vector<double> values;
        for (Steinberg::int32 q = 0; q < block.mOutputChanges.getParameterCount(); ++q)
        {
            Steinberg::Vst::IParamValueQueue* queue = block.mOutputChanges.getParameterData(q);
            if (queue->getParameterId() != id)
                continue;
            for (Steinberg::int32 p = 0; p < queue->getPointCount(); ++p)
            {
                Steinberg::int32 offset = 0;
                Steinberg::Vst::ParamValue value = 0.0;
                queue->getPoint(p, offset, value);
                values.push_back(value);
            }
        }
        return values;
    }
};

} // namespace

// The audio thread applies a value equal to the parameter's (only-if-changed is the rule of the
// thread that delivers host parameter changes), and while the host renders offline nobody's hands
// are on the knobs: hook and scale, by their own mode or by the global one, pass values straight
// through; live they wait to pick the parameter up.
TEST_F(AudioThreadMidiController, RepeatedValuesApplyAndOfflineRenderingPicksNothingUp)
{
    BaseController& instrument = MakeInstance();
    const std::vector<Entry> pickUps = {
        {"TUNE_OSC1", 21, J::kTakeoverHook},
        {"TUNE_OSC2", 22, J::kTakeoverScale},
        {"FREQ_OSC2", 23, J::kTakeoverGlobal}, // the global mode below: hook
    };
    std::vector<Entry> entries = pickUps;
    entries.push_back({"FREQ_OSC1", 20, J::kTakeoverKnob, false, true});
    Assign(instrument, entries, J::kTakeoverHook);
    ProcessDataManager& processData = *instrument.Engine().ProcessData();
    TestSupport::HostBlock block(kBlock);

    const ParamId unchanged = Id(instrument, "FREQ_OSC1");
    std::vector<std::pair<ParamId, double>> start = {{unchanged, 0.5}};
    for (const Entry& entry : pickUps)
        start.emplace_back(Id(instrument, entry.target), 0.9);
    Render(instrument, block, start);

    Render(instrument, block, {{Helper(instrument, 20), 0.5}});
    EXPECT_EQ(ToldToHost(block, unchanged), std::vector<double>{0.5}) << "a value equal to the parameter's applies";

    const auto movePickUps = [&](double value, bool offline) {
        std::vector<std::pair<ParamId, double>> moves;
        for (const Entry& entry : pickUps)
            moves.emplace_back(Helper(instrument, entry.controller), value);
        Render(instrument, block, moves, offline);
    };
    movePickUps(0.1, false);
    for (const Entry& entry : pickUps)
    {
        SCOPED_TRACE(entry.target);
        EXPECT_FLOAT_EQ(processData.ReadCachedValue(Id(instrument, entry.target)), 0.9f) << "live: not picked up";
        EXPECT_TRUE(ToldToHost(block, Id(instrument, entry.target)).empty());
    }
    movePickUps(0.2, true);
    for (const Entry& entry : pickUps)
    {
        SCOPED_TRACE(entry.target);
        EXPECT_FLOAT_EQ(processData.ReadCachedValue(Id(instrument, entry.target)), 0.2f) << "offline: followed";
        EXPECT_EQ(ToldToHost(block, Id(instrument, entry.target)), std::vector<double>{0.2f});
    }
}

// A controller that caught its parameter is let go when the host's playback starts, not while the
// transport stays stopped: every take begins with no controller caught.
TEST_F(AudioThreadMidiController, StartingPlaybackLetsGoOfTheCaughtControllers)
{
    BaseController& instrument = MakeInstance();
    Assign(instrument, {{"TUNE_OSC1", 21, J::kTakeoverHook}}, J::kTakeoverHook);
    TestSupport::HostBlock block(kBlock);
    const std::int32_t index = J::MidiAssignmentConfig::GetControllerIndex(21, 0);
    const auto& state = instrument.Midi().GetTakeoverState(1, index);

    block.mContext.state = 0;
    Render(instrument, block, {{Id(instrument, "TUNE_OSC1"), 0.5}});
    Render(instrument, block, {{Helper(instrument, 21), 0.5}});
    ASSERT_EQ(state.caught.load(), 1) << "the controller met its parameter";
    Render(instrument, block, {});
    EXPECT_EQ(state.caught.load(), 1) << "the transport is still stopped";

    block.mContext.state = Steinberg::Vst::ProcessContext::kPlaying;
    Render(instrument, block, {});
    EXPECT_EQ(state.caught.load(), 0) << "playback started";
    EXPECT_EQ(state.lastMidiValue.load(), -1.0f);
}

// Every takeover mode, relative controllers among them, live and offline, with the controllers'
// values reported back to the host: the audio thread neither allocates nor locks.
TEST_F(AudioThreadMidiController, EveryModeRunsWithoutAllocatingOrLocking)
{
    BaseController& instrument = MakeInstance();
    const std::vector<Entry> entries = {
        {"FREQ_OSC1", 30, J::kTakeoverNone}, {"FREQ_OSC2", 31, J::kTakeoverHook},
        {"FREQ_OSC3", 32, J::kTakeoverScale}, {"TUNE_OSC1", 33, J::kTakeoverLegacyRelative},
        {"TUNE_OSC2", 34, J::kTakeoverKnob}, {"FREQ_FILTRE1", 35, J::kTakeoverGlobal},
        {"VOLUME_VCA1", 36, J::kTakeoverHook, true},
    };
    Assign(instrument, entries, J::kTakeoverScale);
    TestSupport::HostBlock block(kBlock);

    std::size_t allocations = 0;
    std::size_t locks = 0;
    double last = 0.0;
    for (int index = 0; index < 24; ++index)
    {
        block.ClearEvents();
        block.mData.processMode = index % 3 == 2 ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime;
        for (const Entry& entry : entries)
        {
            TestSupport::HostParamQueue& queue = block.mChanges.Add(Helper(instrument, entry.controller), {});
            for (int p = 0; p < 8; ++p)
            {
                Steinberg::int32 at = 0;
                last = double((index * 8 + p) * 13 % 128) / 127.0;
                queue.addPoint(p * kBlock / 8, last, at);
            }
        }
        // The first blocks set the instance's processing up; the rest are what a session plays.
        const bool counted = index >= 4;
        TestSupport::AllocationCounter allocationCounter;
        TestSupport::LockCounter lockCounter;
        EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
        if (counted)
        {
            allocations += allocationCounter.Count();
            locks += lockCounter.Count();
        }
    }
    // The values went the whole way: the controller in direct mode left its parameter at its last.
    EXPECT_FLOAT_EQ(instrument.Engine().ProcessData()->ReadCachedValue(Id(instrument, "FREQ_OSC1")), float(last));
    EXPECT_EQ(allocations, 0u);
    if (TestSupport::LockCounter::Available())
    {
        EXPECT_EQ(locks, 0u) << "the audio thread takes no lock";
    }
}
