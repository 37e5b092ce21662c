// The host's processing calls on the real instrument: buses, the sample rates it plays at and the
// notice outside them, the host's buffers given back as they were, and preset changes that swap
// the engine while a note sounds.

#include "AllocationCounter.h"
#include "EngineHosting/EngineHost.h"
#include "LogTestSupport.h"
#include "RunningInstrumentSupport.h"
#include "MidiMapping/MidiInputState.h"
#include "MidiMapping/MidiMapping.h"
#include "Notices/UserNotices.h"
#include "Processing/AudioProcessing.h"
#include "PresetHosting/PresetHosting.h"

#include "HostValues/IControllerCore.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamListener.h"
#include "VST3/BaseControllerMessageListener.h"

#include <juce_events/juce_events.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/vstspeaker.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetData;
using Steinberg::Vst::ProcessSetup;

namespace {

// Counts the host's restart requests by kind.
class CountingHost : public EditingHost
{
public:
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        if ((flags & Steinberg::Vst::kLatencyChanged) != 0)
            mLatencyRestarts.fetch_add(1);
        if ((flags & Steinberg::Vst::kMidiCCAssignmentChanged) != 0)
            mMidiRestarts.fetch_add(1);
        return Steinberg::kResultOk;
    }
    std::atomic<int> mLatencyRestarts{0};
    std::atomic<int> mMidiRestarts{0};
};

class ProcessingSetupTest : public RunningInstrumentTest
{
protected:
    // Stops processing, sets the rate up and starts again, as a host does when its rate changes.
    static Steinberg::tresult Restart(BaseController& instrument, double rate, Steinberg::int32 maxBlock = kBlock)
    {
        instrument.setProcessing(false);
        instrument.setActive(false);
        ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, maxBlock, rate};
        const Steinberg::tresult result = instrument.setupProcessing(setup);
        instrument.setActive(true);
        instrument.setProcessing(true);
        Flush();
        return result;
    }

    // Oscillator 1 into amp 1 with the keyboard gate on its envelope, at the given level: host
    // changes of the first block played.
    void PatchASine(BaseController& instrument, float volume)
    {
        mPatch.clear();
        for (const auto& [name, value] : {std::pair<const char*, float>{"INPUT_VCA1", 3.0f / 159.0f},
                                          {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f},
                                          {"VOLUME_VCA1", volume}})
            mPatch.emplace_back(*instrument.Params().FindParamId(0, name), value);
    }

    // Key follower 2, which oscillator 1 follows, at concert pitch (a semitone a key from C4 at its
    // 261.6 Hz, over the whole keyboard): host changes of the first block played, beside the patch.
    void FollowTheKeysAtConcertPitch(BaseController& instrument)
    {
        for (const auto& [name, value] : {std::pair<const char*, float>{"PENTE_SUIVIT2", 0.25f},
                                          {"PIVOT_SUIVIT2", 60.0f / 127.0f},
                                          {"SEUIL_SUIVIT2", 0.0f},
                                          {"SEUIL_INF_TRIG2", 0.0f},
                                          {"SEUIL_SUP_TRIG2", 1.0f}})
            mPatch.emplace_back(*instrument.Params().FindParamId(0, name), value);
    }

    // Peak of `count` blocks after a note struck in the first one.
    float PlayNote(BaseController& instrument, int count)
    {
        TestSupport::HostBlock block(kBlock);
        float peak = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            block.ClearEvents();
            if (i == 0)
            {
                block.mInputEvents.NoteOn(0, 57, 0.9f);
                for (const auto& [id, value] : mPatch)
                    block.mChanges.Add(id, {{0, value}});
            }
            EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
            for (const auto& channel : block.mOutputStorage)
                for (int s = 0; s < kBlock; ++s)
                    peak = std::max(peak, std::abs(channel[std::size_t(s)]));
        }
        return peak;
    }

    std::vector<std::pair<ParamId, double>> mPatch;
};

