/*
 * Tests the spectrum display from stream samples to drawn curve. Most tests build a spectrum
 * element, register a stream under a handle and store that handle in the element's parameter with
 * BindStream; the test then plays the audio thread by writing blocks, and the timer by calling
 * Pull or Tick. Levels are read back from the display's analysis, which keeps its state between
 * pulls, so the order of writes and pulls matters. The linear-axis and tilt checks use the
 * analysis without a widget, and the curve tables are checked from levels given by hand.
 */
#include "VisualizersTestSupport.h"
#include "ui/UiTestHarness.h"

#include "Streams/SoundWatch.h"
#include "Widgets/Visualizers/Spectrum.h"
#include "ui/ParamBlockTestSupport.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>

namespace juce {
// The toolkit's "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using VisualizersTest::FeedbackStream;

using Norvane::JuceNorvaneLib::Widgets::Spectrum;
using Norvane::JuceNorvaneLib::Widgets::SpectrumAnalysis;
using Norvane::JuceNorvaneLib::Widgets::SpectrumCurveShape;
using Norvane::JuceNorvaneLib::Widgets::SpectrumCurveTables;
using Norvane::JuceNorvaneLib::Widgets::BuildSpectrumCurve;
using Norvane::JuceNorvaneLib::Widgets::SpectrumSettings;

// Parameter ids. The first two hold stream handles and the third an ordinary value, there to be
// refused as a stream.
constexpr std::uint32_t kOut = 1;
constexpr std::uint32_t kSide = 2;
constexpr std::uint32_t kLevel = 3;
// A stream's handle is the value stored in the parameter and has nothing to do with the
// parameter's id.
constexpr std::uint64_t kOutHandle = 7;

// The magnitude of one bin of the Hann-windowed samples by a plain DFT (not the FFT under test),
// scaled as the display scales: a sine of amplitude A on a bin reads A.
double HannBinMagnitude(const std::vector<float>& x, std::size_t bin)
{
    const std::size_t n = x.size();
    std::complex<double> sum;
    double windowSum = 0.0;
    for (std::size_t k = 0; k < n; ++k)
    {
        // A symmetric Hann window: dividing by n - 1 makes the weight zero at the first and the
        // last sample.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n - 1));
        windowSum += w;
        sum += w * x[k] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(bin * k) / static_cast<double>(n));
    }
    // A real sine splits evenly between a positive and a negative frequency, hence the factor 2,
    // and dividing by the window's sum undoes its attenuation. Amplitude 0.5 on a bin therefore
    // reads 0.5.
    return 2.0 * std::abs(sum) / windowSum;
}

class SpectrumTest : public VisualizersTest::VisualizerFixture
{
protected:
    // Eight bytes are the size of a 64-bit handle; a shorter value is treated as no handle.
    SpectrumTest()
    {
        AddDataParam(kOut, "Out", 8);
        AddDataParam(kSide, "Side", 8);
        UiTest::StoredParam level = UiTest::NamedParam("Level", 0.5f, 0.5f);
        mStore.mParams[kLevel] = level;
    }

    // The attributes go unchanged into the element, after its size of 400 × 200. Null when the
    // build failed, since EXPECT lets the function go on.
    Spectrum* BuildSpectrum(const std::string& attributes = "")
    {
        EXPECT_TRUE(Build(R"(<spectrum title="t_spectrum" param="Out" x="0" y="0" w="400" h="200" )" + attributes + "/>"))
            << LastError();
        return Find<Spectrum>("t_spectrum");
    }

    // Feeds the stream as an audio thread would, 10 ms blocks, the display pulling every 100 ms.
    void Play(Spectrum& spectrum, FeedbackStream& stream, double frequency, double seconds, double amplitude = 0.5)
    {
        const std::size_t block = 480;
        const auto blocks = static_cast<std::size_t>(seconds * 100.0);
        for (std::size_t b = 0; b < blocks; ++b)
        {
            // The phase continues from mPlayed, so blocks and successive calls join into one
            // unbroken sine. A jump at a block edge would spread energy over the whole spectrum.
            const std::vector<float> samples = VisualizersTest::Sine(frequency, amplitude, 48000.0, block, mPlayed);
            // A short write means the stream is full, which happens when the pulls do not read it
            // fast enough.
            ASSERT_EQ(stream.Write(samples.data(), samples.size()), block) << "the display keeps up";
            mPlayed += block;
            // Each pull finds ten blocks, 4800 frames, which is less than one hop of the default
            // 8192, so some pulls complete no frame.
            if (b % 10 == 9)
                spectrum.Pull();
        }
    }

    // Finds the display point whose band contains the frequency. Bands include their lower edge
    // and exclude their upper one, so a frequency on an edge belongs to one point. A frequency
    // outside the axis gives edges.size(), which is no valid point.
    static std::size_t PointOf(const SpectrumAnalysis& analysis, float frequency)
    {
        const std::vector<float>& edges = analysis.GetBandEdges();
        for (std::size_t j = 0; j + 1 < edges.size(); ++j)
            if (edges[j] <= frequency && frequency < edges[j + 1])
                return j;
        return edges.size();
    }

