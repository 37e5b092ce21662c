// The library's report of the pitches oscillator 1 plays, which the scope locks to: one place per
// note that is heard, for as long as it is heard.

#include "EngineHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Norvane::Processor;
using namespace EngineHost;

namespace {

// A cable that names no source.
constexpr int kNoSource = -1;

// Voice modes and counts as the host writes them.
constexpr float kMono = 0.0f;
constexpr float kUnison = 0.5f;
constexpr float kPoly = 1.0f;
constexpr float kFourVoices = 3.0f / 13.0f;

std::vector<float> Sorted(std::vector<float> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Each expected pitch within 0.2 % (voice spread and the key tables), and nothing else.
testing::AssertionResult Lists(const std::vector<float>& list, const std::vector<double>& expected)
{
    const std::vector<float> sorted = Sorted(list);
    std::string text;
    for (float f : sorted)
        text += std::to_string(f) + " ";
    if (sorted.size() != expected.size())
        return testing::AssertionFailure() << "listed " << text;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::abs(sorted[i] - expected[i]) > expected[i] * 0.002)
            return testing::AssertionFailure() << "listed " << text;
    return testing::AssertionSuccess();
}

// A host playing a source (oscillator 1's sine unless told) through amp 1, with a release shorter
// than the init patch's.
struct Player
{
    explicit Player(const EngineLibrary& library, float voiceMode, float voices = kFourVoices,
                    int source = kOscillator1Sine)
        : host(library)
    {
        host.AllParameters();
        host.Parameter(Param::INPUT_VCA1, Cable(source));
        host.Parameter(Param::IN_TRIGG_ADSR_VCA1, Cable(kKeyboardGate));
        host.Parameter(Param::VOLUME_VCA1, 0.75f);
        host.EqualTemperament();
        host.Parameter(Param::TEMPS_RELEASE_VCA1, 0.1f);
        host.Parameter(Param::POLYPHONIE, voiceMode);
        host.Parameter(Param::CHOIX_NBR_POLYPHONIE, voices);
        host.Blocks(2);
    }
    // Blocks until the output has been silent for a whole block, at most `limit`; how many ran.
    int UntilSilent(int limit)
    {
        for (int b = 0; b < limit; ++b)
            if (Peak(host.Record(1)) == 0.0f)
                return b;
        return limit;
    }
    Host host;
};

} // namespace

// Held, each note is listed once whatever the voice mode: the unison voices of a note play one
// pitch and must not take up the places of others. Released, a note stays listed while its
// release rings, and leaves the list once it is silent.
TEST(PlayedFrequencies, EachHeardNoteIsListedOnceUntilItsReleaseFallsSilent)
{
    struct Case
    {
        const char* name;
        float mode;
        std::vector<int> notes;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"poly chord", kPoly, {57, 64}, {NoteFrequency(57), NoteFrequency(64)}},
        {"unison", kUnison, {57}, {NoteFrequency(57)}},
        {"mono", kMono, {57}, {NoteFrequency(57)}},
    };
    EngineLibrary library;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player player(library, c.mode);
        EXPECT_TRUE(player.host.Played().empty()) << "nothing plays yet";
        for (int note : c.notes)
            player.host.NoteOn(note);
        player.host.Blocks(20);
        EXPECT_TRUE(Lists(player.host.Played(), c.expected)) << "held";

        for (int note : c.notes)
            player.host.NoteOff(note);
        player.host.Blocks(2);
        ASSERT_GT(Peak(player.host.Record(1)), 0.0f) << "the release rings";
        EXPECT_TRUE(Lists(player.host.Played(), c.expected)) << "ringing in the release";

        ASSERT_LT(player.UntilSilent(4000), 4000);
        // The envelopes come to rest within a few blocks of the last audible sample.
        player.host.Blocks(50);
        EXPECT_TRUE(player.host.Played().empty()) << "silent";
    }
}

// A key released under Hold keeps sounding, long past its release time: its pitch stays listed
// until Hold lets it go and the release ends.
TEST(PlayedFrequencies, AKeyHeldOverByHoldStaysListedUntilHoldLetsItGo)
{
    EngineLibrary library;
    Player player(library, kPoly);
    player.host.Parameter(Param::HOLD_CONTROL, 1.0f);
    player.host.NoteOn(57);
    player.host.Blocks(20);
    player.host.NoteOff(57);
    player.host.Blocks(500);
    ASSERT_GT(Peak(player.host.Record(1)), 0.1f) << "Hold keeps the note";
    EXPECT_TRUE(Lists(player.host.Played(), {NoteFrequency(57)}));

    player.host.Parameter(Param::HOLD_CONTROL, 0.0f);
    ASSERT_LT(player.UntilSilent(4000), 4000);
    player.host.Blocks(50);
    EXPECT_TRUE(player.host.Played().empty());
}

// Oscillator 1 off the keyboard plays one pitch for every voice: listed once while any voice
// sounds, at the pitch heard, its release included. Nothing patched, it plays nothing and lists
// nothing while a key is held.
TEST(PlayedFrequencies, AFixedOscillatorIsListedOnceAndAnUnpatchedOneNotAtAll)
{
    EngineLibrary library;
    {
        Player player(library, kPoly);
        player.host.Parameter(Param::CHOIX_KEYB_OSC1, 0.0f);
        player.host.NoteOn(57);
        player.host.NoteOn(64);
        player.host.Blocks(20);
        const double heard = ZeroCrossingFrequency(player.host.Record(200));
        ASSERT_GT(heard, 0.0);
        EXPECT_TRUE(Lists(player.host.Played(), {heard})) << "fixed, held";
        player.host.NoteOff(57);
        player.host.NoteOff(64);
        player.host.Blocks(2);
        EXPECT_TRUE(Lists(player.host.Played(), {heard})) << "fixed, in the release";
    }
    {
        Player player(library, kPoly, kFourVoices, kNoSource);
        player.host.NoteOn(57);
        player.host.Blocks(20);
        EXPECT_TRUE(player.host.Played().empty());
    }
}

// More notes than places: the report stops at the capacity it is given.
TEST(PlayedFrequencies, TheReportFillsNoMoreThanItsCapacity)
{
    EngineLibrary library;
    Player player(library, kPoly, 1.0f); // the most voices
    for (int note = 40; note < 60; ++note)
        player.host.NoteOn(note);
    player.host.Blocks(20);
    EXPECT_EQ(player.host.Played().size(), 16u);
    std::vector<float> three(4, -1.0f);
    IProcessorFactory& factory = player.host.Factory();
    ASSERT_EQ(factory.GetPlayedFrequencies(&player.host.Processor(), three.data(), 3), 3);
    EXPECT_EQ(three[3], -1.0f) << "nothing written past the capacity";
    EXPECT_EQ(factory.GetPlayedFrequencies(&player.host.Processor(), nullptr, 16), 0);
    EXPECT_EQ(factory.GetPlayedFrequencies(nullptr, three.data(), 3), 0) << "no processor of this library";
}
