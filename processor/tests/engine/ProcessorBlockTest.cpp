/*
 * Drives a TarselProcessor as a host would, with audio blocks, transport data, MIDI words and
 * parameters, and checks both the output and the engine state behind it. Block writes tempo and
 * play flag into the fixture's transport and renders one block; Midi packs three bytes into a word
 * and sends it. Tests that need sound first call PatchInputThroughAmplifier and then start a note,
 * because the amplifier's envelope waits for the key gate. Several tests write engine fields by
 * hand as markers, so that a later overwrite becomes visible.
 */
#include "TarselProcessor.h"
#include "ParameterIds.h"

#include "DenormalGuard.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Also the length of the engine's own block: the engine's Render takes no frame count, so buffers
// passed to it directly need this many samples.
constexpr int kHostBlock = 44;
// Extra samples behind the requested frames, which must come back unchanged.
constexpr int kGuard = 16;
// Far above normal audio level, so a sample written by the renderer is unlikely to equal it by
// chance.
constexpr float kSentinel = 123.0f;

// The test framework builds a new fixture for each test, so patches, notes and tempo never carry
// over.
class ProcessorBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so tests can use the pointer
        // without checking it.
        processor = TarselProcessor::Create();
        ASSERT_NE(processor, nullptr);
    }

    // Goes through the current processor, so after a swap of that pointer the helpers act on the
    // other engine.
    SynthEngine& Engine() { return processor->Engine(); }

    // The audio input through VCA 1, its envelope on the keyboard gate, at 0 dB.
    void PatchInputThroughAmplifier()
    {
        // The first argument is the input and the second the source, given as a float. The two are
        // numbered separately: 136 is a source here and an input in the next call.
        Engine().ApplyPatchCable(132, 136.0f);
        Engine().ApplyPatchCable(136, 77.0f);
        // A reference to the processor's own record, so its fields must be filled before the
        // dispatch that reads them.
        EngineCommandRecord& record = processor->CommandRecord();
        record.mLevelDb = 0.0f;
        record.mFlag = 0;
        Engine().Dispatch(record, static_cast<std::uint64_t>(EngineCommand::Vca1Level));
        // Written after the dispatch, so the next block finds full volume whatever the command
        // left there.
        Engine().mVcas[0].mVolume = 1.0f;
    }

    // Null inputs are the default, for tests that look only at transport and tempo.
    void Block(float tempo, bool playing, float** inputs = nullptr)
    {
        transport.mTempo = tempo;
        transport.mPlaying = playing ? 1 : 0;
        float* outputs[2] = {left.data(), right.data()};
        processor->Render(inputs, outputs, kHostBlock, &transport);
    }

    // Messages that the engine ignores, such as controllers, must be answered with true as well.
    void Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        const MidiWord word = MakeMidiWord(status, data1, data2);
        EXPECT_TRUE(processor->ProcessMidiEvent(&word));
    }

    std::int64_t GateOf(int voice) { return Engine().GateFamily(Norvane::Processor::KeyboardGate).Gate(voice)[GateRecordGate]; }

    std::unique_ptr<TarselProcessor> processor;
    // Keeps the values of the last Block call. Tests that call Render directly pass it with its
    // defaults.
    NorvaneTransport transport;
    std::array<float, kHostBlock> left{};
    std::array<float, kHostBlock> right{};
};

} // namespace