TEST_F(ProcessingSetupTest, TheEnginesRatesPlayAndOthersAreSilentWithOneNoticeUntilASupportedRateReturns)
{
    BaseController& instrument = MakeInstance();
    CountingHost host;
    instrument.setComponentHandler(&host);
    PatchASine(instrument, 0.6f);
    EXPECT_EQ(instrument.SampleRates().Range().MinimumHz(), 44100);
    EXPECT_EQ(instrument.SampleRates().Range().MaximumHz(), 96000);

    struct Case
    {
        double rate;
        bool plays;
    };
    int notices = 0;
    for (const Case& c : {Case{32000.0, false}, Case{22050.0, false}, Case{44100.0, true}, Case{48000.0, true},
                          Case{96000.5, false}, Case{88200.0, true}, Case{96000.0, true}, Case{192000.0, false}})
    {
        SCOPED_TRACE(c.rate);
        const bool wasSupported = instrument.SampleRates().IsSupported();
        EXPECT_EQ(Restart(instrument, c.rate), Steinberg::kResultOk);
        const float peak = PlayNote(instrument, 40);
        if (c.plays)
        {
            EXPECT_GT(peak, 0.05f);
            EXPECT_FALSE(OnMessageThread([&] { return instrument.Notices().GetShownNotice(); }).has_value());
            continue;
        }
        EXPECT_EQ(peak, 0.0f);
        // One notice for each change from a supported rate to an unsupported one.
        notices += wasSupported ? 1 : 0;
        EXPECT_EQ(host.mLatencyRestarts.load(), notices);
        const auto notice = OnMessageThread([&] { return instrument.Notices().GetShownNotice(); });
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->mTitle, "Unsupported Sample Rate");
        EXPECT_EQ(notice->mMessage,
                  "This sample rate is not supported. Please select a sample rate between 44100 Hz and 96000 Hz.");
    }
    EXPECT_EQ(notices, 3);
    instrument.setComponentHandler(&HostOf(instrument));
}

TEST_F(ProcessingSetupTest, TheBusesAreTheEnginesAndOnlyAMonoOrStereoOutputIsAccepted)
{
    BaseController& instrument = MakeInstance();
    namespace Vst = Steinberg::Vst;
    struct Bus
    {
        Vst::MediaType type;
        Vst::BusDirection direction;
        const char* name;
        Vst::BusType busType;
        Steinberg::int32 channels;
    };
    for (const Bus& bus : {Bus{Vst::kAudio, Vst::kOutput, "Stereo Out", Vst::kMain, 2},
                           Bus{Vst::kEvent, Vst::kInput, "Midi In", Vst::kMain, 16},
                           Bus{Vst::kAudio, Vst::kInput, "Sidechain", Vst::kAux, 2}})
    {
        SCOPED_TRACE(bus.name);
        ASSERT_EQ(instrument.getBusCount(bus.type, bus.direction), 1);
        Vst::BusInfo info{};
        ASSERT_EQ(instrument.getBusInfo(bus.type, bus.direction, 0, info), Steinberg::kResultOk);
        std::string name;
        for (const Steinberg::char16* c = info.name; *c != 0; ++c)
            name += static_cast<char>(*c);
        EXPECT_EQ(name, bus.name);
        EXPECT_EQ(info.busType, bus.busType);
        EXPECT_EQ(info.channelCount, bus.channels);
        EXPECT_EQ(info.flags & Vst::BusInfo::kDefaultActive, Vst::BusInfo::kDefaultActive);
    }
    EXPECT_EQ(instrument.getBusCount(Vst::kEvent, Vst::kOutput), 0);

    namespace Arr = Vst::SpeakerArr;
    struct Case
    {
        Steinberg::int32 ins;
        Vst::SpeakerArrangement in;
        Steinberg::int32 outs;
        Vst::SpeakerArrangement out;
        Steinberg::tresult result;
    };
    for (const Case& c : {Case{0, 0, 1, Arr::kStereo, Steinberg::kResultTrue},
                          Case{1, Arr::kStereo, 1, Arr::kStereo, Steinberg::kResultTrue},
                          Case{0, 0, 1, Arr::kMono, Steinberg::kResultTrue},
                          Case{0, 0, 1, Arr::kEmpty, Steinberg::kResultFalse},
                          Case{0, 0, 1, Arr::k51, Steinberg::kResultFalse},
                          Case{1, Arr::kMono, 1, Arr::kStereo, Steinberg::kResultFalse}})
    {
        SCOPED_TRACE(testing::Message() << c.ins << " " << c.in << " " << c.outs << " " << c.out);
        Vst::SpeakerArrangement in = c.in;
        Vst::SpeakerArrangement out = c.out;
        EXPECT_EQ(instrument.setBusArrangements(&in, c.ins, &out, c.outs), c.result);
    }
}

