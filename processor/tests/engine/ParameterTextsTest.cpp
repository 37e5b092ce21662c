/*
 * Checks the display text written for a parameter against literal expected strings. Most tests are
 * tables: ExpectTexts hands each row to TextOf, which builds a state array, puts the row's values
 * in it and calls WriteParameterText. The time format is tested directly through FormatTimeText,
 * and the last test gives WriteParameterText small, zero-sized and null buffers. No processor is
 * created and no state passes from row to row, so rows can be added or reordered freely.
 */
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "ParameterTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Stored as a value in two rows, where the expected text is the one for the low end of the range
// ("Tempo*8", "-6 octaves").
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One display text: the parameter's stored value, the other stored values its rule reads, the text.
struct TextCase
{
    // May be a number without a state field, such as -1 or 900; TextOf checks for that before it
    // stores the value.
    std::int32_t parameter;
    // Goes into the state unclamped and unquantised, so a row can also test 1e30 or NaN.
    float value;
    // Compared in full, so a trailing space counts, as in "0.50 ".
    const char* text;
    // Each parameter listed here must have a state field: TextOf uses the field number as an index
    // without checking it. The default lets a row leave the list out.
    std::vector<std::pair<std::int32_t, float>> others = {};
};

// Builds the smallest state a rule needs and returns the text it writes.
std::string TextOf(const TextCase& c)
{
    // Fields that a row doesn't name read as 0, and some rows rely on it: FREQ_OSC_DRV1 shows
    // octaves without RANGE_ACCORD_OSC1, but semi-tones once that field is 0.5.
    std::array<float, kStateFieldCount> state{};
    for (const auto& [parameter, value] : c.others)
        state[static_cast<std::size_t>(StateFieldOfParameter(parameter))] = value;
    // Written after the other values, so the row's own value wins if both name the same field. A
    // parameter without a field stores nothing.
    if (StateFieldOfParameter(c.parameter) >= 0)
        state[static_cast<std::size_t>(StateFieldOfParameter(c.parameter))] = c.value;
    char text[256];
    // With no zero bytes left in the buffer, the call must write the terminator itself. A rule
    // that wrote nothing could otherwise pass for one that gives an empty text.
    std::memset(text, 'x', sizeof(text));
    WriteParameterText(c.parameter, state.data(), text, sizeof(text));
    return text;
}

// Uses a non-fatal check, so one wrong row doesn't hide the rows after it. A parameter with a null
// name is reported as "?".
void ExpectTexts(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(TextOf(c), c.text) << (ParameterName(c.parameter) ? ParameterName(c.parameter) : "?") << " at "
                                     << c.value;
}

} // namespace

