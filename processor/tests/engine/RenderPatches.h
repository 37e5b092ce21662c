#pragma once

// Patches built through the processor's own entry points, shared by the render benchmark and the
// output regression test so that both measure and guard the same sound. Cables into inputs that
// have no cable parameter (filter 4) go straight to the engine.

#include "ParameterIds.h"
#include "TarselProcessor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Norvane::Processor::RenderPatches {

inline constexpr int kBlock = 44;
inline constexpr int kParameterCount = 874;

// Source numbers of the routing board.
inline constexpr int kKeyboardGate = 77;
inline constexpr int kWhiteNoise = 88;
inline constexpr int kPinkNoise = 90;
inline constexpr int kLfo1Sine = 94;
inline constexpr int kMixerOut1 = 57;

inline int OscillatorRamp(int o) { return 5 * o; }
inline int OscillatorPulse(int o) { return 5 * o + 1; }
inline int OscillatorSine(int o) { return 5 * o + 2; }
inline int OscillatorTriangle(int o) { return 5 * o + 3; }
inline int OscillatorSyncOut(int o) { return 5 * o + 4; }
inline int FilterOut(int f) { return 45 + f; }

// Input numbers of the routing board.
inline int OscillatorFmIn(int o, int fm) { return 8 * o + fm; }
inline int OscillatorPwmIn(int o) { return 8 * o + 5; }
inline int OscillatorSyncIn(int o) { return 8 * o + 7; }
inline int FilterFm1In(int f) { return 80 + 5 * f; }
inline int FilterAudioIn(int f) { return 84 + 5 * f; }
inline int MixerIn(int c) { return 100 + c; }

// A cable parameter's value naming a source.
inline float CableValue(int source)
{
    return static_cast<float>(source + 1) / 159.0f;
}

inline void Cable(TarselProcessor& processor, int input, int source)
{
    processor.Engine().ApplyPatchCable(input, static_cast<float>(source));
}

inline void NoteOn(TarselProcessor& processor, int note)
{
    const MidiWord word = MakeMidiWord(0x90, static_cast<std::uint8_t>(note), 100);
    processor.ProcessMidiEvent(&word);
}

// Every parameter at its stored default, VCA 1 at a moderate level opened by the keyboard gate.
inline std::unique_ptr<TarselProcessor> ReadyProcessor(float sampleRate)
{
    auto processor = TarselProcessor::Create();
    processor->Initialize(nullptr);
    processor->SetSampleRate(&sampleRate);
    for (std::int32_t i = 0; i < kParameterCount; ++i)
    {
        float value = 0.0f;
        if (processor->GetParameter(i, &value))
            processor->SetParameter(i, value);
    }
    processor->SetParameter(Param::VOLUME_VCA1, 0.75f);
    processor->SetParameter(Param::IN_TRIGG_ADSR_VCA1, CableValue(kKeyboardGate));
    return processor;
}

// step: 0-11 for one to twelve voices, 12 for sixteen, 13 for 32.
inline void SetVoices(TarselProcessor& processor, int step)
{
    processor.SetParameter(Param::CHOIX_NBR_POLYPHONIE, static_cast<float>(step) / 13.0f);
    processor.SetParameter(Param::POLYPHONIE, 1.0f); // polyphonic
}

// Oscillator 1's sine into VCA 1, one note.
inline std::unique_ptr<TarselProcessor> MinimumPatch(float sampleRate)
{
    auto processor = ReadyProcessor(sampleRate);
    processor->SetParameter(Param::INPUT_VCA1, CableValue(OscillatorSine(0)));
    NoteOn(*processor, 69);
    return processor;
}