TEST_F(ProcessorBlockTest, AnyFrameCountStaysInsideTheCallersBuffersWithoutAllocating)
{
    // Patch and note are set up once, so the note keeps sounding through all the frame counts
    // below.
    PatchInputThroughAmplifier();
    processor->NoteOnOff(60, 100, 0);
    // Covers an empty block, partial blocks, the exact engine block and its neighbours, and a
    // request longer than the engine block.
    for (const std::int32_t frames : {0, 1, 17, 31, 32, 43, 44, 45, 64})
    {
        std::vector<float> outLeft(static_cast<std::size_t>(frames + kGuard), kSentinel);
        std::vector<float> outRight(static_cast<std::size_t>(frames + kGuard), kSentinel);
        // At least one sample, so that the input pointer is valid even for zero frames.
        std::vector<float> input(static_cast<std::size_t>(std::max(frames, 1)), 0.5f);
        float* outputs[2] = {outLeft.data(), outRight.data()};
        // The right input is left null, since a host may supply just one channel.
        float* inputs[2] = {input.data(), nullptr};
        std::size_t allocations = 0;
        for (int b = 0; b < 4; ++b)
        {
            // Created after the buffers and destroyed before the next pass, so it counts what
            // Render allocates and not the test's own vectors.
            TestSupport::AllocationCounter counter;
            processor->Render(inputs, outputs, frames, &transport);
            allocations += counter.Count();
        }
        EXPECT_EQ(allocations, 0u) << frames;
        for (int j = frames; j < frames + kGuard; ++j)
        {
            ASSERT_EQ(outLeft[static_cast<std::size_t>(j)], kSentinel) << frames << " frames, sample " << j;
            ASSERT_EQ(outRight[static_cast<std::size_t>(j)], kSentinel) << frames << " frames, sample " << j;
        }
        // Frames past the engine block are silence, never stale data.
        for (int j = kHostBlock; j < frames; ++j)
            ASSERT_EQ(outLeft[static_cast<std::size_t>(j)], 0.0f) << frames;
        // Very short requests may still be silent at the start of the envelope, so sound is asked
        // for from 8 frames on.
        if (frames >= 8)
        {
            EXPECT_TRUE(std::any_of(outLeft.begin(), outLeft.begin() + std::min(frames, kHostBlock),
                                    [](float x) { return x != 0.0f; }))
                << "the note is heard in the frames asked for (" << frames << ")";
        }
    }
}

TEST_F(ProcessorBlockTest, TransportEdgesSendTheGatePairOnce)
{
    // Looks the record up again on each call, so it reads the gate as it is after the latest
    // block.
    const auto gate = [&](int signal, int field) { return Engine().GateFamily(signal).Gate(0)[field]; };
    // Starting opens gate 1 and releases gate 2; stopping below does the reverse.
    Block(120.0f, true);
    EXPECT_TRUE(processor->TransportRunning());
    EXPECT_EQ(gate(TransportGateSignal1, GateRecordGate), 1);
    EXPECT_EQ(gate(TransportGateSignal2, GateRecordGate), 0);
    EXPECT_EQ(gate(TransportGateSignal2, GateRecordReleased), 1);

    // Cleared by hand: if the second block sent the pair again, the release flag would return to
    // 1.
    Engine().GateFamily(TransportGateSignal2).Gate(0)[GateRecordReleased] = 0;
    Block(120.0f, true);
    EXPECT_EQ(gate(TransportGateSignal2, GateRecordReleased), 0) << "a steady flag sends nothing";

    Block(120.0f, false);
    EXPECT_FALSE(processor->TransportRunning());
    EXPECT_EQ(gate(TransportGateSignal1, GateRecordGate), 0);
    EXPECT_EQ(gate(TransportGateSignal1, GateRecordReleased), 1);
    EXPECT_EQ(gate(TransportGateSignal2, GateRecordGate), 1);

    processor->TransportStop();
    EXPECT_EQ(gate(TransportGateSignal2, GateRecordGate), 1) << "stopping a stopped transport does nothing";
}

TEST_F(ProcessorBlockTest, HostTempoIsStoredWithinOneTo350)
{
    EXPECT_EQ(processor->StoredTempo(), 120.0);
    // Out-of-range tempos are clamped: 0 becomes 1 and 500 becomes 350. NaN also ends at the lower
    // bound. The values are exact in float and double, so plain equality works.
    const std::array<std::pair<float, double>, 5> cases = {
        {{140.0f, 140.0}, {0.0f, 1.0}, {500.0f, 350.0}, {std::nanf(""), 1.0}, {90.5f, 90.5}}};
    for (const auto& [host, stored] : cases)
    {
        Block(host, false);
        EXPECT_EQ(processor->StoredTempo(), stored) << host;
    }
}

