// The rendered sound held to the references recorded from the engine (ReferenceRenders.h): fixed
// patches, the factory bank's sounds among them, rendered at the rates whose step tables differ, each
// within -110 dBFS peak and -130 dBFS RMS of its reference. A difference beyond that means the
// sound changed, not merely its arithmetic. The references are recorded again
// (tarsel_reference_render_writer) only when the sound is meant to change.
//
// The references hold exact samples in two windows only; the whole render is held to the same
// tolerance sample by sample against the engine's plain models (every vector lane path off), which
// the windows tie to the references, and against the render that visits every allocated voice.
//
// The heavy patch leaves its mixer channels at their default, off, so its clipped channels carry
// silence; the audible variant raises them and so holds the clipper's saturation of real signals.

#include "ReferenceRenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>

using namespace Norvane::Processor;
using namespace Norvane::Processor::RenderPatches;
using namespace Norvane::Processor::ReferenceRenders;

namespace {

const char* CheckFilterTypes(const SynthEngine& engine, std::array<std::int64_t, 3> types)
{
    for (std::size_t f = 0; f < 3; ++f)
        if (engine.mFilters[f].mVoices[0].mType != types[f])
            return "a filter has another type than chosen";
    for (const int c : {3, 4})
        if (!engine.mMixer.mClipOn[c] || engine.mMixer.mInput[c][0] == nullptr ||
            engine.mMixer.mInput[c][0]->mBlockRate)
            return "a clipped channel (filter 4, the pulse) is not a per-sample signal";
    if (!engine.mOscillators[1].mSyncInputs[0] || !engine.mOscillators[2].mFmInputs[0][0])
        return "sync or FM is not patched";
    if (!engine.mNoise.mActivity.mActive)
        return "the noise generator does not run";
    return nullptr;
}

// Why a patch built in code is not what it claims, or null.
using Check = std::function<const char*(const SynthEngine&)>;

const std::map<std::string, Check>& Checks()
{
    static const std::map<std::string, Check> checks = {
        {"heavy with chorus", [](const SynthEngine& e) { return CheckHeavy(e, true); }},
        {"heavy with phaser", [](const SynthEngine& e) { return CheckHeavy(e, false); }},
        {"heavy with chorus, mixer channels audible", [](const SynthEngine& e) { return CheckAudibleHeavy(e, true); }},
        {"low-pass, band-pass, notch",
         [](const SynthEngine& e) { return CheckFilterTypes(e, {FilterLowPass, FilterBandPass, FilterNotch}); }},
        {"high-pass and shelves",
         [](const SynthEngine& e) { return CheckFilterTypes(e, {FilterHighPass, FilterHighShelf, FilterLowShelf}); }},
        {"bell and ladders",
         [](const SynthEngine& e) { return CheckFilterTypes(e, {FilterBell, FilterLadder, FilterCascadeHighPass}); }},
        {"cascade bands",
         [](const SynthEngine& e) {
             return CheckFilterTypes(e, {FilterCascadeBandReject, FilterCascadeBandPass, FilterLowPass});
         }},
    };
    return checks;
}

std::string SampleFigures(const SampleDifference& d)
{
    return "every sample: peak " + std::to_string(d.mPeakDb) + " dBFS (interleaved sample " +
           std::to_string(d.mWorstSample) + "), RMS " + std::to_string(d.mRmsDb) + " dBFS";
}

std::string Figures(const Difference& d)
{
    return "windows: peak " + std::to_string(d.mWindowPeakDb) + " dBFS, RMS " + std::to_string(d.mWindowRmsDb) +
           " dBFS; blocks: largest " + std::to_string(d.mSketchBlockDb) + " dBFS, RMS " +
           std::to_string(d.mSketchRmsDb) + " dBFS";
}

// A render of noise at about -20 dBFS, whole blocks of interleaved samples.
std::vector<float> Noise(float rate)
{
    std::mt19937 random(7);
    std::normal_distribution<float> normal(0.0f, 0.1f);
    std::vector<float> samples(std::size_t{Blocks(rate)} * kSketchValues);
    for (float& s : samples)
        s = normal(random);
    return samples;
}

// Every case with its reference: the code's patches and the factory sounds stored with the references.
struct Cases
{
    std::vector<Case> mCases;
    std::map<std::string, const Reference*> mByKey;
};

Cases CasesOf(const std::vector<Reference>& references)
{
    Cases cases{CodeCases(), {}};
    for (const Reference& r : references)
    {
        cases.mByKey[CaseKey(r.mName, r.mRate)] = &r;
        if (!r.mPatch.empty())
            cases.mCases.push_back(FactoryCase(r.mName, r.mRate, r.mPatch));
    }
    return cases;
}

std::uint64_t ChainAndModuleVisits(const SynthEngine& engine)
{
    std::uint64_t visits = engine.mChainWork.mVisits + engine.mMixer.mWork.mVisits;
    for (const Oscillator& osc : engine.mOscillators)
        visits += osc.mWork.mVisits;
    for (const Filter& filter : engine.mFilters)
        visits += filter.mWork.mVisits;
    for (const Vca& vca : engine.mVcas)
        visits += vca.mWork.mVisits;
    return visits;
}

std::uint64_t ControlVisits(const SynthEngine& engine)
{
    std::uint64_t visits = engine.mVoiceControlWork.mVisits;
    for (const Envelope& envelope : engine.mEnvelopes)
        visits += envelope.mWork.mVisits;
    return visits;
}

} // namespace

