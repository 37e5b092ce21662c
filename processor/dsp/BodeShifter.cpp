/*
 * Shifts the frequency of each voice's audio by single-sideband modulation. A low-pass feeds two
 * all-pass chains that form a quadrature pair; multiplied by a table cosine and sine, their sum is
 * the upper output and their difference the lower. Setup lays out the buffers and must come before
 * Process, which hands each sounding voice to ProcessVoice. Filters and oscillator phases belong
 * to a voice, while the smoothed frequency and the modulation scratch are shared by all voices.
 */
#include "BodeShifter.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"
#include "SweepTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::Processor {

namespace {

// Band limit before the quadrature split (unity gain at DC).
constexpr double kLowPassB[9] = {0.12585454542618, 0.96438553867531, 3.27376253816944,
                                 6.42909361229117, 7.98772505773017, 6.42909361229206,
                                 3.27376253817034, 0.96438553867572, 0.12585454542625};
// Feedback terms for y[n-1] to y[n-7], subtracted in ProcessVoice; the term for y[n] itself is 1.
constexpr double kLowPassA[7] = {3.73624766712143, 6.95177686799015, 7.87430358996077, 5.90571152388477,
                                 2.94899084252242, 0.97729720539396, 0.18299484906156};
// Chain P leads chain Q by 90 degrees over the audio band.
constexpr double kChainP[5] = {-0.67135003610339, 0.28765342430573, 0.81266412430605, 0.96167174674846,
                               0.99320251668884};
constexpr double kChainQ[5] = {0.99817381160891, 0.98333711008047, 0.91392681893966, 0.61566869469273,
                               -0.15356607944091};

// In Hz, the limit in both directions for a frequency reached through modulation.
constexpr float kMaxShift = 5000.0f;

// mSamples points past the history, so the fill backs up by mHistoryLength and clears history and
// block together. Ports without memory, as Free leaves them, are skipped.
void ZeroOutputs(BodeShifter& s, int voice)
{
    for (SignalPort* port : {&s.mUpOut[voice], &s.mDownOut[voice], &s.mMixOut[voice]})
        if (port->mSamples)
            std::fill_n(port->mSamples - s.mHistoryLength, s.mBufferLength, 0.0f);
}

void ShiftHistory(const BodeShifter& s, SignalPort& port)
{
    float* start = port.mSamples - s.mHistoryLength;
    PortBuffers::ShiftHistory(start, s.mHistoryLength, s.mBlockLength);
}

// Gives the target shift in Hz for a modulation sum m; 0 or NaN leaves the base frequency as it
// is. Mode 1 is exponential, one octave per 0.1, and modes 2 to 5 add a fixed number of Hz per
// unit. With a base of 100 Hz and m = 0.1, mode 1 gives 200, mode 3 gives 105 and mode 5 gives
// 600. An unknown mode holds the last result.
float ModulatedFrequency(const BodeShifter& s, float m)
{
    if (m == 0.0f || std::isnan(m))
        return s.mBaseFreq;
    float f;
    switch (s.mRangeMode)
    {
    case 0: f = 0.0f; break;
    case 1: f = std::exp2(10.0f * m) * s.mBaseFreq; break;
    case 2: f = s.mBaseFreq + m * 5.0f; break;
    case 3: f = s.mBaseFreq + m * 50.0f; break;
    case 4: f = s.mBaseFreq + m * 500.0f; break;
    case 5: f = s.mBaseFreq + m * 5000.0f; break;
    default: return s.mModulatedFreq;
    }
    // Clamping would not remove a NaN, which would then stick in the smoothed mShiftFreq. One
    // arises when exp2 overflows and the base is 0: m = 13 asks for 2^130, and infinity times 0 is
    // NaN.
    if (std::isnan(f))
        return kMaxShift;
    return std::clamp(f, -kMaxShift, kMaxShift);
}

// Moves the shared shift one smoothing step towards its target and converts it to table entries
// per sample: 100 Hz with 8192 entries at 44100 Hz is a step of about 18.6. The glide advances per
// call, so once per block for block-rate modulation and once per sample otherwise.
inline void StepFrequency(BodeShifter& s, float m)
{
    s.mModulatedFreq = ModulatedFrequency(s, m);
    s.mShiftFreq += (s.mModulatedFreq - s.mShiftFreq) * s.mFreqSmooth;
    s.mPhaseStep = s.mShiftFreq * static_cast<float>(s.mTableSize) * s.mSamplePeriod;
}

// First-order all-pass section: the gain is 1 at every frequency and only the phase changes. It
// updates its two delays in place, so each section runs exactly once per sample.
inline double AllPass(double c, double x, double& xPrev, double& yPrev)
{
    const double y = c * (x + yPrev) - xPrev;
    xPrev = x;
    yPrev = y;
    return y;
}

inline float TableAt(const BodeShifter& s, float phase)
{
    // The index stops at mTableSize - 1 because the next entry is read too: phase 8191.5 blends
    // entries 8191 and 8192, so the table needs one entry more than its size.
    const int i = SaturatingToInt(phase, 0, static_cast<int>(s.mTableMax));
    const float frac = phase - static_cast<float>(i);
    return s.mSineTable[i] + (s.mSineTable[i + 1] - s.mSineTable[i]) * frac;
}

} // namespace

