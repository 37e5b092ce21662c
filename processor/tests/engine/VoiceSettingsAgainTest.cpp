// A preset load or a restored state sets every value again, most of them to the value they
// have: the voice settings among them must leave the notes being played alone.

#include "RenderPatches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Norvane::Processor;
using namespace Norvane::Processor::RenderPatches;

namespace {

struct VoiceMode
{
    const char* what;
    float mode;
};
constexpr VoiceMode kVoiceModes[] = {{"mono", 0.0f}, {"poly", 1.0f}, {"unison", 0.5f}};

double Rms(const std::vector<float>& samples)
{
    double energy = 0.0;
    for (const float sample : samples)
        energy += double(sample) * sample;
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

TEST(VoiceSettingsAgain, TheSameVoiceModeAndCountAgainLeaveAHeldNoteAsItWas)
{
    for (const VoiceMode& c : kVoiceModes)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TarselProcessor> untouched = ReadyProcessor(48000.0f);
        std::unique_ptr<TarselProcessor> setAgain = ReadyProcessor(48000.0f);
        for (TarselProcessor* processor : {untouched.get(), setAgain.get()})
        {
            processor->SetParameter(Param::INPUT_VCA1, CableValue(RenderPatches::OscillatorSine(0)));
            // A short release: a note released by mistake falls silent within the measure.
            processor->SetParameter(Param::TEMPS_RELEASE_VCA1, 0.0f);
            processor->SetParameter(Param::CHOIX_NBR_POLYPHONIE, 3.0f / 13.0f);
            processor->SetParameter(Param::POLYPHONIE, c.mode);
            NoteOn(*processor, 69);
        }
        ASSERT_EQ(RenderLeft(*untouched, 20), RenderLeft(*setAgain, 20));

        for (const std::int32_t index : {Param::POLYPHONIE, Param::CHOIX_NBR_POLYPHONIE})
        {
            float value = 0.0f;
            ASSERT_TRUE(setAgain->GetParameter(index, &value));
            setAgain->SetParameter(index, value);
        }
        // Sample for sample: the same settings again neither release the voices nor move their
        // detune or drift (the drift starts again only once every voice has fallen silent).
        const std::vector<float> expected = RenderLeft(*untouched, 40);
        ASSERT_GT(Rms(expected), 0.05) << "the note sounds";
        EXPECT_EQ(RenderLeft(*setAgain, 40), expected);
    }
}

// The voice mode and the detune again, as a host that sets every value it kept sends them: the
// voices keep their detune and drift, so the sound goes on sample for sample. Another detune still
// detunes them anew.
TEST(VoiceSettingsAgain, TheSameVoiceModeAndDetuneAgainChangeNothingAndAnotherDetuneDoes)
{
    for (const VoiceMode& c : kVoiceModes)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TarselProcessor> untouched = ReadyProcessor(48000.0f);
        std::unique_ptr<TarselProcessor> setAgain = ReadyProcessor(48000.0f);
        std::unique_ptr<TarselProcessor> detunedAnew = ReadyProcessor(48000.0f);
        for (TarselProcessor* processor : {untouched.get(), setAgain.get(), detunedAnew.get()})
        {
            processor->SetParameter(Param::INPUT_VCA1, CableValue(RenderPatches::OscillatorSine(0)));
            processor->SetParameter(Param::CHOIX_NBR_POLYPHONIE, 3.0f / 13.0f);
            processor->SetParameter(Param::POLYPHONIE, c.mode);
            processor->SetParameter(Param::DETUNE_VOIES, 0.25f);
            NoteOn(*processor, 69);
        }
        ASSERT_EQ(RenderLeft(*untouched, 20), RenderLeft(*setAgain, 20));
        RenderLeft(*detunedAnew, 20);

        for (const std::int32_t index : {Param::POLYPHONIE, Param::DETUNE_VOIES})
        {
            float value = 0.0f;
            ASSERT_TRUE(setAgain->GetParameter(index, &value));
            setAgain->SetParameter(index, value);
        }
        detunedAnew->SetParameter(Param::DETUNE_VOIES, 0.5f);
        const std::vector<float> expected = RenderLeft(*untouched, 40);
        EXPECT_EQ(RenderLeft(*setAgain, 40), expected);
        EXPECT_NE(RenderLeft(*detunedAnew, 40), expected);
    }
}

// A processor whose voice mode and detune went elsewhere and came back plays a note as one that was
// given the final values only: each voice's detune and side gains follow from the values, not from
// the instance's history (a restored state sounds as the instance that saved it).
TEST(VoiceSettingsAgain, AVoiceModeAndDetuneThatWentElsewhereAndCameBackSoundAsNeverChanged)
{
    struct Detour
    {
        const char* what;
        std::vector<std::pair<std::int32_t, float>> values;
    };
    const std::vector<Detour> detours = {
        {"mode to mono and back", {{Param::POLYPHONIE, 0.0f}}},
        {"mode through every other", {{Param::POLYPHONIE, 0.0f}, {Param::POLYPHONIE, 1.0f}, {Param::POLYPHONIE, 0.5f}}},
        {"detune moved", {{Param::DETUNE_VOIES, 0.9f}, {Param::DETUNE_VOIES, 0.1f}}},
        {"both", {{Param::DETUNE_VOIES, 0.6f}, {Param::POLYPHONIE, 0.0f}, {Param::DETUNE_VOIES, 0.0f}}},
    };
    for (const VoiceMode& c : kVoiceModes)
        for (const Detour& detour : detours)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + detour.what);
            std::unique_ptr<TarselProcessor> fresh = ReadyProcessor(48000.0f);
            std::unique_ptr<TarselProcessor> travelled = ReadyProcessor(48000.0f);
            for (const auto& [index, value] : detour.values)
                travelled->SetParameter(index, value);
            for (TarselProcessor* processor : {fresh.get(), travelled.get()})
            {
                processor->SetParameter(Param::INPUT_VCA1, CableValue(RenderPatches::OscillatorSine(0)));
                processor->SetParameter(Param::CHOIX_NBR_POLYPHONIE, 3.0f / 13.0f);
                processor->SetParameter(Param::DETUNE_VOIES, 0.25f);
                processor->SetParameter(Param::POLYPHONIE, c.mode);
                NoteOn(*processor, 69);
                NoteOn(*processor, 76);
            }
            const std::vector<float> expected = RenderLeft(*fresh, 40);
            ASSERT_GT(Rms(expected), 0.05) << "the notes sound";
            EXPECT_EQ(RenderLeft(*travelled, 40), expected);
        }
}

} // namespace