// A new host tempo re-applies the tempo-synchronised settings once; a tempo the engine cannot store
// (above 350) never equals the stored one, so it re-applies them on every block.
TEST_F(ProcessorBlockTest, TempoSyncedSettingsFollowAChangedTempoOnly)
{
    // With sync on, the LFO rate comes from the stored tempo, still 120 here, which makes this
    // rate the base for the ratios below.
    processor->SetParameter(Param::SYNC_TEMPO_LFO1, 1.0f);
    const float rateAt120 = Engine().mLfos[0].mRate;
    ASSERT_GT(rateAt120, 0.0f);
    Block(140.0f, false);
    EXPECT_FLOAT_EQ(Engine().mLfos[0].mRate, rateAt120 * 140.0f / 120.0f);
    // A rate no tempo can produce. If it survives the next block, the settings were not applied
    // again.
    Engine().mLfos[0].mRate = -1.0f;
    Block(140.0f, false);
    EXPECT_EQ(Engine().mLfos[0].mRate, -1.0f) << "an unchanged tempo re-applied the settings";

    // Stored as 350, so the rate is scaled by 350 / 120 and not by 500 / 120.
    Block(500.0f, false);
    EXPECT_FLOAT_EQ(Engine().mLfos[0].mRate, rateAt120 * 350.0f / 120.0f);
    Engine().mLfos[0].mRate = -1.0f;
    Block(500.0f, false);
    EXPECT_FLOAT_EQ(Engine().mLfos[0].mRate, rateAt120 * 350.0f / 120.0f);
}

TEST_F(ProcessorBlockTest, MidiNotesAndKeyPressureReachVoiceAllocation)
{
    Midi(0x93, 60, 100); // any channel plays the same engine
    const auto& notes = Engine().mVoiceNote;
    // The engine picks the voice, so the test finds it by its note number. The bound check after
    // this keeps the index valid when no voice took the note.
    const auto voice = static_cast<std::size_t>(std::find(notes.begin(), notes.end(), 60) - notes.begin());
    ASSERT_LT(voice, notes.size());
    EXPECT_EQ(GateOf(static_cast<int>(voice)), 1);
    EXPECT_FLOAT_EQ(Engine().mVoiceVelocity[voice], Engine().VelocityValue(100));

    // Set by hand because no block is rendered here to bring the voice into this state before the
    // pressure arrives.
    Engine().mVoiceState[voice] = VoiceSounding;
    Midi(0xA0, 60, 64);
    EXPECT_FLOAT_EQ(Engine().mPressureTarget[voice], 64.0f * 0.007874016f);
    Midi(0xA0, 60, 0xFF); // read as a signed byte: -1
    EXPECT_FLOAT_EQ(Engine().mPressureTarget[voice], -1.0f / 127.0f);

    // Sent with data bytes 60 and 0, which would release the sounding note if the status byte were
    // ignored.
    Midi(0xB0, 60, 0); // a controller is not a note
    Midi(0xE0, 0, 0);
    EXPECT_EQ(GateOf(static_cast<int>(voice)), 1);

    Midi(0x90, 60, 0); // velocity 0 releases like a note-off
    EXPECT_EQ(GateOf(static_cast<int>(voice)), 0);

    // 62 | 0x80 is 190, and its low seven bits are 62 again.
    Midi(0x90, 62 | 0x80, 90); // data bytes keep their low seven bits
    EXPECT_NE(std::find(notes.begin(), notes.end(), 62), notes.end());
    const auto second = static_cast<std::size_t>(std::find(notes.begin(), notes.end(), 62) - notes.begin());
    // Note-off on channel 16 for a note started on channel 1: the channel plays no part in finding
    // the voice.
    Midi(0x8F, 62, 64);
    EXPECT_EQ(GateOf(static_cast<int>(second)), 0);
}

