// Setting parameters: what each family stores and sends to the engine.

#include "AllocationCounter.h"
#include "ParameterConversions.h"
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "TarselProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Norvane::Processor {
namespace {

// Fixture for all tests here. googletest builds a new object for each test, so each starts from a
// newly initialised processor. The helpers give different views of one setting: Field what the
// state block stores, Read what the host gets back, Record what the last command carried and
// Engine what arrived.
class ParameterApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mProcessor = TarselProcessor::Create();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // mProcessor without a null check.
        ASSERT_TRUE(mProcessor);
        mProcessor->OnInitialize();
    }

    // The assertion leaves only this helper: after a refused index the test is marked failed, but
    // its body runs on.
    void Set(std::int32_t index, float value) { ASSERT_TRUE(mProcessor->SetParameter(index, value)); }
    // Gives the value in its stored form, which may differ from what the host set: a cable set to
    // 10/159 is stored as 9, and a next-step choice of 0.33 as 0.35.
    float Field(std::int32_t index)
    {
        float* block = nullptr;
        std::int32_t size = 0;
        mProcessor->GetStateBlock(&block, &size);
        return StoredValue(block, index);
    }
    // The start value of -99 lies outside anything the tests expect, so a call that writes nothing
    // cannot pass for a real result.
    float Read(std::int32_t index)
    {
        float value = -99.0f;
        EXPECT_TRUE(mProcessor->GetParameter(index, &value)) << index;
        return value;
    }
    // Returned by reference because tests also write to it, planting a value to recognise a later
    // command. Look at it before the next Set that sends a command.
    EngineCommandRecord& Record() { return mProcessor->CommandRecord(); }
    SynthEngine& Engine() { return mProcessor->Engine(); }

    std::unique_ptr<TarselProcessor> mProcessor;
};

TEST_F(ParameterApplicationTest, EnvelopeCommandsCarryTheConvertedTimesAndFlags)
{
    // The mode flag is 1 at full travel and already 0 at 0.999, although the time has dropped only
    // from 70000 to about 69783.
    Set(Param::TEMPS_RELEASE_VCA1, 1.0f);
    EXPECT_EQ(Record().mMode, 1);
    EXPECT_FLOAT_EQ(Record().mEnvTimes[3], 70000.0f);
    Set(Param::TEMPS_RELEASE_VCA1, 0.999f);
    EXPECT_EQ(Record().mMode, 0);
    EXPECT_NEAR(Record().mEnvTimes[3], 69783.3f, 1.0f);

    Set(Param::TEMPS_ATTAQUE_VCA2, 1.0f);
    EXPECT_NEAR(Record().mEnvTimes[0], 38415.0f, 1.0f);
    Set(Param::NIVEAU_SLOP_VCA2, 0.3f);
    EXPECT_FLOAT_EQ(Record().mEnvLevels[2], 0.3f);
    // The two switches have opposite senses: the loop is on at 0.0, the retrigger at 1.0.
    Set(Param::BOUCLAGE_VCA2, 0.0f);
    EXPECT_EQ(Record().mEnvLoop, 1);
    Set(Param::RETRIGG_VCA2, 1.0f);
    EXPECT_EQ(Record().mEnvRetrigger, 1);

    // Auxiliary envelopes have no slope: their slope fields hold fixed values whatever is set.
    Set(Param::TEMPS_SLOP_AUX1, 0.7f);
    Set(Param::NIVEAU_SLOP_AUX1, 0.2f);
    EXPECT_EQ(Field(Param::TEMPS_SLOP_AUX1), 0.0f);
    EXPECT_EQ(Field(Param::NIVEAU_SLOP_AUX1), 1.0f);
    EXPECT_EQ(Record().mEnvTimes[1], 0.0f);
    EXPECT_EQ(Record().mEnvLevels[2], 1.0f);
}

TEST_F(ParameterApplicationTest, AmplifierLevelsAddTheFilterBankLevelOnlyWhileTheBankIsIn)
{
    // The bank is out at 1.0 and in at 0.0. It is taken out first, so the -12 dB for a volume of
    // 0.5 is the amplifier's level alone.
    Set(Param::RES_VCA1, 1.0f);
    Set(Param::VOLUME_VCA1, 0.5f);
    EXPECT_FLOAT_EQ(Engine().mChains[0].mLevelDb, -12.0f);
    Set(Param::RES_VOLUME, 0.5f);
    // Bringing the bank in must send the level again: RES_VOLUME was moved while the bank was out,
    // and its -12 dB counts from here on, -12 + -12 = -24.
    Set(Param::RES_VCA1, 0.0f);
    EXPECT_FLOAT_EQ(Engine().mChains[0].mLevelDb, -24.0f);
    EXPECT_EQ(Engine().mChains[0].mFilterBankOn, 1);
    Set(Param::RES_VCA1, 1.0f);
    EXPECT_FLOAT_EQ(Engine().mChains[0].mLevelDb, -12.0f);
    EXPECT_EQ(Engine().mChains[0].mFilterBankOn, 0);

    Set(Param::CLIP_VCA2, 0.0f);
    EXPECT_EQ(Engine().mChains[1].mClip, 1);
    Set(Param::AMOUNT_AM_VCA2, 1.0f);
    EXPECT_FLOAT_EQ(Engine().mChains[1].mAmAmount, 1.0f);
}

