// A note played from silence sounds the same in an engine that has played for a long while as in a
// fresh one given the same values: the oscillators' and filters' slow drift, the phases the voices'
// notes start from, the noise's sequences, the glide's start, what a voice's amplifier, ring
// modulator and formant bands keep from its last note, the running mono voices, the LFOs and the
// choruses' sweeps all start again while no voice sounds, so an instance minutes old sounds as its
// saved state restored into a new one.

#include "ReferenceRenders.h"
#include "RenderPatches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Norvane::Processor;
using Norvane::Processor::RenderPatches::Cable;
using Norvane::Processor::RenderPatches::CableValue;
using Norvane::Processor::RenderPatches::FilterAudioIn;
using Norvane::Processor::RenderPatches::FilterOut;
using Norvane::Processor::RenderPatches::kCascadeHighPass;
using Norvane::Processor::RenderPatches::NoteOn;
using Norvane::Processor::RenderPatches::ReadyProcessor;
using Norvane::Processor::RenderPatches::RenderLeft;

namespace {

// The silence after a session, before the note from silence: past the second after which an
// engine that fell silent plays as a fresh one (a shorter gap is a pause in the playing).
constexpr int kSilenceBlocks = 1700; // 1.56 s of 44-sample blocks at 48 kHz

void NoteOff(TarselProcessor& processor, int note)
{
    const MidiWord word = MakeMidiWord(0x80, static_cast<std::uint8_t>(note), 0);
    processor.ProcessMidiEvent(&word);
}

double Rms(const std::vector<float>& samples)
{
    double energy = 0.0;
    for (const float sample : samples)
        energy += double(sample) * sample;
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

// Where two renders part by more than tolerance, and by how much at most: empty when they agree
// (with no tolerance, sample for sample).
std::string Difference(const std::vector<float>& actual, const std::vector<float>& expected, double tolerance = 0.0)
{
    if (actual.size() != expected.size())
        return "the renders differ in length";
    std::size_t first = actual.size();
    double largest = 0.0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::fabs(double(actual[i]) - expected[i]) > tolerance)
        {
            first = std::min(first, i);
            largest = std::max(largest, std::fabs(double(actual[i]) - expected[i]));
        }
    if (first == actual.size())
        return {};
    return "from sample " + std::to_string(first) + " on, by up to " + std::to_string(largest);
}

// The sine starts every note at phase 0; the ramp starts a voice that had finished where the
// oscillator's sequence of start phases stands.
enum class Wave
{
    Sine,
    Ramp,
};

struct Case
{
    const char* what;
    float voiceMode; // 0 mono (the detune sets the drift's depth), 1 poly (it spreads the voices)
    float detune;
    bool throughFilter; // the wave through filter 1, a cascade high-pass, whose cutoff drifts too
    Wave wave = Wave::Sine;
};

// Oscillator 1's sine or ramp, straight or through filter 1, into VCA 1 with a short release.
void Patch(TarselProcessor& processor, const Case& c)
{
    const int source = c.wave == Wave::Ramp ? RenderPatches::OscillatorRamp(0) : RenderPatches::OscillatorSine(0);
    processor.SetParameter(Param::TEMPS_RELEASE_VCA1, 0.0f);
    processor.SetParameter(Param::CHOIX_NBR_POLYPHONIE, 3.0f / 13.0f);
    processor.SetParameter(Param::POLYPHONIE, c.voiceMode);
    processor.SetParameter(Param::DETUNE_VOIES, c.detune);
    if (c.throughFilter)
    {
        processor.SetParameter(Param::SELECT_FILTRE1, kCascadeHighPass.mSelect);
        processor.SetParameter(Param::TYPE_FILTRE1, kCascadeHighPass.mType);
        processor.SetParameter(Param::FREQ_FILTRE1, 0.2f);
        Cable(processor, FilterAudioIn(0), source);
        processor.SetParameter(Param::INPUT_VCA1, CableValue(FilterOut(0)));
    }
    else
    {
        processor.SetParameter(Param::INPUT_VCA1, CableValue(source));
    }
}

// A new instance, as a host runs it: blocks of silence before its first note (its output settles
// in its first blocks).
std::unique_ptr<TarselProcessor> NewInstance(const Case& c)
{
    std::unique_ptr<TarselProcessor> processor = ReadyProcessor(48000.0f);
    Patch(*processor, c);
    RenderLeft(*processor, 200);
    return processor;
}

// The mean period (in samples) and the level of a steady tone, over whole periods between its
// first and last rising zero crossings, past the first second.
struct Tone
{
    double mPeriod = 0.0;
    double mRms = 0.0;
};

Tone Measure(const std::vector<float>& samples)
{
    std::vector<double> crossings;
    std::size_t firstIndex = 0;
    std::size_t lastIndex = 0;
    for (std::size_t i = 48000; i < samples.size(); ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            const double a = samples[i - 1];
            const double b = samples[i];
            crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
            if (crossings.size() == 1)
                firstIndex = i;
            lastIndex = i;
        }
    Tone tone;
    if (crossings.size() < 2)
        return tone;
    tone.mPeriod = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    tone.mRms = Rms(std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(firstIndex),
                                       samples.begin() + static_cast<std::ptrdiff_t>(lastIndex)));
    return tone;
}