// Oscillators 1-4 through the four filters, oscillators 5-9 directly, all into the mixer with its
// first nine channels summed; the four filtered channels and the channels of oscillators 5-8 are
// soft-clipped, all eight per sample (filter outputs are audio). Then VCA 1 with chorus or phaser
// and delay; sixteen notes held.
inline std::unique_ptr<TarselProcessor> HeavyPatch(float sampleRate, bool chorus)
{
    auto processor = ReadyProcessor(sampleRate);
    // The ramp of oscillator 1, the pulse of 2, the ramp of 3 and the triangle of 4 feed the filters.
    const int filterSources[] = {OscillatorRamp(0), OscillatorPulse(1), OscillatorRamp(2), OscillatorTriangle(3)};
    for (int f = 0; f < 4; ++f)
    {
        Cable(*processor, FilterAudioIn(f), filterSources[f]);
        Cable(*processor, MixerIn(f), FilterOut(f));
    }
    for (int o = 4; o < 9; ++o)
        Cable(*processor, MixerIn(o), OscillatorSine(o));
    for (int c = 1; c < 9; ++c)
        processor->SetParameter(Param::LINK2_SUPERMIXE + c - 1, 0.0f); // these switches are on below 0.5
    for (int c = 0; c < 8; ++c)
        processor->SetParameter(Param::CLIP1_SUPERMIXE + c, 0.0f);
    processor->SetParameter(Param::INPUT_VCA1, CableValue(kMixerOut1));
    processor->SetParameter(Param::CHORUS_PHASER_SELECT, chorus ? 0.0f : 1.0f); // below 0.5: chorus
    processor->SetParameter(Param::CHORUS_VCA1, 0.0f); // both sends are on below 0.5
    processor->SetParameter(Param::DELAI_VCA1, 0.0f);
    SetVoices(*processor, 12); // sixteen voices
    for (int n = 0; n < 16; ++n)
        NoteOn(*processor, 40 + 2 * n);
    return processor;
}

// The heavy patch with its nine mixer channels raised from their default, which leaves a channel
// off, to about -2.4 dB: the clipper then saturates the oscillators and filters rather than
// silence (in the heavy patch itself the clipped channels are silent).
inline std::unique_ptr<TarselProcessor> AudibleHeavyPatch(float sampleRate, bool chorus)
{
    auto processor = HeavyPatch(sampleRate, chorus);
    for (int c = 0; c < 9; ++c)
        processor->SetParameter(Param::GAIN1_SUPERMIXE + c, 0.7f);
    return processor;
}

// Why the heavy patch would not measure what it claims, or null. Valid after the first block.
inline const char* CheckHeavy(const SynthEngine& engine, bool chorus)
{
    if ((engine.mEffectIsChorus != 0) != chorus)
        return "the other modulation effect is chosen";
    for (const Oscillator& osc : engine.mOscillators)
        if (!osc.mActivity.mActive)
            return "an oscillator is not connected";
    for (const Filter& filter : engine.mFilters)
        if (!filter.mActivity.mActive)
            return "a filter is not connected";
    if (std::count(engine.mVoiceState.begin(), engine.mVoiceState.end(), VoiceSounding) != 16)
        return "sixteen voices are not sounding";
    if (!engine.mChains[0].mEffectSend || !engine.mChains[0].mDelaySend)
        return "the effect or the delay is off";
    if (!engine.mMixer.mLinked[8] || !engine.mMixer.mClipOn[0] || engine.mMixer.mClipOn[8])
        return "the mixer channels are not linked or clipped as planned";
    for (int c = 0; c < 8; ++c)
        if (!engine.mMixer.mClipOn[c] || !engine.mMixer.mInput[c][0] || engine.mMixer.mInput[c][0]->mBlockRate)
            return "a clipped channel has no per-sample source";
    return nullptr;
}

// As CheckHeavy, and every clipped channel passes its signal.
inline const char* CheckAudibleHeavy(const SynthEngine& engine, bool chorus)
{
    if (const char* fault = CheckHeavy(engine, chorus))
        return fault;
    for (int c = 0; c < 8; ++c)
        if (engine.mMixer.mGain[c] == 0.0f)
            return "a clipped channel is muted";
    return nullptr;
}

// Filter types by their two selectors (select, type).
struct FilterChoice
{
    float mSelect;
    float mType;
};
inline constexpr FilterChoice kLowPass{0.0f, 0.05f};
inline constexpr FilterChoice kBandPass{0.0f, 0.2f};
inline constexpr FilterChoice kNotch{0.0f, 0.35f};
inline constexpr FilterChoice kHighPass{0.0f, 0.5f};
inline constexpr FilterChoice kHighShelf{0.0f, 0.65f};
inline constexpr FilterChoice kLowShelf{0.0f, 0.8f};
inline constexpr FilterChoice kBell{0.0f, 0.95f};
inline constexpr FilterChoice kLadder{0.3f, 0.0f};
inline constexpr FilterChoice kCascadeHighPass{0.6f, 0.0f};
inline constexpr FilterChoice kCascadeBandReject{0.9f, 0.2f};
inline constexpr FilterChoice kCascadeBandPass{0.9f, 0.8f};