// The value is the share of side 1 and the rest goes to side 0: 0.25 gives targets 0.25 and 0.75.
// The second amplifier has to be set first, so that a command for the first one that carried a
// wrong pan for the other would disturb its 0.6 and 0.4.
TEST_F(ParameterApplicationTest, PanOfOneAmplifierLeavesTheOtherAsStored)
{
    Set(Param::ROUTAGE_PAN_VCA2, 0.6f);
    Set(Param::ROUTAGE_PAN_VCA1, 0.25f);
    EXPECT_FLOAT_EQ(Engine().mChains[0].mPanTarget[1], 0.25f);
    EXPECT_FLOAT_EQ(Engine().mChains[0].mPanTarget[0], 0.75f);
    EXPECT_FLOAT_EQ(Engine().mChains[1].mPanTarget[1], 0.6f);
    EXPECT_FLOAT_EQ(Engine().mChains[1].mPanTarget[0], 0.4f);
}

TEST_F(ParameterApplicationTest, EngineWideControls)
{
    Set(Param::VOLUME_GENERAL, 0.5f);
    EXPECT_FLOAT_EQ(Engine().mMasterGainTarget, 1.0f); // 0 dB
    // The command's value is signed while the host's is not: 2 * 0.25 - 1 = -0.5.
    Set(Param::PITCH_WHEEL_CONTROL, 0.25f);
    EXPECT_FLOAT_EQ(Record().mPitchWheel, -0.5f);
    Set(Param::PAD2_Y, 0.7f);
    EXPECT_FLOAT_EQ(Engine().mPadTargets[3], 0.7f);
    Set(Param::COARSE_BENDER_FILTRE, 1.0f);
    EXPECT_FLOAT_EQ(Engine().mFilterBendRange, 16.0f);
    Set(Param::SELECT_A440, 0.2f);
    EXPECT_EQ(Engine().mTuningReference, 1);
    // Aftertouch and hold have no field in the state block, so they are checked through Read. Hold
    // becomes a plain 1 in the engine, but the host gets its own 0.7 back.
    Set(Param::AFTERTOUCH_CONTROL, 0.4f);
    EXPECT_FLOAT_EQ(Read(Param::AFTERTOUCH_CONTROL), 0.4f);
    Set(Param::HOLD_CONTROL, 0.7f);
    EXPECT_EQ(Engine().mHold, 1);
    EXPECT_FLOAT_EQ(Read(Param::HOLD_CONTROL), 0.7f);

    Set(Param::PresetLoading, 1.0f);
    EXPECT_EQ(Read(Param::PresetLoading), 1.0f);
    // Cleared by hand to tell the edges apart: a second 1.0 must not ask for a restart, while the
    // fall to 0.0 must. A 1 left from an earlier step would otherwise satisfy the last check.
    Engine().mRestart = 0;
    Set(Param::PresetLoading, 1.0f);
    EXPECT_EQ(Engine().mRestart, 0);
    Set(Param::PresetLoading, 0.0f);
    EXPECT_EQ(Read(Param::PresetLoading), 0.0f);
    EXPECT_EQ(Engine().mRestart, 1); // the voice buffers were reset
}

