#pragma once

// The engine library as a host drives it: one processor, and per engine block first the parameter
// changes, then MIDI, then the process call and the read-back.

#include "EngineLibrary.h"
#include "ParameterIds.h"

#include <NorvaneProcessor/NorvaneProcessData.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace EngineHost {

using namespace Norvane::Processor;

constexpr std::int32_t kFrames = 44;
constexpr std::int32_t kParameterCount = 874;
constexpr double kRate = 44100.0;
constexpr int kOscillator1Sine = 2;
constexpr int kKeyboardGate = 77;

// The value of a cable parameter that selects a source (round(159 v - 1) = source).
inline float Cable(int source)
{
    return static_cast<float>(source + 1) / 159.0f;
}

inline double NoteFrequency(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Frequency from rising zero crossings, interpolated between samples.
inline double ZeroCrossingFrequency(const std::vector<float>& signal)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double t = static_cast<double>(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    return crossings < 2 ? 0.0 : (crossings - 1) * kRate / (last - first);
}

inline float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float x : samples)
        peak = std::max(peak, std::fabs(x));
    return peak;
}

// One processor and the host's per-block calls. Every buffer is made before the first block, so
// that counting allocations around blocks counts only the engine's.
class Host
{
public:
    explicit Host(const EngineLibrary& library)
        : mFactory(library.MakeFactory())
    {
        mProcessor = MakeProcessor(*mFactory);
        mInitialized = mProcessor->Initialize(nullptr);
        const auto rate = static_cast<float>(kRate);
        mProcessor->SetSampleRate(&rate);
        mChannels = {mLeft.data(), mRight.data()};
        mData.mOutputs = mChannels.data();
        mData.mOutputChannelCount = 2;
        mData.mFrameCount = kFrames;
        mParameters.reserve(kParameterCount + 8);
        mMidi.reserve(64);
        mSound.reserve(static_cast<std::size_t>(kFrames) * 4096);
    }

    IProcessor_V9& Processor() { return *mProcessor; }
    IProcessorFactory& Factory() { return *mFactory; }
    bool Initialized() const { return mInitialized; }

    // Changes and MIDI waiting for the next block, in the order given.
    void Parameter(std::int32_t index, float value) { mParameters.emplace_back(index, value); }
    void NoteOn(int note, int velocity = 100) { mMidi.push_back(MakeMidiWord(0x90, std::uint8_t(note), std::uint8_t(velocity))); }
    void NoteOff(int note) { mMidi.push_back(MakeMidiWord(0x80, std::uint8_t(note), 0)); }

    // What a host sends first: every parameter's current value, read back from the processor.
    void AllParameters()
    {
        for (std::int32_t i = 0; i < kParameterCount; ++i)
        {
            float value = 0.0f;
            if (mProcessor->GetParameter(i, &value))
                Parameter(i, value);
        }
    }

    // The minimum patch: oscillator 1's sine into VCA 1, the keyboard gate into its envelope, and
    // VCA 1 at 0 dB (the init patch has it at -42 dB).
    void MinimumCables()
    {
        Parameter(Param::INPUT_VCA1, Cable(kOscillator1Sine));
        Parameter(Param::IN_TRIGG_ADSR_VCA1, Cable(kKeyboardGate));
        Parameter(Param::VOLUME_VCA1, 0.75f);
    }

    // Keyboard follower 2, which the init patch has oscillator 1 follow, at one semitone per note
    // around note 60 over the whole keyboard; the init patch has it at two semitones per note
    // above note 64.
    void EqualTemperament()
    {
        Parameter(Param::SEUIL_SUIVIT2, 0.0f);
        Parameter(Param::PIVOT_SUIVIT2, 60.0f / 127.0f);
        Parameter(Param::PENTE_SUIVIT2, 0.25f);
    }

    void Blocks(int count)
    {
        for (int b = 0; b < count; ++b)
            OneBlock();
    }

    // Renders and keeps the left channel of the blocks.
    const std::vector<float>& Record(int count)
    {
        mSound.clear();
        for (int b = 0; b < count; ++b)
        {
            OneBlock();
            mSound.insert(mSound.end(), mLeft.begin(), mLeft.end());
        }
        return mSound;
    }

    // What the library reports oscillator 1 played in the last block, as many as the bundle asks
    // for (16); empty without the report.
    std::vector<float> Played()
    {
        std::vector<float> played(16, 0.0f);
        const std::int32_t count =
            mFactory->GetPlayedFrequencies(mProcessor.get(), played.data(), static_cast<std::int32_t>(played.size()));
        played.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, 16)));
        return played;
    }

    const std::array<float, kFrames>& Left() const { return mLeft; }
    const std::array<float, kFrames>& Right() const { return mRight; }

private:
    void OneBlock()
    {
        mProcessor->BeginBlock();
        for (const auto& [index, value] : mParameters)
            mProcessor->SetParameter(index, value);
        mParameters.clear();
        mProcessor->AfterParameters();
        for (const MidiWord& word : mMidi)
            mProcessor->ProcessMidiEvent(&word);
        mMidi.clear();
        mLeft.fill(1.0f); // the engine clears what it is given
        mRight.fill(1.0f);
        mProcessor->Process(&mData);
        ParameterChange* values = nullptr;
        std::int32_t count = 0;
        mProcessor->GetOutputValues(&values, &count);
    }

    std::unique_ptr<IProcessorFactory> mFactory;
    std::unique_ptr<IProcessor_V9> mProcessor;
    bool mInitialized = false;
    std::array<float, kFrames> mLeft{};
    std::array<float, kFrames> mRight{};
    std::array<float*, 2> mChannels{};
    NorvaneProcessData mData;
    std::vector<std::pair<std::int32_t, float>> mParameters;
    std::vector<MidiWord> mMidi;
    std::vector<float> mSound;
};

} // namespace EngineHost