TEST_F(ProcessingSetupTest, AMonoOutputReceivesTheMeanOfTheStereoPairTheEngineRenders)
{
    // Two fresh instruments play alike sample for sample: one into a stereo output, one into a mono one.
    std::array<std::vector<float>, 2> played;
    for (const bool mono : {false, true})
    {
        SCOPED_TRACE(mono ? "mono" : "stereo");
        BaseController& instrument = MakeInstance();
        TestSupport::HostBlock block(kBlock);
        if (mono)
        {
            Steinberg::Vst::SpeakerArrangement output = Steinberg::Vst::SpeakerArr::kMono;
            ASSERT_EQ(instrument.setBusArrangements(nullptr, 0, &output, 1), Steinberg::kResultTrue);
            block.mOutputBus.numChannels = 1;
        }
        PatchASine(instrument, 0.6f);
        std::vector<float>& samples = played[mono ? 1 : 0];
        bool secondUntouched = true;
        for (int i = 0; i < 40; ++i)
        {
            block.ClearEvents();
            if (i == 0)
            {
                block.mInputEvents.NoteOn(0, 57, 0.9f);
                for (const auto& [id, value] : mPatch)
                    block.mChanges.Add(id, {{0, value}});
            }
            std::fill(block.mOutputStorage[1].begin(), block.mOutputStorage[1].end(), 0.25f);
            EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
            EXPECT_EQ(block.mOutputBus.numChannels, mono ? 1 : 2);
            EXPECT_EQ(block.mOutputBus.channelBuffers32, block.mOutputPointers.data());
            for (int s = 0; s < kBlock; ++s)
            {
                const float left = block.mOutputStorage[0][std::size_t(s)];
                const float right = block.mOutputStorage[1][std::size_t(s)];
                samples.push_back(mono ? left : 0.5f * (left + right));
                secondUntouched = secondUntouched && right == 0.25f;
            }
        }
        // The host's second buffer is none of the mono output's.
        EXPECT_EQ(secondUntouched, mono);
    }
    EXPECT_GT(*std::max_element(played[0].begin(), played[0].end()), 0.05f);
    EXPECT_EQ(played[1], played[0]);
}

TEST_F(ProcessingSetupTest, AnInputSharedWithTheOutputIsReadFromACopyAndTheHostsChannelsComeBackUnchanged)
{
    BaseController& instrument = MakeInstance();
    PatchASine(instrument, 0.6f);
    TestSupport::HostBlock block(kBlock, true);
    // Channel 0 in place, channel 1 apart.
    std::array<float*, 2> inputs{block.mOutputPointers[0], block.mInputPointers[1]};
    block.mInputBus.channelBuffers32 = inputs.data();
    block.mInputEvents.NoteOn(0, 57, 0.9f);
    EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
    EXPECT_EQ(block.mInputBus.channelBuffers32, inputs.data());
    EXPECT_EQ(inputs[0], block.mOutputPointers[0]);
    EXPECT_EQ(inputs[1], block.mInputPointers[1]);

    // A block longer than the host announced cannot be copied without allocating: it is silent.
    TestSupport::HostBlock longBlock(2 * kBlock, true);
    std::array<float*, 2> shared{longBlock.mOutputPointers[0], longBlock.mOutputPointers[1]};
    longBlock.mInputBus.channelBuffers32 = shared.data();
    for (auto& channel : longBlock.mOutputStorage)
        std::fill(channel.begin(), channel.end(), 0.5f);
    EXPECT_EQ(instrument.process(longBlock.mData), Steinberg::kResultOk);
    EXPECT_EQ(longBlock.mInputBus.channelBuffers32, shared.data());
    for (const auto& channel : longBlock.mOutputStorage)
        for (int s = 0; s < 2 * kBlock; ++s)
            ASSERT_EQ(channel[std::size_t(s)], 0.0f) << s;
}

// The host's event list, made to fail while a block reads it: a fault of the host (or of anything
// the audio call reaches) raised inside the call.
class BreakingEventList : public TestSupport::HostEventList
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        if (mBreak)
            mBreak();
        return HostEventList::getEventCount();
    }
    std::function<void()> mBreak;
};