// Panic is a momentary control: only exactly 1.0 silences; anything short of it leaves the notes.
TEST_F(ParameterApplicationTest, PanicSilencesEveryVoiceOnlyAtExactlyOne)
{
    mProcessor->NoteOnOff(60, 100, 0);
    mProcessor->NoteOnOff(64, 100, 0);
    auto gatedVoices = [this] {
        int gated = 0;
        for (int v = 0; v < kMaxVoices; ++v)
            gated += Engine().GateFamily(KeyboardGate).Gate(v)[GateRecordGate] != 0 ? 1 : 0;
        return gated;
    };
    // A precondition for the rest: if the notes had opened no gates, finding none after the panic
    // would prove nothing.
    ASSERT_EQ(gatedVoices(), 2);

    Set(Param::Panic, 0.999f);
    EXPECT_EQ(gatedVoices(), 2);
    EXPECT_EQ(Engine().mKeyHeld[0] + Engine().mKeyHeld[1], 2);

    Set(Param::Panic, 1.0f);
    EXPECT_EQ(gatedVoices(), 0);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Voices that never played are checked as well: the panic has to release the key, raise
        // the release trigger and idle the envelopes over the whole voice range, not just for the
        // two sounding notes.
        EXPECT_EQ(Engine().mKeyHeld[static_cast<std::size_t>(v)], 0) << v;
        EXPECT_EQ(Engine().GateFamily(ReleaseTrigger).Gate(v)[GateRecordGate], 1) << v;
        for (const Envelope& envelope : Engine().mEnvelopes)
            EXPECT_EQ(envelope.mState[static_cast<std::size_t>(v)], Envelope::StageIdle) << v;
    }
    EXPECT_EQ(Read(Param::Panic), 0.0f);
}

// The chorus and the phaser share one slot and one dry level: the selection decides which effect
// a dry-level change reaches, and each send always goes out for both channels.
TEST_F(ParameterApplicationTest, TheSharedDryLevelReachesTheEffectThatHoldsTheSlot)
{
    Set(Param::CHORUS_PHASER_SELECT, 0.7f);
    EXPECT_EQ(Engine().mEffectIsChorus, 0);
    const float chorusDry = Engine().mChorusSettings.mDryLevel;
    Set(Param::CHORUS_DRY, 0.0f);
    EXPECT_FLOAT_EQ(Engine().mPhaserSettings.mDryLevel, LevelDbCurve(0.0f));
    EXPECT_EQ(Engine().mChorusSettings.mDryLevel, chorusDry) << "the dry level went to the chorus too";

    // The dry level moved while the phaser held the slot, so the chorus still has an old one.
    // Selecting the chorus has to send the stored level, or it would run with a stale setting.
    Set(Param::CHORUS_PHASER_SELECT, 0.2f);
    EXPECT_EQ(Engine().mEffectIsChorus, 1);
    EXPECT_FLOAT_EQ(Engine().mChorusSettings.mDryLevel, LevelDbCurve(0.0f)) << "selecting the chorus re-sends it";
    Set(Param::CHORUS_DRY, 1.0f);
    EXPECT_FLOAT_EQ(Engine().mChorusSettings.mDryLevel, LevelDbCurve(1.0f));
    EXPECT_FLOAT_EQ(Engine().mPhaserSettings.mDryLevel, LevelDbCurve(0.0f));

    // The sends are on at low values: 1.0 switches the second channel's off and 0.0 the first
    // channel's on.
    Set(Param::CHORUS_VCA2, 1.0f);
    Set(Param::CHORUS_VCA1, 0.0f);
    EXPECT_EQ(Engine().mChains[0].mEffectSend, 1);
    EXPECT_EQ(Engine().mChains[1].mEffectSend, 0);
    // Plants a value that neither switch position gives. Only a fresh send for the first channel
    // turns it back to 1, though just the second channel's parameter is moved.
    Engine().mChains[0].mEffectSend = -1;
    Set(Param::CHORUS_VCA2, 0.2f);
    EXPECT_EQ(Engine().mChains[0].mEffectSend, 1) << "the other channel's send was not sent again";
    EXPECT_EQ(Engine().mChains[1].mEffectSend, 1);
}

// One row of the conversion table: the settings are applied in order, then field reads one number
// from the last command to compare with expected.
struct RecordCase
{
    const char* name;
    // The order counts, because only the last command is read. In the shifter rows the range comes
    // after the frequency, which also shows that a new range converts the stored frequency again.
    std::vector<std::pair<std::int32_t, float>> settings;
    std::function<double(const EngineCommandRecord&)> field;
    double expected;
};

// googletest finds this by argument-dependent lookup and shows the case name in failures instead
// of the struct's raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParameterRecordTest : public ParameterApplicationTest, public ::testing::WithParamInterface<RecordCase>
{
};

TEST_P(ParameterRecordTest, LastCommandCarriesTheConvertedValue)
{
    for (const auto& [index, value] : GetParam().settings)
        Set(index, value);
    // The tolerance is 0.001 for magnitudes up to 1 and a thousandth of the value above: a cutoff
    // of 22045 may be off by about 22, but a packed code of 109 by only 0.109, too little to hide
    // a wrong digit.
    EXPECT_NEAR(GetParam().field(Record()), GetParam().expected, 1e-3 * std::max(1.0, std::fabs(GetParam().expected)));
}

