// Cost of the polyphonic filters, the formant filter and the filter bank in ns per sample per voice
// at 48 kHz, and the cost of a 30 s decaying tail with and without flush-to-zero.
#include "Filter.h"
#include "FilterBank.h"
#include "FormantFilter.h"
#include "ModuleMessages.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <vector>

using namespace Norvane::Processor;

namespace {

constexpr int kRate = 48000;
// At 48000 samples a second 30 s come to 1,440,000 samples. The tail benchmarks use this both as
// their loop bound and as the count behind their figure.
constexpr long kTailSamples = 30L * kRate;

// Takes the total over all iterations. kIsRate divides it by the measured time and kInvert turns
// the quotient over, so the counter reads as seconds per sample: 1,000,000 samples in 0.002 s are
// 5e8 a second, shown as 2e-9 s, which is 2 ns.
benchmark::Counter PerSampleVoice(double samplesTimesVoices)
{
    return benchmark::Counter(samplesTimesVoices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Flush-to-zero and denormals-are-zero for the benchmark's lifetime only.
class FlushToZero
{
public:
    // The mask joins bit 15 (denormal results become 0) and bit 6 (denormal inputs are read as 0).
    // Off clears both bits instead of leaving the register as found, so that case runs with
    // denormals even if the thread had them disabled before.
    explicit FlushToZero(bool on)
        : mSaved(_mm_getcsr())
    {
        _mm_setcsr(on ? (mSaved | 0x8040u) : (mSaved & ~0x8040u));
    }
    // Puts the whole saved register back. It belongs to the thread, so the object must be made and
    // destroyed on the thread that runs the filter.
    ~FlushToZero() { _mm_setcsr(mSaved); }

private:
    unsigned mSaved;
};

// One block of input with its history in front, shared by all voices of a fixture through a single
// port. The port points into the buffer, so the object has to stay in place: the port of a copy
// would still point at the first object's samples.
struct Source
{
    std::vector<float> buffer = std::vector<float>(kHistoryLength + kBlockLength);
    SignalPort port;
    Source()
    {
        // Starting kHistoryLength into the buffer keeps indexes from -kHistoryLength to
        // kBlockLength - 1 inside it. Noise and Silence write only from index 0 on.
        port.mSamples = buffer.data() + kHistoryLength;
        port.mBlockLength = kBlockLength;
        port.mHistoryLength = kHistoryLength;
    }
    // The caller owns the generator state x and gets it back advanced, so a second call would
    // continue the sequence. A state of 0.7 is written as the sample 0.2.
    void Noise(double& x)
    {
        for (int n = 0; n < kBlockLength; ++n)
        {
            x = LogisticStep(x, 0.99);
            port.mSamples[n] = static_cast<float>(x - 0.5);
        }
    }
    void Silence() { std::fill(port.mSamples, port.mSamples + kBlockLength, 0.0f); }
};

// Brings a filter to the point where ProcessVoices can be called directly: Init, Setup, then an
// input and two updates for each voice. The filter keeps a pointer to audio.port, so both live in
// the same object.
struct FilterFixture
{
    Filter filter;
    FilterSettings settings;
    Source audio;

    FilterFixture(std::int64_t type, int voices, float resonance)
    {
        Filter::Init(filter);
        settings.mVoiceCount = voices;
        settings.mBlockLength = kBlockLength;
        settings.mHistoryLength = kHistoryLength;
        Filter::Setup(filter, settings, ModuleMessages::SetupTag::Filter, kRate);
        for (int v = 0; v < voices; ++v)
        {
            filter.mAudioInput[v] = &audio.port;
            // The one settings object is reused for all voices; mVoice has to be set before the
            // two updates below, which carry this voice's values.
            settings.mVoice = v;
            settings.mType = type;
            // Each voice gets its own cutoff: 800 for voice 0, 1200 for voice 10.
            settings.mCutoff = 800.0f + 40.0f * v;
            settings.mResonance = resonance;
            settings.mGain = 6.0f;
            settings.mSpread = 0.3f;
            settings.mVoiceState = VoiceSounding;
            Filter::Update(filter, settings, ModuleMessages::Filter::VoiceCutoff);
            Filter::Update(filter, settings, ModuleMessages::Filter::VoiceState);
        }
        filter.mActivity.mActive = 1;
    }
    // The destructor body runs before the members are destroyed, so audio.port still exists while
    // the filter is freed.
    ~FilterFixture() { Filter::Free(filter); }
};

// The noise is written once before the loop, so its cost is not timed and each iteration filters
// the same block, with the filter's state carried over from the one before.
void BM_FilterType(benchmark::State& state)
{
    const auto type = static_cast<std::int64_t>(state.range(0));
    FilterFixture f(type, kMaxVoices, 5.0f);
    double x = 0.3;
    f.audio.Noise(x);
    for (auto _ : state)
    {
        Filter::ProcessVoices(f.filter);
        benchmark::DoNotOptimize(f.filter.mOutput[0].mSamples[0]);
    }
    state.counters["per_sample_voice"] = PerSampleVoice(static_cast<double>(state.iterations()) * kBlockLength * kMaxVoices);
}
// DenseRange runs every integer from the first type to the last, both included; a type whose value
// lies outside these two is not measured.
BENCHMARK(BM_FilterType)->DenseRange(FilterBell, FilterCascadeBandReject);

// One voice rings out for 30 s after a block of noise.
void BM_FilterTail(benchmark::State& state)
{
    const auto type = static_cast<std::int64_t>(state.range(0));
    // Stands outside the loop, so the mode covers the noise block and the tail of each iteration
    // and is restored on return.
    const FlushToZero ftz(state.range(1) != 0);
    for (auto _ : state)
    {
        // Building the fixture and exciting the filter stay off the clock; the input is silenced
        // before timing resumes, so the timed blocks hold only the decay.
        state.PauseTiming();
        FilterFixture f(type, 1, 10.0f);
        double x = 0.3;
        f.audio.Noise(x);
        Filter::ProcessVoices(f.filter);
        f.audio.Silence();
        state.ResumeTiming();
        // Runs whole blocks until 1,440,000 samples are reached, so the last block may pass the
        // end by less than its own length.
        for (long n = 0; n < kTailSamples; n += kBlockLength)
            Filter::ProcessVoices(f.filter);
        benchmark::DoNotOptimize(f.filter.mOutput[0].mSamples[0]);
    }
    state.counters["per_sample_voice"] = PerSampleVoice(static_cast<double>(state.iterations()) * kTailSamples);
}
// Four types by two modes make eight runs. Three fixed iterations of 30 s mean 90 s of audio in
// each.
BENCHMARK(BM_FilterTail)
    ->ArgsProduct({{FilterLowPass, FilterBell, FilterLadder, FilterCascadeBandPass}, {0, 1}})
    ->ArgNames({"type", "ftz"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The formant counterpart of FilterFixture: the same order of Init, Setup and updates, and the
// same tie between the filter and audio.port.
struct FormantFixture
{
    FormantFilter formant;
    FormantSettings settings;
    Source audio;

    explicit FormantFixture(int voices)
    {
        FormantFilter::Init(formant);
        settings.mVoiceCount = voices;
        settings.mBlockLength = kBlockLength;
        settings.mHistoryLength = kHistoryLength;
        FormantFilter::Setup(formant, settings, ModuleMessages::SetupTag::FormantFilter, kRate);
        // One vowel update before the loop serves all voices; inside the loop only the input and
        // the voice state are set per voice.
        settings.mVowel = 0.5f;
        FormantFilter::Update(formant, settings, ModuleMessages::FormantFilter::Vowel);
        for (int v = 0; v < voices; ++v)
        {
            formant.mAudioInput[v] = &audio.port;
            settings.mIndex = v;
            settings.mVoiceState = VoiceSounding;
            FormantFilter::Update(formant, settings, ModuleMessages::FormantFilter::VoiceState);
        }
        formant.mActivity.mActive = 1;
    }
    ~FormantFixture() { FormantFilter::Free(formant); }
};

// One Process call covers all kMaxVoices voices, which is why the count below multiplies by them.
void BM_FormantFilter(benchmark::State& state)
{
    FormantFixture f(kMaxVoices);
    double x = 0.3;
    f.audio.Noise(x);
    for (auto _ : state)
    {
        FormantFilter::Process(f.formant);
        benchmark::DoNotOptimize(f.formant.mOutput[0].mSamples[0]);
    }
    state.counters["per_sample_voice"] = PerSampleVoice(static_cast<double>(state.iterations()) * kBlockLength * kMaxVoices);
}
BENCHMARK(BM_FormantFilter);

// Follows BM_FilterTail with one voice: excite off the clock, silence the input, then time the
// decay.
void BM_FormantFilterTail(benchmark::State& state)
{
    const FlushToZero ftz(state.range(0) != 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        FormantFixture f(1);
        double x = 0.3;
        f.audio.Noise(x);
        FormantFilter::Process(f.formant);
        f.audio.Silence();
        state.ResumeTiming();
        for (long n = 0; n < kTailSamples; n += kBlockLength)
            FormantFilter::Process(f.formant);
        benchmark::DoNotOptimize(f.formant.mOutput[0].mSamples[0]);
    }
    state.counters["per_sample_voice"] = PerSampleVoice(static_cast<double>(state.iterations()) * kTailSamples);
}
BENCHMARK(BM_FormantFilterTail)->Arg(0)->Arg(1)->ArgName("ftz")->Iterations(3)->Unit(benchmark::kMillisecond);

// The bank runs once per amplifier chain, not per voice: its figure is per sample of the chain.
void BM_FilterBankAllBands(benchmark::State& state)
{
    FilterBank bank;
    FilterBank::SetSampleRate(bank, kRate);
    FilterBankSettings settings;
    for (int band = 0; band < FilterBank::kBandCount; ++band)
    {
        settings.mBandIndex = band;
        // Even bands cut by 6 and odd bands boost by 6, so no band is left at a gain of zero.
        settings.mGain = band % 2 ? 6.0f : -6.0f;
        settings.mResonance = 0.6f;
        FilterBank::Update(bank, settings, ModuleMessages::FilterBankBand);
    }
    std::vector<float> chain(kBlockLength);
    double x = 0.3;
    for (auto _ : state)
    {
        // Process works in place, so the block needs fresh input each time or the bank would
        // filter its own output again. The refill is inside the timed loop and counts towards the
        // figure; x runs on, so the noise continues from block to block.
        for (float& s : chain)
            s = static_cast<float>((x = LogisticStep(x, 0.99)) - 0.5);
        FilterBank::Process(bank, chain.data(), kBlockLength);
        benchmark::DoNotOptimize(chain[0]);
    }
    // There is one chain, so no voice count enters here, although the counter keeps the name used
    // by the other benchmarks.
    state.counters["per_sample_voice"] = PerSampleVoice(static_cast<double>(state.iterations()) * kBlockLength);
}
BENCHMARK(BM_FilterBankAllBands);

void BM_FilterBankTail(benchmark::State& state)
{
    const FlushToZero ftz(state.range(0) != 0);
    std::vector<float> chain(kBlockLength);
    for (auto _ : state)
    {
        state.PauseTiming();
        FilterBank bank;
        FilterBank::SetSampleRate(bank, kRate);
        FilterBankSettings settings;
        for (int band = 0; band < FilterBank::kBandCount; ++band)
        {
            settings.mBandIndex = band;
            settings.mGain = 9.0f;
            settings.mResonance = 1.0f;
            FilterBank::Update(bank, settings, ModuleMessages::FilterBankBand);
        }
        std::fill(chain.begin(), chain.end(), 0.0f);
        // A single unit impulse excites the bank. Unlike the noise in the other tails, it is
        // processed inside the timed loop, as its first block.
        chain[0] = 1.0f;
        state.ResumeTiming();
        for (long n = 0; n < kTailSamples; n += kBlockLength)
        {
            FilterBank::Process(bank, chain.data(), kBlockLength);
            // Clears the output that Process left in the block; without this the tail would be fed
            // back in as input.
            std::fill(chain.begin(), chain.end(), 0.0f);
        }
        benchmark::DoNotOptimize(chain[0]);
    }
    state.counters["per_sample_voice"] = PerSampleVoice(static_cast<double>(state.iterations()) * kTailSamples);
}
BENCHMARK(BM_FilterBankTail)->Arg(0)->Arg(1)->ArgName("ftz")->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