void BodeShifter::Init(BodeShifter& shifter)
{
    shifter = BodeShifter{};
}

void BodeShifter::SetSampleRate(BodeShifter& shifter, float sampleRate)
{
    // The negated test also catches NaN.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        sampleRate = 44100.0f;
    shifter.mSampleRate = sampleRate;
    shifter.mSamplePeriod = 1.0f / sampleRate;
    shifter.mFreqSmooth = static_cast<float>(SmoothingPerSample(0.00006, sampleRate));
}

// The message tag decides only whether the lengths and voice count come from the settings or from
// the fixed fallback; a sine table in the settings is used either way. Range mode, depth, base
// frequency and modulation amounts are reset at the end, so the engine's own values have to be
// written after this call.
int BodeShifter::Setup(BodeShifter& s, const ShifterSettings& settings, std::int64_t message, float sampleRate)
{
    const bool fromSettings = message == ModuleMessages::SetupTag::BodeShifter;
    s.mBlockLength = fromSettings ? std::max<std::int64_t>(settings.mBlockLength, 1) : 44;
    s.mVoiceCount = fromSettings ? std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices) : 1;
    s.mHistoryLength = fromSettings ? std::max<std::int64_t>(settings.mHistoryLength, 0) : 12;
    s.mBufferLength = s.mHistoryLength + s.mBlockLength;
    SetSampleRate(s, sampleRate);

    s.mFmSum.assign(static_cast<std::size_t>(s.mBufferLength), 0.0f);
    s.mBuffers.assign(static_cast<std::size_t>(3 * kMaxVoices * s.mBufferLength), 0.0f);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        SignalPort* ports[3] = {&s.mUpOut[v], &s.mDownOut[v], &s.mMixOut[v]};
        for (int o = 0; o < 3; ++o)
        {
            InitSignalPort(*ports[o]);
            // With 12 history and 44 block samples a buffer is 56 long, so the lower output of
            // voice 1 has its mSamples at 4 * 56 + 12 = 236.
            ports[o]->mSamples = s.mBuffers.data() + (3 * v + o) * s.mBufferLength + s.mHistoryLength;
            ports[o]->mHistoryLength = s.mHistoryLength;
            ports[o]->mBlockLength = s.mBlockLength;
        }
        s.mAudioIn[v] = s.mFm1In[v] = s.mFm2In[v] = s.mFm3In[v] = nullptr;
        s.mFilter[v] = ShifterVoiceFilter{};
        s.mVoiceState[v] = VoiceFinished;
        s.mVoiceDirty[v] = 1;
    }

    if (settings.mSineTable && settings.mSineTableSize > 1)
    {
        s.mSineTable = settings.mSineTable;
        s.mTableSize = settings.mSineTableSize;
    }
    else
    {
        s.mSineTable = SineTable(); // sin(2 pi i / 8192), shared and read-only
        s.mTableSize = kSineTableSize;
    }
    s.mTableMax = s.mTableSize - 1;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // A quarter of the table ahead, 2048 of 8192, turns the sine table into a cosine. Both
        // phases later advance by the same step, which keeps them that far apart.
        s.mCosPhase[v] = static_cast<float>(s.mTableSize / 4);
        s.mSinPhase[v] = 0.0f;
    }
    s.mFm1Amount = s.mFm2Amount = s.mFm3Amount = 1.0f;
    s.mRangeMode = 1;
    s.mDepth = 0.5f;
    s.mBaseFreq = 100.0f;
    return kModuleOk;
}

void BodeShifter::Process(BodeShifter& s)
{
    const int voices = static_cast<int>(std::clamp<std::int64_t>(s.mVoiceCount, 0, kMaxVoices));
    if (!s.mActive)
    {
        // A one-time clear after the shifter is switched off; later inactive blocks cost nothing.
        if (s.mClearPending)
        {
            s.mClearPending = 0;
            for (int v = 0; v < voices; ++v)
            {
                s.mVoiceDirty[v] = 0;
                ZeroOutputs(s, v);
            }
        }
        return;
    }
    for (int v = 0; v < voices; ++v)
    {
        if (s.mVoiceState[v] == VoiceSounding)
            ProcessVoice(s, v);
        else if (s.mVoiceDirty[v])
        {
            // The dirty flag limits this to the first block after the voice last rendered.
            ZeroOutputs(s, v);
            s.mVoiceDirty[v] = 0;
        }
    }
}

