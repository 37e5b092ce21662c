// The engine's fast paths seen at work in whole renders: which oscillator voices ran in the vector
// lanes (and which could not), and that allocated voices nothing plays cost no visits. Each render
// is also held, sample by sample, to the same patch on the plain models.

#include "ReferenceRenders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace Norvane::Processor;
using namespace Norvane::Processor::RenderPatches;
using namespace Norvane::Processor::ReferenceRenders;

namespace {

std::string Figures(const SampleDifference& d)
{
    return "peak " + std::to_string(d.mPeakDb) + " dBFS at interleaved sample " + std::to_string(d.mWorstSample) +
           ", RMS " + std::to_string(d.mRmsDb) + " dBFS";
}

struct LaneCase
{
    const char* mWhat;
    float mRate;
    std::function<std::unique_ptr<TarselProcessor>(float)> mPatch;
    std::vector<int> mInLanes; // oscillators whose ramps and pulses go to the lanes nearly always
    std::vector<int> mAlone;   // oscillators that can never go there
};

std::array<VoiceWork, kEngineOscillators> OscillatorWork(const SynthEngine& engine)
{
    std::array<VoiceWork, kEngineOscillators> work{};
    for (int o = 0; o < kEngineOscillators; ++o)
        work[static_cast<std::size_t>(o)] = engine.mOscillators[static_cast<std::size_t>(o)].mWork;
    return work;
}

std::uint64_t FilterLaneBlocks(const SynthEngine& engine)
{
    std::uint64_t blocks = 0;
    for (const Filter& filter : engine.mFilters)
        blocks += filter.mWork.mLaneBlocks;
    return blocks;
}

} // namespace

// The ramps and pulses of voices that hold their pitch and width over a block run four voices to a
// vector; a voice whose sync markers are read, which is synced, or whose pitch moves every sample
// runs alone. The plain models take no lane at all, and both renders agree at every sample.
TEST(RenderPaths, EligibleRampsAndPulsesRunInTheLanesAndIneligibleOnesAlone)
{
    const LaneCase cases[] = {
        {"heavy patch: ramps, a pulse and a triangle of sixteen voices", 44100.0f,
         [](float r) { return HeavyPatch(r, true); }, {0, 1, 2, 3}, {}},
        {"heavy patch at 96 kHz, whose edges take longer to confirm", 96000.0f,
         [](float r) { return HeavyPatch(r, true); }, {0, 1, 2, 3}, {}},
        {"variety patch: a sync master, its synced slave, audio-rate and linear FM", 44100.0f,
         [](float r) { return VarietyPatch(r, {kLowPass, kBandPass, kNotch}); }, {8}, {0, 1, 2, 5}},
    };
    for (const LaneCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        const Case render{c.mWhat, c.mRate, c.mPatch, {}, {}};
        std::array<VoiceWork, kEngineOscillators> shippedWork{};
        const std::vector<float> shipped = RenderSamples(render, RenderPaths{}, nullptr, [&](const SynthEngine& e) {
            shippedWork = OscillatorWork(e);
        });
        std::array<VoiceWork, kEngineOscillators> plainWork{};
        std::uint64_t plainFilterLanes = 1;
        const std::vector<float> plain =
            RenderSamples(render, RenderPaths{.mPlainKernels = true}, nullptr, [&](const SynthEngine& e) {
                plainWork = OscillatorWork(e);
                plainFilterLanes = FilterLaneBlocks(e);
            });

        for (const int o : c.mInLanes)
        {
            const VoiceWork& work = shippedWork[static_cast<std::size_t>(o)];
            // Every visit is a running voice's block here; a few wait for a width or pitch change
            // at an edge, or start.
            EXPECT_GE(work.mLaneBlocks * 10, work.mVisits * 9)
                << "oscillator " << o + 1 << ": " << work.mLaneBlocks << " of " << work.mVisits << " voice blocks in lanes";
            EXPECT_LE(work.mLaneBlocks, work.mVisits) << "oscillator " << o + 1;
        }
        for (const int o : c.mAlone)
        {
            const VoiceWork& work = shippedWork[static_cast<std::size_t>(o)];
            EXPECT_GT(work.mVisits, 0u) << "oscillator " << o + 1 << " did not run";
            EXPECT_EQ(work.mLaneBlocks, 0u) << "oscillator " << o + 1 << " went to the lanes";
        }
        for (int o = 0; o < kEngineOscillators; ++o)
            EXPECT_EQ(plainWork[static_cast<std::size_t>(o)].mLaneBlocks, 0u)
                << "oscillator " << o + 1 << " took the lanes on the plain models";
        EXPECT_EQ(plainFilterLanes, 0u) << "a filter took the lanes on the plain models";

        const SampleDifference d = CompareSamples(plain, shipped);
        EXPECT_TRUE(d.WithinTolerance()) << Figures(d);
    }
}