// A long session: chords and runs over several thousand blocks, the detune and the voice mode
// moved away and back, then every key up until the voices have fallen silent.
void PlayALongWhile(TarselProcessor& processor, const Case& c)
{
    constexpr int kChords = 40;
    for (int chord = 0; chord < kChords; ++chord)
    {
        const int root = 40 + (chord * 5) % 24;
        for (const int interval : {0, 4, 7})
            NoteOn(processor, root + interval);
        RenderLeft(processor, 60);
        if (chord % 7 == 3)
        {
            processor.SetParameter(Param::DETUNE_VOIES, 0.8f);
            RenderLeft(processor, 20);
            processor.SetParameter(Param::POLYPHONIE, 1.0f - c.voiceMode);
            RenderLeft(processor, 20);
            processor.SetParameter(Param::POLYPHONIE, c.voiceMode);
            processor.SetParameter(Param::DETUNE_VOIES, c.detune);
        }
        for (const int interval : {0, 4, 7})
            NoteOff(processor, root + interval);
        // Legato now and then: the next chord comes before this one's release has ended.
        RenderLeft(processor, chord % 3 == 0 ? 1 : 30);
    }
    RenderLeft(processor, kSilenceBlocks);
}

// The shortest history: one note, then its key up until its voice has fallen silent.
void PlayOneNote(TarselProcessor& processor, const Case&)
{
    NoteOn(processor, 45);
    RenderLeft(processor, 60);
    NoteOff(processor, 45);
    RenderLeft(processor, kSilenceBlocks);
}

using Session = void (*)(TarselProcessor&, const Case&);

// An engine patched for the case that played a session and fell silent, beside a new instance
// patched alike.
struct Engines
{
    std::unique_ptr<TarselProcessor> mPlayed;
    std::unique_ptr<TarselProcessor> mFresh;
    double mPlayedLevelAfterSession = 0.0; // the played engine's RMS just after its session
};

Engines PlayedAndFresh(const Case& c, Session session = PlayALongWhile)
{
    Engines engines;
    engines.mPlayed = ReadyProcessor(48000.0f);
    Patch(*engines.mPlayed, c);
    session(*engines.mPlayed, c);
    engines.mPlayedLevelAfterSession = Rms(RenderLeft(*engines.mPlayed, 4));
    engines.mFresh = NewInstance(c);
    return engines;
}