TEST_F(ProcessingSetupTest, AFailureInsideTheAudioCallIsLoggedFromTheMessageThreadWithoutAllocatingInTheCall)
{
    BaseController& instrument = MakeInstance();
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"internal", CLog::Error}}, &recorder);
    TestSupport::HostBlock block(kBlock);
    BreakingEventList events;
    block.mData.inputEvents = &events;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);

    struct Case
    {
        const char* what;
        std::function<void()> fault;
        const char* line;
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("the host's event list broke"); },
         "Error in BaseController process : the host's event list broke"},
        {"anything else thrown", [] { throw 42; }, "Unknown error in BaseController process"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // What throwing the fault costs by itself, outside the call.
        events.mBreak = c.fault;
        std::size_t throwing = 0;
        {
            TestSupport::AllocationCounter counter;
            try
            {
                events.getEventCount();
            }
            catch (...)
            {
            }
            throwing = counter.Count();
        }
        std::size_t inCall = 0;
        Steinberg::tresult result = Steinberg::kResultOk;
        {
            TestSupport::AllocationCounter counter;
            result = instrument.process(block.mData);
            inCall = counter.Count();
        }
        events.mBreak = nullptr;
        EXPECT_EQ(result, Steinberg::kResultFalse);
        EXPECT_EQ(inCall, throwing) << "the audio call allocated for the failure";
        ASSERT_TRUE(recorder.WaitForLine(c.line));
        std::lock_guard lock(recorder.mutex);
        const auto line = std::find_if(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& text) {
            return text.find(c.line) != std::string::npos;
        });
        EXPECT_NE(line->find("assert fail  => false\nat file : AudioProcessing.cpp:"), std::string::npos)
            << *line;
    }
    // The instrument goes on playing.
    EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
}

} // namespace

namespace {

// Changes of reserved parameters as the host and the MIDI path make them.
TEST_F(ProcessingSetupTest, ReservedParametersActAsCommandsOnTheChannelTakeoverAndPreviewMode)
{
    BaseController& instrument = MakeInstance();
    CountingHost host;
    instrument.setComponentHandler(&host);
    const auto set = [&](const char* name, float value, std::uint32_t origin) {
        OnMessageThread([&] {
            ParamValue v(value);
            return instrument.Core().SetParamValue(origin, *instrument.Params().FindParamId(0, name), v);
        });
    };
    // The MIDI input channel: a change to another channel re-reads the MIDI mapping once, the same
    // channel again does not.
    std::atomic<int>& restarts = host.mMidiRestarts;
    set("MIDI Channel", 0.5f, kOriginInternal);
    EXPECT_EQ(restarts.load(), 1);
    set("MIDI Channel", 0.5f + 0.001f, kOriginInternal);
    EXPECT_EQ(restarts.load(), 1);
    set("MIDI Channel", 0.0f, kOriginInternal);
    EXPECT_EQ(restarts.load(), 2);
    EXPECT_EQ(instrument.MidiInput().Channel(), 0);

    // While learning, the other commands wait: the channel does not move.
    set("MIDI Assign", 1.0f, kOriginInternal);
    set("MIDI Channel", 0.5f, kOriginInternal);
    EXPECT_EQ(restarts.load(), 2);
    set("MIDI Assign", 0.0f, kOriginInternal);

    // The fader pick-up mode follows its parameter's items (three of them).
    set("MIDITakeOverMode", 0.0f, kOriginHost);
    EXPECT_EQ(instrument.Midi().GetGlobalTakeoverMode(), 0);
    set("MIDITakeOverMode", 0.99f, kOriginHost);
    EXPECT_EQ(instrument.Midi().GetGlobalTakeoverMode(), 2);

    // The preview mode is mirrored into its parameter.
    OnMessageThread([&] {
        instrument.PresetHost().SetPreviewMode(true);
        return 0;
    });
    Flush();
    const auto preview = OnMessageThread([&] {
        const std::optional<ParamValue> value = instrument.Params().GetParamValue(*instrument.Params().GetReservedInternalParamId(10, 0));
        return value && value->IsFloat() && value->GetFloat() > 0.5f;
    });
    EXPECT_TRUE(preview);
    instrument.setComponentHandler(&HostOf(instrument));
}

} // namespace