// Below 1000 ms the text is in whole milliseconds. From there it is in seconds with three
// significant digits, so the decimals shrink from 1.35 to 18.9 to 265.
TEST(ParameterTexts, TimeTextSwitchesUnitsAndPrecision)
{
    struct Case
    {
        float ms;
        const char* text;
    };
    // 999 and 1000 lie on both sides of the unit switch; 10000 and 100000 are the first values
    // with one decimal and with none.
    for (const Case& c : {Case{0.0f, "0 ms"}, Case{250.0f, "250 ms"}, Case{999.0f, "999 ms"}, Case{1000.0f, "1.00 s"},
                          Case{1350.0f, "1.35 s"}, Case{10000.0f, "10.0 s"}, Case{18900.0f, "18.9 s"},
                          Case{100000.0f, "100 s"}, Case{265000.0f, "265 s"}})
    {
        char text[32];
        FormatTimeText(c.ms, text, sizeof(text));
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

// Covers the curves from stored value to time, which are far from linear: an attack of 0.5 gives
// 1.35 s, but 1.0 gives 265 s.
TEST(ParameterTexts, TimeCurves)
{
    using namespace Param;
    // "Note Hold" belongs to exactly 1.0 on the VCA release: 0.99999994, the next float below it,
    // still reads 483 s, and the AUX release has no hold at all. For the SUIVEUR times the
    // full-scale value depends on the mode, 30 ms or 300 ms. The SUIVEUR3 row sets the mode of
    // SUIVEUR4 and still expects 30 ms, so each must read its own mode.
    ExpectTexts({
        {TEMPS_ATTAQUE_VCA1, 0.0f, "0 ms"},
        {TEMPS_ATTAQUE_VCA1, 0.5f, "1.35 s"},
        {TEMPS_ATTAQUE_VCA1, 1.0f, "265 s"},
        {FADE_LFO2, 0.5f, "1.35 s"},
        {TEMPS_SLOP_VCA1, 0.5f, "195 ms"},
        {TEMPS_SLOP_VCA1, 1.0f, "38.4 s"},
        {SAMPLE2_GLIDE, 0.0f, "0 ms"},
        {TEMPS_RELEASE_VCA1, 1.0f, "Note Hold"},
        {TEMPS_RELEASE_VCA1, 0.0f, "14 ms"},
        {TEMPS_RELEASE_VCA2, 0.99999994f, "483 s"},
        {TEMPS_RELEASE_AUX1, 1.0f, "483 s"},
        {TEMPS_RELEASE_AUX6, 0.0f, "14 ms"},
        {DELAI_LFO1, 0.0f, "0 ms"},
        {DELAI_LFO1, 0.5f, "800 ms"},
        {TEMPS2_TRIGG_DELAI1, 1.0f, "3.00 s"},
        {SUIVEUR1_TEMPS, 1.0f, "30 ms", {{SUIVEUR1_MODE, 0.0f}}},
        {SUIVEUR1_TEMPS, 1.0f, "300 ms", {{SUIVEUR1_MODE, 0.5f}}},
        {SUIVEUR4_TEMPS, 0.0f, "2 ms", {{SUIVEUR4_MODE, 1.0f}}},
        {SUIVEUR3_TEMPS, 1.0f, "30 ms", {{SUIVEUR4_MODE, 1.0f}}},
        {TEMPS_SUSTAIN_SEQUENCEUR, 0.5f, "125 ms"},
        {TEMPS_SUSTAIN_SEQUENCEUR, 1.0f, "1.25 s"},
        {CHORUS_DELAI, 1.0f, "30 ms"},
    });
}

TEST(ParameterTexts, NumbersLevelsAndFrequencies)
{
    using namespace Param;
    // Level texts stop at a finite floor for 0, such as -100 dB or -60 dB. The pitch wheel is
    // bipolar: 0.75 * 2 - 1 = 0.50. The pan text shows the value on the right and the remainder on
    // the left: 0.25 and 1 - 0.25 = 0.75.
    ExpectTexts({
        {NIVEAU_SUSTAIN_AUX3, 0.25f, "0.25"},
        {DETUNE_VOIES, 1.0f, "1.00"},
        {PHASER_AMOUNT, 0.5f, "0.50 "},
        {COARSE_BENDER_FILTRE, 0.125f, "0.1250"},
        {PITCH_WHEEL_CONTROL, 0.0f, "-1.00"},
        {PITCH_WHEEL_CONTROL, 0.75f, "0.50"},
        {VOLUME_VCA1, 0.5f, "-12.00 dB"},
        {VOLUME_VCA1, 0.0f, "-100.00 dB"},
        {SUIVEUR2_SEUIL, 1.0f, "12.00 dB"},
        {GAIN_FILTRE1, 0.5f, "0.00 dB"},
        {GAIN_FILTRE1, 1.0f, "24.00 dB"},
        {VOLUME_GENERAL, 0.0f, "-60.00 dB"},
        {FREQ_FILTRE1, 0.3f, "1000.00 Hz"},
        {FREQ_FILTRE1, 1.0f, "22045.00 Hz"},
        {FORMANT2_FREQ, 0.0f, "20.00 Hz"},
        {RES_FILTRE2, 0.1f, "4.00"},
        {FORMANT4_RES, 1.0f, "20.00"},
        {WIDTH_OSC1, 1.0f, "0.50"},
        {WIDTH_OSC_DRV2, 0.5f, "0.25"},
        {ROUTAGE_PAN_VCA1, 0.25f, "R:0.25  L:0.75"},
        {CHORUS_RATE, 1.0f, "15.00 Hz"},
        {CHORUS_STEREO_RATE, 0.3f, "0.50 Hz"},
        {SAMPLE1_RATE, 1.0f, "200.00 Hz"},
        {SAMPLE2_RATE, 0.0f, "0.06 Hz"},
        {RINGMOD_FREQ, 1.0f, "5000.00 Hz"},
        {RINGMOD_FREQ, 0.0f, "0.01 Hz"},
    });
}

TEST(ParameterTexts, CurveTextsAndTuning)
{
    using namespace Param;
    // Modulation amounts have a flat zone around the middle, so 0.48 and 0.52 both read zero. TUNE
    // and ACCORD of an oscillator share one text, whichever is asked for. The fine factor is
    // 1.0595 at the top, a semi-tone, and 2 - 1.0595 = 0.9405 at the bottom, not the reciprocal.
    // For the bender, 12, 24 and 48 semi-tones read as octaves, while 13 stays in semi-tones.
    ExpectTexts({
        {AMOUNT_FM1_OSC1, 0.5f, "0.0000"},
        {AMOUNT_FM1_OSC1, 0.52f, "0.0000"},
        {AMOUNT_FM1_OSC1, 0.48f, "0.0000"},
        {AMOUNT_FM1_OSC1, 0.0f, "-1.0000"},
        {AMOUNT_AM_VCA2, 0.8f, "0.2500"},
        {FORMANT3_GM_AMOUNT, 1.0f, "1.0000"},
        {AMOUNT_PWM2_OSC_DRV3, 0.0f, "-1.0000"},
        {TUNE_GENERAL, 1.0f, "1.0595"},
        {PENTE_SUIVIT3, 0.5f, "2.0000"},
        {TUNE_OSC3, 0.5f, "+0 semi-tones, Fine : 1.0000", {{ACCORD_OSC3, 0.5f}}},
        {ACCORD_OSC3, 0.5f, "+0 semi-tones, Fine : 1.0000", {{TUNE_OSC3, 0.5f}}},
        {TUNE_OSC3, 1.0f, "+12 semi-tones, Fine : 1.0595", {{ACCORD_OSC3, 1.0f}}},
        {ACCORD_OSC3, 1.0f, "+12 semi-tones, Fine : 1.0595", {{TUNE_OSC3, 1.0f}}},
        {ACCORD_OSC9, 0.0f, "-12 semi-tones, Fine : 0.9405"},
        {SORTIE1_PAS1_SEQUENCEUR, 0.0f, "-12 semi-tones"},
        {SORTIE2_PAS5_SEQUENCEUR, 0.5f, "0 semi-tones"},
        {SORTIE3_PAS8_SEQUENCEUR, 1.0f, "12 semi-tones"},
        {COARSE_BENDER_OSC, 0.0f, "1 semi-tone"},
        {COARSE_BENDER_OSC, 0.03f, "2 semi-tones"},
        {COARSE_BENDER_OSC, 0.22f, "11 semi-tones"},
        {COARSE_BENDER_OSC, 0.26f, "13 semi-tones"},
        {COARSE_BENDER_OSC, 0.235f, "1 octave"},
        {COARSE_BENDER_OSC, 0.5f, "2 octaves"},
        {COARSE_BENDER_OSC, 1.0f, "4 octaves"},
    });
}

TEST(ParameterTexts, TempoTexts)
{
    using namespace Param;
    // The sync switch has no common direction: 1.0 selects tempo for the LFOs, but 0.0 does so for
    // the sequencer and the delay. The delay scale is also reversed, since it is a time and not a
    // rate: 0 gives Tempo*8 there but Tempo/8 on the sequencer. The LFO2 rows set the switch of
    // LFO1 to the opposite value to show that it isn't read.
    ExpectTexts({
        {RATE_LFO1, 0.3f, "0.0500 Hz", {{SYNC_TEMPO_LFO1, 0.0f}}},
        {RATE_LFO1, 0.3f, "1.00 Hz", {{SYNC_TEMPO_LFO1, 0.5f}}},
        {RATE_LFO1, 0.3f, "Tempo/4", {{SYNC_TEMPO_LFO1, 1.0f}}},
        {RATE_LFO2, 1.0f, "Tempo*9", {{SYNC_TEMPO_LFO2, 1.0f}, {SYNC_TEMPO_LFO1, 0.0f}}},
        {RATE_LFO2, 1.0f, "20.00 Hz", {{SYNC_TEMPO_LFO2, 0.5f}, {SYNC_TEMPO_LFO1, 1.0f}}},
        {RATE_LFO_SEQUENCEUR, 0.47f, "Tempo*1", {{SYNC_TEMPO_SEQUENCEUR, 0.0f}}},
        {RATE_LFO_SEQUENCEUR, 0.0f, "Tempo/8", {{SYNC_TEMPO_SEQUENCEUR, 0.0f}}},
        {RATE_LFO_SEQUENCEUR, 1.0f, "20.00 Hz", {{SYNC_TEMPO_SEQUENCEUR, 0.5f}}},
        {DELAI_FREQ0, 0.0f, "Tempo*8", {{DELAI_SYNC_TEMPO, 0.0f}}},
        {DELAI_FREQ0, 0.0f, "0 ms", {{DELAI_SYNC_TEMPO, 1.0f}}},
        {DELAI_FREQ1, 1.0f, "Tempo/9", {{DELAI_SYNC_TEMPO, 0.0f}}},
        {DELAI_FREQ1, kNaN, "Tempo*8", {{DELAI_SYNC_TEMPO, 0.0f}}},
    });
}

TEST(ParameterTexts, ShifterAndSwitchPositions)
{
    using namespace Param;
    // Many values sit on a switch border, which belongs to the upper position: 0.5 is already
    // "12-stages", and 2.0f / 3.0f is used because a rounded decimal could miss the border. The
    // vowel rows fit value * 4 cut to a whole number: 0.6 gives 2.4, so "i", and "u" needs exactly
    // 1. In the linear shifter ranges 0.5 is 0 Hz and 0 is minus the range.
    ExpectTexts({
        {BODSHIFT_FREQ, 1.0f, "1024.00 Hz", {{BODSHIFT_RANGE, 0.0f}}},
        {BODSHIFT_FREQ, 0.0f, "2.00 Hz", {{BODSHIFT_RANGE, 0.1f}}},
        {BODSHIFT_FREQ, 0.0f, "-5.00 Hz", {{BODSHIFT_RANGE, 0.3f}}},
        {BODSHIFT_FREQ, 1.0f, "50.00 Hz", {{BODSHIFT_RANGE, 0.5f}}},
        {BODSHIFT_FREQ, 0.5f, "0.00 Hz", {{BODSHIFT_RANGE, 0.7f}}},
        {BODSHIFT_FREQ, 0.0f, "-5000.00 Hz", {{BODSHIFT_RANGE, 1.0f}}},
        {BODSHIFT_RANGE, 0.0f, "Exp"},
        {BODSHIFT_RANGE, 0.2f, "5"},
        {BODSHIFT_RANGE, 0.5f, "50"},
        {BODSHIFT_RANGE, 0.7f, "500"},
        {BODSHIFT_RANGE, 0.8f, "5K"},
        {FORMANT_VOYELLE, 0.0f, "a"},
        {FORMANT_VOYELLE, 0.25f, "e"},
        {FORMANT_VOYELLE, 0.6f, "i"},
        {FORMANT_VOYELLE, 0.99f, "o"},
        {FORMANT_VOYELLE, 1.0f, "u"},
        {CHORUS_TYPE, 0.0f, "Simple"},
        {CHORUS_TYPE, 0.5f, "Middle"},
        {CHORUS_TYPE, 2.0f / 3.0f, "Complex"},
        {PHASER_TYPE, 0.49f, "6-stages"},
        {PHASER_TYPE, 0.5f, "12-stages"},
        {MODE_TRIGG_DELAI1, 0.0f, "separate"},
        {MODE_TRIGG_DELAI1, 0.5f, "parallel"},
        {MODE_TRIGG_DELAI1, 1.0f, "series"},
        {SUIVEUR3_MODE, 0.2f, "short"},
        {SUIVEUR3_MODE, 0.5f, "long"},
        {RANGE_OSC1, 0.0f, "Low: 10 octaves below"},
        {RANGE_OSC2, 0.2f, "2 octaves below"},
        {RANGE_OSC3, 0.4f, "1 octave below"},
        {RANGE_OSC4, 0.5f, "Tuned"},
        {RANGE_OSC5, 0.7f, "1 octave above"},
        {RANGE_OSC9, 1.0f, "2 octaves above"},
        {CHOIX_KEYB_FILTRE1, 0.0f, "No"},
        {CHOIX_KEYB_FILTRE2, 0.5f, "K2"},
        {CHOIX_KEYB_FILTRE3, 1.0f, "K4"},
        {CHOIX_SEQ_FILTRE1, 0.3f, "S1"},
        {CHOIX_SEQ_FILTRE3, 1.0f, "S4"},
        {CHOIX_SEQ_OSC_DRV2, 0.8f, "S3"},
        {CHOIX_KEYB_OSC_DRV1, 0.1f, "LFO"},
        {CHOIX_KEYB_OSC_DRV1, 0.2f, "No"},
        {CHOIX_KEYB_OSC_DRV3, 0.9f, "K3"},
        {CHOIX_KEYB_OSC_DRV3, 1.0f, "K4"},
        {RANGE_ACCORD_OSC_DRV1, 0.0f, "octave-fifth"},
        {RANGE_ACCORD_OSC_DRV1, 0.5f, "semi-tones"},
    });
}

TEST(ParameterTexts, FilterTypesFollowTheFilterModel)
{
    using namespace Param;
    // The same stored 0.3 reads Notch, Tirak Vcf or BandReject depending on the model. The last
    // row sets the model of filter 1 while asking for filter 3, whose own model stays 0, so Notch
    // is expected.
    ExpectTexts({
        {TYPE_FILTRE1, 0.3f, "Notch", {{SELECT_FILTRE1, 0.0f}}},
        {TYPE_FILTRE1, 0.0f, "LowPass 12dB", {{SELECT_FILTRE1, 0.0f}}},
        {TYPE_FILTRE1, 1.0f, "Bell 12dB", {{SELECT_FILTRE1, 0.0f}}},
        {TYPE_FILTRE2, 0.3f, "Tirak Vcf", {{SELECT_FILTRE2, 0.5f}}},
        {TYPE_FILTRE2, 0.3f, "Tirak Vcf", {{SELECT_FILTRE2, 0.75f}}},
        {TYPE_FILTRE3, 0.3f, "BandReject", {{SELECT_FILTRE3, 0.8f}}},
        {TYPE_FILTRE3, 0.6f, "BandPass", {{SELECT_FILTRE3, 0.8f}}},
        {TYPE_FILTRE3, 0.3f, "Notch", {{SELECT_FILTRE1, 0.8f}}},
    });
}

TEST(ParameterTexts, DriverFrequencyAndNextStep)
{
    using namespace Param;
    // The driver moves in half-octave steps from -6: 0.3 * 24 = 7.2, step 7, is 3.5 octaves up, or
    // -2.5, written as -3 octaves plus a fifth. Next-step choices are stored at the middle of a
    // tenth: 0.35 is choice 3, the first tenth is Stop and the last Random.
    ExpectTexts({
        {FREQ_OSC_DRV1, 0.3f, "-3 octaves + fifth"},
        {FREQ_OSC_DRV1, 0.46f, "-1 octaves + fifth"},
        {FREQ_OSC_DRV2, 0.5f, "0 octaves"},
        {FREQ_OSC_DRV2, 0.55f, "0 octaves + fifth"},
        {FREQ_OSC_DRV3, 0.0f, "-6 octaves"},
        {FREQ_OSC_DRV3, 1.0f, "6 octaves"},
        {FREQ_OSC_DRV1, 0.5f, "+0 semi-tones", {{RANGE_ACCORD_OSC1, 0.5f}}},
        {FREQ_OSC_DRV3, 1.0f, "+12 semi-tones", {{RANGE_ACCORD_OSC7, 1.0f}}},
        // A huge stored value saturates instead of overflowing the conversion.
        {FREQ_OSC_DRV3, 1e30f, "6 octaves"},
        {FREQ_OSC_DRV3, kNaN, "-6 octaves"},
        // The text reads the quantised choice in the state field: 0.33 is stored as 0.35.
        {SUIVANT_PAS1_SEQUENCEUR, 0.35f, "Step 3"},
        {SUIVANT_PAS2_SEQUENCEUR, 0.05f, "Stop"},
        {SUIVANT_PAS3_SEQUENCEUR, 0.45f, "Step 4"},
        {SUIVANT_PAS4_SEQUENCEUR, 0.55f, "Step 5"},
        {SUIVANT_PAS8_SEQUENCEUR, 0.95f, "Random"},
    });
}

TEST(ParameterTexts, ParametersWithoutARuleLeaveTheTextEmpty)
{
    using namespace Param;
    // Includes numbers that are no parameter at all (874 and -1) and values above 1. The call must
    // still end the text, or TextOf would return its filler.
    ExpectTexts({
        {FREQ_OSC1, 0.5f, ""},
        {IN_FM1_OSC1, 3.0f, ""},
        {INPUT_FM1_OSC_DRV1, 3.0f, ""},
        {TRANCHE1U_1, 4.0f, ""},
        {LED_LFO1, 1.0f, ""},
        {TOOLTIP_UPDATE, 1.0f, ""},
        {874, 0.5f, ""},
        {900, 0.5f, ""},
        {-1, 0.5f, ""},
    });
}

TEST(ParameterTexts, NeverWritesPastTheCallersBuffer)
{
    std::array<float, kStateFieldCount> state{};
    state[static_cast<std::size_t>(StateFieldOfParameter(Param::RANGE_OSC1))] = 0.0f; // "Low: 10 octaves below"
    // Larger than the size passed below, so the bytes from index 8 on show any write beyond the
    // limit.
    std::array<char, 16> buffer;
    buffer.fill('#');
    // The size counts the terminator: 8 leaves room for seven characters, "Low: 10".
    WriteParameterText(Param::RANGE_OSC1, state.data(), buffer.data(), 8);
    EXPECT_STREQ(buffer.data(), "Low: 10");
    for (std::size_t i = 8; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << i;
    // With size 0 not even a terminator may be written, so the 'L' of the previous call has to
    // survive.
    WriteParameterText(Param::RANGE_OSC1, state.data(), buffer.data(), 0);
    EXPECT_EQ(buffer[0], 'L');
    // Has no check of its own: the test passes if the call returns without touching the null
    // pointer.
    WriteParameterText(Param::RANGE_OSC1, state.data(), nullptr, 8);
}
