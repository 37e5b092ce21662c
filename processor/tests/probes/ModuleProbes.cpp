/*
 * Runs a single filter voice or a single LFO outside the engine and records what it puts out, for
 * tests to measure. Stored parameter values go through the engine's own curves before they reach a
 * module. A filter is left to settle on silence, then given a unit impulse whose response can be
 * evaluated at any frequency. An LFO is run until its square output rises, and one cycle of its
 * triangle is kept from there, one value per block, to be read back by phase.
 */
#include <NorvaneProcessorTesting/ModuleProbes.h>

#include "Filter.h"
#include "FilterTestSupport.h"
#include "Lfo.h"
#include "ModuleMessages.h"
#include "ParameterConversions.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>

namespace Norvane::Processor::Testing {

namespace {

// A filter voice set up and fed by the probe; freed with it.
class FilterVoice
{
public:
    // One settings object is filled step by step, and each update names the message whose values
    // are to be taken up. The voice is set sounding last, once type, cutoff, resonance and gain
    // are in place.
    explicit FilterVoice(const FilterProbeSettings& stored)
    {
        Filter::Init(mFilter);
        FilterSettings settings;
        settings.mVoiceCount = 1;
        settings.mBlockLength = kBlockLength;
        settings.mHistoryLength = kHistoryLength;
        Filter::Setup(mFilter, settings, ModuleMessages::SetupTag::Filter, kProbeSampleRate);
        // The engine's slow cutoff drift would move the response by a random fraction.
        settings.mDriftDepth = 0.0f;
        Filter::Update(mFilter, settings, ModuleMessages::Filter::Drift);
        mFilter.mActivity.mActive = 1;
        mFilter.mAudioInput[0] = &mSource.mPort;
        settings.mType = Filter::TypeFromSelectors(stored.mSelect, stored.mType);
        settings.mCutoff = CutoffCurve(stored.mCutoff);
        settings.mResonance = ResonanceCurve(stored.mResonance);
        settings.mGain = GainDbCurve(stored.mGain);
        Filter::Update(mFilter, settings, ModuleMessages::Filter::VoiceCutoff);
        settings.mVoiceState = VoiceSounding;
        Filter::Update(mFilter, settings, ModuleMessages::Filter::VoiceState);
    }
    ~FilterVoice() { Filter::Free(mFilter); }
    // The filter holds a pointer to this object's own source port, so a copy would read the
    // original's input and free the same filter resources a second time.
    FilterVoice(const FilterVoice&) = delete;
    FilterVoice& operator=(const FilterVoice&) = delete;

    // The output of so many samples (whole blocks) of silence, or of a unit impulse and silence.
    std::vector<float> Run(long samples, bool impulse)
    {
        // Filter state carries over from one call to the next, which lets a silent run settle the
        // voice before the impulse. A count that is not a multiple of the block length is rounded
        // up to whole blocks.
        std::vector<float> out;
        for (long start = 0; start < samples; start += kBlockLength)
        {
            for (int n = 0; n < kBlockLength; ++n)
                mSource.mPort.mSamples[n] = impulse && start == 0 && n == 0 ? 1.0f : 0.0f;
            Filter::ProcessVoices(mFilter);
            out.insert(out.end(), mFilter.mOutput[0].mSamples, mFilter.mOutput[0].mSamples + kBlockLength);
        }
        return out;
    }

private:
    Filter mFilter;
    SourcePort mSource;
};

} // namespace

// Evaluates the Fourier sum of the response at one frequency in hertz, which need not fall on an
// FFT bin. A lone first sample of 1 gives 0 dB at every frequency; a sum of zero gives minus
// infinity.
double FilterImpulseResponse::MagnitudeDb(double frequency) const
{
    std::complex<double> sum;
    const double w = 2.0 * std::numbers::pi * frequency / kProbeSampleRate;
    for (std::size_t n = 0; n < mSamples.size(); ++n)
        sum += static_cast<double>(mSamples[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return 20.0 * std::log10(std::abs(sum));
}

FilterImpulseResponse MeasureFilter(const FilterProbeSettings& settings)
{
    FilterVoice voice(settings);
    // Two seconds of silence let the cutoff and the coefficients reach their targets.
    voice.Run(2L * kProbeSampleRate, false);
    return {voice.Run(1L << 16, true)};
}

double LfoTriangleCycle::At(double phase) const
{
    // Interpolates linearly and wraps from the last block to the first: with 100 blocks, phase
    // 0.995 gives x = 99.5, the mean of blocks 99 and 0. The phase must not be negative and the
    // cycle must not be empty.
    const double x = phase * static_cast<double>(mBlocks.size());
    const auto i = static_cast<std::size_t>(x) % mBlocks.size();
    const double r = x - std::floor(x);
    return mBlocks[i] * (1.0 - r) + mBlocks[(i + 1) % mBlocks.size()] * r;
}

LfoTriangleCycle RecordLfoTriangle(float storedWidth)
{
    constexpr float kHz = 1.0f;
    // Too large for a stack frame.
    const auto lfo = std::make_unique<Lfo>();
    Lfo& l = *lfo;
    Lfo::Init(l);
    LfoSettings settings;
    settings.mVoiceCount = 1;
    Lfo::Setup(l, settings, Lfo::kSetupMessage, kProbeSampleRate);
    l.mActive = l.mCoreUsers = l.mTriangleUsers = l.mSquareUsers = 1;
    settings.mVoiceState = VoiceSounding;
    Lfo::Update(l, settings, ModuleMessages::Lfo::VoiceState);
    settings.mFreeRate = kHz;
    settings.mWidth = PulseWidthCurve(storedWidth);
    Lfo::Update(l, settings, ModuleMessages::Lfo::Settings);
    // The rise starts where the square goes up; one cycle of blocks from there.
    const auto blocks = static_cast<int>(kProbeSampleRate / (kModuleBlockLength * kHz));
    LfoTriangleCycle cycle;
    // Starting at 1 keeps a square that is already high in the first block from passing for a
    // rise; a low block has to be seen first.
    std::int64_t square = 1;
    // The bound of four cycles ends the search if no rise comes, in which case the returned cycle
    // is empty or short.
    for (int b = 0; b < 4 * blocks && cycle.mBlocks.size() < static_cast<std::size_t>(blocks); ++b)
    {
        Lfo::Process(l);
        if ((square == 0 && l.mSquareState == 1) || !cycle.mBlocks.empty())
            cycle.mBlocks.push_back(l.mTriangleOut[0].mSamples[0]);
        square = l.mSquareState;
    }
    // The unique_ptr only destroys the object, so the module's own release is called first.
    Lfo::Free(l);
    return cycle;
}

// Gives callers the same converted width that the recording above hands to the LFO.
float LfoPulseWidth(float storedWidth) { return PulseWidthCurve(storedWidth); }

} // namespace Norvane::Processor::Testing
