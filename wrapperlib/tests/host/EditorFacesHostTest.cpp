// The editor through either face of the bundle, as JUCE's hosting loads it (the VST3 face, or the
// VST2 face's module): what a musician's turn of a control is to the host, and how a live instance
// sounds against its own saved state. Needs a display (xvfb-run).

#include "Vst3EditorHostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace EditorHostTest;

namespace {

enum class Face
{
    Vst3,
    Vst2
};

constexpr double kRate = 48000.0;

// The take: C3, G3 and C4 at velocity 100, as a clip of a host's project plays them.
struct Note
{
    int number;
    double on;
    double off;
};
constexpr std::array<Note, 3> kNotes{{{48, 0.5, 1.5}, {55, 2.0, 3.0}, {60, 3.5, 4.0}}};
constexpr double kTakeSeconds = 4.5;
// The level of each note of a take: the left channel's RMS from its note-on to its note-off.
using NoteLevels = std::array<double, kNotes.size()>;

constexpr int kBlock = 256;

// The controls turned on each sound: the cutoff and the resonance of filter 1, which the default
// macros drive, and the level of amplifier 1, which none drives.
constexpr std::array<const char*, 3> kTurned{"FREQ_FILTRE1", "RES_FILTRE1", "VOLUME_VCA1"};

// The instance under test and the one its states are restored into, played side by side: every
// block is played on both, so that what runs on its own in either (the LFOs, the effects' sweeps,
// the noise, a glide from the last note) runs alike in both.
using Pair = std::array<juce::AudioPluginInstance*, 2>;

// One block of each, with the same MIDI; the left channel of each.
std::array<std::vector<float>, 2> PlayBlock(const Pair& pair, const juce::MidiBuffer& midi)
{
    std::array<std::vector<float>, 2> left;
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (std::size_t i = 0; i < pair.size(); ++i)
    {
        // A host hands each instance its own copy: an instance may leave its MIDI output in it.
        juce::MidiBuffer events(midi);
        buffer.clear();
        pair[i]->processBlock(buffer, events);
        left[i].assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return left;
}

// Chords played on the live instance while the other plays as many blocks without notes, so that
// the live one has been through more than the instance its states are restored into: its voices,
// the phases its notes start on and its slow drift run far from where a fresh instance's stand,
// while what runs on its own with time alone (the LFOs, the effects' sweeps, the resting voices'
// oscillators of mono and unison) has run as long in both. Triads over two octaves at varied
// velocities, each chord struck before the last is let go (legato), every chord held about a second.
void PlayChordsOnTheLiveOne(const Pair& pair, double seconds)
{
    constexpr std::array<std::array<int, 3>, 6> kChords{{{48, 52, 55}, {53, 57, 60}, {55, 59, 62}, {45, 48, 52}, {60, 64, 67}, {43, 47, 50}}};
    constexpr std::array<std::uint8_t, 4> kVelocities{{70, 100, 127, 45}};
    const int chordSamples = static_cast<int>(kRate * 0.96);
    const int overlap = static_cast<int>(kRate * 0.05);
    const int total = static_cast<int>(seconds * kRate);
    juce::AudioBuffer<float> buffer(2, kBlock);
    const auto play = [&](juce::MidiBuffer& live) {
        buffer.clear();
        pair[0]->processBlock(buffer, live);
        juce::MidiBuffer none;
        buffer.clear();
        pair[1]->processBlock(buffer, none);
    };
    for (int start = 0; start < total; start += kBlock)
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < kBlock; ++i)
        {
            const int t = start + i;
            const int chord = t / chordSamples;
            const auto& notes = kChords[static_cast<std::size_t>(chord) % kChords.size()];
            if (t % chordSamples == 0 && t + chordSamples <= total)
                for (const int note : notes)
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, kVelocities[static_cast<std::size_t>(chord) % kVelocities.size()]), i);
            // The last chord's notes let go just after the next chord's are struck.
            if (chord > 0 && t % chordSamples == overlap)
                for (const int note : kChords[static_cast<std::size_t>(chord - 1) % kChords.size()])
                    midi.addEvent(juce::MidiMessage::noteOff(1, note), i);
        }
        play(midi);
    }
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::allNotesOff(1), 0);
    play(off);
}