namespace {

TEST_F(ProcessingSetupTest, TheOutputReachesTheDisplaysThroughItsTapAndAnOldHandleFindsNothing)
{
    BaseController& instrument = MakeInstance();
    PatchASine(instrument, 0.6f);
    const auto handle = OnMessageThread([&] { return instrument.AudioCall().GetOutputTapHandle(1); });
    FeedbackStream* tap = OnMessageThread([&] { return instrument.AudioCall().GetStreamRegistry().Find(handle); });
    ASSERT_NE(tap, nullptr);
    std::vector<float> drained(tap->GetCapacity());
    tap->Read(drained.data(), drained.size());

    TestSupport::HostBlock block(kBlock);
    block.mInputEvents.NoteOn(0, 57, 0.9f);
    for (const auto& [id, value] : mPatch)
        block.mChanges.Add(id, {{0, value}});
    std::vector<float> heard;
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
        heard.insert(heard.end(), block.mOutputStorage[1].begin(), block.mOutputStorage[1].begin() + kBlock);
        block.ClearEvents();
    }
    std::vector<float> seen(heard.size());
    ASSERT_EQ(tap->Read(seen.data(), seen.size()), heard.size());
    EXPECT_EQ(seen, heard);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.05f);

    Restart(instrument, 44100.0);
    EXPECT_EQ(OnMessageThread([&] { return instrument.AudioCall().GetStreamRegistry().Find(handle); }), nullptr);
    EXPECT_NE(OnMessageThread([&] { return instrument.AudioCall().GetStreamRegistry().Find(instrument.AudioCall().GetOutputTapHandle(1)); }),
              nullptr);
}

// Two displays never share a stream (a display takes what it reads): the tap offers each channel
// twice, and both copies carry every sample of a sound whose pitch moves at every block. The scope's
// frequency list follows the notes played, lowest first, and empties when they are released.
TEST_F(ProcessingSetupTest, EachDisplaysTapCarriesTheWholeSweptOutputAndTheScopeHearsTheHeldNotes)
{
    BaseController& instrument = MakeInstance();
    PatchASine(instrument, 0.6f);
    FollowTheKeysAtConcertPitch(instrument);
    const std::optional<ParamId> coarse = instrument.Params().FindParamId(0, "ACCORD_OSC1");
    const std::optional<ParamId> frequencies = instrument.Params().FindParamId(0, "ScopeFrequencies");
    const std::optional<ParamId> polyphonic = instrument.Params().FindParamId(0, "POLYPHONIE");
    const std::optional<ParamId> voices = instrument.Params().FindParamId(0, "CHOIX_NBR_POLYPHONIE");
    ASSERT_TRUE(coarse && frequencies && polyphonic && voices);
    {
        // Four voices, taken at the start of the next block, before the keys go down.
        TestSupport::HostBlock setUp(kBlock);
        setUp.mChanges.Add(*polyphonic, {{0, 1.0f}});
        setUp.mChanges.Add(*voices, {{0, 3.0f / 13.0f}});
        ASSERT_EQ(instrument.process(setUp.mData), Steinberg::kResultOk);
    }
    std::array<FeedbackStream*, 2> taps{};
    for (const std::uint32_t tap : {0u, 2u})
    {
        taps[tap / 2] = OnMessageThread(
            [&] { return instrument.AudioCall().GetStreamRegistry().Find(instrument.AudioCall().GetOutputTapHandle(tap)); });
        ASSERT_NE(taps[tap / 2], nullptr);
        std::vector<float> drained(taps[tap / 2]->GetCapacity());
        taps[tap / 2]->Read(drained.data(), drained.size());
    }
    TestSupport::HostBlock block(kBlock);
    block.mInputEvents.NoteOn(0, 57, 0.9f);
    block.mInputEvents.NoteOn(0, 64, 0.9f);
    for (const auto& [id, value] : mPatch)
        block.mChanges.Add(id, {{0, value}});
    std::vector<float> heard;
    constexpr int kBlocks = 24;
    for (int i = 0; i < kBlocks; ++i)
    {
        // The coarse tune climbs a step per block: no two blocks hold the same pitch.
        block.mChanges.Add(*coarse, {{0, 0.25f + 0.5f * static_cast<float>(i) / kBlocks}});
        ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
        heard.insert(heard.end(), block.mOutputStorage[0].begin(), block.mOutputStorage[0].begin() + kBlock);
        block.ClearEvents();
    }
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.05f);
    for (FeedbackStream* tap : taps)
    {
        std::vector<float> seen(heard.size() + 1);
        EXPECT_EQ(tap->Read(seen.data(), seen.size()), heard.size());
        seen.pop_back();
        EXPECT_EQ(seen, heard);
    }
    // The list is the pitch played: the coarse tune back at its middle plays the keys' own.
    block.mChanges.Add(*coarse, {{0, 0.5f}});
    ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
    block.ClearEvents();

    // The controller writes the list from its message-thread timer.
    const auto listed = [&] {
        return OnMessageThread([&] {
            const std::optional<ParamValue> value = instrument.Params().GetParamValue(*frequencies);
            std::vector<float> list;
            if (value && value->IsData())
                list.resize(value->GetLength() / sizeof(float));
            if (!list.empty())
                std::memcpy(list.data(), value->GetData(), list.size() * sizeof(float));
            return list;
        });
    };
    const auto waitFor = [&](const std::vector<float>& head) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::vector<float> list;
        do
        {
            Flush();
            list = listed();
            // The engine's key tables sit within 3 cents of equal temperament.
            if (list.size() >= head.size() && std::equal(head.begin(), head.end(), list.begin(),
                                                         [](float a, float b) { return std::abs(a - b) <= 0.002f * a; }))
                break;
        } while (std::chrono::steady_clock::now() < deadline);
        return list;
    };
    std::vector<float> held = waitFor({220.0f, 329.628f, 0.0f});
    ASSERT_EQ(held.size(), 16u) << "the description's list holds sixteen notes";
    EXPECT_NEAR(held[0], 220.0f, 0.44f);
    EXPECT_NEAR(held[1], 329.628f, 0.66f);
    EXPECT_EQ(held[2], 0.0f);
    block.mInputEvents.NoteOff(0, 57);
    block.mInputEvents.NoteOff(0, 64);
    ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
    block.ClearEvents();
    held = waitFor({220.0f, 329.628f});
    EXPECT_NEAR(held[0], 220.0f, 0.44f) << "the notes are heard while their release rings";
    // Blocks until the release has rung out (at most a minute of sound).
    float loudest = 1.0f;
    for (int i = 0; i < 10000 && loudest > 0.0f; ++i)
    {
        ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
        loudest = *std::max_element(block.mOutputStorage[0].begin(), block.mOutputStorage[0].begin() + kBlock);
        loudest = std::max(loudest, -*std::min_element(block.mOutputStorage[0].begin(),
                                                       block.mOutputStorage[0].begin() + kBlock));
    }
    ASSERT_EQ(loudest, 0.0f) << "the release ends";
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
    held = waitFor({0.0f, 0.0f});
    EXPECT_EQ(held[0], 0.0f) << "silent notes leave the list";
}