    // Frames written so far, the phase of the next block. Tests that start over with a new stream
    // set it back to 0.
    std::size_t mPlayed = 0;
};

TEST_F(SpectrumTest, ASineThroughABoundStreamShowsOnePeakAtItsFrequencyAtItsLevel)
{
    struct Case
    {
        double frequency;
        const char* what;
    };
    // 341 bins of 48000 / 16384 Hz: exactly on a bin, where the calibration reads the amplitude;
    // 1 kHz lies a third of a bin off, where the window's own response lowers the peak.
    for (const Case c : {Case{341.0 * 48000.0 / 16384.0, "on a bin"}, Case{1000.0, "1 kHz"}})
    {
        SCOPED_TRACE(c.what);
        mPlayed = 0;
        FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
        Spectrum* spectrum = BuildSpectrum();
        ASSERT_NE(spectrum, nullptr);
        BindStream(kOut, kOutHandle);
        ASSERT_EQ(spectrum->GetStream(0), &stream);
        EXPECT_TRUE(spectrum->IsPulling());
        const SpectrumAnalysis& analysis = spectrum->GetAnalysis();
        // One display point per pixel of the 400 px width.
        ASSERT_EQ(analysis.GetDisplayPointCount(), 400u);
        // One second is 48000 frames, almost three windows of 16384, so the last analysed frame
        // holds nothing but the sine.
        Play(*spectrum, stream, c.frequency, 1.0);

        const std::vector<float>& levels = analysis.GetLevels(0);
        const auto peak = static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
        const std::size_t point = PointOf(analysis, static_cast<float>(c.frequency));
        EXPECT_EQ(peak, point);
        // XOfFrequency maps a frequency without the band edges, so it may differ from the peak's
        // index by up to one point.
        EXPECT_NEAR(static_cast<float>(peak), analysis.XOfFrequency(static_cast<float>(c.frequency)), 1.0f);

        // The expected level comes from the plain DFT of one window of the same sine. Bins 339 to
        // 343 surround both 341 and 341.33, so the strongest one is included in either case.
        const std::vector<float> frame = VisualizersTest::Sine(c.frequency, 0.5, 48000.0, 16384);
        double reference = 0.0;
        for (std::size_t bin = 339; bin <= 343; ++bin)
            reference = std::max(reference, HannBinMagnitude(frame, bin));
        EXPECT_NEAR(levels[point], 20.0 * std::log10(reference), 0.3);
        // Holds for the on-bin case alone, 999.02 Hz, where 20 × log10(0.5) = -6.02 dB can be
        // stated without the DFT.
        if (c.frequency < 1000.0)
        {
            EXPECT_NEAR(levels[point], -6.02f, 0.3f);
        }
        // Two octaves away the sine leaks nothing a listener would see.
        EXPECT_LT(levels[PointOf(analysis, static_cast<float>(c.frequency * 4.0))], levels[point] - 60.0f);
        EXPECT_LT(levels[PointOf(analysis, static_cast<float>(c.frequency / 4.0))], levels[point] - 60.0f);
        EXPECT_TRUE(analysis.HasSignal(0));
    }
}

TEST_F(SpectrumTest, PlanningFollowsTheRateTheWindowAndTheHop)
{
    struct Case
    {
        const char* attributes;
        float rate;
        std::size_t fft;
        std::size_t hop;
        // A negative value means that the smoothing is not checked for this case.
        float smoothing;
    };
    // The smoothing depends on the hop's duration and not on the frame count: 8192 frames at 48
    // kHz last 170.7 ms and give about 0.995. A shorter hop gives less per frame, so the display
    // falls equally fast in real time.
    const float byHop = 1.0f - std::exp(-2.2f * (8192.0f * 1000.0f / 48000.0f) / 70.0f);
    // At 96 kHz the following window doubles to 32768 and the hop with it, so the duration and the
    // smoothing stay the same; at 22050 Hz it does not go below 16384. An overlap factor of 4
    // gives 16384 / 4 = 4096. A hop of 20 ms is 960 frames and gives 1 - exp(-2.2 × 20 / 70) =
    // 0.46665. An overlap factor of 0 counts as not set, so it can stand beside a hop size.
    for (const Case c : {
             Case{"", 48000.0f, 16384, 8192, byHop},
             Case{R"(window-size-follows-sample-rate="1")", 96000.0f, 32768, 16384, byHop},
             Case{R"(window-size-follows-sample-rate="1")", 48000.0f, 16384, 8192, byHop},
             Case{R"(window-size-follows-sample-rate="1")", 22050.0f, 16384, 8192, -1.0f},
             Case{R"(overlap-factor="4")", 48000.0f, 16384, 4096, -1.0f},
             Case{R"(hop-size-ms="20")", 48000.0f, 16384, 960, 0.46665f},
             Case{R"(overlap-factor="0" hop-size-ms="10")", 48000.0f, 16384, 480, -1.0f},
         })
    {
        SCOPED_TRACE(std::string(c.attributes) + " at " + std::to_string(c.rate));
        AddStream(kOutHandle, c.rate);
        Spectrum* spectrum = BuildSpectrum(c.attributes);
        ASSERT_NE(spectrum, nullptr);
        BindStream(kOut, kOutHandle);
        const SpectrumAnalysis& a = spectrum->GetAnalysis();
        EXPECT_EQ(a.GetFftLength(), c.fft);
        EXPECT_EQ(a.GetHop(), c.hop);
        if (c.smoothing >= 0.0f)
        {
            EXPECT_NEAR(a.GetSmoothing(), c.smoothing, 1e-4f);
        }
    }
    AddStream(kOutHandle, 48000.0f);
    BuildSpectrum();
    BindStream(kOut, kOutHandle);
    const SpectrumAnalysis& d = Find<Spectrum>("t_spectrum")->GetAnalysis();
    // 48000 / 16384. The top frequency stays about one such bin under half the sample rate, and
    // the default maximum of 22050 Hz lies below it.
    EXPECT_FLOAT_EQ(d.GetBinWidth(), 2.9296875f);
    EXPECT_FLOAT_EQ(d.GetTopFrequency(), 23997.0f);
    EXPECT_FLOAT_EQ(d.GetMaxFrequency(), 22050.0f);
}