// Blocks until both are silent for a second: the notes released and the effects' tails ended, so
// that a take starts on voices at rest, as the engine hands a note the first free voice.
bool Quieten(const Pair& pair)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
    const int silentBlocks = static_cast<int>(kRate / kBlock);
    int silent = 0;
    for (int block = 0; block < 120 * silentBlocks && silent < silentBlocks; ++block)
    {
        const auto left = PlayBlock(pair, midi);
        midi.clear();
        const auto loud = [](const std::vector<float>& samples) {
            return std::any_of(samples.begin(), samples.end(), [](float v) { return std::abs(v) >= 1e-6f; });
        };
        silent = loud(left[0]) || loud(left[1]) ? 0 : silent + 1;
    }
    return silent >= silentBlocks;
}

// The take played by both.
std::array<NoteLevels, 2> PlayTake(const Pair& pair)
{
    std::array<std::array<double, kNotes.size()>, 2> energy{};
    std::array<int, kNotes.size()> samples{};
    const auto at = [](double seconds) { return static_cast<int>(seconds * kRate); };
    for (int start = 0; start < at(kTakeSeconds); start += kBlock)
    {
        juce::MidiBuffer midi;
        for (const Note& note : kNotes)
        {
            if (at(note.on) >= start && at(note.on) < start + kBlock)
                midi.addEvent(juce::MidiMessage::noteOn(1, note.number, std::uint8_t{100}), at(note.on) - start);
            if (at(note.off) >= start && at(note.off) < start + kBlock)
                midi.addEvent(juce::MidiMessage::noteOff(1, note.number), at(note.off) - start);
        }
        const auto left = PlayBlock(pair, midi);
        for (int i = 0; i < kBlock; ++i)
            for (std::size_t k = 0; k < kNotes.size(); ++k)
                if (start + i >= at(kNotes[k].on) && start + i < at(kNotes[k].off))
                {
                    for (std::size_t p = 0; p < pair.size(); ++p)
                        energy[p][k] += double(left[p][static_cast<std::size_t>(i)]) * left[p][static_cast<std::size_t>(i)];
                    ++samples[k];
                }
    }
    std::array<NoteLevels, 2> levels{};
    for (std::size_t p = 0; p < pair.size(); ++p)
        for (std::size_t k = 0; k < kNotes.size(); ++k)
            levels[p][k] = std::sqrt(energy[p][k] / samples[k]);
    return levels;
}

std::string Describe(const NoteLevels& levels)
{
    std::string text;
    for (const double level : levels)
        text += (text.empty() ? "" : " / ") + std::to_string(level);
    return text;
}