// The pitch of a steady tone, from the rising zero crossings it makes (interpolated between samples).
double PitchOf(const std::vector<float>& sound, double rate)
{
    std::vector<double> crossings;
    for (std::size_t i = 1; i < sound.size(); ++i)
        if (sound[i - 1] < 0.0f && sound[i] >= 0.0f)
            crossings.push_back(static_cast<double>(i - 1) + sound[i - 1] / (sound[i - 1] - sound[i]));
    if (crossings.size() < 2)
        return 0.0;
    return static_cast<double>(crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

// The scope's frequency list is the pitch the engine plays, not the key's: with oscillator 1 moved
// an octave up by its coarse tune, or off the note by its fine tune, the list holds the
// frequency of the tone heard.
TEST_F(ProcessingSetupTest, TheScopesFrequencyIsThePitchARetunedOscillatorPlays)
{
    struct Case
    {
        const char* parameter;
        float value;
    };
    for (const Case& c : std::vector<Case>{{"ACCORD_OSC1", 1.0f}, {"TUNE_OSC1", 0.8f}})
    {
        SCOPED_TRACE(c.parameter);
        BaseController& instrument = MakeInstance();
        PatchASine(instrument, 0.6f);
        FollowTheKeysAtConcertPitch(instrument);
        const std::optional<ParamId> tune = instrument.Params().FindParamId(0, c.parameter);
        const std::optional<ParamId> frequencies = instrument.Params().FindParamId(0, "ScopeFrequencies");
        ASSERT_TRUE(tune && frequencies);
        TestSupport::HostBlock block(kBlock);
        block.mInputEvents.NoteOn(0, 57, 0.9f);
        for (const auto& [id, value] : mPatch)
            block.mChanges.Add(id, {{0, value}});
        block.mChanges.Add(*tune, {{0, c.value}});
        std::vector<float> heard;
        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
            // Past the attack: a steady tone.
            if (i >= 16)
                heard.insert(heard.end(), block.mOutputStorage[0].begin(), block.mOutputStorage[0].begin() + kBlock);
            block.ClearEvents();
        }
        const double pitch = PitchOf(heard, kSampleRate);
        ASSERT_GT(pitch, 0.0);
        EXPECT_GT(std::abs(pitch - 220.0), 2.0) << "the oscillator no longer plays the key's own 220 Hz";

        // The controller writes the list from its message-thread timer, from the engine's read-back of
        // some block: the first lists written may be of the blocks before the change took effect.
        std::vector<float> list;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        do
        {
            Flush();
            list = OnMessageThread([&] {
                const std::optional<ParamValue> value = instrument.Params().GetParamValue(*frequencies);
                std::vector<float> read(value && value->IsData() ? value->GetLength() / sizeof(float) : 0);
                if (!read.empty())
                    std::memcpy(read.data(), value->GetData(), read.size() * sizeof(float));
                return read;
            });
        } while ((list.empty() || std::abs(list[0] - pitch) > pitch * 0.002) &&
                 std::chrono::steady_clock::now() < deadline);
        ASSERT_EQ(list.size(), 16u);
        EXPECT_NEAR(list[0], pitch, pitch * 0.002) << "the tone heard";
        EXPECT_EQ(list[1], 0.0f) << "one key, one voice";
    }
}

} // namespace