using R = const EngineCommandRecord&;
// Some rows pack two integers into one number. LfoSynced expects 109: tempo sync 1 times 100 plus
// division 9. MixerLink expects 41: channel 4, counted from zero, times 10 plus flag 1.
// NextStepOne expects 28: step 2 times 10 plus next step 8. In the keyboard rows 14 means
// following with choice 4, and 4 alone means following is off but the choice is kept.
std::vector<RecordCase> RecordCases()
{
    // Several rows sit at the edge of a choice. At range 0.16 full tune gives a factor of 32, five
    // octaves; at 1/6 it gives 1.0594631, one semitone. The next step goes from -1 at 0.0 up to 8,
    // which both 0.95 and 1.0 give. Out-of-range input is not treated alike: a voice count of -3
    // or NaN becomes one voice, 5.0 is ignored so the earlier 32 stays, and a wait of 1e9 is
    // limited to 8.
    return {
        {"CutoffAtZero", {{Param::FREQ_FILTRE1, 0.0f}}, [](R r) { return r.mCutoff; }, 20.0},
        {"CutoffAtPointThree", {{Param::FREQ_FILTRE1, 0.3f}}, [](R r) { return r.mCutoff; }, 1000.0},
        {"CutoffAtOne", {{Param::FREQ_FILTRE1, 1.0f}}, [](R r) { return r.mCutoff; }, 22045.0},
        {"Resonance", {{Param::RES_FILTRE2, 0.5f}}, [](R r) { return r.mResonance; }, 18.0},
        {"ResonanceRaw", {{Param::RES_FILTRE2, 0.5f}}, [](R r) { return r.mResonanceRaw; }, 0.5},
        {"BandReject", {{Param::TYPE_FILTRE3, 0.3f}, {Param::SELECT_FILTRE3, 0.8f}}, [](R r) { return double(r.mFilterType); }, 15},
        {"BandPass", {{Param::TYPE_FILTRE3, 0.5f}, {Param::SELECT_FILTRE3, 0.8f}}, [](R r) { return double(r.mFilterType); }, 14},
        {"HighPass", {{Param::TYPE_FILTRE3, 0.5f}, {Param::SELECT_FILTRE3, 0.1f}}, [](R r) { return double(r.mFilterType); }, 5},
        {"Bell", {{Param::TYPE_FILTRE1, 1.0f}}, [](R r) { return double(r.mFilterType); }, 4},
        {"FilterKeyboardNone", {{Param::CHOIX_KEYB_FILTRE1, 0.1f}}, [](R r) { return double(r.mKeyboardChoice); }, 0},
        {"FilterKeyboardFour", {{Param::CHOIX_KEYB_FILTRE1, 0.9f}}, [](R r) { return double(r.mKeyboardChoice); }, 4},
        {"FilterModOrder", {{Param::AMOUNT_GAIN_FILTRE2, 1.0f}}, [](R r) { return r.mAmounts[3]; }, 1.0},
        {"BankBandSeven", {{Param::RES_GAIN_BANDE7, 0.5f}, {Param::RES_VCA2, 0.0f}}, [](R r) { return r.mLevelDb; }, LevelDbCurve(0.3f) - 12.0},
        {"MixerClip", {{Param::CLIP3_SUPERMIXE, 0.2f}}, [](R r) { return double(r.mChannel); }, 2},
        {"MixerChannelOneLink", {{Param::GAIN1_SUPERMIXE, 0.2f}}, [](R r) { return double(r.mFlag); }, 0},
        {"MixerLink", {{Param::LINK5_SUPERMIXE, 0.2f}}, [](R r) { return double(r.mFlag + 10 * r.mChannel); }, 41},
        {"NoiseHighPass", {{Param::FREQ_NOISE_PASSE_HAUT, 0.05f}}, [](R r) { return r.mNoiseHighPass; }, 40.0},
        {"LfoFree", {{Param::SYNC_TEMPO_LFO1, 0.5f}, {Param::RATE_LFO1, 0.3f}}, [](R r) { return r.mRate; }, 1.0},
        {"LfoSlow", {{Param::SYNC_TEMPO_LFO1, 0.0f}, {Param::RATE_LFO1, 0.3f}}, [](R r) { return r.mRate; }, 0.05},
        {"LfoSynced", {{Param::SYNC_TEMPO_LFO2, 1.0f}, {Param::RATE_LFO2, 1.0f}}, [](R r) { return double(r.mDivisions[0] + 100 * r.mTempoSync); }, 109},
        {"SequencerSynced", {{Param::SYNC_TEMPO_SEQUENCEUR, 0.0f}}, [](R r) { return double(r.mTempoSync); }, 1},
        {"SequencerFree", {{Param::SYNC_TEMPO_SEQUENCEUR, 1.0f}}, [](R r) { return double(r.mTempoSync); }, 0},
        {"SequencerOutputType", {{Param::TYPE_SORTIE4_SEQUENCEUR, 1.0f}}, [](R r) { return double(r.mOutputType); }, 11},
        {"NextStepNone", {{Param::SUIVANT_PAS3_SEQUENCEUR, 0.0f}}, [](R r) { return double(r.mStepNext); }, -1},
        {"NextStepZero", {{Param::SUIVANT_PAS3_SEQUENCEUR, 0.1f}}, [](R r) { return double(r.mStepNext); }, 0},
        {"NextStepSeven", {{Param::SUIVANT_PAS3_SEQUENCEUR, 0.85f}}, [](R r) { return double(r.mStepNext); }, 7},
        {"NextStepTop", {{Param::SUIVANT_PAS3_SEQUENCEUR, 0.95f}}, [](R r) { return double(r.mStepNext); }, 8},
        {"NextStepOne", {{Param::SUIVANT_PAS3_SEQUENCEUR, 1.0f}}, [](R r) { return double(r.mStepNext + 10 * r.mStep); }, 28},
        {"WaitLongest", {{Param::ATTENTE_PAS1_SEQUENCEUR, 1.0f}}, [](R r) { return double(r.mStepWait); }, 8},
        {"WaitShortest", {{Param::ATTENTE_PAS1_SEQUENCEUR, 0.0f}}, [](R r) { return double(r.mStepWait); }, 1},
        {"WaitBeyondRange", {{Param::ATTENTE_PAS1_SEQUENCEUR, 1e9f}}, [](R r) { return double(r.mStepWait); }, 8},
        {"FollowerFast", {{Param::SUIVEUR2_MODE, 0.0f}, {Param::SUIVEUR2_TEMPS, 1.0f}}, [](R r) { return r.mEnvTimes[0]; }, 30.0},
        {"FollowerSlow", {{Param::SUIVEUR2_MODE, 1.0f}, {Param::SUIVEUR2_TEMPS, 1.0f}}, [](R r) { return r.mEnvTimes[0]; }, 300.0},
        {"SampleRate", {{Param::SAMPLE1_RATE, 1.0f}}, [](R r) { return r.mRate; }, 200.0},
        {"TriggerMode", {{Param::MODE_TRIGG_DELAI1, 0.5f}}, [](R r) { return double(r.mTriggerMode); }, 1},
        {"DelayTime", {{Param::DELAI_FREQ0, 0.5f}}, [](R r) { return r.mDelayTimes[0]; }, 500.0},
        {"DelaySynced", {{Param::DELAI_SYNC_TEMPO, 0.0f}}, [](R r) { return double(r.mTempoSync); }, 1},
        {"DelaySendTwo", {{Param::DELAI_VCA1, 1.0f}, {Param::DELAI_VCA2, 0.0f}}, [](R r) { return double(r.mSwitch); }, 1},
        {"ShifterExponential", {{Param::BODSHIFT_FREQ, 0.5f}, {Param::BODSHIFT_RANGE, 0.1f}}, [](R r) { return r.mRate; }, 45.2548},
        {"ShifterLinear", {{Param::BODSHIFT_FREQ, 0.5f}, {Param::BODSHIFT_RANGE, 0.3f}}, [](R r) { return r.mRate; }, 0.0},
        {"ShifterWide", {{Param::BODSHIFT_FREQ, 1.0f}, {Param::BODSHIFT_RANGE, 0.9f}}, [](R r) { return r.mRate + r.mRangeCode; }, 5005.0},
        {"RingFrequency", {{Param::RINGMOD_FREQ, 0.3f}}, [](R r) { return r.mRate; }, 500.0},
        {"RingOversampling", {{Param::RINGMOD_SURECH, 1.0f}}, [](R r) { return double(r.mMode); }, 0},
        {"FormantBandThree", {{Param::FORMANT3_FREQ, 0.3f}}, [](R r) { return r.mCutoff + double(r.mChannel); }, 1002.0},
        {"KeyboardFollowBend", {{Param::PITCH_BEND_SUIVIT1, 0.5f}}, [](R r) { return double(r.mFollowBend); }, 2},
        {"KeyboardFollowBendOff", {{Param::PITCH_BEND_SUIVIT1, 0.9f}}, [](R r) { return double(r.mFollowBend); }, 0},
        {"KeyboardFollowNote", {{Param::SEUIL_SUIVIT2, 1.0f}}, [](R r) { return double(r.mFollowThreshold); }, 127},
        {"OscillatorWidth", {{Param::WIDTH_OSC1, 0.5f}}, [](R r) { return r.mWidth; }, 0.25},
        {"OscillatorWidthTop", {{Param::WIDTH_OSC1, 1.0f}}, [](R r) { return r.mWidth; }, 0.5},
        {"OscillatorSyncOff", {{Param::SYNC_ON_OSC1, 0.0f}}, [](R r) { return double(r.mSyncMode); }, 2},
        {"OscillatorSyncOn", {{Param::SYNC_ON_OSC1, 1.0f}}, [](R r) { return double(r.mSyncMode); }, 1},
        {"OscillatorLowRange", {{Param::TUNE_OSC1, 1.0f}, {Param::RANGE_OSC1, 0.16f}}, [](R r) { return r.mTuneFactor; }, 32.0},
        {"OscillatorFineRange", {{Param::TUNE_OSC1, 1.0f}, {Param::RANGE_OSC1, 1.0f / 6.0f}}, [](R r) { return r.mTuneFactor; }, 1.0594631},
        {"OscillatorKeyboardTop", {{Param::CHOIX_KEYB_OSC2, 1.0f}}, [](R r) { return double(r.mKeyboardChoice + 10 * r.mFollowsKeyboard); }, 14},
        {"OscillatorKeyboardFirst", {{Param::CHOIX_KEYB_OSC2, 0.2f}}, [](R r) { return double(r.mKeyboardChoice + 10 * r.mFollowsKeyboard); }, 10},
        {"OscillatorKeyboardOffKeepsTheChoice", {{Param::CHOIX_KEYB_OSC2, 1.0f}, {Param::CHOIX_KEYB_OSC2, 0.1f}}, [](R r) { return double(r.mKeyboardChoice + 10 * r.mFollowsKeyboard); }, 4},
        {"PortamentoTime", {{Param::PORTAMENTO, 1.0f}}, [](R r) { return r.mTimeMs; }, 38415.0},
        {"VoiceCountTop", {{Param::CHOIX_NBR_POLYPHONIE, 1.0f}}, [](R r) { return double(r.mVoiceCount); }, 32},
        {"VoiceCountTwelfth", {{Param::CHOIX_NBR_POLYPHONIE, 12.0f / 13.0f}}, [](R r) { return double(r.mVoiceCount); }, 16},
        {"VoiceCountNegative", {{Param::CHOIX_NBR_POLYPHONIE, -3.0f}}, [](R r) { return double(r.mVoiceCount); }, 1},
        {"VoiceCountNaN", {{Param::CHOIX_NBR_POLYPHONIE, std::numeric_limits<float>::quiet_NaN()}}, [](R r) { return double(r.mVoiceCount); }, 1},
        {"VoiceCountTooLargeKeeps", {{Param::CHOIX_NBR_POLYPHONIE, 1.0f}, {Param::CHOIX_NBR_POLYPHONIE, 5.0f}}, [](R r) { return double(r.mVoiceCount); }, 32},
        {"VoiceModeUnison", {{Param::DETUNE_VOIES, 0.7f}, {Param::POLYPHONIE, 0.5f}}, [](R r) { return double(r.mVoiceMode); }, 1},
    };
}