// Poly: the voices' drift runs at its fixed depth, the detune spreads them; the note from silence
// is the fresh engine's sample for sample, straight or filtered.
TEST(NotesFromSilence, APolyphonicNoteAfterALongSessionIsAFreshEnginesSampleForSample)
{
    const Case cases[] = {
        {"detune 0.2", 1.0f, 0.2f, false},
        {"detune 0.35", 1.0f, 0.35f, false},
        {"detune 0.2, filtered", 1.0f, 0.2f, true},
        {"detune 0.35, filtered", 1.0f, 0.35f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Engines engines = PlayedAndFresh(c);
        ASSERT_LT(engines.mPlayedLevelAfterSession, 1e-6) << "the long session has fallen silent";
        for (TarselProcessor* processor : {engines.mPlayed.get(), engines.mFresh.get()})
        {
            NoteOn(*processor, 57);
            NoteOn(*processor, 64);
        }
        // Several seconds of the held notes: long enough for the drift to move them apart.
        const std::vector<float> expected = RenderLeft(*engines.mFresh, 3000);
        ASSERT_GT(Rms(expected), 0.01) << "the notes sound";
        EXPECT_EQ(Difference(RenderLeft(*engines.mPlayed, 3000), expected), "");
    }
}

// Poly ramps: each voice that had finished starts its note at the next phase of its oscillator's
// sequence, which starts again in silence as the drift does; a chord after one note or after a
// long session is the fresh engine's sample for sample. (A sine starts every note at phase 0 and
// would not show where the phases stood.)
TEST(NotesFromSilence, APolyphonicChordOfRampsAfterEarlierNotesIsAFreshEnginesSampleForSample)
{
    struct RampCase
    {
        Case c;
        Session session;
    };
    const RampCase cases[] = {
        {{"one note before, detune 0.2", 1.0f, 0.2f, false, Wave::Ramp}, PlayOneNote},
        {{"a long session before, detune 0.2", 1.0f, 0.2f, false, Wave::Ramp}, PlayALongWhile},
        {{"a long session before, detune 0.35, filtered", 1.0f, 0.35f, true, Wave::Ramp}, PlayALongWhile},
    };
    for (const RampCase& rampCase : cases)
    {
        const Case& c = rampCase.c;
        SCOPED_TRACE(c.what);
        const Engines engines = PlayedAndFresh(c, rampCase.session);
        ASSERT_LT(engines.mPlayedLevelAfterSession, 1e-6) << "the notes before have fallen silent";
        for (TarselProcessor* processor : {engines.mPlayed.get(), engines.mFresh.get()})
            for (const int note : {57, 61, 64})
                NoteOn(*processor, note);
        const std::vector<float> expected = RenderLeft(*engines.mFresh, 1000);
        ASSERT_GT(Rms(expected), 0.01) << "the chord sounds";
        EXPECT_EQ(Difference(RenderLeft(*engines.mPlayed, 1000), expected), "");
    }
}

// Mono: the detune sets the drift's depth. The oscillators run on through a pause and rest only
// after a second of silence; after this session's silence the note's pitch and level are the
// fresh engine's.
TEST(NotesFromSilence, AMonophonicNoteAfterALongSessionHasAFreshEnginesPitchAndLevel)
{
    const Case cases[] = {
        {"detune 0.2", 0.0f, 0.2f, false},
        {"detune 0.35", 0.0f, 0.35f, false},
        {"detune 0.35, filtered", 0.0f, 0.35f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Engines engines = PlayedAndFresh(c);
        ASSERT_LT(engines.mPlayedLevelAfterSession, 1e-6) << "the long session has fallen silent";
        for (TarselProcessor* processor : {engines.mPlayed.get(), engines.mFresh.get()})
            NoteOn(*processor, 57);
        const Tone expected = Measure(RenderLeft(*engines.mFresh, 3000));
        const Tone heard = Measure(RenderLeft(*engines.mPlayed, 3000));
        ASSERT_GT(expected.mRms, 0.01) << "the note sounds";
        // Measured apart by the phases alone: under 1e-7 of the period and 6e-5 dB. The drift a
        // long session left moved the period by 2e-5 to 4e-5 (a cent is 6e-4) and the filtered
        // level by 3e-4 dB.
        EXPECT_NEAR(heard.mPeriod / expected.mPeriod, 1.0, 1e-6);
        EXPECT_NEAR(20.0 * std::log10(heard.mRms / expected.mRms), 0.0, 1e-4);
    }
}

// A state set into an engine that played for a long while, a note still sounding when it came,
// plays the next note as a fresh engine given that state.
TEST(NotesFromSilence, AStateSetIntoAnEngineThatPlayedSoundsAsInAFreshEngine)
{
    const Case c{"poly, detune 0.2", 1.0f, 0.2f, false};
    std::unique_ptr<TarselProcessor> played = ReadyProcessor(48000.0f);
    Patch(*played, c);
    PlayALongWhile(*played, c);
    NoteOn(*played, 50);
    RenderLeft(*played, 500);

    std::vector<char> state(1);
    std::int32_t size = 0;
    ASSERT_TRUE(played->GetState(nullptr, &size));
    state.resize(static_cast<std::size_t>(size));
    ASSERT_TRUE(played->GetState(state.data(), &size));

    std::unique_ptr<TarselProcessor> fresh = TarselProcessor::Create();
    fresh->Initialize(nullptr);
    const float rate = 48000.0f;
    fresh->SetSampleRate(&rate);
    ASSERT_TRUE(fresh->SetState(state.data(), size));
    ASSERT_TRUE(played->SetState(state.data(), size));
    for (TarselProcessor* processor : {played.get(), fresh.get()})
    {
        RenderLeft(*processor, kSilenceBlocks);
        NoteOn(*processor, 57);
    }
    const std::vector<float> expected = RenderLeft(*fresh, 3000);
    ASSERT_GT(Rms(expected), 0.01) << "the note sounds";
    // Within a millionth: the output's level smoothing comes to rest a bit apart after the session.
    EXPECT_EQ(Difference(RenderLeft(*played, 3000), expected, 1e-6), "");
}

} // namespace

namespace {

using ReferenceRenders::PatchValue;

constexpr double kSessionRate = 48000.0;

int Blocks(double seconds)
{
    return static_cast<int>(seconds * kSessionRate / RenderPatches::kBlock);
}

void Midi(TarselProcessor& processor, std::uint8_t status, int note, int velocity)
{
    const MidiWord word =
        MakeMidiWord(status, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity));
    processor.ProcessMidiEvent(&word);
}

// The factory sound's stored values, over the engine's defaults.
std::vector<PatchValue> FactorySound(const std::string& name)
{
    static const auto references = ReferenceRenders::Load(TARSEL_REFERENCE_RENDERS);
    if (references)
        for (const ReferenceRenders::Reference& reference : *references)
            if (reference.mName == name && !reference.mPatch.empty())
                return reference.mPatch;
    return {};
}

void SetValues(TarselProcessor& processor, const std::vector<PatchValue>& values)
{
    for (const PatchValue& value : values)
        if (const auto index = ReferenceRenders::ParameterIndex(value.mName))
            processor.SetParameter(*index, value.mValue);
}

// Legato triads over two octaves at varied velocities on the played engine, about a second each,
// while the other renders as many blocks without notes; then every key up.
void PlayChordsOnOne(TarselProcessor& played, TarselProcessor& other, double seconds)
{
    constexpr int kChords[6][3] = {{48, 52, 55}, {53, 57, 60}, {55, 59, 62}, {45, 48, 52}, {60, 64, 67}, {43, 47, 50}};
    constexpr int kVelocities[4] = {70, 100, 127, 45};
    const int chordBlocks = Blocks(0.96);
    const int chords = static_cast<int>(seconds / 0.96);
    for (int chord = 0; chord < chords; ++chord)
    {
        for (const int note : kChords[chord % 6])
            Midi(played, 0x90, note, kVelocities[chord % 4]);
        for (int block = 0; block < chordBlocks; ++block)
        {
            // The last chord's keys let go just after the next chord's are struck.
            if (block == Blocks(0.05) && chord > 0)
                for (const int note : kChords[(chord - 1) % 6])
                    Midi(played, 0x80, note, 0);
            RenderLeft(played, 1);
            RenderLeft(other, 1);
        }
    }
    if (chords > 0)
        for (const int note : kChords[(chords - 1) % 6])
            Midi(played, 0x80, note, 0);
}

// Both engines render the same blocks until both have been silent for a second and a half: the
// notes' releases and the effects' tails have ended, and the engines have been silent long enough
// to play as fresh ones. False if they never fall silent.
bool Quieten(TarselProcessor& one, TarselProcessor& other)
{
    const int needed = Blocks(1.5);
    int silent = 0;
    for (int block = 0; block < Blocks(120.0) && silent < needed; ++block)
    {
        const auto loud = [](const std::vector<float>& samples) {
            return std::any_of(samples.begin(), samples.end(), [](float v) { return std::fabs(v) >= 1e-6f; });
        };
        const bool sounds = loud(RenderLeft(one, 1));
        silent = sounds || loud(RenderLeft(other, 1)) ? 0 : silent + 1;
    }
    return silent >= needed;
}

// C3, G3 and C4 from silence, each a second, on both, block by block; the first engine's render
// and the other's.
std::array<std::vector<float>, 2> PlayTake(TarselProcessor& one, TarselProcessor& other)
{
    std::array<std::vector<float>, 2> renders;
    const std::array<TarselProcessor*, 2> engines{&one, &other};
    const auto play = [&](int blocks) {
        for (int block = 0; block < blocks; ++block)
            for (std::size_t e = 0; e < engines.size(); ++e)
            {
                const std::vector<float> samples = RenderLeft(*engines[e], 1);
                renders[e].insert(renders[e].end(), samples.begin(), samples.end());
            }
    };
    for (const int note : {48, 55, 60})
    {
        for (TarselProcessor* engine : engines)
            Midi(*engine, 0x90, note, 100);
        play(Blocks(1.0));
        for (TarselProcessor* engine : engines)
            Midi(*engine, 0x80, note, 0);
        play(Blocks(2.5));
    }
    return renders;
}

// A factory sound and the part of the engine its notes from silence depend on.
struct SoundCase
{
    const char* sound;
    const char* part;
};

// The played engine's notes from silence are the fresh one's to within -100 dB: a mono voice's
// filter keeps a trace of its drift (a few millionths), everything else is the same sample for
// sample.
constexpr double kSameSound = 1e-5;

} // namespace