void BodeShifter::ProcessVoice(BodeShifter& s, int v)
{
    const int block = static_cast<int>(s.mBlockLength);
    const SignalPort* fm[3] = {InputPortForVoice(s.mFm1In, v), InputPortForVoice(s.mFm2In, v),
                               InputPortForVoice(s.mFm3In, v)};
    const float amounts[3] = {s.mFm1Amount, s.mFm2Amount, s.mFm3Amount};
    // Unconnected inputs count as block rate, so one per-sample input is enough to switch the
    // whole voice to per-sample modulation.
    bool blockRate = true;
    for (const SignalPort* port : fm)
        if (port && !port->mBlockRate)
            blockRate = false;
    s.mFmBlockRate = blockRate ? 1 : 0;

    float* sum = s.mFmSum.data();
    if (blockRate)
    {
        float m = 0.0f;
        for (int k = 0; k < 3; ++k)
            if (fm[k])
                m += fm[k]->mSamples[0] * amounts[k];
        sum[0] = m;
    }
    else
    {
        std::fill_n(sum, block, 0.0f);
        for (int k = 0; k < 3; ++k)
            if (fm[k])
                for (int i = 0; i < block; ++i)
                    sum[i] += fm[k]->mSamples[i] * amounts[k];
    }

    // Placed ahead of the early return below, so the base frequency keeps gliding while a sounding
    // voice has no audio or no listener.
    s.mBaseFreq += (s.mFreqTarget - s.mBaseFreq) * s.mFreqSmooth;
    if (blockRate)
        StepFrequency(s, sum[0]);
    else
        for (int i = 0; i < block; ++i)
        {
            // The shared frequency follows the modulation whether or not this voice renders;
            // the scratch keeps each sample's phase step for the oscillator below.
            StepFrequency(s, sum[i]);
            sum[i] = s.mPhaseStep;
        }

    const SignalPort* audio = InputPortForVoice(s.mAudioIn, v);
    if (s.mUpUsers + s.mDownUsers + s.mMixUsers == 0 || !audio)
    {
        // The outputs are silenced once; filter state and oscillator phases stay as they are until
        // the voice renders again.
        if (s.mVoiceDirty[v])
        {
            s.mVoiceDirty[v] = 0;
            ZeroOutputs(s, v);
        }
        return;
    }

    s.mVoiceDirty[v] = 1;
    // The histories shift before the loop writes, while the buffers still hold the previous block.
    ShiftHistory(s, s.mUpOut[v]);
    ShiftHistory(s, s.mDownOut[v]);
    ShiftHistory(s, s.mMixOut[v]);

    ShifterVoiceFilter& f = s.mFilter[v];
    float* up = s.mUpOut[v].mSamples;
    float* down = s.mDownOut[v].mSamples;
    float* mix = s.mMixOut[v].mSamples;
    const float size = static_cast<float>(s.mTableSize);
    float cosPhase = s.mCosPhase[v];
    float sinPhase = s.mSinPhase[v];
    for (int i = 0; i < block; ++i)
    {
        const float step = blockRate ? s.mPhaseStep : sum[i];
        const double x = audio->mSamples[i];
        double u = kLowPassB[0] * x;
        for (int k = 0; k < 8; ++k)
            u += kLowPassB[k + 1] * f.mX[k];
        for (int k = 0; k < 7; ++k)
            u -= kLowPassA[k] * f.mY[k];
        // The delays move only after both sums have read them, when f.mX[0] is still x[n-1].
        // Source and destination overlap, hence memmove.
        std::memmove(f.mX + 1, f.mX, 7 * sizeof(double));
        f.mX[0] = x;
        std::memmove(f.mY + 1, f.mY, 6 * sizeof(double));
        f.mY[0] = u;

        // Only the all-pass chains receive the value rounded to float; the low-pass feeds back the
        // full double.
        double p = static_cast<float>(u);
        double q = p;
        for (int k = 0; k < 5; ++k)
        {
            p = AllPass(kChainP[k], p, f.mPIn[k], f.mPOut[k]);
            q = AllPass(kChainQ[k], q, f.mQIn[k], f.mQOut[k]);
        }

        float c;
        float sn;
        if (step == 0.0f) // a shift of exactly 0 holds the phases
        {
            // Without a shift, upper, lower and mix are all the output of chain Q.
            c = static_cast<float>(q);
            sn = 0.0f;
        }
        else
        {
            cosPhase = WrapTablePhase(cosPhase + step, size);
            sinPhase = WrapTablePhase(sinPhase + step, size);
            c = TableAt(s, cosPhase) * static_cast<float>(q);
            sn = TableAt(s, sinPhase) * static_cast<float>(p);
        }
        // Taking Q as cos(w), P leads it by 90 degrees and is -sin(w), so the sum is cos(w +
        // shift) and the difference cos(w - shift). A negative shift swaps the two.
        up[i] = c + sn;
        down[i] = c - sn;
        // Depth 0 gives the upper output, 1 the lower, and 0.5 their average.
        mix[i] = up[i] + (down[i] - up[i]) * s.mDepth;
    }
    s.mCosPhase[v] = cosPhase;
    s.mSinPhase[v] = sinPhase;
}

void BodeShifter::Free(BodeShifter& s)
{
    s.mFmSum = {};
    s.mBuffers = {};
    // The port pointers led into mBuffers, so they are nulled with it, and Setup has to run again
    // before a voice sounds. The sine table is not owned here and is only let go.
    for (int v = 0; v < kMaxVoices; ++v)
        s.mUpOut[v].mSamples = s.mDownOut[v].mSamples = s.mMixOut[v].mSamples = nullptr;
    s.mSineTable = nullptr;
}

} // namespace Norvane::Processor