// Against its reference in the windows and the projections, and at every sample against the same
// patch rendered on the plain models, which in turn stays within the reference's windows.
TEST(ReferenceRenders, EveryPatchStaysWithinTheToleranceOfItsReference)
{
    const auto references = Load(TARSEL_REFERENCE_RENDERS);
    ASSERT_TRUE(references) << "the references cannot be read: " << TARSEL_REFERENCE_RENDERS;
    const Cases cases = CasesOf(*references);
    EXPECT_GE(cases.mCases.size() - CodeCases().size(), 24u) << "the factory bank's sounds are missing";
    EXPECT_EQ(cases.mCases.size(), references->size()) << "a reference has no patch, or a patch no reference";

    double worstPeakDb = -400.0;
    for (const Case& c : cases.mCases)
    {
        const std::string key = CaseKey(c.mName, c.mRate);
        SCOPED_TRACE(key);
        const auto found = cases.mByKey.find(key);
        ASSERT_NE(found, cases.mByKey.end()) << "no reference recorded";
        const Reference& reference = *found->second;
        ASSERT_EQ(reference.mBlocks, Blocks(c.mRate));
        const auto check = Checks().find(c.mName);
        const std::vector<float> shipped = RenderSamples(c, RenderPaths{}, [&](const SynthEngine& engine) {
            if (check != Checks().end())
                if (const char* fault = check->second(engine))
                    ADD_FAILURE() << fault;
        });
        const Capture render = CaptureOf(shipped, c.mRate);
        EXPECT_TRUE(render.mFinite);
        EXPECT_GT(render.mPeak, 0.01);
        const Difference d = Compare(reference.mCapture, render);
        EXPECT_TRUE(d.WithinTolerance()) << Figures(d);

        const std::vector<float> plain = RenderSamples(c, RenderPaths{.mPlainKernels = true});
        const SampleDifference whole = CompareSamples(plain, shipped);
        EXPECT_TRUE(whole.WithinTolerance()) << "against the plain models, " << SampleFigures(whole);
        worstPeakDb = std::max(worstPeakDb, whole.mPeakDb);
        const Difference plainToReference = Compare(reference.mCapture, CaptureOf(plain, c.mRate));
        EXPECT_TRUE(plainToReference.WithinTolerance()) << "the plain models, " << Figures(plainToReference);
    }
    RecordProperty("LargestDifferenceFromThePlainModelsDb", std::to_string(worstPeakDb));
}