// An engine that played legato chords for half a minute, silent again, plays C3, G3 and C4 as a
// fresh engine given the same values and the same blocks does: what the chords left in each part
// is put back while nothing sounds.
TEST(NotesFromSilence, EachPartLeftByLongPlayingStartsAgainInSilence)
{
    const SoundCase cases[] = {
        {"Tight Hat", "the noise's sequences"},
        {"Noise Riser", "the noise's sequences"},
        {"Breathy Flute", "the noise's sequences under an LFO"},
        {"Acid Line", "the glide from the last note"},
        {"Solo Square", "the glide from the last note"},
        {"Unison Saw", "the unison voices' running oscillators"},
        {"Deep Kick", "the mono voice's running oscillator"},
        {"Sync Scream", "the mono voice's synced oscillators"},
        {"Combo Organ", "the amplifier's smoothed AM gain"},
        {"Pulse Gate", "the amplifier's smoothed AM gain"},
        {"Velvet Keys", "the amplifier's smoothed AM gain"},
        {"Ring Bell", "the ring modulator's oversampling filters"},
        {"Vowel Choir", "the formant bands' history and vowel"},
    };
    for (const SoundCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.sound) + ": " + c.part);
        const std::vector<PatchValue> values = FactorySound(c.sound);
        ASSERT_FALSE(values.empty()) << "the factory sound's values";
        const auto played = ReferenceRenders::PatchByName(48000.0f, values);
        const auto fresh = ReferenceRenders::PatchByName(48000.0f, values);
        PlayChordsOnOne(*played, *fresh, 30.0);
        ASSERT_TRUE(Quieten(*played, *fresh));
        const auto [heard, expected] = PlayTake(*played, *fresh);
        ASSERT_GT(Rms(expected), 1e-4) << "the take sounds";
        EXPECT_EQ(Difference(heard, expected, kSameSound), "");
    }
}