TEST_F(SpectrumTest, BandEdgesOfALinearAxisStartAtZeroAndTiltTurnsAroundItsCentre)
{
    SpectrumSettings linear;
    linear.mLogarithmic = false;
    SpectrumAnalysis a(1, linear);
    a.SetDisplayPointCount(100);
    a.SetSampleRate(48000.0f);
    // One hundred points have 101 edges, because each point's band shares its edges with its
    // neighbours.
    ASSERT_EQ(a.GetBandEdges().size(), 101u);
    EXPECT_EQ(a.GetBandEdges()[0], 0.0f);
    // The points run evenly from 1 to 22050 Hz, 22049 / 99 = 222.7 Hz apart, and an edge lies
    // halfway between two points: 1 + 111.4 = 112.4 Hz. The first edge is 0 instead of half a step
    // below 1.
    EXPECT_NEAR(a.GetBandEdges()[1], 1.0f + 22049.0f / 99.0f / 2.0f, 0.01f);

    SpectrumSettings tilted;
    // A tilt of 3 gives 3 dB per octave around 1 kHz: 4 kHz and 250 Hz are each two octaves away,
    // hence plus and minus 6 dB.
    tilted.mTiltAmount = 3.0f;
    SpectrumAnalysis t(1, tilted);
    t.SetDisplayPointCount(400);
    t.SetSampleRate(48000.0f);
    // A sine at 4 kHz and one at 250 Hz: 6 dB up and down against the same sine without tilt.
    SpectrumAnalysis flat(1, SpectrumSettings{});
    flat.SetDisplayPointCount(400);
    flat.SetSampleRate(48000.0f);
    for (const double f : {250.0, 4000.0})
    {
        // Each analysis reads from a stream of its own, so both see the same 32768 samples, two
        // full windows.
        FeedbackStream s1(48000, 48000.0f);
        FeedbackStream s2(48000, 48000.0f);
        const std::vector<float> x = VisualizersTest::Sine(f, 0.5, 48000.0, 32768);
        s1.Write(x.data(), x.size());
        s2.Write(x.data(), x.size());
        FeedbackStream* p1 = &s1;
        FeedbackStream* p2 = &s2;
        // Analyse takes an array of stream pointers and its length; the address of a single
        // pointer serves as an array of one.
        t.Analyse(&p1, 1);
        flat.Analyse(&p2, 1);
        const float peakTilted = *std::max_element(t.GetLevels(0).begin(), t.GetLevels(0).end());
        const float peakFlat = *std::max_element(flat.GetLevels(0).begin(), flat.GetLevels(0).end());
        EXPECT_NEAR(peakTilted - peakFlat, f > 1000.0 ? 6.0f : -6.0f, 0.3f) << f;
    }
}

