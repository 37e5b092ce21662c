#include "ParameterTexts.h"

#include "DisplayCurves.h"
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "ValueCurves.h"
#include "dsp/DspCommon.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace Norvane::Processor {

namespace {

// Writers never overrun text: snprintf cuts the text and always terminates it.
template <class... Args>
void Print(char* text, std::size_t capacity, const char* format, Args... args)
{
    std::snprintf(text, capacity, format, args...);
}

void Copy(char* text, std::size_t capacity, const char* literal)
{
    Print(text, capacity, "%s", literal);
}

// Position of x in a chain of bounds: the number of the first bound x is below, else the count.
// NaN is below no bound and so takes the last position.
std::size_t FloatBand(float x, std::initializer_list<float> bounds)
{
    std::size_t band = 0;
    for (const float bound : bounds)
    {
        if (x < bound)
            return band;
        ++band;
    }
    return band;
}

std::size_t DoubleBand(float x, std::initializer_list<double> bounds)
{
    std::size_t band = 0;
    for (const double bound : bounds)
    {
        if (static_cast<double>(x) < bound)
            return band;
        ++band;
    }
    return band;
}

template <std::size_t N>
void CopyBand(char* text, std::size_t capacity, const char* const (&labels)[N], std::size_t band)
{
    Copy(text, capacity, labels[band < N ? band : N - 1]);
}

std::int64_t TempoDivision(float x)
{
    return static_cast<std::int64_t>(TempoDivisionCurve(x));
}

// Tempo/8 … Tempo*9: a faster rate towards the top.
void TempoRateText(float x, char* text, std::size_t capacity)
{
    const std::int64_t n = TempoDivision(x);
    if (n < 0)
        Print(text, capacity, "Tempo/%d", static_cast<int>(-n));
    else
        Print(text, capacity, "Tempo*%ld", static_cast<long>(n));
}

// Tempo*8 … Tempo/9: a longer delay towards the bottom.
void TempoDelayText(float x, char* text, std::size_t capacity)
{
    const std::int64_t n = TempoDivision(x);
    if (n < 0)
        Print(text, capacity, "Tempo*%ld", static_cast<long>(-n));
    else
        Print(text, capacity, "Tempo/%ld", static_cast<long>(n));
}

} // namespace

void FormatTimeText(float milliseconds, char* text, std::size_t capacity)
{
    const float seconds = 0.001f * milliseconds;
    if (seconds < 1.0f)
    {
        Print(text, capacity, "%.*lf %s", 0, static_cast<double>(milliseconds), "ms");
        return;
    }
    const int precision = seconds < 10.0f ? 2 : (seconds < 100.0f ? 1 : 0);
    Print(text, capacity, "%.*lf %s", precision, static_cast<double>(seconds), "s");
}