// A sound loaded into one engine some seconds before the other, its running parts (the LFOs, the
// chorus's sweeps) running in the first meanwhile, plays its notes from silence alike in both:
// what only time since the load moved is put back while nothing sounds, once the chorus's line has
// fallen silent.
TEST(NotesFromSilence, ASoundLoadedEarlierSoundsAsOneLoadedLaterAfterASilence)
{
    const SoundCase cases[] = {
        {"Slow Sweep", "LFO 1 on the filter"},
        {"Glass Pad", "LFO 1 on the pulse width, and the chorus"},
        {"Night Wind", "LFO 1's random steps on the filter"},
        {"Velvet Keys", "LFO 1 on the amplifier, and the chorus"},
        {"Vowel Choir", "LFO 1 on the formant vowel, and the chorus"},
        {"Warm Pad", "the chorus's sweeps"},
        {"String Section", "the chorus's sweeps"},
    };
    for (const SoundCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.sound) + ": " + c.part);
        const std::vector<PatchValue> values = FactorySound(c.sound);
        ASSERT_FALSE(values.empty()) << "the factory sound's values";
        const auto early = ReferenceRenders::DefaultsProcessor(48000.0f);
        const auto late = ReferenceRenders::DefaultsProcessor(48000.0f);
        SetValues(*early, values);
        PlayChordsOnOne(*early, *late, 8.0);
        // A minute later, as a host loads the sound into one instance and its state into another.
        RenderLeft(*early, Blocks(52.0));
        RenderLeft(*late, Blocks(52.0));
        SetValues(*late, values);
        ASSERT_TRUE(Quieten(*early, *late));
        const auto [heard, expected] = PlayTake(*early, *late);
        ASSERT_GT(Rms(expected), 1e-4) << "the take sounds";
        EXPECT_EQ(Difference(heard, expected, kSameSound), "");
    }
}
// A sound whose amplifier is turned down ends its releases once they can no longer be heard: an
// engine that played it falls silent when it sounds silent, and its next notes come from silence
// as a fresh engine's do (on the same voices, from the same noise).
TEST(NotesFromSilence, ATurnedDownSoundFallsSilentWhenItSoundsSilent)
{
    for (const float volume : {0.3f, 0.2f})
    {
        SCOPED_TRACE("Noise Riser, amplifier 1 at " + std::to_string(volume));
        std::vector<PatchValue> values = FactorySound("Noise Riser");
        ASSERT_FALSE(values.empty()) << "the factory sound's values";
        values.push_back({"VOLUME_VCA1", volume});
        const auto played = ReferenceRenders::PatchByName(48000.0f, values);
        const auto fresh = ReferenceRenders::PatchByName(48000.0f, values);
        PlayChordsOnOne(*played, *fresh, 30.0);
        ASSERT_TRUE(Quieten(*played, *fresh));
        const auto& voices = played->Engine().mVoiceState;
        EXPECT_EQ(std::count(voices.begin(), voices.end(), VoiceSounding), 0) << "voices still releasing unheard";
        const auto [heard, expected] = PlayTake(*played, *fresh);
        ASSERT_GT(Rms(expected), 1e-5) << "the take sounds";
        // Held to the take's own level: the sound is some 70 dB down.
        EXPECT_EQ(Difference(heard, expected, kSameSound * Rms(expected)), "");
    }
}