// The row names become the ends of the test names. googletest needs them unique and made of
// letters, digits and underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Families, ParameterRecordTest, ::testing::ValuesIn(RecordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParameterApplicationTest, VoiceModeSendsSpreadThenDriftThenMode)
{
    Set(Param::DETUNE_VOIES, 0.7f);
    Set(Param::POLYPHONIE, 0.5f);
    // Spread went first with the detune, drift last with 0.1; the drift reaches the filters.
    EXPECT_FLOAT_EQ(Engine().mFilterSettings.mDriftDepth, 1.0f);
    // In this mode the drift carries the detune itself. Both results show the same factor of ten
    // on the way to the filters: 0.1 gives 1.0 and 0.7 gives 7.0.
    Set(Param::POLYPHONIE, 0.0f);
    EXPECT_FLOAT_EQ(Engine().mFilterSettings.mDriftDepth, 7.0f);
    Set(Param::CHOIX_NBR_POLYPHONIE, 0.0f);
    Set(Param::POLYPHONIE, 1.0f);
    EXPECT_EQ(Engine().mVoiceCount, 1);
}

TEST_F(ParameterApplicationTest, SequencerButtonsActOnEdgesOnly)
{
    Set(Param::SET_PAS4_SEQUENCEUR, 1.0f);
    EXPECT_EQ(Engine().mSequencerSettings.mIndex, Record().mChannel); // row message came last
    EXPECT_EQ(Record().mStep, 3);
    EXPECT_EQ(Field(Param::SET_PAS4_SEQUENCEUR), 1.0f);
    // No real step has this number, so the 3 seen after the falling edge cannot be left over from
    // the first press.
    Record().mStep = -7;
    Set(Param::SET_PAS4_SEQUENCEUR, 1.0f); // no edge
    EXPECT_EQ(Field(Param::SET_PAS4_SEQUENCEUR), 1.0f);
    Set(Param::SET_PAS4_SEQUENCEUR, 0.0f); // falling edge acts too
    EXPECT_EQ(Record().mStep, 3);
    // The field stays at 1.0 although the button reads back as 0.0: the state block and the host's
    // view of a button are separate values.
    EXPECT_EQ(Field(Param::SET_PAS4_SEQUENCEUR), 1.0f);
    EXPECT_EQ(Read(Param::SET_PAS4_SEQUENCEUR), 0.0f);

    // The start button asks for a start on both of its edges and on nothing else, 0.5 included.
    auto startsAfter = [this](float value) {
        Engine().mSequencer.mStartRequest = 0;
        Set(Param::ON_LFO_SEQUENCEUR, value);
        return Engine().mSequencer.mStartRequest;
    };
    EXPECT_EQ(startsAfter(1.0f), 1);
    EXPECT_EQ(startsAfter(1.0f), 0);
    EXPECT_EQ(startsAfter(0.5f), 0);
    // The fall to 0.0 counts even though 0.5 came in between. The next 0.5 starts nothing, yet it
    // is stored in the field.
    EXPECT_EQ(startsAfter(0.0f), 1);
    EXPECT_EQ(startsAfter(0.5f), 0);
    EXPECT_EQ(Field(Param::ON_LFO_SEQUENCEUR), 0.5f);

    Set(Param::SUIVANT_PAS1_SEQUENCEUR, 0.33f);
    EXPECT_FLOAT_EQ(Read(Param::SUIVANT_PAS1_SEQUENCEUR), 0.33f);
    EXPECT_FLOAT_EQ(Field(Param::SUIVANT_PAS1_SEQUENCEUR), 0.35f);
}

