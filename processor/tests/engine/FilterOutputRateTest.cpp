// Filter outputs are audio: whoever reads them (a clipped mixer channel, an oscillator's FM input)
// must see every sample, not the block's first value held for the block.

#include "RenderPatches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Norvane::Processor;
using namespace Norvane::Processor::RenderPatches;

namespace {

// Oscillator 1's ramp through filter 1 into mixer channel 1 at full level, clipped or not; the
// filter also modulates oscillator 2's frequency. Returns the channel's samples of the last block.
std::vector<float> RenderFilteredChannel(bool clip, SynthEngine** engineOut, std::unique_ptr<TarselProcessor>& keep)
{
    keep = ReadyProcessor(44100.0f);
    TarselProcessor& processor = *keep;
    Cable(processor, FilterAudioIn(0), RenderPatches::OscillatorRamp(0));
    Cable(processor, MixerIn(0), FilterOut(0));
    Cable(processor, OscillatorFmIn(1, 0), FilterOut(0));
    Cable(processor, MixerIn(1), RenderPatches::OscillatorSine(1));
    processor.SetParameter(Param::GAIN1_SUPERMIXE, 1.0f);
    processor.SetParameter(Param::CLIP1_SUPERMIXE, clip ? 0.0f : 1.0f); // the switch is on below 0.5
    processor.SetParameter(Param::INPUT_VCA1, CableValue(kMixerOut1));
    NoteOn(processor, 45);
    RenderBlocks(processor, 20, [](float, float) {});
    *engineOut = &processor.Engine();
    const float* y = processor.Engine().mMixer.mOut[0][0].mSamples;
    return {y, y + kBlock};
}

} // namespace

TEST(FilterOutputRate, AClippedChannelFedByAFilterIsSaturatedSampleBySample)
{
    std::unique_ptr<TarselProcessor> clippedProcessor;
    std::unique_ptr<TarselProcessor> plainProcessor;
    SynthEngine* clippedEngine = nullptr;
    SynthEngine* plainEngine = nullptr;
    const auto clipped = RenderFilteredChannel(true, &clippedEngine, clippedProcessor);
    const auto plain = RenderFilteredChannel(false, &plainEngine, plainProcessor);

    EXPECT_EQ(clippedEngine->mFilters[0].mOutput[0].mBlockRate, 0);
    EXPECT_EQ(clippedEngine->mMixer.mOut[0][0].mBlockRate, 0);
    // The filtered ramp changes within a block, and the clipper works on it: the loud plain channel
    // reaches past the saturator's ceiling, the clipped one stays below it and differs throughout.
    const auto [low, high] = std::minmax_element(plain.begin(), plain.end());
    EXPECT_GT(*high - *low, 0.01f);
    const auto peak = [](const std::vector<float>& v) {
        float p = 0.0f;
        for (const float x : v)
            p = std::max(p, std::fabs(x));
        return p;
    };
    EXPECT_GT(peak(plain), 1.6f);
    EXPECT_LT(peak(clipped), 1.6f);
    int differing = 0;
    for (int n = 0; n < kBlock; ++n)
        differing += clipped[static_cast<std::size_t>(n)] != plain[static_cast<std::size_t>(n)] ? 1 : 0;
    EXPECT_GT(differing, kBlock / 2);

    // The oscillator modulated by the filter follows its input sample by sample.
    EXPECT_FALSE(clippedEngine->mOscillators[1].mAllBlockRate);
}

TEST(FilterOutputRate, TheFormantFilterOutputIsAudioToo)
{
    auto processor = ReadyProcessor(44100.0f);
    for (const SignalPort& port : processor->Engine().mFormant.mOutput)
        EXPECT_EQ(port.mBlockRate, 0);
}