class EditorFacesHost : public Vst3EditorHost, public ::testing::WithParamInterface<Face>
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        // The browser's index of the factory bank is this test's own.
        char pattern[] = "/tmp/tarsel-editor-faces-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mSystemRoot = pattern;
        if (const char* value = std::getenv("NORVANE_SYSTEM_ROOT"))
            mSavedSystemRoot = value;
        setenv("NORVANE_SYSTEM_ROOT", mSystemRoot.c_str(), 1);
        mVst2Face = GetParam() == Face::Vst2;
        // The bundle's starting voice, whose destinations the default macros drive.
        mOpensBlank = false;
        Vst3EditorHost::SetUp();
    }
    void TearDown() override
    {
        Vst3EditorHost::TearDown();
        if (mSavedSystemRoot)
            setenv("NORVANE_SYSTEM_ROOT", mSavedSystemRoot->c_str(), 1);
        else
            unsetenv("NORVANE_SYSTEM_ROOT");
        if (!mSystemRoot.empty())
            std::filesystem::remove_all(mSystemRoot);
    }

    // The host moves the voice mode of both instances to another mode and back, a block of both
    // played after each write. Both alike: a mode runs the voices' oscillators while they rest
    // (mono, unison) or not (polyphony), and their phases are where the next notes start.
    void MoveVoiceModesAwayAndBack(const Pair& pair)
    {
        std::vector<std::pair<juce::AudioProcessorParameter*, float>> modes;
        const juce::String title = HostParameterNames::HostTitleOf(kBundle, "POLYPHONIE");
        for (juce::AudioPluginInstance* instance : pair)
            for (juce::AudioProcessorParameter* parameter : instance->getParameters())
                if (parameter->getName(100) == title)
                    modes.emplace_back(parameter, parameter->getValue());
        ASSERT_EQ(modes.size(), pair.size());
        for (const bool away : {true, false})
        {
            for (const auto& [parameter, mode] : modes)
                parameter->setValueNotifyingHost(away ? (mode < 0.25f ? 1.0f : 0.0f) : mode);
            PlayBlock(pair, {});
            Drain();
        }
    }

    // The host moves the live instance's voice detune away and back, a block of both played after
    // each write: each write spreads the voices anew. On a polyphonic sound only: mono and unison
    // run the voices' oscillators while they rest, so that a block at another detune would leave
    // their phases where the other instance's are not.
    void MoveDetuneAwayAndBack(const Pair& pair)
    {
        juce::AudioProcessorParameter* detune = Parameter("DETUNE_VOIES");
        juce::AudioProcessorParameter* mode = Parameter("POLYPHONIE");
        ASSERT_TRUE(detune != nullptr && mode != nullptr);
        if (mode->getValue() < 2.0f / 3.0f)
            return;
        const float value = detune->getValue();
        for (const float written : {value < 0.5f ? value + 0.3f : value - 0.3f, value})
        {
            detune->setValueNotifyingHost(written);
            PlayBlock(pair, {});
            Drain();
        }
    }

    // Turns a control of the editor by a drag, up when its value is in the lower half, down
    // otherwise, and waits until the host heard the end of the turn's gesture and holds another value.
    void Turn(const std::string& name)
    {
        const std::optional<Placed> control = FindInDescription("Ctl_" + name);
        juce::AudioProcessorParameter* parameter = Parameter(name);
        ASSERT_TRUE(control && parameter != nullptr) << name;
        struct GestureEnds final : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged(int, float) override {}
            void parameterGestureChanged(int, bool starting) override { ended += starting ? 0 : 1; }
            std::atomic<int> ended = 0;
        } gestures;
        parameter->addListener(&gestures);
        const float before = parameter->getValue();
        const juce::Point<int> centre = control->bounds.getCentre();
        DragAcross(centre, centre + juce::Point<int>(0, before < 0.5f ? -30 : 30));
        const bool heard = PumpUntilDone("the turn of " + name + " ends at the host",
                                         [&] { return gestures.ended > 0 && parameter->getValue() != before; });
        parameter->removeListener(&gestures);
        ASSERT_TRUE(heard);
    }

    // The values of the turned controls and of the voice mode, as the host reads them.
    std::vector<float> ValuesOf(juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (const char* name : {kTurned[0], kTurned[1], kTurned[2], "POLYPHONIE"})
        {
            const juce::String title = HostParameterNames::HostTitleOf(kBundle, name);
            for (juce::AudioProcessorParameter* parameter : instance.getParameters())
                if (parameter->getName(100) == title)
                    values.push_back(parameter->getValue());
        }
        return values;
    }

    // Gives the state to the other instance and waits until it holds the values saved.
    void Restore(juce::AudioPluginInstance& into, const juce::MemoryBlock& state, const std::vector<float>& expected)
    {
        into.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        // The instance applies the state on its message thread; the state's text gives the values
        // back to about six digits.
        const auto describe = [](const std::vector<float>& values) {
            std::string text;
            for (const float value : values)
                text += " " + std::to_string(value);
            return text;
        };
        EXPECT_TRUE(PumpUntilDone("the restored instance holds the saved values", [&] {
            const std::vector<float> got = ValuesOf(into);
            return got.size() == expected.size() &&
                   std::equal(got.begin(), got.end(), expected.begin(), [](float a, float b) { return std::abs(a - b) <= 1e-5f; });
        })) << "saved" << describe(expected) << ", restored" << describe(ValuesOf(into));
        // The host sets the state twice (component and controller); both are applied once this returns.
        juce::MemoryBlock settled;
        into.getStateInformation(settled);
    }

    std::filesystem::path mSystemRoot;
    std::optional<std::string> mSavedSystemRoot;
};