namespace {

// Hears the pulses of the editor's MIDI-activity light, with the thread each came on.
class ActivityPulses : public IParamListener
{
public:
    void OnParamChanged(ParamId, const ParamValue& value, std::int32_t origin) override
    {
        std::lock_guard lock(mMutex);
        mPulses.push_back({value.IsFloat() ? value.GetFloat() : -1.0f, origin,
                           juce::MessageManager::getInstance()->isThisTheMessageThread()});
        mHeard.notify_all();
    }
    struct Pulse
    {
        float mValue;
        std::int32_t mOrigin;
        bool mOnMessageThread;
    };
    // Waits until `count` pulses in all have been heard; false when they did not come in a minute.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(mMutex);
        return mHeard.wait_for(lock, std::chrono::minutes(1), [&] { return mPulses.size() >= count; });
    }
    std::vector<Pulse> Pulses()
    {
        std::lock_guard lock(mMutex);
        return mPulses;
    }

private:
    std::mutex mMutex;
    std::condition_variable mHeard;
    std::vector<Pulse> mPulses;
};

// A block that brings a note, however many and in whatever order with other events, lights the
// editor's MIDI activity once, from the message thread where values change; so does a block of no
// samples that brings one. A block without a note does not.
TEST_F(ProcessingSetupTest, ABlockThatBringsANotePulsesTheMidiActivityOnceOnTheMessageThread)
{
    BaseController& instrument = MakeInstance();
    const std::optional<ParamId> activity =
        instrument.Params().GetReservedStateParamId(ReservedState::MidiEvent, 0);
    ASSERT_TRUE(activity.has_value());
    ActivityPulses pulses;
    OnMessageThread([&] { instrument.Params().AddParamListener(*activity, &pulses); });

    using Steinberg::Vst::Event;
    const auto pressure = [](TestSupport::HostEventList& events) {
        Event event{};
        event.type = Event::kPolyPressureEvent;
        event.polyPressure.pitch = 57;
        event.polyPressure.pressure = 0.5f;
        event.polyPressure.noteId = -1;
        events.addEvent(event);
    };
    struct Case
    {
        const char* what;
        std::function<void(TestSupport::HostEventList&)> events;
        int frames;
        bool pulses;
    };
    const Case cases[] = {
        {"no event", [](TestSupport::HostEventList&) {}, kBlock, false},
        {"a pressure change alone", pressure, kBlock, false},
        {"a note-off, a pressure change, then a note-on",
         [&](TestSupport::HostEventList& events) {
             events.NoteOff(0, 60);
             pressure(events);
             events.NoteOn(kBlock / 2, 57, 0.9f);
         },
         kBlock, true},
        {"three note-ons",
         [](TestSupport::HostEventList& events) {
             for (const int pitch : {57, 61, 64})
                 events.NoteOn(pitch, pitch, 0.9f);
         },
         kBlock, true},
        {"a note-off in a block of no samples", [](TestSupport::HostEventList& events) { events.NoteOff(0, 57); }, 0,
         true},
    };
    std::size_t expected = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::HostBlock block(c.frames);
        c.events(block.mInputEvents);
        ASSERT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
        // The audio call only marks the block; the drain it wakes lights the editor.
        if (c.pulses)
        {
            ASSERT_TRUE(pulses.WaitFor(++expected));
        }
        // A drain more finds nothing left of the block to show.
        OnMessageThread([&] { instrument.GetProcessingController().DeliverPendingEngineValues(); });
        Flush();
        const std::vector<ActivityPulses::Pulse> heard = pulses.Pulses();
        ASSERT_EQ(heard.size(), expected);
        if (c.pulses)
        {
            EXPECT_EQ(heard.back().mValue, 1.0f);
            EXPECT_EQ(heard.back().mOrigin, static_cast<std::int32_t>(kOriginMidiController));
            EXPECT_TRUE(heard.back().mOnMessageThread);
        }
    }
    OnMessageThread([&] { instrument.Params().RemoveParamListenerById(*activity, pulses); });
}