namespace {

// Renders until no voice sounds, releases included; false if that never comes.
bool UntilNoVoiceSounds(TarselProcessor& processor)
{
    for (int block = 0; block < Blocks(60.0); ++block)
    {
        const auto& voices = processor.Engine().mVoiceState;
        if (std::count(voices.begin(), voices.end(), VoiceSounding) == 0)
            return true;
        RenderLeft(processor, 1);
    }
    return false;
}

// The sounding voice that plays note, or -1.
int VoicePlaying(const SynthEngine& engine, int note)
{
    for (std::size_t v = 0; v < engine.mVoiceState.size(); ++v)
        if (engine.mVoiceState[v] == VoiceSounding && engine.mVoiceNote[v] == note)
            return static_cast<int>(v);
    return -1;
}

// A glide over some hundred milliseconds; LEGATO stays at its default 0, where every note glides
// from the last one.
void Glide(TarselProcessor& processor)
{
    processor.SetParameter(Param::PORTAMENTO_ON, 1.0f);
    processor.SetParameter(Param::PORTAMENTO, 0.5f);
}

// Where an LFO's free-running shapes stand.
std::array<double, 4> LfoPosition(const Lfo& lfo)
{
    return {lfo.mSinePhase, lfo.mRamp, lfo.mTriangle, lfo.mRandomClock};
}

} // namespace