// The host records a turn of a knob the macros drive as an edit of that knob (its undo step names
// it), and its undo of the step, the value from before the gesture set again, brings the knob back
// on screen; the macro stays where it was throughout.
TEST_P(EditorFacesHost, ATurnOfAKnobTheMacrosDriveIsTheHostsEditOfItAndItsUndoBringsTheKnobBack)
{
    const std::optional<Placed> knob = FindInDescription("Ctl_RES_FILTRE1");
    const std::optional<Placed> tab = FindInDescription("Tab_Patch");
    juce::AudioProcessorParameter* resonance = Parameter("RES_FILTRE1");
    // The second macro, which drives the resonance, under the name it opens with or its own.
    juce::AudioProcessorParameter* timbre = Parameter("Macro2");
    for (juce::AudioProcessorParameter* parameter : mInstance->getParameters())
        if (parameter->getName(100) == "Timbre")
            timbre = parameter;
    ASSERT_TRUE(knob && tab && resonance != nullptr && timbre != nullptr) << Names();
    struct EditsHeard final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { changed.insert(index); }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { begun.insert(index); }
        void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ended.insert(index); }
        std::set<int> begun;
        std::set<int> changed;
        std::set<int> ended;
    } edits;
    mInstance->prepareToPlay(kRate, kBlock);
    ASSERT_TRUE(OpenEditor());
    ShowPage("Tab_Patch");
    WaitUntilSettled(knob->bounds);
    const std::vector<unsigned long> shown = PixelsIn(mDisplay, EditorWindow(), knob->bounds);
    const float before = resonance->getValue();
    const float macro = timbre->getValue();

    mInstance->addListener(&edits);
    DragAcross(knob->bounds.getCentre(), knob->bounds.getCentre() - juce::Point<int>(0, 40));
    EXPECT_TRUE(PumpUntilDone("the turn's gesture ends", [&] { return !edits.ended.empty(); }));
    mInstance->removeListener(&edits);
    const std::set<int> knobOnly{resonance->getParameterIndex()};
    EXPECT_EQ(edits.begun, knobOnly);
    EXPECT_EQ(edits.changed, knobOnly);
    EXPECT_EQ(edits.ended, knobOnly);
    EXPECT_GT(resonance->getValue(), before);
    ClickAt(tab->bounds.getCentre());
    WaitUntilSettled(knob->bounds);
    ASSERT_NE(PixelsIn(mDisplay, EditorWindow(), knob->bounds), shown) << "the knob shows the turn";

    // The host's undo; a VST3 host hands the value over with its next block.
    resonance->setValueNotifyingHost(before);
    juce::AudioBuffer<float> buffer(2, kBlock);
    EXPECT_TRUE(PumpUntilDone("the knob shows its value from before the turn", [&] {
        juce::MidiBuffer midi;
        mInstance->processBlock(buffer, midi);
        return PixelsIn(mDisplay, EditorWindow(), knob->bounds) == shown;
    }));
    EXPECT_EQ(resonance->getValue(), before);
    EXPECT_EQ(timbre->getValue(), macro);
    CloseEditor();
    mInstance->releaseResources();
}

