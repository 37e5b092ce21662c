// The output section that ends every engine block: the voices of each amplifier summed into its
// bus, each bus through its chain (decay gate, filter bank, panning, chorus or phaser, delay) into
// the stereo output, the reference tone, the patchable copies of the mix, the master volume and
// the end of the block's gate edges.

#include "SynthEngine.h"

#include "DspCommon.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace {

// Below this distance a gain is set to its target, since the one-pole glide alone only creeps
// towards it and would keep the slower loop running.
constexpr float kSettled = 0.0001f;
constexpr float kReferenceFrequency = 440.0f;
constexpr float kReferenceLevel = 0.25f;
constexpr int kDecayNone = 0;
constexpr int kDecayLoudOrQuiet = 1;
constexpr int kDecayInBand = 2;

} // namespace

// Follows the level of the bus and holds the chain's decay gate on while the sound dies away: the
// level must first pass loud and then fall below bandTop. Falling below quiet ends the decay and
// needs a new loud passage before the gate can open again.
void SynthEngine::DetectDecay(int chain, const float* bus)
{
    OutputChain& c = mChains[static_cast<std::size_t>(chain)];
    float& level = mDecayLevel[static_cast<std::size_t>(chain)];
    const float loud = mDecayThresholds[0];
    const float bandTop = mDecayThresholds[1];
    const float quiet = mDecayThresholds[2];
    // The last sample that meets one of the tests decides for the whole block. A block whose
    // samples meet none of them leaves kDecayNone, and the gate keeps its state.
    int result = kDecayNone;
    for (std::int64_t j = 0; j < mBlockLength; ++j)
    {
        level += (std::fabs(bus[j]) - level) * mDetectorCoef;
        if (level < quiet)
        {
            // Without this, a level rising again from silence would cross the band and open the
            // gate before anything loud was heard.
            c.mWasLoud = 0;
            result = kDecayLoudOrQuiet;
        }
        else if (level < bandTop && c.mWasLoud != 0)
        {
            result = kDecayInBand;
        }
        else if (std::fabs(level) > loud)
        {
            c.mWasLoud = 1;
            result = kDecayLoudOrQuiet;
        }
    }
    const int gate = chain == 0 ? DecayGate1 : DecayGate2;
    // SetGate is called only on a change, so a decay that spans many blocks switches the gate on
    // once.
    if (result == kDecayInBand && c.mGateOn == 0)
    {
        c.mGateOn = 1;
        SetGate(gate, true, 0);
    }
    else if (result == kDecayLoudOrQuiet && c.mGateOn != 0)
    {
        c.mGateOn = 0;
        SetGate(gate, false, 0);
    }
}

// Renders one chain into left and right. The bus must come in zeroed or holding the reference
// tone, because the voices are added to it.
void SynthEngine::RenderChain(int chain, float* left, float* right)
{
    const auto a = static_cast<std::size_t>(chain);
    OutputChain& c = mChains[a];
    float* bus = mBus[a].get();
    const std::int64_t block = mBlockLength;
    const int frames = static_cast<int>(block);
    const auto& gains = chain == 0 ? mBus1Gain : mBus2Gain;

    SoundingVoices::ForEach(mSounding.Voices() & SoundingVoices::FirstVoices(mVoiceCount), [&](int v) {
        ++mChainWork.mVisits;
        const float* out = mVcaOutputs[a][static_cast<std::size_t>(v)];
        if (mVoiceState[static_cast<std::size_t>(v)] != VoiceSounding || !out)
            return;
        const float g = gains[static_cast<std::size_t>(v)];
        for (std::int64_t j = 0; j < block; ++j)
            bus[j] += out[j] * g;
    });

    // The detector reads the bus before the filter bank and panning, so neither changes when the
    // gate opens. While no cable claims the gate, its level and state stand still.
    if (GateFamily(chain == 0 ? DecayGate1 : DecayGate2).mClaimCount != 0)
        DetectDecay(chain, bus);

    if (c.mFilterBankOn != 0)
        FilterBank::Process(mFilterBanks[a], bus, block);

    // Chain 1 adds into the outputs, which hold nothing yet; chain 2 writes its own pair.
    const bool assign = chain != 0;
    // The filter bank's factor of 2 goes into the pan targets, so switching the bank moves the
    // gain through the pan glide instead of in a step: a target of 0.5 becomes 1.0.
    const float scale = c.mFilterBankOn != 0 ? 2.0f : 1.0f;
    const float targetLeft = c.mPanTarget[0] * scale;
    const float targetRight = c.mPanTarget[1] * scale;
    float& panLeft = c.mPan[0];
    float& panRight = c.mPan[1];
    // Both sides have to be settled before either leaves the glide, so one loop can serve the
    // pair.
    if (std::fabs(panLeft - targetLeft) <= kSettled && std::fabs(panRight - targetRight) <= kSettled)
    {
        panLeft = targetLeft;
        panRight = targetRight;
        for (std::int64_t j = 0; j < block; ++j)
        {
            left[j] = (assign ? 0.0f : left[j]) + bus[j] * panLeft;
            right[j] = (assign ? 0.0f : right[j]) + bus[j] * panRight;
        }
    }
    else
    {
        for (std::int64_t j = 0; j < block; ++j)
        {
            panLeft += (targetLeft - panLeft) * mPanCoef;
            panRight += (targetRight - panRight) * mPanCoef;
            left[j] = (assign ? 0.0f : left[j]) + bus[j] * panLeft;
            right[j] = (assign ? 0.0f : right[j]) + bus[j] * panRight;
        }
    }

    // The effect is fed the bus from before panning, together with the panned pair.
    if (c.mEffectSend != 0)
    {
        if (mEffectIsChorus != 0)
            Chorus::Process(mChoruses[a], bus, left, right, frames);
        else
            Phaser::Process(mPhasers[a], bus, left, right, frames);
    }
    // Input and output are the same buffers, so the delay works on all that the pair holds by now,
    // the chorus or phaser stage included.
    if (c.mDelaySend != 0)
        Delay::Process(mDelays[a], left, right, left, right, frames);
}