TEST_F(SpectrumTest, SilenceAndSamplesThatAreNotNumbersDecayTheDisplayInsteadOfPoisoningIt)
{
    FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
    Spectrum* spectrum = BuildSpectrum();
    BindStream(kOut, kOutHandle);
    Play(*spectrum, stream, 1000.0, 0.5);
    const SpectrumAnalysis& a = spectrum->GetAnalysis();
    const float before = *std::max_element(a.GetLevels(0).begin(), a.GetLevels(0).end());
    // A NaN that got into the smoothed levels would stay there, since each new level is computed
    // from the previous one. Four rounds of 8192 fill the 16384-sample window twice over, so no
    // part of the sine is left in it.
    std::vector<float> broken(8192, std::numeric_limits<float>::quiet_NaN());
    broken[10] = std::numeric_limits<float>::infinity();
    for (int round = 0; round < 4; ++round)
    {
        stream.Write(broken.data(), broken.size());
        spectrum->Pull();
    }
    for (const float level : a.GetLevels(0))
        ASSERT_FALSE(std::isnan(level));
    const float after = *std::max_element(a.GetLevels(0).begin(), a.GetLevels(0).end());
    EXPECT_LT(after, before - 20.0f) << "the bad samples counted as silence";
    // Hidden, a stream neither decays nor updates; shown again it restarts from nothing.
    auto display = UiTest::SlotOf<void(int, int)>(*spectrum, "DisplaySpectrum");
    // The first argument counts streams from 1 and the second switches them on or off. This
    // display has one stream, so 2 names none.
    display(1, 0);
    display(2, 0); // no such stream: nothing
    // A copy, since GetLevels refers to the live values and comparing it with itself would prove
    // nothing.
    const std::vector<float> frozen = a.GetLevels(0);
    Play(*spectrum, stream, 1000.0, 0.5);
    EXPECT_EQ(a.GetLevels(0), frozen);
    display(1, 1);
    EXPECT_TRUE(a.IsDisplayed(0));
}

// A host's engine runs while nothing plays: once the shown levels have decayed to silence, more
// silence changes nothing, so the display asks for no repaint until a sound comes.
TEST_F(SpectrumTest, SilenceFromARunningEngineStopsAskingForRepaintsOnceTheDisplayIsSilent)
{
    FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
    Spectrum* spectrum = BuildSpectrum();
    BindStream(kOut, kOutHandle);
    Play(*spectrum, stream, 1000.0, 0.5);
    const std::vector<float> silence(4800, 0.0f);
    // Writes 100 ms of silence and pulls; the result tells whether the display needs a repaint.
    const auto feedSilence = [&] {
        stream.Write(silence.data(), silence.size());
        return spectrum->Pull();
    };
    int pulls = 0;
    int repaints = 0;
    // The decay takes as many pulls as it needs. The limit makes a level that never falls a failed
    // assertion instead of an endless loop.
    for (; spectrum->GetAnalysis().HasSignal(0) && pulls < 10000; ++pulls)
        repaints += feedSilence() ? 1 : 0;
    ASSERT_FALSE(spectrum->GetAnalysis().HasSignal(0)) << "the display never decayed to silence";
    EXPECT_GT(repaints, 0) << "the sound's decay is shown";
    // Engine silence still delivers new frames here, so this differs from a stream that has
    // nothing to read.
    for (int round = 0; round < 20; ++round)
        EXPECT_FALSE(feedSilence());
    Play(*spectrum, stream, 1000.0, 0.1);
    EXPECT_TRUE(spectrum->GetAnalysis().HasSignal(0));
}

// An open editor with nothing playing: pulls that change nothing (no sound, a hidden display)
// slow the pull, and the first sound brings the display's own period back.
TEST_F(SpectrumTest, QuietPullsSlowThePullAndASoundRestoresIt)
{
    FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
    Spectrum* spectrum = BuildSpectrum();
    BindStream(kOut, kOutHandle);
    ASSERT_TRUE(spectrum->IsPulling());
    // The period the element was built with, to which the pull must return after it has slowed
    // down.
    const int own = spectrum->GetLook().mPullPeriodMs;
    EXPECT_EQ(spectrum->GetPullPeriodMs(), own);
    // Nothing has been written, so each of these ticks counts as a quiet pull, and the last one
    // reaches the limit. The argument tells Tick whether the display is showing.
    for (int i = 0; i < Norvane::JuceNorvaneLib::Widgets::PullPacer::kQuietPulls; ++i)
        spectrum->Tick(true);
    EXPECT_EQ(spectrum->GetPullPeriodMs(), Norvane::JuceNorvaneLib::Widgets::PullPacer::kIdlePeriodMs);
    // 10 ms blocks of a tone, as an audio thread writes them, until a frame is analysed.
    std::vector<float> tone(480);
    std::size_t played = 0;
    const auto playBlock = [&] {
        for (float& sample : tone)
            sample = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(played++) / 48000.0));
        stream.Write(tone.data(), tone.size());
    };
    // Sound is already waiting in the stream here, so the unchanged idle period comes from the
    // hidden display and not from a lack of data.
    playBlock();
    spectrum->Tick(false);
    EXPECT_EQ(spectrum->GetPullPeriodMs(), Norvane::JuceNorvaneLib::Widgets::PullPacer::kIdlePeriodMs)
        << "a hidden display reads nothing";
    // The first block is too short for a frame, so several are needed before the period changes.
    // One hundred blocks are 48000 samples, far more than one window.
    for (int block = 0; block < 100 && spectrum->GetPullPeriodMs() != own; ++block)
    {
        playBlock();
        spectrum->Tick(true);
    }
    EXPECT_EQ(spectrum->GetPullPeriodMs(), own);
}