// A live instance sounds as its own saved state. The factory bank is stepped through in the editor
// as a musician does; on each sound the musician turns three controls in the editor, two of which
// the default macros drive. The state is then saved and restored into an instance made beside the
// live one at the start, which goes through nothing but the restores and plays every block the live
// one plays (what runs on its own, the LFOs, the effects' sweeps, the voices' oscillators, runs alike
// in both). Only the live one plays chords, about 30 s at the start and a phrase on each sound before
// its edits, so that its voices' oscillators and drift have run far from a fresh instance's. The
// host then moves both voice modes away and back, and the live instance's detune away and back, and
// both play three notes, each within 0.1 dB of the other's.
TEST_P(EditorFacesHost, EachFactorySoundEditedLiveSoundsAsItsStateRestoredInAnotherInstance)
{
    const std::optional<Placed> browserTab = FindInDescription("Tab_Browser");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    const std::optional<Placed> next = FindInDescription("Toolbar_Preset_Next");
    const std::optional<Placed> name = FindInDescription("Toolbar_Preset_Name");
    ASSERT_TRUE(browserTab && list && next && name);
    std::unique_ptr<juce::AudioPluginInstance> restored = MakeInstance();
    ASSERT_NE(restored, nullptr);
    const Pair pair{mInstance.get(), restored.get()};
    for (juce::AudioPluginInstance* instance : pair)
        instance->prepareToPlay(kRate, kBlock);
    // The live instance has played for a while before the session's edits; the other has not.
    PlayChordsOnTheLiveOne(pair, 30.0);
    ASSERT_TRUE(OpenEditor());
    ClickAt(browserTab->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the browser shows the factory bank", [&] { return ListedRows(*list) >= 24; }))
        << "the factory bank in the browser: " << ListedRows(*list) << " rows";
    const auto nameShot = [&] { return PixelsIn(mDisplay, EditorWindow(), name->bounds); };
    std::vector<unsigned long> shownName = nameShot();
    // A sound has loaded once the state the host saves is another.
    const auto saved = [&] {
        juce::MemoryBlock state;
        mInstance->getStateInformation(state);
        return state;
    };
    juce::MemoryBlock before = saved();
    ClickAt({list->bounds.getX() + 100, list->bounds.getY() + 12});
    int compared = 0;
    for (int sound = 0; sound < 26; ++sound)
    {
        SCOPED_TRACE("sound " + std::to_string(sound + 1));
        ASSERT_TRUE(PumpUntilDone("the next sound's name shows in the toolbar", [&] { return nameShot() != shownName; }));
        ASSERT_TRUE(PumpUntilDone("the sound loads", [&] { return saved() != before; }));
        WaitUntilSettled(name->bounds);
        shownName = nameShot();
        // A phrase on the loaded sound, on the live instance, before its edits.
        PlayChordsOnTheLiveOne(pair, 3.0);

        ShowPage("Tab_Patch");
        for (const char* turned : kTurned)
            ASSERT_NO_FATAL_FAILURE(Turn(turned));

        juce::MemoryBlock state;
        mInstance->getStateInformation(state);
        ASSERT_GT(state.getSize(), 0u);
        Restore(*restored, state, ValuesOf(*mInstance));
        ASSERT_NO_FATAL_FAILURE(MoveVoiceModesAwayAndBack(pair));
        ASSERT_NO_FATAL_FAILURE(MoveDetuneAwayAndBack(pair));
        ASSERT_TRUE(Quieten(pair));
        const auto [live, fromState] = PlayTake(pair);
        SCOPED_TRACE("live " + Describe(live) + ", restored " + Describe(fromState));
        EXPECT_GT(*std::max_element(live.begin(), live.end()), 1e-4) << "the take sounds";
        for (std::size_t k = 0; k < kNotes.size(); ++k)
            if (live[k] > 0.0 || fromState[k] > 0.0)
            {
                EXPECT_NEAR(20.0 * std::log10(fromState[k] / live[k]), 0.0, 0.1) << "note " << kNotes[k].number;
            }
        ++compared;

        before = saved();
        ClickAt(next->bounds.getCentre());
    }
    EXPECT_EQ(compared, 26);
    CloseEditor();
    for (juce::AudioPluginInstance* instance : pair)
        instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Faces, EditorFacesHost, ::testing::Values(Face::Vst3, Face::Vst2),
                         [](const ::testing::TestParamInfo<Face>& info) {
                             return info.param == Face::Vst3 ? std::string("Vst3") : std::string("Vst2");
                         });

} // namespace