// The modules, the output chains, the envelopes and the voice control that visit only the voices
// a block lists (and the envelopes those whose gates were written) sound as they do when they look
// at every allocated voice: a voice left out while it still had something to clear, end or start
// shows at once. The visits show that the lists left voices out.
TEST(ReferenceRenders, EveryPatchSoundsTheSameWhenEveryAllocatedVoiceIsVisited)
{
    const auto references = Load(TARSEL_REFERENCE_RENDERS);
    ASSERT_TRUE(references) << "the references cannot be read: " << TARSEL_REFERENCE_RENDERS;
    std::uint64_t listedVisits = 0;
    std::uint64_t everyVisits = 0;
    std::uint64_t listedControlVisits = 0;
    std::uint64_t everyControlVisits = 0;
    for (const Case& c : CasesOf(*references).mCases)
    {
        SCOPED_TRACE(CaseKey(c.mName, c.mRate));
        const std::vector<float> listed = RenderSamples(c, RenderPaths{}, nullptr, [&](const SynthEngine& engine) {
            listedVisits += ChainAndModuleVisits(engine);
            listedControlVisits += ControlVisits(engine);
        });
        const std::vector<float> every =
            RenderSamples(c, RenderPaths{.mEveryVoice = true}, nullptr, [&](const SynthEngine& engine) {
                everyVisits += ChainAndModuleVisits(engine);
                everyControlVisits += ControlVisits(engine);
            });
        const SampleDifference d = CompareSamples(every, listed);
        EXPECT_TRUE(d.WithinTolerance()) << SampleFigures(d);
    }
    EXPECT_LT(listedVisits, everyVisits) << "the lists left no voice out: the comparison compared a path with itself";
    EXPECT_LT(listedControlVisits, everyControlVisits)
        << "the envelopes and the voice control left no voice out: the comparison compared a path with itself";
}

// The comparisons themselves, with the references and sample by sample: what lies within the
// tolerance passes wherever it is, and a fault outside the windows, or one that only the RMS sees,
// fails.
TEST(ReferenceRenders, TheComparisonPassesWhatIsInaudibleAndCatchesFaultsAnywhere)
{
    constexpr float kRate = 48000.0f;
    const std::vector<float> reference = Noise(kRate);
    const Capture recorded = CaptureOf(reference, kRate);
    struct Fault
    {
        const char* what;
        std::function<void(std::vector<float>&)> change;
        bool passes;
    };
    const std::size_t outside = 2 * static_cast<std::size_t>(0.2 * kRate); // between the windows
    const std::size_t inside = 2 * std::size_t{WindowStarts(kRate)[1]} + 11;
    const Fault faults[] = {
        {"nothing changed", [](std::vector<float>&) {}, true},
        {"every sample rounded once more to single precision's last bit",
         [](std::vector<float>& s) {
             for (float& v : s)
                 v = std::nextafter(v, 1.0f);
         },
         true},
        {"one sample off by -120 dBFS in a window", [&](std::vector<float>& s) { s[inside] += 1e-6f; }, true},
        {"one sample off by -100 dBFS in a window", [&](std::vector<float>& s) { s[inside] += 1e-5f; }, false},
        {"a click of -60 dBFS between the windows", [&](std::vector<float>& s) { s[outside] += 1e-3f; }, false},
        {"a block missing between the windows",
         [&](std::vector<float>& s) {
             std::fill_n(s.begin() + static_cast<std::ptrdiff_t>(outside), kSketchValues, 0.0f);
         },
         false},
        {"a NaN between the windows", [&](std::vector<float>& s) { s[outside] = std::nanf(""); }, false},
        {"noise at -125 dBFS RMS everywhere",
         [](std::vector<float>& s) {
             std::mt19937 random(3);
             std::normal_distribution<float> normal(0.0f, 5.6e-7f);
             for (float& v : s)
                 v += normal(random);
         },
         false},
    };
    for (const Fault& fault : faults)
    {
        SCOPED_TRACE(fault.what);
        std::vector<float> changed = reference;
        fault.change(changed);
        const Difference d = Compare(recorded, CaptureOf(changed, kRate));
        EXPECT_EQ(d.WithinTolerance(), fault.passes) << Figures(d);
        const SampleDifference whole = CompareSamples(reference, changed);
        EXPECT_EQ(whole.WithinTolerance(), fault.passes) << SampleFigures(whole);
    }
}