// With a stream whose writer can wake it, a quiet display stops pulling until sound comes; not seen,
// it pulls nothing until it shows again.
TEST_F(SpectrumTest, AQuietDisplayWaitsForSoundAndAHiddenOneForItsShowing)
{
    // The watch lets the stream's writer wake the display. Without one, as in the test before,
    // quiet pulls slow the timer; with one they stop it.
    Norvane::JuceNorvaneLib::SoundWatch watch;
    FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
    stream.SetSoundWatch(&watch);
    Spectrum* spectrum = BuildSpectrum();
    BindStream(kOut, kOutHandle);
    ASSERT_TRUE(spectrum->IsPulling());
    const int own = spectrum->GetLook().mPullPeriodMs;
    for (int i = 0; i < Norvane::JuceNorvaneLib::Widgets::PullPacer::kQuietPulls; ++i)
        spectrum->Tick(true);
    EXPECT_TRUE(spectrum->IsWaitingForSound());
    EXPECT_FALSE(spectrum->IsPulling());
    std::vector<float> tone(480, 0.0f);
    stream.Write(tone.data(), tone.size());
    // Serves what is queued until the queue is empty, so a wake-up posted by the silent block
    // would have arrived before the check.
    for (int turn = 0; turn < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++turn)
    {
    }
    EXPECT_TRUE(spectrum->IsWaitingForSound()) << "silence woke the display";
    // One sample other than zero in the block is enough to count as sound.
    tone[10] = 0.5f;
    stream.Write(tone.data(), tone.size());
    // The wake-up reaches the display through the message queue, which no message loop serves in
    // this test, so the messages are dispatched by hand, with a limit in case none comes.
    for (int turn = 0; turn < 1000 && spectrum->IsWaitingForSound(); ++turn)
        juce::dispatchNextMessageOnSystemQueue(true);
    ASSERT_TRUE(spectrum->IsPulling());
    EXPECT_EQ(spectrum->GetPullPeriodMs(), own);

    // Hiding stops the pull at once, without waiting for quiet pulls, and showing again restarts
    // it at its own period and not the idle one.
    spectrum->OnShowingChanged(false);
    EXPECT_FALSE(spectrum->IsPulling());
    spectrum->OnShowingChanged(true);
    EXPECT_TRUE(spectrum->IsPulling());
    EXPECT_EQ(spectrum->GetPullPeriodMs(), own);
    // The watch is a local while the stream belongs to the fixture and outlives it, so it is
    // detached before it goes out of scope.
    stream.SetSoundWatch(nullptr);
}

// A host rendering in real time hands the display a frame only every few pulls, so the display
// waits for sound between frames. When the sound ends, the silence the engine goes on writing wakes
// nobody: the display must not wait while the sound's curve still stands, or that curve stays.
TEST_F(SpectrumTest, TheCurveOfASoundThatEndedFallsAwayBeforeTheDisplayWaitsForSound)
{
    using Norvane::JuceNorvaneLib::Widgets::PullPacer;
    Norvane::JuceNorvaneLib::SoundWatch watch;
    FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
    stream.SetSoundWatch(&watch);
    Spectrum* spectrum = BuildSpectrum();
    BindStream(kOut, kOutHandle);
    const SpectrumAnalysis& analysis = spectrum->GetAnalysis();
    // The lower end of the drawn range: a level at or under it leaves nothing of the curve to see.
    const float bottom = spectrum->GetDrawnDbRange().first;
    const auto highest = [&] { return *std::max_element(analysis.GetLevels(0).begin(), analysis.GetLevels(0).end()); };
    Play(*spectrum, stream, 1000.0, 0.5);
    ASSERT_GT(highest(), bottom + 60.0f) << "the tone shows";
    // The timer's ticks as it fires them: none while the display waits.
    const auto tick = [&] {
        // A stopped timer does not fire. Ticking regardless would keep feeding a display that had
        // begun to wait too early, and the curve would fall even though it would stand still in
        // use.
        if (spectrum->IsPulling())
            spectrum->Tick(true);
    };
    // The pulls between two frames change nothing.
    for (int i = 0; i < PullPacer::kQuietPulls; ++i)
        tick();
    // The sound has ended: 10 ms blocks of silence, a tick after each, for a few seconds.
    const std::vector<float> silence(480, 0.0f);
    // 300 blocks are 144000 frames, about 17 hops of 8192, which gives the levels time to fall to
    // the bottom.
    for (int block = 0; block < 300; ++block)
    {
        stream.Write(silence.data(), silence.size());
        tick();
    }
    // Both checks are needed: a display that never waited would pass the first, and one that
    // waited too early would pass the second.
    EXPECT_LE(highest(), bottom) << "the ended sound's curve stands on the display";
    EXPECT_TRUE(spectrum->IsWaitingForSound()) << "a silent display goes on pulling";
    stream.SetSoundWatch(nullptr);
}