void SynthEngine::RenderOutputSection(float* outputLeft, float* outputRight)
{
    const std::int64_t block = mBlockLength;
    const std::int64_t history = mHistoryLength;
    const bool firstChain = mEnvelopes[0].mActivity.mActive != 0;
    const bool secondChain = mEnvelopes[1].mActivity.mActive != 0;

    for (auto& bus : mBus)
        PortBuffers::Zero(bus.get(), block);

    if (mTuningReference == 1 && mSine && mSampleRate > 0.0f)
    {
        constexpr float n = static_cast<float>(kSineTableSize);
        // The phase counts table entries, so at 44100 Hz each sample advances it by about 0.00998
        // of the table.
        const float increment = n * kReferenceFrequency / mSampleRate;
        const float* table = mSine;
        for (std::int64_t j = 0; j < block; ++j)
        {
            mReferencePhase += increment;
            if (mReferencePhase > n - 1.0f)
                mReferencePhase = std::fmod(mReferencePhase, n); // one step for any rate
            // A phase in the last interval becomes a small negative one: n - 0.3 turns into -0.3.
            // The index is then held at 0 and f is -0.3, which extends the first segment
            // backwards.
            if (mReferencePhase > n - 1.0f)
                mReferencePhase -= n;
            // A very low rate can overflow the increment, and fmod of an infinite phase is not a
            // number. That would fail both tests above and stay in the phase for good.
            if (!std::isfinite(mReferencePhase))
                mReferencePhase = 0.0f;
            const int i = SaturatingToInt(mReferencePhase, 0, kSineTableSize - 1);
            const float f = mReferencePhase - static_cast<float>(i);
            const float s = (table[i] + (table[i + 1] - table[i]) * f) * kReferenceLevel;
            // The tone is assigned, not added, so it has to be written before RenderChain sums the
            // voices on top of it.
            if (firstChain)
                mBus[0][static_cast<std::size_t>(j)] = s;
            if (secondChain)
                mBus[1][static_cast<std::size_t>(j)] = s;
        }
    }

    std::fill_n(outputLeft, block, 0.0f);
    std::fill_n(outputRight, block, 0.0f);

    if (firstChain)
        RenderChain(0, outputLeft, outputRight);
    if (secondChain)
    {
        // Chain 2 needs its own pair because its delay works in place: run on the outputs, it
        // would delay chain 1 as well.
        float* left = mChain2Left.get();
        float* right = mChain2Right.get();
        RenderChain(1, left, right);
        for (std::int64_t j = 0; j < block; ++j)
        {
            outputLeft[j] += left[j];
            outputRight[j] += right[j];
        }
    }

    // Cables read the mix before the master volume.
    const float* outputs[2] = {outputLeft, outputRight};
    for (int side = 0; side < 2; ++side)
    {
        SingleSignal& signal = mSingles[static_cast<std::size_t>(SingleOutputLeft + side)];
        float* buffer = signal.mBuffer.get();
        if (signal.mClaimCount == 0 || !buffer)
            continue;
        // The buffer holds the history followed by the block. The old tail has to move into the
        // history before the new block overwrites it.
        PortBuffers::ShiftHistory(buffer, history, block);
        std::copy_n(outputs[side], block, buffer + history);
    }

    if (std::fabs(mMasterGain - mMasterGainTarget) <= kSettled)
    {
        mMasterGain = mMasterGainTarget;
        if (mMasterGainTarget == 0.0f)
        {
            // Filling gives true silence, where multiplying an infinite sample by 0 would not.
            std::fill_n(outputLeft, block, 0.0f);
            std::fill_n(outputRight, block, 0.0f);
        }
        else
        {
            for (std::int64_t j = 0; j < block; ++j)
            {
                outputLeft[j] *= mMasterGainTarget;
                outputRight[j] *= mMasterGainTarget;
            }
        }
    }
    else
    {
        for (std::int64_t j = 0; j < block; ++j)
        {
            mMasterGain += (mMasterGainTarget - mMasterGain) * mPanCoef;
            outputLeft[j] *= mMasterGain;
            outputRight[j] *= mMasterGain;
        }
    }

    // Comes after both chains have run; families without claims are passed over.
    for (int gate = 0; gate < GateSignalCount; ++gate)
        if (GateFamily(gate).mClaimCount != 0)
            ClearGateEdges(GateFamily(gate));

    mRestart = 0;
}

} // namespace Norvane::Processor