// A detached note a moment after the last one's release has ended glides from it, as staccato
// playing does; after a long silence it starts on its own pitch and sounds as a fresh engine's.
TEST(NotesFromSilence, ADetachedNoteGlidesAfterAPauseAndStartsAfreshAfterASilence)
{
    struct GapCase
    {
        const char* what;
        float voiceMode; // 0 mono, 1 poly
        double gapSeconds;
        bool glides;
    };
    const GapCase cases[] = {
        {"mono, 100 ms after the release", 0.0f, 0.1, true},
        {"poly, 100 ms after the release", 1.0f, 0.1, true},
        {"mono, 2 s after the release", 0.0f, 2.0, false},
        {"poly, 2 s after the release", 1.0f, 2.0, false},
    };
    // The note watched, kNext, follows kFirst on the same voice. In poly the free voices are taken
    // from the first and the first voice never glides, so each note comes with a lower one that
    // takes that voice.
    constexpr int kFirst = 45;
    constexpr int kNext = 57;
    const auto play = [](TarselProcessor& processor, float voiceMode, int note, auto send) {
        if (voiceMode > 0.5f)
            send(processor, note - 5);
        send(processor, note);
    };
    const auto noteOn = [](TarselProcessor& processor, int note) { NoteOn(processor, note); };
    const auto noteOff = [](TarselProcessor& processor, int note) { NoteOff(processor, note); };
    for (const GapCase& gap : cases)
    {
        SCOPED_TRACE(gap.what);
        const Case c{gap.what, gap.voiceMode, 0.0f, false};
        const auto played = ReadyProcessor(48000.0f);
        Patch(*played, c);
        Glide(*played);
        play(*played, gap.voiceMode, kFirst, noteOn);
        RenderLeft(*played, Blocks(0.5));
        play(*played, gap.voiceMode, kFirst, noteOff);
        ASSERT_TRUE(UntilNoVoiceSounds(*played));
        RenderLeft(*played, Blocks(gap.gapSeconds));

        const auto fresh = NewInstance(c);
        Glide(*fresh);
        RenderLeft(*fresh, 1);
        for (TarselProcessor* processor : {played.get(), fresh.get()})
            play(*processor, gap.voiceMode, kNext, noteOn);
        std::vector<float> heard = RenderLeft(*played, 1);
        std::vector<float> expected = RenderLeft(*fresh, 1);
        const int voice = VoicePlaying(played->Engine(), kNext);
        ASSERT_GE(voice, 0);
        const float start = played->Engine().mGlidedPitch[static_cast<std::size_t>(voice)];
        if (gap.glides)
        {
            EXPECT_GT(start, static_cast<float>(kFirst)) << "the glide is from the last note";
            EXPECT_LT(start, static_cast<float>(kNext)) << "the note glides";
            continue;
        }
        EXPECT_EQ(start, static_cast<float>(kNext)) << "the note starts on its own pitch";
        const std::vector<float> heardRest = RenderLeft(*played, Blocks(3.0));
        const std::vector<float> expectedRest = RenderLeft(*fresh, Blocks(3.0));
        heard.insert(heard.end(), heardRest.begin(), heardRest.end());
        expected.insert(expected.end(), expectedRest.begin(), expectedRest.end());
        ASSERT_GT(Rms(expected), 0.01) << "the note sounds";
        if (gap.voiceMode > 0.5f)
        {
            EXPECT_EQ(Difference(heard, expected, kSameSound), "");
            continue;
        }
        // Mono, held to the long-session mono note's measure: the fresh engine's pitch and level.
        const Tone heardTone = Measure(heard);
        const Tone expectedTone = Measure(expected);
        EXPECT_NEAR(heardTone.mPeriod / expectedTone.mPeriod, 1.0, 1e-6);
        EXPECT_NEAR(20.0 * std::log10(heardTone.mRms / expectedTone.mRms), 0.0, 1e-4);
    }
}