TEST_F(SpectrumTest, AValueTooShortForAHandleOrNamingNoStreamStopsThePull)
{
    AddStream(kOutHandle, 48000.0f);
    Spectrum* spectrum = BuildSpectrum();
    BindStream(kOut, kOutHandle);
    EXPECT_TRUE(spectrum->IsPulling());
    // Four bytes cannot hold the eight-byte handle, so the value counts as none and the pull stops
    // as soon as the change is announced.
    mStore.mParams[kOut].mData.assign(4, 1);
    mStore.Announce(kOut);
    EXPECT_FALSE(spectrum->IsPulling());
    // A handle that names no live stream (a restored state, a copy) finds nothing to read.
    BindStream(kOut, 999);
    EXPECT_EQ(spectrum->GetStream(0), nullptr);
    EXPECT_FALSE(spectrum->Pull());
}

TEST_F(SpectrumTest, ElementsAreReadAndMalformedOnesRefusedWithTheirTexts)
{
    struct Case
    {
        const char* element;
        // Compared as part of the message, so a case may give just the piece that matters.
        const char* error; // empty: accepted
    };
    // Order 0 is refused while -3 is accepted, because the mapping divides by exp(order) - 1,
    // which is zero at order 0 alone. The window sizes 1 and 1048576 are powers of two, so they
    // pass that check and reach the one for the range.
    for (const Case c : {
             Case{R"(<spectrum title="s"/>)", "s: Stream parameter ID is mandatory."},
             Case{R"(<spectrum title="s" param="Out" alpha-mapping-order="0"/>)",
                  "s: Exponential mapping can't have 0 order (not defined)"},
             Case{R"(<spectrum title="s" param="Out" alpha-mapping-order="-3"/>)", ""},
             Case{R"(<spectrum title="s" param="Level"/>)", "Spectrum : Level param must be a stream data."},
             Case{R"(<spectrum title="s" param="Out" window-size-samples="1000"/>)",
                  "s: Parameter window-size-samples must be a power of two."},
             Case{R"(<spectrum title="s" param="Out" window-size-samples="1024"/>)", ""},
             Case{R"(<spectrum title="s" param="Out" window-size-samples="1"/>)", "must lie between 64 and 65536"},
             Case{R"(<spectrum title="s" param="Out" window-size-samples="1048576"/>)", "must lie between 64 and 65536"},
             Case{R"(<spectrum title="s" param="Out" frequency-axis="mel"/>)",
                  "s: Parameter frequency-axis has unknown value: mel. Can only be log or lin"},
             Case{R"(<spectrum title="s" param="Out" overlap-factor="4" hop-size-ms="10"/>)",
                  "s: hop-size and overlap-factor are exclusive."},
             Case{R"(<spectrum title="s" param="Out" display-mode="bars"/>)", "s: Parameter display-mode has unknown value: bars."},
             Case{R"(<spectrum title="s" param="Out" display-mode="plain-curve"/>)", ""},
             Case{R"(<spectrum title="s" param="Out" db-lines-interval="0"/>)",
                  "s: Attribute db-lines-interval has value: 0. Should be > 0 "},
         })
    {
        SCOPED_TRACE(c.element);
        // Build and lookup are judged together, so an element counts as refused whether the whole
        // build fails or just the widget is absent.
        const bool built = Build(c.element);
        if (*c.error == '\0')
        {
            EXPECT_TRUE(built && Find<Spectrum>("s") != nullptr) << LastError();
        }
        else
        {
            EXPECT_FALSE(built && Find<Spectrum>("s") != nullptr);
            EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
        }
    }
}