TEST_F(ParameterApplicationTest, DriversSetTheirThreeOscillators)
{
    Set(Param::WIDTH_OSC_DRV2, 0.3f);
    for (const std::int32_t p : {Param::WIDTH_OSC4, Param::WIDTH_OSC5, Param::WIDTH_OSC6})
        EXPECT_EQ(Field(p), 0.3f);
    EXPECT_EQ(Record().mIndex, 5);
    EXPECT_EQ(Read(Param::WIDTH_OSC_DRV2), Read(Param::WIDTH_OSC4));

    // A cable value is the source number plus one, over 159: 10/159 names source 9, which leaves
    // 0.0 to mean no cable. The state block keeps the source number itself, as a float.
    Set(Param::INPUT_FM2_OSC_DRV2, 10.0f / 159.0f);
    for (const std::int32_t p : {Param::IN_FM2_OSC4, Param::IN_FM2_OSC5, Param::IN_FM2_OSC6})
    {
        EXPECT_EQ(Field(p), 9.0f);
        EXPECT_EQ(Engine().mSourceOfInput[static_cast<std::size_t>(PatchInputOfParameter(p))], 9);
    }
    EXPECT_EQ(Read(Param::INPUT_FM2_OSC_DRV2), Read(Param::IN_FM2_OSC4));
}