namespace {

// The visits of each kind of per-voice work over part of a render.
struct Visits
{
    std::uint64_t mOscillators = 0;
    std::uint64_t mFilters = 0;
    std::uint64_t mMixer = 0;
    std::uint64_t mAmplifiers = 0;
    std::uint64_t mChains = 0;
    std::uint64_t mEnvelopes = 0;
    std::uint64_t mVoiceControl = 0;
};

Visits VisitsOf(const SynthEngine& engine)
{
    Visits v;
    for (const Oscillator& osc : engine.mOscillators)
        v.mOscillators += osc.mWork.mVisits;
    for (const Filter& filter : engine.mFilters)
        v.mFilters += filter.mWork.mVisits;
    v.mMixer = engine.mMixer.mWork.mVisits;
    for (const Vca& vca : engine.mVcas)
        v.mAmplifiers += vca.mWork.mVisits;
    v.mChains = engine.mChainWork.mVisits;
    for (const Envelope& envelope : engine.mEnvelopes)
        v.mEnvelopes += envelope.mWork.mVisits;
    v.mVoiceControl = engine.mVoiceControlWork.mVisits;
    return v;
}

Visits operator-(const Visits& a, const Visits& b)
{
    return {a.mOscillators - b.mOscillators, a.mFilters - b.mFilters, a.mMixer - b.mMixer,
            a.mAmplifiers - b.mAmplifiers, a.mChains - b.mChains, a.mEnvelopes - b.mEnvelopes,
            a.mVoiceControl - b.mVoiceControl};
}

struct VisitKind
{
    const char* mName;
    std::uint64_t Visits::*mCount;
    bool mSkipsSilentVoicesItself; // looks at each voice's state before it visits it, list or not
};

constexpr VisitKind kVisitKinds[] = {
    {"oscillators", &Visits::mOscillators, false}, {"filters", &Visits::mFilters, false},
    {"mixer", &Visits::mMixer, true},              {"amplifiers", &Visits::mAmplifiers, false},
    {"output chains", &Visits::mChains, false},    {"envelopes", &Visits::mEnvelopes, false},
    {"voice control", &Visits::mVoiceControl, false},
};

struct IdleRender
{
    Visits mVisits;
    std::vector<float> mSamples;
    SoundingVoices::Mask mListedAtTheEnd = 0;
};

// The variety patch's four notes, released after a tenth of a second; the visits from the second
// block on (the first finds every voice's outputs still to be cleared once).
IdleRender RenderIdle(int voiceChoice, const RenderPaths& paths)
{
    constexpr float kRate = 44100.0f;
    const auto patch = [voiceChoice](float r) {
        auto processor = VarietyPatch(r, {kLowPass, kLadder, kBell}, voiceChoice);
        processor->SetParameter(Param::TEMPS_RELEASE_VCA1, 0.0f); // the notes end soon after their release
        return processor;
    };
    Case c{"variety", kRate, patch, {}, {}};
    const int release = static_cast<int>(0.1 * kRate / kBlock);
    for (int n = 0; n < 4; ++n)
        c.mNotes.push_back({release, 45 + 7 * n, false});
    IdleRender result;
    Visits first;
    result.mSamples = RenderSamples(
        c, paths, [&](const SynthEngine& e) { first = VisitsOf(e); },
        [&](const SynthEngine& e) {
            result.mVisits = VisitsOf(e) - first;
            result.mListedAtTheEnd = e.mSounding.Voices();
        });
    return result;
}

} // namespace

// Four notes on an engine of four voices and on one of 32: the 28 voices that never sound are
// not looked at, by any module, envelope, output chain or the voice control, while the notes
// sound, ring out or after; the
// render that visits every allocated voice shows that the counts would see them.
TEST(RenderPaths, AllocatedVoicesThatStayIdleCostNothing)
{
    const IdleRender four = RenderIdle(3, RenderPaths{});
    const IdleRender many = RenderIdle(13, RenderPaths{});
    const IdleRender everyVoice = RenderIdle(13, RenderPaths{.mEveryVoice = true});
    EXPECT_EQ(many.mListedAtTheEnd, 0u) << "the notes still ring at the end: the render has no idle stretch";
    for (const VisitKind& kind : kVisitKinds)
    {
        SCOPED_TRACE(kind.mName);
        EXPECT_GT(four.mVisits.*kind.mCount, 0u);
        EXPECT_EQ(many.mVisits.*kind.mCount, four.mVisits.*kind.mCount) << "the idle voices were looked at";
        if (kind.mSkipsSilentVoicesItself)
            EXPECT_EQ(everyVoice.mVisits.*kind.mCount, many.mVisits.*kind.mCount);
        else
            EXPECT_GT(everyVoice.mVisits.*kind.mCount, many.mVisits.*kind.mCount);
    }
    const SampleDifference listed = CompareSamples(everyVoice.mSamples, many.mSamples);
    EXPECT_TRUE(listed.WithinTolerance()) << "every voice visited against the listed ones: " << Figures(listed);
}