TEST_F(SpectrumTest, AttributesSetTheRangeTheColoursAndThePointsAndSlotsChangeThem)
{
    // Three streams, two of them from the same parameter, with no colour given for the second and
    // a frequency range wider than the display allows, so defaults and limits show up beside the
    // given values.
    ASSERT_TRUE(Build(R"(<spectrum title="three" w="400" h="100" padding-ratio="0.25"
        spectrum-color-1="ff0000ff" spectrum-color-3="ff00ff00" min-frequency="0" max-frequency="30000"
        min-db="-90" max-db="0"><multiple_params param="Out"/><multiple_params param="Side"/>
        <multiple_params param="Out"/></spectrum>)")) << LastError();
    auto* spectrum = Find<Spectrum>("three");
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->GetAnalysis().GetStreamCount(), 3u);
    EXPECT_EQ(spectrum->GetStreamColour(0), juce::Colour(0xff0000ff));
    // The second stream has no colour attribute and gets the default.
    EXPECT_EQ(spectrum->GetStreamColour(1), juce::Colour(0xFFFFE4C4));
    EXPECT_EQ(spectrum->GetStreamColour(2), juce::Colour(0xff00ff00));
    // The padding is taken from both sides: 400 × (1 - 2 × 0.25) = 200 points.
    EXPECT_EQ(spectrum->GetAnalysis().GetDisplayPointCount(), 200u);
    // The minimum rises from 0 to 1 Hz, as a logarithmic axis has no place for 0, and the maximum
    // drops from 30000 to 22050 Hz.
    EXPECT_EQ(spectrum->GetAnalysis().GetSettings().mMinFrequency, 1.0f);
    EXPECT_EQ(spectrum->GetAnalysis().GetSettings().mMaxFrequency, 22050.0f);
    EXPECT_EQ(spectrum->GetDrawnDbRange(), std::make_pair(-90.0f, 0.0f));

    // Without an index the colour goes to each stream, replacing those set by attributes.
    UiTest::SlotOf<void(const std::string&)>(*spectrum, "SetSpectrumColor")("ff00ff00");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(spectrum->GetStreamColour(i), juce::Colour(0xff00ff00));
    // Text that is not a hex colour gives white with zero alpha, so the curves turn invisible
    // instead of keeping their old colour.
    UiTest::SlotOf<void(const std::string&)>(*spectrum, "SetSpectrumColor")("green");
    EXPECT_EQ(spectrum->GetStreamColour(1), juce::Colour(0x00FFFFFF));
    // Indexes in the slots count from 1, so 2 changes GetStreamColour(1), and a 0x prefix is
    // accepted. Index 4 lies past the three streams.
    UiTest::SlotOf<void(const std::string&, int)>(*spectrum, "SetSpectrumColorForIndex")("0xff123456", 2);
    UiTest::SlotOf<void(const std::string&, int)>(*spectrum, "SetSpectrumColorForIndex")("ff654321", 4);
    EXPECT_EQ(spectrum->GetStreamColour(1), juce::Colour(0xff123456));
    UiTest::SlotOf<void(const std::string&, int)>(*spectrum, "SetSpectrumOutlineColorForIndex")("ffabcdef", 3);
    EXPECT_EQ(spectrum->GetOutlineColour(2), juce::Colour(0xffabcdef));
    UiTest::SlotOf<void(int, int)>(*spectrum, "SetdBScale")(-60, 6);
    EXPECT_EQ(spectrum->GetDrawnDbRange(), std::make_pair(-60.0f, 6.0f));

    // With automatic scaling the range follows the levels, so before the first one it sits at the
    // very low end.
    ASSERT_TRUE(Build(R"(<spectrum title="auto" param="Out" db-auto-scale="1"/>)")) << LastError();
    EXPECT_EQ(Find<Spectrum>("auto")->GetDrawnDbRange(), std::make_pair(-220.0f, -180.0f)) << "no level seen yet";
}

