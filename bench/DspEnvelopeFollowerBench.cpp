#include "DspBenchSupport.h"
#include "EnvelopeFollower.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of an envelope follower in ns per sample per voice at 48 kHz, 32 sounding voices
// following audio with both gates patched. Mode 1 keeps the audio input's rate, so the gates
// test every sample; mode 0 marks the envelope block-rate and tests one sample a block.
static void BM_EnvelopeFollower32Voices(benchmark::State& state)
{
    auto follower = std::make_unique<EnvelopeFollower>();
    EnvelopeFollower::Init(*follower);
    FollowerSettings settings;
    settings.mVoiceCount = kMaxVoices;
    EnvelopeFollower::Setup(*follower, settings, EnvelopeFollower::kSetupMessage, static_cast<int>(DspBench::kRate));
    follower->mActive = 1;
    follower->mAudioConnections = kMaxVoices;
    follower->mGateConnections = 2 * kMaxVoices;
    follower->mConnections = follower->mAudioConnections + follower->mGateConnections;

    // Noise between -0.5 and 0.5 around a -12 dB threshold with a short time: the gates switch.
    std::vector<float> audio = DspBench::Noise(kModuleHistoryLength + kModuleBlockLength);
    SignalPort audioPort;
    audioPort.mKind = SignalSamples;
    audioPort.mBlockRate = 0;
    audioPort.mSamples = audio.data() + kModuleHistoryLength;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        settings.mVoiceIndex = v;
        settings.mVoiceState = VoiceSounding;
        EnvelopeFollower::Update(*follower, settings, EnvelopeFollower::kVoiceStateMessage);
        follower->mAudioIn[v] = &audioPort;
    }
    settings.mTime = 0.1f; // 1 ms
    settings.mThreshold = -12.0f;
    settings.mMode = state.range(0);
    EnvelopeFollower::Update(*follower, settings, EnvelopeFollower::kSettingsMessage);

    for (auto _ : state)
    {
        EnvelopeFollower::Process(*follower);
        benchmark::DoNotOptimize(follower->mEnvOut[kMaxVoices - 1].mSamples[0]);
        benchmark::DoNotOptimize(follower->mGateAbove[0].mWords[GateAnyFired]);
    }
    state.counters["ns/sample/voice"] =
        DspBench::PerSample(static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices);
    EnvelopeFollower::ReleaseBuffers(*follower);
}
BENCHMARK(BM_EnvelopeFollower32Voices)->ArgName("mode")->Arg(0)->Arg(1);