// Hears the first change of a parameter that a state restore writes, and holds the restore there
// (on the message thread) until the host's audio thread has rendered a block.
class HoldTheRestore : public IParamListener
{
public:
    explicit HoldTheRestore(BaseController& instrument)
        : mInstrument(instrument)
    {
    }
    void OnParamChanged(ParamId, const ParamValue&, std::int32_t) override
    {
        if (mHeld || !mInstrument.PresetHost().IsRestoringState())
            return;
        mHeld = true;
        mInside.set_value();
        mRendered.get_future().wait_for(std::chrono::minutes(1));
    }
    std::future<void> Inside() { return mInside.get_future(); }
    void BlockRendered() { mRendered.set_value(); }

private:
    BaseController& mInstrument;
    bool mHeld = false;
    std::promise<void> mInside;
    std::promise<void> mRendered;
};

TEST_F(ProcessingSetupTest, ABlockDuringAStateRestoreIsSilentAndTheSoundReturnsAfterIt)
{
    BaseController& instrument = MakeInstance();
    // The state saved: a sine on the keyboard's envelope, which the host's first block also plays.
    // Then the level moves, so that restoring the state writes it again.
    PatchASine(instrument, 0.5f);
    for (const auto& [id, value] : mPatch)
        OnMessageThread([&] {
            ParamValue v(static_cast<float>(value));
            return instrument.Core().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, v);
        });
    Flush();
    Steinberg::MemoryStream saved;
    ASSERT_EQ(OnMessageThread([&] { return instrument.getState(&saved); }), Steinberg::kResultOk);
    WriteNamed(instrument, "VOLUME_VCA1", 0.75f, kOriginInternal);
    Flush();

    // The test thread is the host's audio thread: a held note sounds.
    TestSupport::HostBlock block(kBlock);
    const auto render = [&] {
        for (auto& channel : block.mOutputStorage)
            std::fill(channel.begin(), channel.end(), 0.5f);
        EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
        block.ClearEvents();
        float peak = 0.0f;
        for (const auto& channel : block.mOutputStorage)
            for (int s = 0; s < kBlock; ++s)
                peak = std::max(peak, std::abs(channel[std::size_t(s)]));
        return peak;
    };
    block.mInputEvents.NoteOn(0, 57, 0.9f);
    for (const auto& [id, value] : mPatch)
        block.mChanges.Add(id, {{0, value}});
    float before = 0.0f;
    for (int i = 0; i < 16; ++i)
        before = render();
    ASSERT_GT(before, 0.05f) << "the held note sounds before the restore";

    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    HoldTheRestore hold(instrument);
    std::future<void> inside = hold.Inside();
    OnMessageThread([&] { instrument.Params().AddParamListener(level, &hold); });
    auto restored = std::make_shared<std::promise<Steinberg::tresult>>();
    std::future<Steinberg::tresult> result = restored->get_future();
    ASSERT_EQ(saved.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr), Steinberg::kResultOk);
    // The host restores its project's state on its own (message) thread, while its audio runs.
    juce::MessageManager::callAsync([&, restored] { restored->set_value(instrument.setState(&saved)); });
    const bool held = inside.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    // Every sample of the block is written, none with the held note.
    const float during = held ? render() : -1.0f;
    hold.BlockRendered();
    EXPECT_TRUE(held) << "the restore wrote no level";
    EXPECT_EQ(during, 0.0f) << "a block during the restore sounded";
    ASSERT_EQ(result.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(result.get(), Steinberg::kResultOk);
    OnMessageThread([&] { instrument.Params().RemoveParamListenerById(level, hold); });
    Flush();
    EXPECT_FLOAT_EQ(static_cast<float>(OnMessageThread([&] { return instrument.getParamNormalized(level); })), 0.5f);

    // Once restored the engine plays again: a note struck now sounds.
    block.mInputEvents.NoteOn(0, 60, 0.9f);
    float after = 0.0f;
    for (int i = 0; i < 16; ++i)
        after = std::max(after, render());
    EXPECT_GT(after, 0.05f) << "the sound did not return after the restore";
}

} // namespace