TEST_F(SpectrumTest, TheDecibelLabelsTakeTheElementsTextSizeAndTheGridKeepsOutOfTheirBands)
{
    // -90 to 0 dB over 200 px: the -12 dB line lies 26.7 px below the top, the -24 dB one 53.3 px.
    // A line or a label is drawn only more than 1.1 text heights below the top, and the lines
    // start right of the label strip, 3.2 text heights wide.
    struct Case
    {
        const char* look;
        bool twelveShows;    // line and label of -12 dB
        bool stripCovers80;  // the -24 dB line starts right of x = 80
    };
    // At a text size of 30 the limit below the top is 1.1 × 30 = 33 px: the -12 dB line at 26.7 is
    // dropped and the -24 dB one at 53.3 stays. The label strip is 3.2 × 30 = 96 px wide and
    // covers x = 80. The default text is small enough to avoid both.
    for (const Case c : {Case{"", true, false}, Case{R"(text-fontsize="30")", false, true}})
    {
        SCOPED_TRACE(c.look);
        ASSERT_TRUE(Build(std::string(R"(<spectrum title="s" param="Out" w="400" h="200" min-db="-90" max-db="0"
            bg-color="ff000000" grid-color="ffff0000" amplitude-labels-color="ff00ff00" )") + c.look + "/>"))
            << LastError();
        auto* spectrum = Find<Spectrum>("s");
        ASSERT_NE(spectrum, nullptr);
        const juce::Image image = UiTest::RenderSnapshot(*spectrum);
        // Grid lines are red and labels green on black, so one channel tells them apart. Three
        // rows are searched because a line at 26.7 px may fall on either neighbouring row.
        const auto redAround = [&](int x, int y) {
            for (int row = y - 1; row <= y + 1; ++row)
                if (image.getPixelAt(x, row).getRed() > 0x40)
                    return true;
            return false;
        };
        bool label = false;
        // The area around the -12 dB line at the left edge, where its label is drawn. One green
        // pixel is enough, whatever the shape of the font.
        for (int y = 17; y < 37; ++y)
            for (int x = 0; x < 44; ++x)
                label = label || image.getPixelAt(x, y).getGreen() > 0x60;
        EXPECT_EQ(redAround(300, 27), c.twelveShows) << "the -12 dB line";
        EXPECT_EQ(label, c.twelveShows) << "the -12 dB label";
        EXPECT_TRUE(redAround(300, 53)) << "the -24 dB line";
        EXPECT_EQ(redAround(80, 53), !c.stripCovers80) << "the label strip";
    }
}

// The tables a frame draws from the levels: heights over the drawn range (clipped to it or not),
// the curve closed along the bottom edge, the columns' opacities (linear or exponential), and only
// the tables the display mode needs.
TEST(SpectrumCurveTest, TheTablesFollowTheLevelsAndTheMode)
{
    // One level below the drawn range of -96 to 0 dB, one in its middle, one exactly at the top
    // and one above, so both kinds of clipping are met.
    const std::vector<float> levels{-200.0f, -48.0f, 0.0f, 12.0f};
    struct Case
    {
        const char* name;
        bool stroke, polygon, gradient, clip, exp;
        std::array<float, 4> heights;
        std::array<float, 4> alphas;
    };
    // The opacity at half height with order 4: (e^2 - 1) / (e^4 - 1) = 0.119, much fainter than
    // the linear 0.5, while both mappings agree at 0 and 1.
    const float e = (std::exp(2.0f) - 1.0f) / (std::exp(4.0f) - 1.0f);
    // A height is (level + 96) / 96 × 100. Without clipping, -200 dB gives -108.3 and 12 dB gives
    // 112.5; with it they become 0 and 100. Opacities stay within 0 and 1.
    const Case cases[] = {
        {"curve, clipped", true, false, false, true, false, {0, 50, 100, 100}, {}},
        {"curve, not clipped", true, false, false, false, false, {-104 * 100.0f / 96.0f, 50, 100, 112.5f}, {}},
        {"plain curve", false, true, false, true, false, {0, 50, 100, 100}, {}},
        {"gradient, linear", false, false, true, true, false, {0, 50, 100, 100}, {0, 0.5f, 1, 1}},
        {"curve gradient, exponential", false, true, true, true, true, {0, 50, 100, 100}, {0, e, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpectrumCurveShape shape;
        shape.mStroke = c.stroke;
        shape.mPolygon = c.polygon;
        shape.mGradient = c.gradient;
        shape.mBottom = -96.0f;
        shape.mTop = 0.0f;
        shape.mHeight = 100.0f;
        shape.mOffset = 10.0f;
        shape.mClip = c.clip;
        shape.mStrokeWidth = 2.0f;
        shape.mExpAlphaMapping = c.exp;
        shape.mAlphaOrder = 4.0f;
        SpectrumCurveTables t;
        // Makes room for one entry per level before the tables are built.
        t.Reserve(levels.size());
        BuildSpectrumCurve(levels, shape, t);
        ASSERT_EQ(t.mPoints.size(), 4u);
        for (std::size_t j = 0; j < 4; ++j)
        {
            // Points stand one pixel apart, starting at the shape's offset.
            EXPECT_FLOAT_EQ(t.mPoints[j].x, 10.0f + static_cast<float>(j)) << j;
            EXPECT_FLOAT_EQ(t.mPoints[j].y, c.heights[j]) << j;
        }
        EXPECT_EQ(t.mStroke.empty(), !c.stroke);
        if (c.polygon)
        {
            // Four curve points and two closing ones, two floats each. The closing pair runs along
            // the bottom from the right end (x = 13) back to the left (x = 10); in the opposite
            // order the outline would cross itself.
            ASSERT_EQ(t.mPolygon.size(), 12u);
            EXPECT_EQ(juce::Point<float>(t.mPolygon[8], t.mPolygon[9]), juce::Point<float>(13.0f, 0.0f));
            EXPECT_EQ(juce::Point<float>(t.mPolygon[10], t.mPolygon[11]), juce::Point<float>(10.0f, 0.0f));
        }
        else
            EXPECT_TRUE(t.mPolygon.empty());
        ASSERT_EQ(t.mGradient.size(), c.gradient ? 4u : 0u);
        for (std::size_t j = 0; j < t.mGradient.size(); ++j)
            EXPECT_NEAR(t.mGradient[j].y, c.alphas[j], 1e-6f) << j;
    }
}

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
// A frame's curve tables, built after each pull as the OpenGL pass builds them, reuse the room the
// pull made: nothing is allocated, whatever the mode's tables.
TEST_F(SpectrumTest, AFramesCurveTablesAllocateNothingOncePulled)
{
    // Between them the two modes use a stroke, a polygon and a gradient, so the room for each kind
    // of table is put to the test.
    for (const char* mode : {"plain-curve-outlined", "curve-gradient"})
    {
        SCOPED_TRACE(mode);
        mPlayed = 0;
        FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
        Spectrum* spectrum = BuildSpectrum(std::string(R"(display-mode=")") + mode + R"(")");
        ASSERT_NE(spectrum, nullptr);
        BindStream(kOut, kOutHandle);
        for (int frame = 0; frame < 5; ++frame)
        {
            // One tenth of a second is ten blocks and so exactly one pull, which makes the room
            // for the tables. It runs before the counter starts, because writing and pulling may
            // allocate.
            Play(*spectrum, stream, 1000.0, 0.1);
            TestSupport::AllocationCounter counter;
            spectrum->BuildCurve(0);
            EXPECT_EQ(counter.Count(), 0u) << "frame " << frame;
        }
        // Confirms that the counted calls built full tables, since an empty curve would allocate
        // nothing either.
        const SpectrumCurveTables& tables = spectrum->GetCurveTables(0);
        EXPECT_EQ(tables.mPoints.size(), 400u);
        EXPECT_FALSE(tables.mPolygon.empty());
    }
}
#endif

} // namespace