// A free-running LFO runs on through a short gap between notes; after a long silence it waits at a
// fresh LFO's start.
TEST(NotesFromSilence, AnLfoRunsOnThroughAPauseAndWaitsAtItsStartAfterASilence)
{
    const std::vector<PatchValue> values = FactorySound("Slow Sweep");
    ASSERT_FALSE(values.empty()) << "the factory sound's values";
    const auto processor = ReferenceRenders::PatchByName(48000.0f, values);
    Midi(*processor, 0x90, 48, 100);
    RenderLeft(*processor, Blocks(1.0));
    Midi(*processor, 0x80, 48, 0);
    ASSERT_TRUE(UntilNoVoiceSounds(*processor));
    const Lfo& lfo = processor->Engine().mLfos[0];
    const Lfo start;
    const auto atSilence = LfoPosition(lfo);
    RenderLeft(*processor, Blocks(0.1));
    EXPECT_NE(LfoPosition(lfo), atSilence) << "the LFO runs on through the pause";
    EXPECT_NE(LfoPosition(lfo), LfoPosition(start)) << "the LFO was not taken back to its start";
    RenderLeft(*processor, Blocks(2.0));
    EXPECT_EQ(LfoPosition(lfo), LfoPosition(start)) << "after a long silence the LFO waits at its start";
}

// A looping amplifier envelope cycles at the same period whatever the amplifier's level: only the
// end of a voice's release follows the level, not the point where the loop turns into its attack.
TEST(NotesFromSilence, ALoopingAmplifierEnvelopesCycleDoesNotChangeWithTheAmplifiersLevel)
{
    // The blocks between the loop's turns into its attack, over a few cycles.
    const auto cycles = [](float volume) {
        const Case c{"mono", 0.0f, 0.0f, false};
        const auto processor = ReadyProcessor(48000.0f);
        Patch(*processor, c);
        processor->SetParameter(Param::VOLUME_VCA1, volume);
        processor->SetParameter(Param::BOUCLAGE_VCA1, 0.0f); // the switch is on below 0.5
        processor->SetParameter(Param::TEMPS_RELEASE_VCA1, 0.05f);
        RenderLeft(*processor, 4);
        NoteOn(*processor, 57);
        const Envelope& envelope = processor->Engine().mEnvelopes[0];
        std::vector<int> turns;
        std::int64_t last = envelope.mState[0];
        for (int block = 0; block < Blocks(20.0) && turns.size() < 5; ++block)
        {
            RenderLeft(*processor, 1);
            const std::int64_t now = envelope.mState[0];
            if (last == Envelope::StageRelease && now == Envelope::StageAttack)
                turns.push_back(block);
            last = now;
        }
        std::vector<int> periods;
        for (std::size_t i = 1; i < turns.size(); ++i)
            periods.push_back(turns[i] - turns[i - 1]);
        return std::pair{periods, envelope.mEndThreshold};
    };
    const auto [atFullVolume, fullEnd] = cycles(1.0f);
    ASSERT_GE(atFullVolume.size(), 3u) << "the envelope loops";
    struct Level
    {
        float volume;
        bool turnedDown; // below full gain: the voices' releases end higher
    };
    for (const Level level : {Level{0.3f, true}, Level{0.75f, false}})
    {
        SCOPED_TRACE("amplifier 1 at " + std::to_string(level.volume));
        const auto [periods, end] = cycles(level.volume);
        if (level.turnedDown)
        {
            EXPECT_GT(end, fullEnd) << "a turned-down amplifier ends its voices' releases higher";
        }
        EXPECT_EQ(periods, atFullVolume);
    }
}
