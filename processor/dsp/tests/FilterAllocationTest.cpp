/*
 * Runs a Filter, a FormantFilter and a FilterBank through parameter messages, audio blocks and a
 * sample-rate change, and requires a count of zero allocations throughout. The modules, their
 * patched inputs and the audio buffer are built first, then an AllocationCounter starts, and its
 * count is read before the modules are freed. That order carries the test: whatever allocates by
 * design has to stand outside the stretch between the counter's construction and the reading of
 * its count.
 */
#include "AllocationCounter.h"
#include "Filter.h"
#include "FilterBank.h"
#include "FilterTestSupport.h"
#include "FormantFilter.h"
#include "ModuleMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace Norvane::Processor {
namespace {

using TestSupport::AllocationCounter;
using Testing::SourcePort;

// After Setup nothing on the rendering path allocates: every filter type, every message, a rate change.
TEST(FilterAllocationTest, RenderingNeverAllocates)
{
    Filter filter;
    Filter::Init(filter);
    FilterSettings settings;
    settings.mVoiceCount = kMaxVoices;
    settings.mBlockLength = kBlockLength;
    settings.mHistoryLength = kHistoryLength;
    ASSERT_EQ(Filter::Setup(filter, settings, ModuleMessages::SetupTag::Filter, 44100), 0);
    FormantFilter formant;
    FormantFilter::Init(formant);
    FormantSettings formantSettings;
    formantSettings.mVoiceCount = kMaxVoices;
    formantSettings.mBlockLength = kBlockLength;
    formantSettings.mHistoryLength = kHistoryLength;
    ASSERT_EQ(FormantFilter::Setup(formant, formantSettings, ModuleMessages::SetupTag::FormantFilter, 44100), 0);
    FilterBank bank;
    // This buffer allocates, so it is made before the counter. The bank filters it in place, and
    // each block therefore starts from the previous block's output.
    std::vector<float> chain(kBlockLength, 0.1f);

    SourcePort audio;
    SourcePort modulation;
    audio.Fill(0.3f);
    modulation.Fill(0.05f);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        filter.mAudioInput[v] = &audio.mPort;
        filter.mFm1Input[v] = &modulation.mPort;
        filter.mModulationInput[v] = &modulation.mPort;
        formant.mAudioInput[v] = &audio.mPort;
        formant.mVowelModInput[v] = &modulation.mPort;
        formant.mFmInput[1][v] = &modulation.mPort;
    }
    // Set by hand, because an inactive Filter clears its outputs instead of rendering and the
    // count would prove nothing.
    filter.mActivity.mActive = 1;
    formant.mActivity.mActive = 1;

    AllocationCounter counter;
    // Steps through the raw enumerator values, so the types in between must stay contiguous.
    for (std::int64_t type = FilterBell; type <= FilterCascadeBandReject; ++type)
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            settings.mVoice = v;
            settings.mType = type;
            settings.mCutoff = 500.0f + 100.0f * v;
            // 20 is the setting at which the ladder receives its noise burst, so that path is
            // counted too.
            settings.mResonance = 20.0f;
            settings.mGain = 6.0f;
            settings.mSpread = 0.4f;
            settings.mVoiceState = VoiceSounding;
            Filter::Update(filter, settings, ModuleMessages::Filter::VoiceCutoff);
            Filter::Update(filter, settings, ModuleMessages::Filter::VoiceState);
        }
        Filter::Update(filter, settings, ModuleMessages::Filter::ModulationAmounts);
        Filter::Update(filter, settings, ModuleMessages::Filter::Drift);
        for (int block = 0; block < 20; ++block)
            Filter::ProcessVoices(filter);
    }
    Filter::SetSampleRate(filter, 96000.0);
    Filter::ProcessVoices(filter);

    for (int v = 0; v < kMaxVoices; ++v)
    {
        formantSettings.mIndex = v;
        formantSettings.mVoiceState = VoiceSounding;
        FormantFilter::Update(formant, formantSettings, ModuleMessages::FormantFilter::VoiceState);
    }
    formantSettings.mVowel = 0.6f;
    FormantFilter::Update(formant, formantSettings, ModuleMessages::FormantFilter::Vowel);
    // The voice loop left the index at the last voice; 1 matches the row of mFmInput patched
    // above.
    formantSettings.mIndex = 1;
    formantSettings.mFmAmount = 1.0f;
    FormantFilter::Update(formant, formantSettings, ModuleMessages::FormantFilter::BandModulation);
    for (int block = 0; block < 20; ++block)
        FormantFilter::Process(formant);
    FormantFilter::SetSampleRate(formant, 88200.0);
    FormantFilter::Process(formant);

    FilterBankSettings bankSettings;
    for (int band = 0; band < FilterBank::kBandCount; ++band)
    {
        bankSettings.mBandIndex = band;
        // Alternates -4 and +4 dB and avoids 0 dB, at which a band is skipped.
        bankSettings.mGain = band % 2 ? 4.0f : -4.0f;
        bankSettings.mResonance = 0.7f;
        FilterBank::Update(bank, bankSettings, ModuleMessages::FilterBankBand);
    }
    for (int block = 0; block < 20; ++block)
        FilterBank::Process(bank, chain.data(), kBlockLength);
    FilterBank::SetSampleRate(bank, 48000.0f);

    EXPECT_EQ(counter.Count(), 0u);
    Filter::Free(filter);
    FormantFilter::Free(formant);
}

} // namespace
} // namespace Norvane::Processor