// A whole state arrives in parameter order, the drivers after the oscillators they drive: a
// driver that did not change, or that arrives with a preset's values, must not overwrite the
// oscillators' own values (a preset's pulse widths came out as the drivers' zero).
TEST_F(ParameterApplicationTest, AStateArrivingAgainKeepsTheOscillatorsOwnValuesOverTheDrivers)
{
    Set(Param::WIDTH_OSC_DRV1, 0.0f);
    for (const std::int32_t p : {Param::WIDTH_OSC1, Param::WIDTH_OSC2})
        Set(p, 0.5f);
    Set(Param::WIDTH_OSC_DRV1, 0.0f);
    EXPECT_EQ(Field(Param::WIDTH_OSC1), 0.5f) << "an unchanged driver wrote its oscillators";
    EXPECT_EQ(Field(Param::WIDTH_OSC2), 0.5f);

    // Inside the loading bracket the driver's 0.75 is a real change and still writes nothing, so
    // the oscillator keeps the 0.25 that arrived just before it.
    Set(Param::PresetLoading, 1.0f);
    Set(Param::WIDTH_OSC1, 0.25f);
    Set(Param::WIDTH_OSC_DRV1, 0.75f);
    Set(Param::PresetLoading, 0.0f);
    EXPECT_EQ(Field(Param::WIDTH_OSC1), 0.25f) << "a driver arriving with a preset wrote its oscillators";

    // Moved afterwards, it drives them again.
    Set(Param::WIDTH_OSC_DRV1, 0.6f);
    for (const std::int32_t p : {Param::WIDTH_OSC1, Param::WIDTH_OSC2, Param::WIDTH_OSC3})
        EXPECT_EQ(Field(p), 0.6f);
}