TEST_F(ProcessorBlockTest, DenormalsAreFlushedDuringTheBlockAndTheCallersStateRestored)
{
    // Two processors with one note sounding; one gets denormal input, the other silence.
    auto twin = TarselProcessor::Create();
    ASSERT_NE(twin, nullptr);
    std::unique_ptr<TarselProcessor>* both[2] = {&processor, &twin};
    std::array<std::array<float, kHostBlock>, 2> out{};
    for (auto* p : both)
    {
        // The helpers work on the fixture's processor, so each one is swapped in, prepared and
        // swapped back. In the first pass it is swapped with itself, which changes nothing.
        std::swap(processor, *p);
        PatchInputThroughAmplifier();
        processor->NoteOnOff(60, 127, 0);
        std::swap(processor, *p);
    }

    std::array<float, kHostBlock> tiny{};
    // 1e-39 is below the smallest normal float, about 1.18e-38, so each of these samples is
    // denormal.
    for (int j = 0; j < kHostBlock; ++j)
        tiny[static_cast<std::size_t>(j)] = (j % 2 ? 1.0f : -1.0f) * 1e-39f;
    std::array<float, kHostBlock> zero{};
    float* tinyInputs[2] = {tiny.data(), nullptr};
    float* zeroInputs[2] = {zero.data(), nullptr};

    // Both flush bits are cleared first. If the caller already had them set, the test couldn't
    // tell whether the processor sets and restores them.
    const unsigned caller = _mm_getcsr() & ~(DenormalGuard::kFlushToZero | DenormalGuard::kDenormalsAreZero);
    _mm_setcsr(caller);
    for (int b = 0; b < 3; ++b)
    {
        for (int k = 0; k < 2; ++k)
        {
            // Both processors share the right buffer, because just the left outputs are compared.
            float* outputs[2] = {out[static_cast<std::size_t>(k)].data(), right.data()};
            (*both[k])->Render(k == 0 ? tinyInputs : zeroInputs, outputs, kHostBlock, &transport);
            EXPECT_EQ(_mm_getcsr(), caller);
        }
        EXPECT_EQ(out[0], out[1]) << "denormal input reads as zero, block " << b;
    }

    // Without the guard the two differ: the test sees the flushing, not a coincidence.
    std::array<float, kHostBlock> l{};
    std::array<float, kHostBlock> r{};
    // Calling the engine directly bypasses the processor's Render while the flush bits are still
    // off, so the denormals take part in the sums.
    processor->Engine().Render(tiny.data(), nullptr, l.data(), r.data());
    twin->Engine().Render(zero.data(), nullptr, out[1].data(), r.data());
    EXPECT_NE(l, out[1]);
}

TEST_F(ProcessorBlockTest, ProcessRendersFromTheSideChainAndAnswersTrue)
{
    PatchInputThroughAmplifier();
    processor->NoteOnOff(64, 100, 0);
    std::array<float, kHostBlock> side{};
    side.fill(0.5f);
    // The audio is supplied through the side chain alone, so a non-zero output must come from
    // there.
    float* sideChain[2] = {side.data(), side.data()};
    float* outputs[2] = {left.data(), right.data()};
    NorvaneProcessData data;
    data.mOutputs = outputs;
    data.mFrameCount = kHostBlock;
    data.mSideChainInputs = sideChain;
    // Several blocks give the envelope time to open before the last sample is checked.
    for (int b = 0; b < 5; ++b)
        EXPECT_TRUE(processor->Process(&data));
    EXPECT_GT(std::fabs(left[kHostBlock - 1]), 0.0f);

    data.mSideChainInputs = nullptr; // no input array: the engine inputs are null
    EXPECT_TRUE(processor->Process(&data));
}