void WriteParameterText(std::int32_t index, const float* stateBlock, char* text, std::size_t capacity)
{
    if (!text || capacity == 0)
        return;
    std::memset(text, 0, capacity);
    const DisplayRule rule = DisplayRuleOfParameter(index);
    if (rule == DisplayRule::None || !stateBlock)
        return;
    using namespace DisplayCurves;

    auto stored = [stateBlock](std::int32_t parameter) { return StoredValue(stateBlock, parameter); };
    const float x = stored(index);
    auto time = [text, capacity](float ms) { FormatTimeText(ms, text, capacity); };
    auto number = [text, capacity](const char* format, float value) {
        Print(text, capacity, format, static_cast<double>(value));
    };

    switch (rule)
    {
    case DisplayRule::None:
        break;
    case DisplayRule::EnvelopeTime:
        time(EnvelopeTimeMs(x));
        break;
    case DisplayRule::SlopeTime:
        time(SlopeTimeMs(x));
        break;
    case DisplayRule::AmplifierReleaseTime:
        if (x == 1.0f)
            Copy(text, capacity, "Note Hold");
        else
            time(ReleaseTimeMs(x));
        break;
    case DisplayRule::ReleaseTime:
        time(ReleaseTimeMs(x));
        break;
    case DisplayRule::DelayTime:
        time(DelayTimeMs(x));
        break;
    case DisplayRule::FollowerTime:
    {
        const std::int32_t follower = (index - Param::SUIVEUR1_TEMPS) / 2;
        const bool shortMode = stored(Param::SUIVEUR1_MODE + follower) < 0.5f;
        time(shortMode ? 0.1f * FollowerTimeMs(x) : FollowerTimeMs(x));
        break;
    }
    case DisplayRule::SequencerSustainTime:
        time(SequencerSustainMs(x));
        break;
    case DisplayRule::ChorusDelayTime:
        time(ChorusDelayCurve(x));
        break;
    case DisplayRule::Plain2:
        number("%.2f", x);
        break;
    case DisplayRule::Plain2Blank:
        number("%.2f ", x);
        break;
    case DisplayRule::Plain4:
        number("%.4f", x);
        break;
    case DisplayRule::PitchWheel:
        number("%.2f", 2.0f * x - 1.0f);
        break;
    case DisplayRule::LevelDb:
        number("%.2f dB", EffectLevelDbCurve(x));
        break;
    case DisplayRule::GainDb:
        number("%.2f dB", GainDb(x));
        break;
    case DisplayRule::CutoffHz:
        number("%.2f Hz", PhaserSweepCurve(x));
        break;
    case DisplayRule::Resonance:
        number("%.2f", ResonanceValue(x));
        break;
    case DisplayRule::Width:
        number("%.2f", WidthValue(x));
        break;
    case DisplayRule::BipolarAmount:
        number("%.4f", BipolarAmountCurve(x));
        break;
    case DisplayRule::FineTune:
        number("%.4f", FineTuneRatioCurve(x));
        break;
    case DisplayRule::SteppedOctave:
        number("%.4f", SteppedOctaveCurve(x));
        break;
    case DisplayRule::OscillatorTune:
    {
        // Coarse and fine tune of one oscillator share one text.
        const std::int32_t oscillator = (index - Param::WIDTH_OSC1) / (Param::WIDTH_OSC2 - Param::WIDTH_OSC1);
        const std::int32_t stride = Param::WIDTH_OSC2 - Param::WIDTH_OSC1;
        const float coarse = stored(Param::ACCORD_OSC1 + oscillator * stride);
        const float fine = stored(Param::TUNE_OSC1 + oscillator * stride);
        Print(text, capacity, "%+d semi-tones, Fine : %.4f",
              SaturatingToInt(24.0 * static_cast<double>(coarse), 0, 24) - 12,
              static_cast<double>(FineTuneRatioCurve(fine)));
        break;
    }
    case DisplayRule::StepSemitones:
        Print(text, capacity, "%d semi-tones", SaturatingToInt(24.0f * x + 0.5f, 0, 24) - 12);
        break;
    case DisplayRule::Pan:
        Print(text, capacity, "R:%.2f  L:%.2f", static_cast<double>(x), static_cast<double>(1.0f - x));
        break;
    case DisplayRule::LfoRate:
    {
        const float sync = stored(index == Param::RATE_LFO1 ? Param::SYNC_TEMPO_LFO1 : Param::SYNC_TEMPO_LFO2);
        const std::size_t band = DoubleBand(sync, {1.0 / 3.0, 2.0 / 3.0});
        if (band == 0)
            number("%.4f Hz", 0.05f * RateHz(x));
        else if (band == 1)
            number("%.2f Hz", RateHz(x));
        else
            TempoRateText(x, text, capacity);
        break;
    }
    case DisplayRule::SequencerRate:
        if (stored(Param::SYNC_TEMPO_SEQUENCEUR) < 0.5f)
            TempoRateText(x, text, capacity);
        else
            number("%.2f Hz", RateHz(x));
        break;
    case DisplayRule::DelayFrequency:
        if (stored(Param::DELAI_SYNC_TEMPO) < 0.5f)
            TempoDelayText(x, text, capacity);
        else
            time(DelayTimeMs(x));
        break;
    case DisplayRule::ModulationRate:
        number("%.2f Hz", ModulationRateCurve(x));
        break;
    case DisplayRule::StereoModulationRate:
        number("%.2f Hz", 0.1f * ModulationRateCurve(x));
        break;
    case DisplayRule::SampleAndHoldRate:
        number("%.2f Hz", 10.0f * RateHz(x));
        break;
    case DisplayRule::RingFrequency:
        number("%.2f Hz", RingHz(x));
        break;
    case DisplayRule::ShifterFrequency:
    {
        float hz;
        switch (DoubleBand(stored(Param::BODSHIFT_RANGE), {0.2, 0.4, 0.6, 0.8}))
        {
        case 0: hz = 2.0f * std::exp2(9.0f * x); break;
        case 1: hz = 10.0f * x - 5.0f; break;
        case 2: hz = 100.0f * x - 50.0f; break;
        case 3: hz = 1000.0f * x - 500.0f; break;
        default: hz = 10000.0f * x - 5000.0f; break;
        }
        number("%.2f Hz", hz);
        break;
    }
    case DisplayRule::ShifterRange:
    {
        static const char* const kLabels[] = {"Exp", "5", "50", "500", "5K"};
        CopyBand(text, capacity, kLabels, DoubleBand(x, {0.2, 0.4, 0.6, 0.8}));
        break;
    }
    case DisplayRule::OscillatorBend:
    {
        const long m = SaturatingToInt(47.0 * static_cast<double>(x), 0, 47) + 1;
        if (m == 1)
            Print(text, capacity, "%ld semi-tone", m);
        else if (m == 12)
            Copy(text, capacity, "1 octave");
        else if (m % 12 == 0)
            Print(text, capacity, "%ld octaves", m / 12);
        else
            Print(text, capacity, "%ld semi-tones", m);
        break;
    }
    case DisplayRule::Vowel:
    {
        static const char* const kLabels[] = {"a", "e", "i", "o", "u"};
        CopyBand(text, capacity, kLabels, FloatBand(x, {0.25f, 0.5f, 0.75f, 1.0f}));
        break;
    }
    case DisplayRule::ChorusType:
    {
        static const char* const kLabels[] = {"Simple", "Middle", "Complex"};
        CopyBand(text, capacity, kLabels, DoubleBand(x, {1.0 / 3.0, 2.0 / 3.0}));
        break;
    }
    case DisplayRule::PhaserType:
        Copy(text, capacity, x < 0.5f ? "6-stages" : "12-stages");
        break;
    case DisplayRule::TriggerDelayMode:
    {
        static const char* const kLabels[] = {"separate", "parallel", "series"};
        CopyBand(text, capacity, kLabels, DoubleBand(x, {1.0 / 3.0, 2.0 / 3.0}));
        break;
    }
    case DisplayRule::FollowerMode:
        Copy(text, capacity, x < 0.5f ? "short" : "long");
        break;
    case DisplayRule::OscillatorRange:
    {
        static const char* const kLabels[] = {"Low: 10 octaves below", "2 octaves below", "1 octave below",
                                              "Tuned",                 "1 octave above",  "2 octaves above"};
        CopyBand(text, capacity, kLabels, DoubleBand(x, {1.0 / 6.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 5.0 / 6.0}));
        break;
    }
    case DisplayRule::FilterType:
    {
        const std::int32_t filter = index - Param::TYPE_FILTRE1;
        const float model = stored(Param::SELECT_FILTRE1 + filter * (Param::SELECT_FILTRE2 - Param::SELECT_FILTRE1));
        if (model < 0.25f)
        {
            static const char* const kLabels[] = {"LowPass 12dB",  "BandPass 12dB",  "Notch",    "HighPass 12dB",
                                                  "LowShelf 12dB", "HighShelf 12dB", "Bell 12dB"};
            CopyBand(text, capacity, kLabels,
                     DoubleBand(x, {1.0 / 7.0, 2.0 / 7.0, 3.0 / 7.0, 4.0 / 7.0, 5.0 / 7.0, 6.0 / 7.0}));
        }
        else if (model <= 0.75f)
            Copy(text, capacity, "Tirak Vcf");
        else
            Copy(text, capacity, x < 0.5f ? "BandReject" : "BandPass");
        break;
    }
    case DisplayRule::FilterKeyboard:
    {
        static const char* const kLabels[] = {"No", "K1", "K2", "K3", "K4"};
        CopyBand(text, capacity, kLabels, FloatBand(x, {0.25f, 0.5f, 0.75f, 1.0f}));
        break;
    }
    case DisplayRule::SequencerChoice:
    {
        static const char* const kLabels[] = {"No", "S1", "S2", "S3", "S4"};
        CopyBand(text, capacity, kLabels, FloatBand(x, {0.25f, 0.5f, 0.75f, 1.0f}));
        break;
    }
    case DisplayRule::DriverKeyboard:
    {
        static const char* const kLabels[] = {"LFO", "No", "K1", "K2", "K3", "K4"};
        CopyBand(text, capacity, kLabels, FloatBand(x, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
        break;
    }
    case DisplayRule::DriverChordRange:
        Copy(text, capacity, x < 0.5f ? "octave-fifth" : "semi-tones");
        break;
    case DisplayRule::DriverFrequency:
    {
        // The frequency and the range mode a driver shares with its first oscillator.
        const std::int32_t driver = (index - Param::FREQ_OSC_DRV1) / (Param::FREQ_OSC_DRV2 - Param::FREQ_OSC_DRV1);
        const float range =
            stored(Param::RANGE_ACCORD_OSC_DRV1 + driver * (Param::RANGE_ACCORD_OSC_DRV2 - Param::RANGE_ACCORD_OSC_DRV1));
        if (range >= 0.5f)
        {
            Print(text, capacity, "%+d semi-tones", SaturatingToInt(24.0 * static_cast<double>(x), 0, 24) - 12);
            break;
        }
        const long k = SaturatingToInt(24.0f * x, 0, 24);
        if (k % 2 == 0)
            Print(text, capacity, "%ld octaves", k / 2 - 6);
        else
            Print(text, capacity, "%ld octaves + fifth", (k - 1) / 2 - 6);
        break;
    }
    case DisplayRule::NextStep:
    {
        static const char* const kLabels[] = {"Stop",   "Step 1", "Step 2", "Step 3", "Step 4", "Step 5",
                                              "Step 6", "Step 7", "Step 8", "Random"};
        std::size_t band = DoubleBand(x, {0.1, 0.2, 0.3, 0.4});
        if (band == 4 && !(x < 0.5f))
            band = 5 + DoubleBand(x, {0.6, 0.7, 0.8, 0.9});
        CopyBand(text, capacity, kLabels, band);
        break;
    }
    }
}

} // namespace Norvane::Processor
