// Bit-exact guard of the rendered sound: fixed patches rendered for a while at two rates, hashed
// over the bits of every output sample. A changed hash means the output changed, not merely got
// faster.
//
// Recorded again when filter outputs became audio signals: until then a filter's output was flagged
// block-rate, so a clipped mixer channel fed by a filter passed unsaturated and a reader took one
// value per block. Every patch with a filter in its path sounds different since (the heavy patch
// now clips its four filtered channels too); the minimum patch, without a filter, kept its hashes.
//
// The heavy patch leaves its mixer channels at their default, off, so its clipped channels carry
// silence; the audible variant raises them and so guards the clipper's saturation of real signals
// (its hashes were recorded with the engine as it was before the clipper's and oscillators' kernels
// were widened, and hold since).

#include "RenderPatches.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

using namespace Norvane::Processor;
using namespace Norvane::Processor::RenderPatches;

namespace {

struct Fingerprint
{
    std::uint64_t mHash = 14695981039346656037ull; // FNV-1a over the sample bits, left then right
    double mPeak = 0.0;
    bool mFinite = true;

    void Add(float sample)
    {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(sample);
        for (int b = 0; b < 4; ++b)
        {
            mHash ^= bits & 0xffu;
            mHash *= 1099511628211ull;
            bits >>= 8;
        }
        mFinite = mFinite && std::isfinite(sample);
        mPeak = std::max(mPeak, static_cast<double>(std::fabs(sample)));
    }
};

struct GoldenCase
{
    const char* mName;
    float mRate;
    double mSeconds;
    std::function<std::unique_ptr<TarselProcessor>(float)> mPatch;
    std::function<const char*(const SynthEngine&)> mCheck; // why the patch is not what it claims, or null
    std::uint64_t mHash;
};

const char* CheckFilterTypes(const SynthEngine& engine, std::array<std::int64_t, 3> types)
{
    for (std::size_t f = 0; f < 3; ++f)
        if (engine.mFilters[f].mVoices[0].mType != types[f])
            return "a filter has another type than chosen";
    for (const int c : {3, 4})
        if (!engine.mMixer.mClipOn[c] || engine.mMixer.mInput[c][0] == nullptr || engine.mMixer.mInput[c][0]->mBlockRate)
            return "a clipped channel (filter 4, the pulse) is not a per-sample signal";
    if (!engine.mOscillators[1].mSyncInputs[0] || !engine.mOscillators[2].mFmInputs[0][0])
        return "sync or FM is not patched";
    if (!engine.mNoise.mActivity.mActive)
        return "the noise generator does not run";
    return nullptr;
}

GoldenCase Variety(const char* name, float rate, std::array<FilterChoice, 3> choices,
                   std::array<std::int64_t, 3> types, std::uint64_t hash)
{
    return {name, rate, 1.0, [choices](float r) { return VarietyPatch(r, choices); },
            [types](const SynthEngine& engine) { return CheckFilterTypes(engine, types); }, hash};
}

GoldenCase Heavy(const char* name, float rate, bool chorus, std::uint64_t hash)
{
    return {name, rate, 1.0, [chorus](float r) { return HeavyPatch(r, chorus); },
            [chorus](const SynthEngine& engine) { return CheckHeavy(engine, chorus); }, hash};
}

GoldenCase AudibleHeavy(const char* name, float rate, std::uint64_t hash)
{
    return {name, rate, 1.0, [](float r) { return AudibleHeavyPatch(r, true); },
            [](const SynthEngine& engine) { return CheckAudibleHeavy(engine, true); }, hash};
}

const std::array<std::int64_t, 3> kMultimodeA{FilterLowPass, FilterBandPass, FilterNotch};
const std::array<std::int64_t, 3> kMultimodeB{FilterHighPass, FilterHighShelf, FilterLowShelf};
const std::array<std::int64_t, 3> kBellAndLadders{FilterBell, FilterLadder, FilterCascadeHighPass};
const std::array<std::int64_t, 3> kCascades{FilterCascadeBandReject, FilterCascadeBandPass, FilterLowPass};

std::vector<GoldenCase> Cases()
{
    std::vector<GoldenCase> cases;
    for (const float rate : {44100.0f, 96000.0f})
    {
        const bool low = rate < 50000.0f;
        cases.push_back({"minimum", rate, 2.0, MinimumPatch, nullptr, low ? 0x2f9aedd5b48dd171ull : 0x798d739fdb185e85ull});
        cases.push_back(Heavy("heavy with chorus", rate, true, low ? 0x5b2bd1a0b7a3dedfull : 0x2535e575d34e35d0ull));
        cases.push_back(Heavy("heavy with phaser", rate, false, low ? 0xf9b441fddde94ff1ull : 0xb35d6559717b25eeull));
        cases.push_back(AudibleHeavy("heavy with chorus, mixer channels audible", rate,
                                     low ? 0xaa552d50d39c36a7ull : 0x3e13c5644ab32f0bull));
        cases.push_back(Variety("low-pass, band-pass, notch", rate, {kLowPass, kBandPass, kNotch}, kMultimodeA,
                                low ? 0x84b45738354b4029ull : 0x70eea88c36e34ff5ull));
        cases.push_back(Variety("high-pass and shelves", rate, {kHighPass, kHighShelf, kLowShelf}, kMultimodeB,
                                low ? 0x3920e660601667e1ull : 0xac001c2734486601ull));
        cases.push_back(Variety("bell and ladders", rate, {kBell, kLadder, kCascadeHighPass}, kBellAndLadders,
                                low ? 0xbf9afbad2ab08055ull : 0xfddbba940d625241ull));
        cases.push_back(Variety("cascade bands", rate, {kCascadeBandReject, kCascadeBandPass, kLowPass}, kCascades,
                                low ? 0xc21ad78feb781999ull : 0x8cdcdedc31b57a05ull));
    }
    return cases;
}

} // namespace

TEST(GoldenOutput, FixedPatchesRenderTheRecordedSamples)
{
    for (const GoldenCase& c : Cases())
    {
        SCOPED_TRACE(std::string(c.mName) + " at " + std::to_string(static_cast<int>(c.mRate)) + " Hz");
        auto processor = c.mPatch(c.mRate);
        const int blocks = static_cast<int>(c.mSeconds * c.mRate / kBlock);
        Fingerprint print;
        RenderBlocks(*processor, 1, [&](float l, float r) {
            print.Add(l);
            print.Add(r);
        });
        if (c.mCheck)
            if (const char* fault = c.mCheck(processor->Engine()))
                ADD_FAILURE() << fault;
        RenderBlocks(*processor, blocks - 1, [&](float l, float r) {
            print.Add(l);
            print.Add(r);
        });
        EXPECT_TRUE(print.mFinite);
        EXPECT_GT(print.mPeak, 0.01);
        EXPECT_EQ(print.mHash, c.mHash) << std::hex << "0x" << print.mHash;
    }
}