// A driver's value issues its three oscillators' commands when it changes, and the same value
// again issues none: a host sends values again that nobody moved (a session's controls restored
// after its state, automation read from the transport's start), and each time the oscillators set
// on their own since the driver last moved would be overwritten with it.
TEST_F(ParameterApplicationTest, ADriverValueGivenAgainIssuesNothingAndKeepsTheOscillatorsOwnValues)
{
    const auto widths = [&] {
        return std::vector<float>{Field(Param::WIDTH_OSC4), Field(Param::WIDTH_OSC5), Field(Param::WIDTH_OSC6)};
    };
    Set(Param::WIDTH_OSC_DRV2, 0.3f);
    EXPECT_EQ(Record().mIndex, 5) << "the last of its three commands is oscillator 6's";
    EXPECT_EQ(widths(), (std::vector<float>{0.3f, 0.3f, 0.3f}));
    Set(Param::WIDTH_OSC5, 0.8f);
    // The check below relies on this 4: a driver command sent again would end on oscillator 6 and
    // leave 5.
    ASSERT_EQ(Record().mIndex, 4);

    Set(Param::WIDTH_OSC_DRV2, 0.3f);
    EXPECT_EQ(Record().mIndex, 4) << "the same value again issued a command";
    EXPECT_EQ(widths(), (std::vector<float>{0.3f, 0.8f, 0.3f}));

    // A restore's values arrive inside the loading bracket: the driver is noted, the oscillator keeps
    // the value the project holds, and the host's echo of the driver afterwards changes nothing.
    Set(Param::PresetLoading, 1.0f);
    Set(Param::WIDTH_OSC5, 0.7f);
    Set(Param::WIDTH_OSC_DRV2, 0.4f);
    Set(Param::PresetLoading, 0.0f);
    // This repeats the 0.4 noted inside the bracket, though the driver last wrote 0.3. If loading
    // did not note the value, the echo would count as a move and overwrite the restored 0.7.
    Set(Param::WIDTH_OSC_DRV2, 0.4f);
    EXPECT_EQ(widths(), (std::vector<float>{0.3f, 0.7f, 0.3f}));
    EXPECT_FLOAT_EQ(Read(Param::WIDTH_OSC_DRV2), 0.3f) << "a driver reads back its first oscillator";

    Set(Param::WIDTH_OSC_DRV2, 0.6f);
    EXPECT_EQ(Record().mIndex, 5);
    EXPECT_EQ(widths(), (std::vector<float>{0.6f, 0.6f, 0.6f}));
}

TEST_F(ParameterApplicationTest, CableValuesThatNameNoSourceAreNoCable)
{
    const auto input = static_cast<std::size_t>(PatchInputOfParameter(Param::INPUT_VCA1));
    for (const float bad : {1.5f, std::numeric_limits<float>::quiet_NaN(), -0.3f, std::numeric_limits<float>::infinity()})
    {
        // A valid cable goes in first, 50 - 1 = source 49, so each bad value has to remove it.
        // Otherwise the -1 could be left from the round before.
        Set(Param::INPUT_VCA1, 50.0f / 159.0f);
        ASSERT_EQ(Engine().mSourceOfInput[input], 49);
        Set(Param::INPUT_VCA1, bad);
        EXPECT_EQ(Engine().mSourceOfInput[input], -1) << bad;
        // No cable has two forms, -1 in the field and 0.0 for the host, which fits the
        // source-plus-one rule: (-1 + 1) / 159 = 0.
        EXPECT_EQ(Field(Param::INPUT_VCA1), -1.0f);
        EXPECT_EQ(Read(Param::INPUT_VCA1), 0.0f);
    }
}

TEST_F(ParameterApplicationTest, SettingParametersAllocatesNothing)
{
    TestSupport::AllocationCounter counter;
    // Runs two indexes past the last parameter, so indexes without a table entry are covered too.
    // SetParameter is called directly because Set would report a refusal as a failure.
    for (std::int32_t index = 0; index < kParameterCount + 2; ++index)
        for (const float value : {0.0f, 0.3f, 0.75f, 1.0f})
            mProcessor->SetParameter(index, value);
    EXPECT_EQ(counter.Count(), 0u);
}

} // namespace
} // namespace Norvane::Processor