// Four notes of every oscillator waveform, sync and audio-rate FM, noise and the three
// parameterised filters of the given types, summed in the mixer with clipping; four voices
// allocated unless voiceChoice (the voice count parameter's step, 13 for 32) says otherwise.
inline std::unique_ptr<TarselProcessor> VarietyPatch(float sampleRate, const std::array<FilterChoice, 3>& filters,
                                                     int voiceChoice = 3)
{
    auto processor = ReadyProcessor(sampleRate);
    for (int f = 0; f < 3; ++f)
    {
        processor->SetParameter(Param::SELECT_FILTRE1 + 4 * f, filters[static_cast<std::size_t>(f)].mSelect);
        processor->SetParameter(Param::TYPE_FILTRE1 + f, filters[static_cast<std::size_t>(f)].mType);
        processor->SetParameter(Param::GAIN_FILTRE1 + 7 * f, 0.8f);
        processor->SetParameter(Param::RES_FILTRE1 + 7 * f, 0.6f);
    }
    // Oscillator 2 resets with oscillator 1, oscillator 3 is frequency-modulated by oscillator 4's
    // sine at audio rate, oscillator 5's width by the first LFO.
    Cable(*processor, OscillatorSyncIn(1), OscillatorSyncOut(0));
    Cable(*processor, OscillatorFmIn(2, 0), OscillatorSine(3));
    processor->SetParameter(Param::AMOUNT_FM1_OSC1 + 11 * 2, 0.7f);
    Cable(*processor, OscillatorFmIn(5, 2), OscillatorTriangle(6)); // the linear FM input
    Cable(*processor, OscillatorPwmIn(4), kLfo1Sine);
    processor->SetParameter(Param::AMOUNT_PWM1_OSC1 + 11 * 4, 0.8f);

    Cable(*processor, FilterAudioIn(0), OscillatorRamp(1));   // the synced ramp
    Cable(*processor, FilterAudioIn(1), OscillatorPulse(2));  // the modulated pulse
    Cable(*processor, FilterAudioIn(2), kPinkNoise);
    Cable(*processor, FilterFm1In(2), OscillatorSine(7));     // audio-rate cutoff modulation
    Cable(*processor, FilterAudioIn(3), OscillatorTriangle(4)); // the width-modulated triangle
    for (int f = 0; f < 4; ++f)
        Cable(*processor, MixerIn(f), FilterOut(f));
    Cable(*processor, MixerIn(4), OscillatorPulse(4));
    Cable(*processor, MixerIn(5), OscillatorRamp(5));
    Cable(*processor, MixerIn(6), OscillatorSine(6));
    Cable(*processor, MixerIn(7), OscillatorTriangle(8));
    Cable(*processor, MixerIn(8), kWhiteNoise);
    for (int c = 1; c < 9; ++c)
        processor->SetParameter(Param::LINK2_SUPERMIXE + c - 1, 0.0f);
    for (int c = 3; c < 8; ++c)
        processor->SetParameter(Param::CLIP1_SUPERMIXE + c, 0.0f);
    processor->SetParameter(Param::INPUT_VCA1, CableValue(kMixerOut1));
    SetVoices(*processor, voiceChoice);
    for (int n = 0; n < 4; ++n)
        NoteOn(*processor, 45 + 7 * n);
    return processor;
}

// Renders whole blocks and feeds every output sample to sink(left, right).
template <typename Sink>
void RenderBlocks(TarselProcessor& processor, int blocks, Sink&& sink)
{
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    std::array<float*, 2> outputs{left.data(), right.data()};
    NorvaneTransport transport;
    for (int b = 0; b < blocks; ++b)
    {
        processor.Render(nullptr, outputs.data(), kBlock, &transport);
        for (int n = 0; n < kBlock; ++n)
            sink(left[static_cast<std::size_t>(n)], right[static_cast<std::size_t>(n)]);
    }
}

// The left channel of whole blocks.
inline std::vector<float> RenderLeft(TarselProcessor& processor, int blocks)
{
    std::vector<float> left;
    RenderBlocks(processor, blocks, [&](float l, float) { left.push_back(l); });
    return left;
}

} // namespace Norvane::Processor::RenderPatches
