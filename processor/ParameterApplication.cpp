// Setting a parameter: the value is stored in the state block, then the parameter's family is rebuilt
// from the stored values and sent to the engine as commands. Runs on the audio thread between blocks:
// nothing here allocates, locks or waits.

#include "TarselProcessor.h"

#include <limits>

#include "EffectSettings.h"
#include "ParameterConversions.h"
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "ValueCurves.h"
#include "dsp/DspCommon.h"

#include <cmath>
#include <limits>

namespace Norvane::Processor {

namespace {

using C = EngineCommand;

// Sibling units are addressed by adding their number to the first unit's command, so their
// enumerators must have consecutive values: with k = 3 the fourth unit's command is returned.
// Nothing is checked here, so the caller keeps k within the family.
EngineCommand Offset(EngineCommand first, int k)
{
    return static_cast<EngineCommand>(static_cast<std::uint64_t>(first) + static_cast<std::uint64_t>(k));
}

// Both ends are included. Each family test below rests on this, so the parameter numbers named as
// first and last must be in ascending order with the whole family between them.
bool In(std::int32_t index, std::int32_t first, std::int32_t last)
{
    return index >= first && index <= last;
}

// The parameters of one envelope, in the order of the envelope command.
struct EnvelopeParameters
{
    // EnvelopeParametersOf fills this by position, so the member order and its two return lists
    // have to change together.
    std::int32_t mAttack, mSlopeTime, mDecay, mRelease, mSlopeLevel, mSustain, mLoop, mRetrigger;
};

// Maps an envelope number to its eight parameter numbers; EnvelopeOf is the reverse lookup, and
// the two must agree on the layout.
EnvelopeParameters EnvelopeParametersOf(int envelope)
{
    // Envelopes 0 and 1 belong to the amplifiers. Envelope 1 gives base 8 and so parameters 8 to
    // 13, while its loop and retrigger switches sit in a separate run, two per envelope.
    if (envelope < 2)
    {
        const std::int32_t base = 8 * envelope;
        return {base, base + 1, base + 2, base + 3, base + 4, base + 5, Param::BOUCLAGE_VCA1 + 2 * envelope,
                Param::RETRIGG_VCA1 + 2 * envelope};
    }
    // The auxiliary envelopes take numbers 2 to 7. Each kind of parameter repeats every four
    // numbers, so envelope 4 gives a = 2 and lies 8 above the first auxiliary envelope.
    const std::int32_t a = envelope - 2;
    return {Param::TEMPS_ATTAQUE_AUX1 + 4 * a, Param::TEMPS_SLOP_AUX1 + 4 * a,    Param::TEMPS_DECAY_AUX1 + 4 * a,
            Param::TEMPS_RELEASE_AUX1 + 4 * a, Param::NIVEAU_SLOP_AUX1 + 4 * a,   Param::NIVEAU_SUSTAIN_AUX1 + 4 * a,
            Param::BOUCLAGE_AUX1 + 4 * a,      Param::RETRIGG_AUX1 + 4 * a};
}

// Envelope 0 … 7 a parameter belongs to, or -1.
int EnvelopeOf(std::int32_t index)
{
    // The amplifier envelopes are matched by four explicit ranges because their times and levels
    // lie apart from their switches.
    if (In(index, Param::TEMPS_ATTAQUE_VCA1, Param::NIVEAU_SUSTAIN_VCA1))
        return 0;
    if (In(index, Param::TEMPS_ATTAQUE_VCA2, Param::NIVEAU_SUSTAIN_VCA2))
        return 1;
    if (In(index, Param::BOUCLAGE_VCA1, Param::RETRIGG_VCA1))
        return 0;
    if (In(index, Param::BOUCLAGE_VCA2, Param::RETRIGG_VCA2))
        return 1;
    // Four parameters per envelope: the tenth one has offset 9, and 2 + 9 / 4 gives envelope 4.
    if (In(index, Param::TEMPS_ATTAQUE_AUX1, Param::NIVEAU_SUSTAIN_AUX6))
        return 2 + (index - Param::TEMPS_ATTAQUE_AUX1) / 4;
    if (In(index, Param::TEMPS_SLOP_AUX1, Param::RETRIGG_AUX6))
        return 2 + (index - Param::TEMPS_SLOP_AUX1) / 4;
    return -1;
}

// Oscillator 0 … 8 of an oscillator parameter, or -1; the role is the index of oscillator 1's
// parameter of the same kind.
int OscillatorOf(std::int32_t index, std::int32_t& role)
{
    // Eleven consecutive parameters per oscillator: offset 25 gives oscillator 25 / 11 = 2 and the
    // role of offset 25 % 11 = 3, so one test on the role serves all nine oscillators.
    if (In(index, Param::WIDTH_OSC1, Param::AMOUNT_PWM2_OSC9))
    {
        role = Param::WIDTH_OSC1 + (index - Param::WIDTH_OSC1) % 11;
        return (index - Param::WIDTH_OSC1) / 11;
    }
    if (In(index, Param::RANGE_OSC1, Param::RANGE_OSC9))
    {
        role = Param::RANGE_OSC1;
        return index - Param::RANGE_OSC1;
    }
    if (In(index, Param::SYNC_ON_OSC1, Param::SYNC_ON_OSC9))
    {
        role = Param::SYNC_ON_OSC1;
        return index - Param::SYNC_ON_OSC1;
    }
    // Three consecutive parameters per oscillator here, split the same way: offset 7 is oscillator
    // 2, role offset 1.
    if (In(index, Param::CHOIX_KEYB_OSC1, Param::RANGE_ACCORD_OSC9))
    {
        role = Param::CHOIX_KEYB_OSC1 + (index - Param::CHOIX_KEYB_OSC1) % 3;
        return (index - Param::CHOIX_KEYB_OSC1) / 3;
    }
    // The role is left as the caller set it, so it may be read only when the result is 0 or above.
    return -1;
}

// Distance between the same parameter of two neighbouring oscillators.
std::int32_t OscillatorStride(std::int32_t index)
{
    // These distances must match the divisors in OscillatorOf; a driver uses them to step from its
    // first target to the next two oscillators.
    if (In(index, Param::WIDTH_OSC1, Param::AMOUNT_PWM2_OSC9))
        return 11;
    if (In(index, Param::CHOIX_KEYB_OSC1, Param::RANGE_ACCORD_OSC9))
        return 3;
    if (In(index, Param::IN_FM1_OSC1, Param::IN_SYNC_OSC9))
        return 8;
    return 1; // ranges and sync switches
}

std::int32_t FilterBankQuality(int band)
{
    // The first and last bands have quality parameters outside the consecutive run, so they are
    // picked out by hand.
    if (band == 0)
        return Param::RES_QUAL_BANDE1;
    if (band == 13)
        return Param::RES_QUAL_BANDE14;
    // Bands 1 to 12 follow on from the second band's parameter: band 12 lands 11 above it, on the
    // thirteenth band's.
    return Param::RES_QUAL_BANDE2 + band - 1;
}

// The select value chooses one of four quarters. The type value matters only in the first quarter,
// where it picks one of seven codes, and in the last, where it picks one of two.
std::int64_t FilterTypeCode(float select, float type)
{
    if (select < 0.25f)
    {
        static constexpr double kBounds[] = {0.142857143, 0.285714286, 0.428571429,
                                             0.571428571, 0.714285714, 0.857142857};
        static constexpr std::int64_t kTypes[] = {6, 7, 10, 5, 9, 8, 4};
        std::size_t band = 0;
        // The bounds ascend, so the number of bounds reached is the index into the seven codes. A
        // type of 0.5 reaches three of them and gives kTypes[3], which is 5; at most six are
        // reached, which keeps the index in range.
        for (const double bound : kBounds)
            if (static_cast<double>(type) >= bound)
                ++band;
        return kTypes[band];
    }
    if (select < 0.5f)
        return 12;
    if (select < 0.75f)
        return 13;
    // A NaN select fails the three tests above and ends here as well; a NaN type then gives 15.
    return type >= 0.5f ? 14 : 15;
}

// -1 when q is below 0.1, then m - 1 for q in [m/10, (m+1)/10), 8 from 0.9.
std::int64_t NextStepCode(float q)
{
    std::int64_t code = -1;
    // Later matches overwrite earlier ones, so the highest bound reached wins: 0.35 passes m = 1,
    // 2 and 3 and ends as 2. The comparison is made in double, where a float just under a tenth
    // stays in the lower one.
    for (int m = 1; m <= 9; ++m)
        if (static_cast<double>(q) >= m / 10.0)
            code = m - 1;
    return code;
}

std::int64_t OutputTypeCode(float x)
{
    // Counts the twelfths reached and stops at 11, so 0.5 gives 6, and 1 or more gives 11. NaN and
    // negative values fail the first comparison and give 0.
    std::int64_t code = 0;
    while (code < 11 && static_cast<double>(x) >= static_cast<double>(code + 1) / 12.0)
        ++code;
    return code;
}

std::int64_t Division(float x)
{
    // The command record holds the division as an integer, so the curve's result is converted here
    // for all callers.
    return static_cast<std::int64_t>(TempoDivisionCurve(x));
}

} // namespace

// A parameter without a field in the state block is skipped silently, so handlers can call this
// without asking first.
void TarselProcessor::Store(std::int32_t index, float value)
{
    const std::int32_t field = StateFieldOfParameter(index);
    if (field >= 0)
        mStateBlock[static_cast<std::size_t>(field)] = value;
}

// Handlers read a whole family back through this after storing the one value that changed. The
// Store therefore has to come before the commands are built, or they would carry the old value.
float TarselProcessor::Stored(std::int32_t index) const
{
    return StoredValue(mStateBlock.data(), index);
}

// All commands share the one record mCommand. A handler fills the fields its command uses, and the
// others keep what earlier commands left there. Several handlers refill a field between two sends,
// which relies on Dispatch having finished with the record when it returns.
void TarselProcessor::Send(EngineCommand command)
{
    mEngine.Dispatch(mCommand, static_cast<std::uint64_t>(command));
}

std::array<float, TarselProcessor::kParameterCount> TarselProcessor::NoDriverValues()
{
    // NaN compares unequal to every value, itself included, so the first value a driver receives
    // counts as a change, even 0. Any ordinary starting number would make that one value look
    // unchanged.
    std::array<float, kParameterCount> values{};
    values.fill(std::numeric_limits<float>::quiet_NaN());
    return values;
}

bool TarselProcessor::SetParameter(std::int32_t index, float value)
{
    // The unsigned casts turn a negative index into a very large one, so a single comparison
    // rejects both ends before the index reaches the tables and arrays. An index out of range is
    // ignored, yet true is returned.
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(kParameterCount))
        return true;
    // Two forms of the value travel on from here: the converted one, which most handlers store,
    // and the raw one, which drivers, buttons and momentary readouts need as the host sent it.
    float pre = value;
    // Choice parameters are stored as whole codes. With seven choices 0.5 becomes 3, and 1.0,
    // which would give 7, is held at 6; the second group has sixteen choices, 0 to 15.
    if (In(index, Param::TRANCHE2U_1, Param::TRANCHE2U_4))
        pre = static_cast<float>(SaturatingToInt(7.0f * value, 0, 6));
    else if (In(index, Param::TRANCHE1U_1, Param::TRANCHE1U_8))
        pre = static_cast<float>(SaturatingToInt(16.0f * value, 0, 15));
    else if (PatchInputOfParameter(index) >= 0)
        pre = static_cast<float>(SynthEngine::SourceOfCableValue(value));
    ApplyParameter(index, pre, value);
    return true;
}

void TarselProcessor::ApplyParameter(std::int32_t index, float value, float raw)
{
    // Patch inputs are tested first and drivers second, before the families. The value is already
    // a source number at this point, not the host's fraction.
    if (const std::int64_t input = PatchInputOfParameter(index); input >= 0)
    {
        // Values that name no source (above 1, NaN) were turned into -1 above: no cable.
        Store(index, value);
        mEngine.ApplyPatchCable(input, value);
        return;
    }
    if (const std::int32_t target = DriverTargetOfParameter(index); target >= 0)
    {
        // While a preset's values arrive (the new engine of a load is given them all), a driver's
        // value is only taken note of: the preset holds each oscillator's own value, and the
        // drivers come after the oscillators. Unchanged, it writes nothing either: hosts send
        // values again that nobody moved (a session's controls after its state, automation read
        // from the transport's start), and each would copy the driver over the oscillators set on
        // their own since it last moved.
        float& last = mDriverValues[static_cast<std::size_t>(index)];
        // The comparison has to be made before the new value is noted, otherwise every value would
        // look unchanged.
        const bool unchanged = last == raw;
        // Noted even while rendering is disabled: when the same driver value arrives again after
        // the load, it is unchanged and leaves the preset's own oscillator values alone.
        last = raw;
        if (unchanged || mRenderDisabled != 0)
            return;
        // Through the interface, so that each oscillator parameter runs its own rule and handler.
        const std::int32_t stride = OscillatorStride(target);
        // One driver moves three neighbouring oscillators. With a stride of 11 the targets are
        // target, target + 11 and target + 22. The raw value is passed because SetParameter does
        // its own conversion.
        for (int k = 0; k < 3; ++k)
            SetParameter(target + k * stride, raw);
        return;
    }
    // Each handler returns true when the index is its own, and the || chain stops there, so at
    // most one family acts. An index that none claims is dropped without being stored.
    if (ApplyEnvelopeOrAmplifier(index, value) || ApplyEngineControl(index, value, raw) ||
        ApplyOscillatorOrVoice(index, value, raw) || ApplyFilterFamily(index, value) ||
        ApplyModulationSource(index, value, raw) || ApplyEffect(index, value))
        return;
}

// Envelopes, amplifiers, pan and master.

void TarselProcessor::SendEnvelope(int envelope)
{
    // Rebuilds one envelope from its stored parameters and sends it whole, whichever of them
    // changed. The same command layout serves both kinds of envelope; the auxiliary ones get
    // neutral slope values.
    const EnvelopeParameters p = EnvelopeParametersOf(envelope);
    const bool amplifier = envelope < 2;
    EngineCommandRecord& r = mCommand;
    // Four stage times in the order attack, slope, decay, release. The auxiliary envelopes pass 0
    // for the slope.
    r.mEnvTimes = {EnvelopeTimeCurve(Stored(p.mAttack)), amplifier ? EnvelopeTimeCurve(Stored(p.mSlopeTime)) : 0.0f,
                   EnvelopeTimeCurve(Stored(p.mDecay)), ReleaseTimeCurve(Stored(p.mRelease))};
    // Five levels enclose the four times: start, peak, end of slope, sustain, end. With a slope
    // time of 0 and a slope level of 1, an auxiliary envelope goes from its peak straight into the
    // decay.
    r.mEnvLevels = {0.0f, 1.0f, amplifier ? Stored(p.mSlopeLevel) : 1.0f, Stored(p.mSustain), 0.0f};
    r.mEnvPerVoice = 1;
    // Loop and retrigger are read through opposite helpers, so the two lines are not
    // interchangeable.
    r.mEnvLoop = SwitchOff(Stored(p.mLoop));
    r.mEnvRetrigger = SwitchOn(Stored(p.mRetrigger));
    // Only a release stored as exactly 1.0 sets the mode to 1; 0.999 gives 0. For an auxiliary
    // envelope the field is left as the last command set it.
    if (amplifier)
        r.mMode = Stored(p.mRelease) == 1.0f ? 1 : 0;
    Send(Offset(C::EnvelopeVca1Params, envelope));
}

void TarselProcessor::SendAmplifierLevel(int amplifier)
{
    // The two volume parameters are not treated as neighbours, so the offset is scaled by their
    // distance. The switches read below are neighbours and take the amplifier number directly.
    const std::int32_t offset = amplifier * (Param::VOLUME_VCA2 - Param::VOLUME_VCA1);
    // Levels are in decibels, so adding the filter bank's volume multiplies the gains: -6 and -3
    // give -9. It is added only while this amplifier's RES_VCA1 or RES_VCA2 value is below 0.5.
    float level = LevelDbCurve(Stored(Param::VOLUME_VCA1 + offset));
    if (Stored(Param::RES_VCA1 + amplifier) < 0.5f)
        level += LevelDbCurve(Stored(Param::RES_VOLUME));
    mCommand.mLevelDb = level;
    mCommand.mFlag = SwitchOff(Stored(Param::CLIP_VCA1 + amplifier));
    Send(Offset(C::Vca1Level, amplifier));
}

bool TarselProcessor::ApplyEnvelopeOrAmplifier(std::int32_t index, float value)
{
    if (const int envelope = EnvelopeOf(index); envelope >= 0)
    {
        if (envelope >= 2)
        {
            // The auxiliary envelopes have no slope stage: their slope fields hold fixed values.
            const EnvelopeParameters p = EnvelopeParametersOf(envelope);
            // A value sent for a slope field of an auxiliary envelope is not stored; the two lines
            // below put the fixed values there instead.
            if (index != p.mSlopeTime && index != p.mSlopeLevel)
                Store(index, value);
            // SendEnvelope does not read these two fields for auxiliary envelopes. Writing them on
            // each change keeps the state block in agreement with what is sent, whatever it held
            // before.
            Store(p.mSlopeTime, 0.0f);
            Store(p.mSlopeLevel, 1.0f);
        }
        else
        {
            Store(index, value);
        }
        SendEnvelope(envelope);
        return true;
    }
    // Volume, modulation amount and clip switch are spread over separate numbers, so each is
    // named. Whichever one changed, both the level and the modulation command go out.
    int amplifier = -1;
    if (index == Param::VOLUME_VCA1 || index == Param::AMOUNT_AM_VCA1 || index == Param::CLIP_VCA1)
        amplifier = 0;
    else if (index == Param::VOLUME_VCA2 || index == Param::AMOUNT_AM_VCA2 || index == Param::CLIP_VCA2)
        amplifier = 1;
    if (amplifier >= 0)
    {
        Store(index, value);
        SendAmplifierLevel(amplifier);
        mCommand.mAmount = BipolarAmountCurve(Stored(amplifier == 0 ? Param::AMOUNT_AM_VCA1 : Param::AMOUNT_AM_VCA2));
        Send(Offset(C::Vca1Am, amplifier));
        return true;
    }
    switch (index)
    {
    case Param::RES_VOLUME:
        Store(index, value);
        // Only amplifiers whose switch is below 0.5 have this volume added in SendAmplifierLevel;
        // for the others the level would come out the same.
        for (int a = 0; a < 2; ++a)
            if (Stored(Param::RES_VCA1 + a) < 0.5f)
                SendAmplifierLevel(a);
        return true;
    case Param::ROUTAGE_PAN_VCA1:
    case Param::ROUTAGE_PAN_VCA2: {
        Store(index, value);
        // One command carries the pan of both amplifiers, so both are read back whichever one
        // moved.
        const float pan1 = Stored(Param::ROUTAGE_PAN_VCA1);
        const float pan2 = Stored(Param::ROUTAGE_PAN_VCA2);
        mCommand.mPan = {pan1, pan2};
        Send(C::PanRight);
        // The left side gets the complement of the right: a pan of 0.25 sends 0.25 to the right
        // and 0.75 to the left, so the two sum to 1. The same field is reused, so it must be
        // refilled between the sends.
        mCommand.mPan = {1.0f - pan1, 1.0f - pan2};
        Send(C::PanLeft);
        return true;
    }
    case Param::VOLUME_GENERAL:
    case Param::TUNE_GENERAL:
        Store(index, value);
        // Tuning and volume share one command, so both fields are refilled; otherwise the
        // untouched one would carry what another command left in the record.
        mCommand.mTuneFactor = FineTuneRatioCurve(Stored(Param::TUNE_GENERAL));
        mCommand.mAmount = GainDbCurve(Stored(Param::VOLUME_GENERAL));
        Send(C::MasterVolumeTune);
        return true;
    default:
        // False passes the index on to the next family in ApplyParameter.
        return false;
    }
}

bool TarselProcessor::ApplyEngineControl(std::int32_t index, float value, float raw)
{
    switch (index)
    {
    case Param::PITCH_WHEEL_CONTROL:
        Store(index, value);
        // Maps 0 … 1 to -1 … 1, so the wheel's rest position of 0.5 gives 0.
        mCommand.mPitchWheel = 2.0f * value - 1.0f;
        Send(C::PitchWheel);
        return true;
    case Param::MODULATION_WHEEL_CONTROL:
        Store(index, value);
        mCommand.mModWheel = value;
        Send(C::ModWheel);
        return true;
    case Param::PAD1_X:
    case Param::PAD1_Y:
    case Param::PAD2_X:
    case Param::PAD2_Y:
        Store(index, value);
        // One command carries both axes of both pads, and the loop relies on the four numbers
        // being consecutive.
        for (int p = 0; p < 4; ++p)
            mCommand.mAmounts[static_cast<std::size_t>(p)] = Stored(Param::PAD1_X + p);
        Send(C::PadPosition);
        return true;
    case Param::COARSE_BENDER_OSC:
    case Param::COARSE_BENDER_FILTRE:
        Store(index, value);
        mCommand.mBendOsc = Stored(Param::COARSE_BENDER_OSC);
        // The filter's range runs from 1 to 16 and never reaches 0 for values within 0 … 1; the
        // oscillator's range is passed as stored.
        mCommand.mBendFilter = 15.0f * Stored(Param::COARSE_BENDER_FILTRE) + 1.0f;
        Send(C::BendRange);
        return true;
    case Param::SELECT_A440:
        Store(index, value);
        // The sense is reversed against the hold switch below: values under 0.5 give mode 1.
        mCommand.mMode = value < 0.5f ? 1 : 0;
        Send(C::TuningReference);
        return true;
    case Param::AFTERTOUCH_CONTROL:
        // Note -1 names no single key, so the pressure is not tied to one note. Aftertouch, hold
        // and all-notes-off are passed on without being written to the state block.
        mCommand.mNote = -1;
        mCommand.mPressure = value;
        Send(C::Aftertouch);
        return true;
    case Param::HOLD_CONTROL:
        mCommand.mMode = value >= 0.5f ? 1 : 0;
        Send(C::Hold);
        // Hold has no stored value here, so the raw value is kept beside the state block, where a
        // read of the parameter can find it.
        mReadoutCache.mHold = raw;
        return true;
    case Param::ALL_NOTES_OFF:
        // Sent on each call whatever the value is; the value itself matters only for the readout.
        mCommand.mMode = kNoteOffEvent;
        mCommand.mNote = -1;
        mCommand.mVelocity = 0;
        Send(C::NoteEvent);
        mReadoutCache.mAllNotesOff = raw;
        return true;
    case Param::Panic:
        // Acts on exactly 1.0 only, so intermediate values from a moving control do nothing.
        if (value == 1.0f)
            mEngine.AllNotesOffAndFlush();
        return true;
    case Param::PresetLoading: {
        const bool disable = value >= 0.5f;
        // Only a change of state goes further. Repeating the value of an ongoing load, or clearing
        // it twice, must not flush the engine again.
        if (disable == (mRenderDisabled != 0))
            return true;
        mRenderDisabled = disable ? 1 : 0;
        // The work is done when loading ends: notes are released and the voice buffers reset, so
        // rendering resumes without sound held over from before. While the flag is set, drivers
        // also leave the oscillators untouched, as ApplyParameter shows.
        if (!disable)
        {
            mEngine.AllNotesOffAndFlush();
            mRenderDisabled = 0;
            mEngine.ResetVoiceBuffers();
        }
        return true;
    }
    case Param::TOOLTIP_UPDATE:
        // The value here carries a parameter number. It is limited to -1 … kParameterCount, and
        // both of those ends lie just outside the valid numbers.
        UpdateTooltipText(SaturatingToInt(value, -1, kParameterCount), value);
        return true;
    default:
        break;
    }
    if (In(index, Param::TRANCHE2U_1, Param::TRANCHE1U_8) || In(index, Param::CHOIX_FILTRE1, Param::CHOIX_FILTRE3) ||
        index == Param::NBR_NOTES_RELEASE)
    {
        // These values only need to be stored, and no command goes out. NBR_NOTES_RELEASE, for
        // instance, is read when the voice count is next set.
        Store(index, value);
        return true;
    }
    // Readouts and the tooltip text are written by the engine only.
    return In(index, Param::LED_OSC_FREQ, Param::TOOLTIP_TEXT);
}

// Oscillators, keyboard followers, glide and voices.

void TarselProcessor::SendOscillator(int oscillator)
{
    // Sends the pitch, shape, sync and keyboard settings of one oscillator together. Its
    // parameters come from three layouts, with steps of 11, 3 and 1 between oscillators.
    const std::int32_t o = oscillator;
    EngineCommandRecord& r = mCommand;
    r.mIndex = o;
    r.mWidth = PulseWidthCurve(Stored(Param::WIDTH_OSC1 + 11 * o));
    r.mRangeCode = SixthsCode(Stored(Param::RANGE_OSC1 + o));
    const float tune = Stored(Param::TUNE_OSC1 + 11 * o);
    // The range code has to be known first, because it selects the curve: code 0 uses the ratio
    // curve for the tuning value, the other ranges the fine-tuning one.
    r.mTuneFactor = r.mRangeCode == 0 ? RatioCurve(tune) : FineTuneRatioCurve(tune);
    r.mFrequency = Stored(Param::FREQ_OSC1 + 11 * o);
    r.mChord = Stored(Param::ACCORD_OSC1 + 11 * o);
    r.mChordRange = SwitchOff(Stored(Param::RANGE_ACCORD_OSC1 + 3 * o));
    // The sync mode is 1 or 2, never 0.
    r.mSyncMode = Stored(Param::SYNC_ON_OSC1 + o) >= 0.5f ? 1 : 2;
    const std::int64_t keyboard = SixthsCode(Stored(Param::CHOIX_KEYB_OSC1 + 3 * o));
    // Code 0 means that no keyboard is followed, and the others are shifted down by one, so code 3
    // gives choice 2. For code 0 the choice field keeps an older value and has meaning only
    // together with mFollowsKeyboard.
    r.mFollowsKeyboard = keyboard == 0 ? 0 : 1;
    if (keyboard != 0)
        r.mKeyboardChoice = keyboard - 1;
    Send(C::OscillatorParams);
}

void TarselProcessor::SendVoiceDetune()
{
    // Called for a change of either the detune or the voice mode; both must already be stored,
    // since both are read back here.
    const float detune = Stored(Param::DETUNE_VOIES);
    const bool spreadVoices = ThirdsCode(Stored(Param::POLYPHONIE)) >= 1;
    // A host that sets every value it kept, or a state that sets its own, sends the voice mode and
    // the detune they already have: the voices keep their offsets and drift.
    if (mVoiceDetuneSent && detune == mSentVoiceDetune && spreadVoices == mSentVoicesSpread)
        return;
    // The flag lets the first call through whatever the remembered values are; later calls go on
    // only when the detune or the spread choice differs.
    mVoiceDetuneSent = true;
    mSentVoiceDetune = detune;
    mSentVoicesSpread = spreadVoices;
    // The detune goes to the command that fits the voice mode, and the other one gets a fixed 0.1.
    // In the lowest third with a detune of 0.3, VoiceDrift gets 0.3 and then VoiceSpread gets 0.1.
    mCommand.mTuneFactor = detune;
    Send(spreadVoices ? C::VoiceSpread : C::VoiceDrift);
    mCommand.mTuneFactor = 0.1f;
    Send(spreadVoices ? C::VoiceDrift : C::VoiceSpread);
}

bool TarselProcessor::ApplyOscillatorOrVoice(std::int32_t index, float value, float raw)
{
    std::int32_t role = -1;
    if (const int o = OscillatorOf(index, role); o >= 0)
    {
        Store(index, value);
        // The role tells which of four commands the parameter belongs to. The commands carry
        // groups of amounts, so a change to one amount resends its neighbours from the state
        // block.
        if (In(role, Param::AMOUNT_FM1_OSC1, Param::AMOUNT_FM5_OSC1))
        {
            mCommand.mIndex = o;
            for (int k = 0; k < 5; ++k)
                mCommand.mAmounts[static_cast<std::size_t>(k)] = BipolarAmountCurve(Stored(Param::AMOUNT_FM1_OSC1 + 11 * o + k));
            Send(C::OscillatorFmAmounts);
        }
        else if (In(role, Param::AMOUNT_PWM1_OSC1, Param::AMOUNT_PWM2_OSC1))
        {
            mCommand.mIndex = o;
            mCommand.mAmounts[0] = BipolarAmountCurve(Stored(Param::AMOUNT_PWM1_OSC1 + 11 * o));
            mCommand.mAmounts[1] = BipolarAmountCurve(Stored(Param::AMOUNT_PWM2_OSC1 + 11 * o));
            Send(C::OscillatorPwmAmounts);
        }
        else if (role == Param::CHOIX_SEQ_OSC1)
        {
            mCommand.mIndex = o;
            mCommand.mSequencerLink = RowCode(value);
            Send(C::OscillatorSequencerLink);
        }
        else
        {
            // The remaining roles all feed the general oscillator command.
            SendOscillator(o);
        }
        return true;
    }
    if (In(index, Param::SEUIL_SUIVIT1, Param::PITCH_BEND_SUIVIT4))
    {
        Store(index, value);
        // Seven consecutive parameters per follower: offset 16 gives follower 2 with its base at
        // offset 14. The fields below are read in parameter order, from base to base + 6.
        const std::int32_t k = (index - Param::SEUIL_SUIVIT1) / 7;
        const std::int32_t base = Param::SEUIL_SUIVIT1 + 7 * k;
        // Glide and bend codes: 1 in the lowest third, 2 in the middle one, 0 in the top one.
        const auto code = [](float x) -> std::int64_t {
            static constexpr std::int64_t kCodes[] = {1, 2, 0};
            // Three codes for three thirds, which holds as long as the helper returns 0 to 2.
            return kCodes[ThirdsCodeDouble(x)];
        };
        EngineCommandRecord& r = mCommand;
        r.mFollowThreshold = NoteNumber(Stored(base));
        r.mFollowSlope = SteppedOctaveCurve(Stored(base + 1));
        r.mFollowPivot = NoteNumber(Stored(base + 2));
        r.mTriggerLow = NoteNumber(Stored(base + 3));
        r.mTriggerHigh = NoteNumber(Stored(base + 4));
        r.mFollowGlide = code(Stored(base + 5));
        r.mFollowBend = code(Stored(base + 6));
        Send(Offset(C::KeyboardFollow1Params, k));
        return true;
    }
    switch (index)
    {
    case Param::PORTAMENTO:
    case Param::PORTAMENTO_ON:
    case Param::LEGATO:
    case Param::RETRIGG:
        Store(index, value);
        // The four glide parameters share one command, so all are read back on a change to any of
        // them.
        mCommand.mLegato = SwitchOff(Stored(Param::LEGATO));
        mCommand.mRetrigger = SwitchOn(Stored(Param::RETRIGG));
        mCommand.mSwitch = SwitchOn(Stored(Param::PORTAMENTO_ON));
        mCommand.mTimeMs = EnvelopeTimeCurve(Stored(Param::PORTAMENTO));
        Send(C::Portamento);
        return true;
    case Param::POLYPHONIE: {
        Store(index, value);
        const std::int64_t mode = ThirdsCode(value);
        mCommand.mVoiceMode = mode;
        // Reads the mode from the state block, so it must follow the Store above. It has its own
        // check for repeats, separate from the one on the voice mode below.
        SendVoiceDetune();
        // The same mode again (a preset or a restored state sets every value) leaves the voices
        // alone: switching releases them, which cut the notes being played in that block.
        if (mode != mAppliedVoiceMode)
        {
            // Remembered apart from the state block, because the stored value has already been
            // overwritten at this point and could no longer show a change.
            mAppliedVoiceMode = mode;
            Send(C::VoiceMode);
        }
        return true;
    }
    case Param::DETUNE_VOIES:
        Store(index, value);
        SendVoiceDetune();
        return true;
    case Param::CHOIX_NBR_POLYPHONIE: {
        // The notes are released for a new count only: a preset or a restored state sets every
        // value again, and the same count released the notes being played in that block.
        const bool changed = Stored(index) != value;
        // The comparison with the stored value has to stay ahead of this line; after it the two
        // would be equal and no note would be released.
        Store(index, value);
        if (changed)
            for (std::int32_t note = 0; note < 128; ++note)
                NoteOnOff(note, 0, 0);
        // A value below 0 (or NaN) would ask for no voice at all: the engine keeps at least one.
        static constexpr std::int64_t kVoiceCounts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 32};
        // The 0.5 rounds to the nearest of fourteen entries: 0.5 gives 7 and thus 8 voices, 1.0
        // gives 13 and thus 32.
        const int n = SaturatingToInt(13.0 * static_cast<double>(value) + 0.5, 0, 14);
        // The limit of 14 is one past the table. A value far enough above 1, such as 1.1, ends
        // there, and the record keeps the voice count it had.
        if (n <= 13)
            mCommand.mVoiceCount = kVoiceCounts[n];
        // Maps 0 … 1 to 1 … 64 with rounding: 0 gives 1, 0.5 gives 33 and 1 gives 64.
        mCommand.mReleaseNotes = SaturatingToInt(63.0f * Stored(Param::NBR_NOTES_RELEASE) + 1.5f, 1, 64);
        Send(C::VoiceCount);
        return true;
    }
    default:
        (void)raw;
        return false;
    }
}

// Filters, filter bank, mixer and noise.

void TarselProcessor::SendFilter(int filter)
{
    const std::int32_t f = filter;
    EngineCommandRecord& r = mCommand;
    // The resonance is sent twice, shaped by the curve and as stored. A filter's values come from
    // three layouts, with steps of 7, 4 and 1 between filters.
    const float resonance = Stored(Param::RES_FILTRE1 + 7 * f);
    r.mCutoff = CutoffCurve(Stored(Param::FREQ_FILTRE1 + 7 * f));
    r.mResonance = ResonanceCurve(resonance);
    r.mResonanceRaw = resonance;
    r.mGainDb = GainDbCurve(Stored(Param::GAIN_FILTRE1 + 7 * f));
    r.mKeyboardChoice = FifthsCode(Stored(Param::CHOIX_KEYB_FILTRE1 + 4 * f));
    r.mFilterType = FilterTypeCode(Stored(Param::SELECT_FILTRE1 + 4 * f), Stored(Param::TYPE_FILTRE1 + f));
    Send(Offset(C::Filter1Params, f));
}

void TarselProcessor::SendFilterBank()
{
    // Both banks receive the same fourteen gains and qualities; only the switch differs, taken
    // from each amplifier's own parameter. One change therefore sends 28 band commands.
    for (int bank = 0; bank < 2; ++bank)
    {
        mCommand.mSwitch = SwitchOff(Stored(Param::RES_VCA1 + bank));
        for (int band = 0; band < 14; ++band)
        {
            mCommand.mIndex = band;
            mCommand.mBandGainDb = GainDbCurve(Stored(Param::RES_GAIN_BANDE1 + band));
            mCommand.mBandQuality = Stored(FilterBankQuality(band));
            Send(Offset(C::FilterBank1Band, bank));
        }
    }
    // The same switches decide whether RES_VOLUME is part of an amplifier's level, so the levels
    // have to be sent again after the banks.
    SendAmplifierLevel(0);
    SendAmplifierLevel(1);
}

void TarselProcessor::SendMixerChannel(int channel)
{
    const std::int32_t c = channel;
    // Three commands describe one channel. The amount and flag fields are reused among them, so
    // each must be filled right before its own send.
    mCommand.mChannel = c;
    mCommand.mAmount = LevelDbCurve(Stored(Param::GAIN1_SUPERMIXE + c));
    mCommand.mFlag = SwitchOff(Stored(Param::CLIP1_SUPERMIXE + c));
    mCommand.mMode = SwitchOff(Stored(Param::INV1_SUPERMIXE + c));
    Send(C::MixerChannel);
    mCommand.mAmount = BipolarAmountCurve(Stored(Param::GAIN_AM1_SUPERMIXE + c));
    Send(C::MixerChannelAm);
    // The first channel has no link parameter and sends 0. The parameters start with the second
    // channel, hence the - 1: channel 3 reads LINK2_SUPERMIXE + 2.
    mCommand.mFlag = c == 0 ? 0 : SwitchOff(Stored(Param::LINK2_SUPERMIXE + c - 1));
    Send(C::MixerChannelLink);
}

bool TarselProcessor::ApplyFilterFamily(std::int32_t index, float value)
{
    int filter = -1;
    bool settings = false;
    bool modulation = false;
    bool sequencer = false;
    // Three layouts lead to the same filter number. Of the seven parameters per filter here, the
    // first three are settings and the last four modulation amounts, so offset 10 is filter 1,
    // role 3, a modulation amount.
    if (In(index, Param::FREQ_FILTRE1, Param::AMOUNT_RES_FILTRE3))
    {
        filter = (index - Param::FREQ_FILTRE1) / 7;
        settings = (index - Param::FREQ_FILTRE1) % 7 < 3;
        modulation = !settings;
    }
    else if (In(index, Param::TYPE_FILTRE1, Param::TYPE_FILTRE3))
    {
        filter = index - Param::TYPE_FILTRE1;
        settings = true;
    }
    else if (In(index, Param::SELECT_FILTRE1, Param::AMOUNT_GAIN_FILTRE3))
    {
        filter = (index - Param::SELECT_FILTRE1) / 4;
        // Of four parameters per filter, the first two are settings, the third is the sequencer
        // link and the fourth the gain modulation amount.
        const int role = (index - Param::SELECT_FILTRE1) % 4;
        settings = role < 2;
        sequencer = role == 2;
        modulation = role == 3;
    }
    if (filter >= 0)
    {
        Store(index, value);
        // Exactly one of the three flags is set once a filter has been found, so a single command
        // goes out.
        if (settings)
            SendFilter(filter);
        if (modulation)
        {
            const std::int32_t base = Param::FREQ_FILTRE1 + 7 * filter;
            // The order is that of the command, not of the parameters: the gain amount, from the
            // other layout, goes into the fourth place, ahead of the last amount of this one.
            mCommand.mAmounts = {BipolarAmountCurve(Stored(base + 3)), BipolarAmountCurve(Stored(base + 4)),
                                 BipolarAmountCurve(Stored(base + 5)),
                                 BipolarAmountCurve(Stored(Param::AMOUNT_GAIN_FILTRE1 + 4 * filter)),
                                 BipolarAmountCurve(Stored(base + 6))};
            Send(Offset(C::Filter1Mod, filter));
        }
        if (sequencer)
        {
            mCommand.mSequencerLink = FifthsCode(value);
            Send(Offset(C::Filter1SequencerLink, filter));
        }
        return true;
    }
    // The first and last quality parameters and the two switches lie outside the range and are
    // tested one by one.
    if (In(index, Param::RES_GAIN_BANDE1, Param::RES_QUAL_BANDE13) || index == Param::RES_QUAL_BANDE1 ||
        index == Param::RES_QUAL_BANDE14 || index == Param::RES_VCA1 || index == Param::RES_VCA2)
    {
        Store(index, value);
        SendFilterBank();
        return true;
    }
    // Five runs of parameters, one per kind, give the same channel number 0 to 15. The link run
    // starts at the second channel and is therefore shifted by one.
    int channel = -1;
    if (In(index, Param::GAIN1_SUPERMIXE, Param::GAIN16_SUPERMIXE))
        channel = index - Param::GAIN1_SUPERMIXE;
    else if (In(index, Param::GAIN_AM1_SUPERMIXE, Param::GAIN_AM16_SUPERMIXE))
        channel = index - Param::GAIN_AM1_SUPERMIXE;
    else if (In(index, Param::CLIP1_SUPERMIXE, Param::CLIP16_SUPERMIXE))
        channel = index - Param::CLIP1_SUPERMIXE;
    else if (In(index, Param::INV1_SUPERMIXE, Param::INV16_SUPERMIXE))
        channel = index - Param::INV1_SUPERMIXE;
    else if (In(index, Param::LINK2_SUPERMIXE, Param::LINK16_SUPERMIXE))
        channel = index - Param::LINK2_SUPERMIXE + 1;
    if (channel >= 0)
    {
        Store(index, value);
        SendMixerChannel(channel);
        return true;
    }
    if (index == Param::FREQ_NOISE_PASSE_HAUT || index == Param::FREQ_NOISE_PASSE_BAS)
    {
        Store(index, value);
        // Both noise filters share one command, so both are refilled whichever moved.
        mCommand.mNoiseLowPass = CutoffCurve(Stored(Param::FREQ_NOISE_PASSE_BAS));
        mCommand.mNoiseHighPass = CutoffCurve(Stored(Param::FREQ_NOISE_PASSE_HAUT));
        Send(C::NoiseFilters);
        return true;
    }
    return false;
}

// LFOs, sequencer, followers, sample-and-holds and the trigger delay.

void TarselProcessor::SendLfo(int lfo)
{
    // Six consecutive parameters per LFO; the sync choice lies in a run of its own.
    const std::int32_t base = Param::RATE_LFO1 + 6 * lfo;
    EngineCommandRecord& r = mCommand;
    const float rate = Stored(base);
    r.mLfoWidth = PulseWidthCurve(Stored(base + 1));
    r.mLfoDelay = LfoDelayCurve(Stored(base + 2));
    r.mLfoFade = EnvelopeTimeCurve(Stored(base + 3));
    r.mAmounts[0] = BipolarAmountCurve(Stored(base + 4));
    r.mAmounts[1] = BipolarAmountCurve(Stored(base + 5));
    // The sync choice has three settings: follow the tempo in the top third, run freely in the
    // middle, run freely at a twentieth of the rate in the lowest.
    switch (ThirdsCodeDouble(Stored(Param::SYNC_TEMPO_LFO1 + lfo)))
    {
    case 2:
        // The rate control has two readings: a tempo division when synchronised, and a rate from
        // the curve in the other settings. Here both are filled in.
        r.mDivisions[0] = Division(rate);
        r.mTempo = static_cast<float>(mTempo);
        r.mTempoSync = 1;
        r.mRate = LfoRateCurve(rate);
        break;
    case 1:
        r.mRate = LfoRateCurve(rate);
        r.mTempo = 120.0f;
        r.mTempoSync = 0;
        break;
    default:
        // A curve value of 10 becomes 0.5, which opens a slower range on the same control.
        r.mRate = 0.05f * LfoRateCurve(rate);
        r.mTempo = 120.0f;
        r.mTempoSync = 0;
        break;
    }
    Send(Offset(C::Lfo1Params, lfo));
}

void TarselProcessor::SendSequencerClock()
{
    EngineCommandRecord& r = mCommand;
    const float rate = Stored(Param::RATE_LFO_SEQUENCEUR);
    r.mAmounts[0] = BipolarAmountCurve(Stored(Param::AMOUNT_FM_LFO_SEQUENCEUR));
    r.mRate = LfoRateCurve(rate);
    for (int k = 0; k < 4; ++k)
        r.mSmoothing[static_cast<std::size_t>(k)] = EnvelopeTimeCurve(Stored(Param::LISSAGE1_SEQUENCEUR + k));
    r.mSustainTime = 0.25f * StepTimeCurve(Stored(Param::TEMPS_SUSTAIN_SEQUENCEUR));
    r.mOutputType = OutputTypeCode(Stored(Param::TYPE_SORTIE4_SEQUENCEUR));
    r.mProgression = SwitchOn(Stored(Param::PROGRESSION_SEQUENCEUR));
    // Values below 0.5 mean synchronised here, and the delays use the same sense, while the LFOs
    // synchronise in their top third. Without sync the tempo is a fixed 120, and the division
    // keeps its old value.
    if (Stored(Param::SYNC_TEMPO_SEQUENCEUR) < 0.5f)
    {
        r.mDivisions[0] = Division(rate);
        r.mTempo = static_cast<float>(mTempo);
        r.mTempoSync = 1;
    }
    else
    {
        r.mTempo = 120.0f;
        r.mTempoSync = 0;
    }
    Send(C::SequencerParams);
}

void TarselProcessor::SendSequencerStep(int step)
{
    const std::int32_t s = step;
    EngineCommandRecord& r = mCommand;
    r.mStep = s;
    // Three output values per step, mapped from 0 … 1 to -1 … 1.
    for (int row = 0; row < 3; ++row)
        r.mStepValues[static_cast<std::size_t>(row)] = 2.0f * Stored(Param::SORTIE1_PAS1_SEQUENCEUR + 3 * s + row) - 1.0f;
    // The wait runs from 1 to 8: 0 gives 1, and 1 gives 8.5, which becomes 8. Wait, tie and repeat
    // are four numbers apart from step to step, the next-step choice only one.
    r.mStepWait = SaturatingToInt(7.0f * Stored(Param::ATTENTE_PAS1_SEQUENCEUR + 4 * s) + 1.5f, 1, 8);
    r.mStepNext = NextStepCode(Stored(Param::SUIVANT_PAS1_SEQUENCEUR + s));
    r.mStepTie = SwitchOff(Stored(Param::LIAISON_PAS1_SEQUENCEUR + 4 * s));
    r.mStepRepeat = SwitchOff(Stored(Param::REPET_PAS1_SEQUENCEUR + 4 * s));
    Send(C::SequencerStep);
}

void TarselProcessor::PressSequencerButton(std::int32_t index, float raw)
{
    // Each button has its own latch. The branches pick the latch, the readout and the command;
    // stop is the default, and rows and steps also put their number into the record.
    std::int64_t* latch = nullptr;
    EngineCommand command = C::SequencerStop;
    if (index == Param::OFF_LFO_SEQUENCEUR)
    {
        mReadoutCache.mSequencerOff = raw;
        latch = &mButtonLatches.mStop;
    }
    else if (In(index, Param::SET_LIGNE1_SEQUENCEUR, Param::SET_LIGNE3_SEQUENCEUR))
    {
        const auto row = static_cast<std::size_t>(index - Param::SET_LIGNE1_SEQUENCEUR);
        mReadoutCache.mSetRow[row] = raw;
        latch = &mButtonLatches.mSetRow[row];
        command = C::SequencerSetRow;
        mCommand.mStep = static_cast<std::int64_t>(row);
    }
    else
    {
        const auto step = static_cast<std::size_t>(index - Param::SET_PAS1_SEQUENCEUR);
        mReadoutCache.mSetStep[step] = raw;
        latch = &mButtonLatches.mSetStep[step];
        command = C::SequencerSetStep;
        mCommand.mStep = static_cast<std::int64_t>(step);
    }
    const bool pressed = raw > 0.5f;
    // Without an edge this value stands, so a second release in a row leaves the field at 0.
    Store(index, pressed ? 1.0f : 0.0f);
    // True when the latch and the new position disagree. The values 1, 1, 0 send a command,
    // nothing, and a command again, so a repeated value does not trigger twice.
    if ((*latch == 0) == pressed)
    {
        // Both edges act, and the field then shows the button as pressed.
        *latch = pressed ? 1 : 0;
        Store(index, 1.0f);
        Send(command);
    }
}

bool TarselProcessor::ApplyModulationSource(std::int32_t index, float value, float raw)
{
    if (In(index, Param::RATE_LFO1, Param::AMOUNT_PWM_LFO2) || index == Param::SYNC_TEMPO_LFO1 ||
        index == Param::SYNC_TEMPO_LFO2)
    {
        Store(index, value);
        // The two sync parameters name their LFO directly; for the others the offset is divided by
        // six.
        SendLfo(index == Param::SYNC_TEMPO_LFO1   ? 0
                : index == Param::SYNC_TEMPO_LFO2 ? 1
                                                  : (index - Param::RATE_LFO1) / 6);
        return true;
    }
    if (In(index, Param::RATE_LFO_SEQUENCEUR, Param::AMOUNT_FM_LFO_SEQUENCEUR) ||
        index == Param::PROGRESSION_SEQUENCEUR || index == Param::SYNC_TEMPO_SEQUENCEUR ||
        index == Param::TYPE_SORTIE4_SEQUENCEUR)
    {
        Store(index, value);
        SendSequencerClock();
        return true;
    }
    // The step comes from runs of three or four parameters. The fourth number of each group in the
    // second run is not a step setting, so it is left for the tests further down.
    int step = -1;
    if (In(index, Param::SORTIE1_PAS1_SEQUENCEUR, Param::SORTIE3_PAS8_SEQUENCEUR))
        step = (index - Param::SORTIE1_PAS1_SEQUENCEUR) / 3;
    else if (In(index, Param::ATTENTE_PAS1_SEQUENCEUR, Param::REPET_PAS8_SEQUENCEUR) &&
             (index - Param::ATTENTE_PAS1_SEQUENCEUR) % 4 != 3)
        step = (index - Param::ATTENTE_PAS1_SEQUENCEUR) / 4;
    if (step >= 0)
    {
        Store(index, value);
        SendSequencerStep(step);
        return true;
    }
    if (In(index, Param::SUIVANT_PAS1_SEQUENCEUR, Param::SUIVANT_PAS8_SEQUENCEUR))
    {
        const auto s = index - Param::SUIVANT_PAS1_SEQUENCEUR;
        // The raw value is kept apart because the stored one is altered below.
        mReadoutCache.mNextStep[static_cast<std::size_t>(s)] = raw;
        // The middle of the chosen tenth, which the display text reads.
        Store(index, static_cast<float>(SaturatingToInt(10.0f * value, 0, 10)) * 0.1f + 0.05f);
        // The stored middle keeps NextStepCode away from the bounds between tenths: 0.7 is stored
        // as about 0.75 and gives 6. Values below 0.1 are stored as 0.05 and give -1.
        SendSequencerStep(s);
        return true;
    }
    if (index == Param::ON_LFO_SEQUENCEUR)
    {
        Store(index, value);
        // Press and release both send the start command, once each. The comparisons are strict, so
        // exactly 0.5 changes nothing, and a repeated value finds the latch already set. Unlike
        // the other buttons, the value is stored as it came.
        if (mButtonLatches.mStart == 0 && value > 0.5f)
        {
            mButtonLatches.mStart = 1;
            Send(C::SequencerStart);
        }
        else if (mButtonLatches.mStart == 1 && value < 0.5f)
        {
            mButtonLatches.mStart = 0;
            Send(C::SequencerStart);
        }
        return true;
    }
    // The range covers the three row buttons followed by the eight step buttons, which
    // PressSequencerButton tells apart.
    if (index == Param::OFF_LFO_SEQUENCEUR || In(index, Param::SET_LIGNE1_SEQUENCEUR, Param::SET_PAS8_SEQUENCEUR))
    {
        PressSequencerButton(index, raw);
        return true;
    }
    int follower = -1;
    // Two parameters per follower, time and threshold, with the mode in a run of its own.
    if (In(index, Param::SUIVEUR1_TEMPS, Param::SUIVEUR4_SEUIL))
        follower = (index - Param::SUIVEUR1_TEMPS) / 2;
    else if (In(index, Param::SUIVEUR1_MODE, Param::SUIVEUR4_MODE))
        follower = index - Param::SUIVEUR1_MODE;
    if (follower >= 0)
    {
        Store(index, value);
        const std::int64_t mode = SwitchOn(Stored(Param::SUIVEUR1_MODE + follower));
        const float time = FollowerTimeCurve(Stored(Param::SUIVEUR1_TEMPS + 2 * follower));
        mCommand.mMode = mode;
        // Outside mode 1 the time is a tenth, so 50 becomes 5. Only the first entry of the shared
        // envelope arrays is used; SendEnvelope refills them completely for itself.
        mCommand.mEnvTimes[0] = mode == 1 ? time : 0.1f * time;
        mCommand.mEnvLevels[0] = LevelDbCurve(Stored(Param::SUIVEUR1_SEUIL + 2 * follower));
        Send(Offset(C::Follower1Params, follower));
        return true;
    }
    int sampler = -1;
    if (In(index, Param::SAMPLE1_RATE, Param::SAMPLE2_GLIDE))
        sampler = (index - Param::SAMPLE1_RATE) / 2;
    else if (index == Param::SAMPLE1_TRIGG || index == Param::SAMPLE2_TRIGG)
        sampler = index - Param::SAMPLE1_TRIGG;
    if (sampler >= 0)
    {
        Store(index, value);
        // The rate uses the LFO curve, scaled to ten times its range.
        mCommand.mRate = 10.0f * LfoRateCurve(Stored(Param::SAMPLE1_RATE + 2 * sampler));
        mCommand.mTimeMs = EnvelopeTimeCurve(Stored(Param::SAMPLE1_GLIDE + 2 * sampler));
        mCommand.mFlag = SwitchOff(Stored(Param::SAMPLE1_TRIGG + sampler));
        Send(Offset(C::SampleAndHold1Params, sampler));
        return true;
    }
    if (In(index, Param::TEMPS1_TRIGG_DELAI1, Param::MODE_TRIGG_DELAI1))
    {
        Store(index, value);
        // All three trigger delay values travel together, so both times and the mode are read back
        // on each change.
        mCommand.mTriggerTimes = {LfoDelayCurve(Stored(Param::TEMPS1_TRIGG_DELAI1)),
                                  LfoDelayCurve(Stored(Param::TEMPS2_TRIGG_DELAI1))};
        mCommand.mTriggerMode = ThirdsCodeDouble(Stored(Param::MODE_TRIGG_DELAI1));
        Send(C::TriggerDelayParams);
        return true;
    }
    return false;
}

// Delay, chorus, phaser, ring modulator, frequency shifter and formant filter.

void TarselProcessor::SendDelays()
{
    EngineCommandRecord& r = mCommand;
    // Both delays get the same settings, filled in once; only the switch is changed between the
    // two sends. Each command carries both entries of the pairs.
    r.mDelayTimes = {StepTimeCurve(Stored(Param::DELAI_FREQ0)), StepTimeCurve(Stored(Param::DELAI_FREQ1))};
    r.mDelayLevels = {LevelDbCurve(Stored(Param::DELAI_LEVEL0)), LevelDbCurve(Stored(Param::DELAI_LEVEL1))};
    r.mDelayCross = {LevelDbCurve(Stored(Param::DELAI_CROSS0)), LevelDbCurve(Stored(Param::DELAI_CROSS1))};
    r.mWetDb = LevelDbCurve(Stored(Param::DELAI_WET));
    r.mDryDb = LevelDbCurve(Stored(Param::DELAI_DRY));
    if (Stored(Param::DELAI_SYNC_TEMPO) < 0.5f)
    {
        // The two time controls also select the tempo divisions when synchronised, so both
        // readings of the same values are sent.
        r.mDivisions = {Division(Stored(Param::DELAI_FREQ0)), Division(Stored(Param::DELAI_FREQ1))};
        r.mTempo = static_cast<float>(mTempo);
        r.mTempoSync = 1;
    }
    else
    {
        r.mTempo = 120.0f;
        r.mTempoSync = 0;
    }
    r.mSwitch = SwitchOff(Stored(Param::DELAI_VCA1));
    Send(C::Delay1Params);
    r.mSwitch = SwitchOff(Stored(Param::DELAI_VCA2));
    Send(C::Delay2Params);
}

bool TarselProcessor::ApplyEffect(std::int32_t index, float value)
{
    // The chorus and phaser helpers fill the shared record from the state block and send through
    // this callback. They see only stored values, so each branch has to store before it calls
    // them.
    const auto dispatch = [this](EngineCommand command) { Send(command); };
    const auto chorus = [&] { ApplyChorusSettings(mCommand, mStateBlock.data(), dispatch); };
    const auto phaser = [&] { ApplyPhaserSettings(mCommand, mStateBlock.data(), dispatch); };
    if (In(index, Param::DELAI_FREQ0, Param::DELAI_WET) || index == Param::DELAI_SYNC_TEMPO ||
        index == Param::DELAI_VCA1 || index == Param::DELAI_VCA2)
    {
        Store(index, value);
        SendDelays();
        return true;
    }
    if (index == Param::CHORUS_DRY)
    {
        // One dry level for whichever effect holds the shared slot.
        Store(index, value);
        if (Stored(Param::CHORUS_PHASER_SELECT) < 0.5f)
            chorus();
        else
            phaser();
        return true;
    }
    if (In(index, Param::CHORUS_PROF, Param::CHORUS_WET) || index == Param::CHORUS_TYPE)
    {
        Store(index, value);
        // A chorus setting is applied even while the phaser is selected, and the phaser branch
        // below works the same way.
        chorus();
        return true;
    }
    if (In(index, Param::PHASER_SWEEP, Param::PHASER_STEREO_PROF) || index == Param::PHASER_TYPE)
    {
        Store(index, value);
        phaser();
        return true;
    }
    switch (index)
    {
    case Param::CHORUS_PHASER_SELECT:
        Store(index, value);
        // Mode 1 stands for the chorus and 0 for the phaser, matching the 0.5 bound used for the
        // shared dry level.
        mCommand.mMode = value >= 0.5f ? 0 : 1;
        Send(C::EffectOrder);
        // The effect now selected is sent again, because a change to the dry level went only to
        // the effect selected at that time.
        if (value >= 0.5f)
            phaser();
        else
            chorus();
        return true;
    case Param::CHORUS_VCA1:
    case Param::CHORUS_VCA2:
        Store(index, value);
        // Both sends are refreshed on a change to either, one command per amplifier with the same
        // field refilled between them.
        mCommand.mSwitch = SwitchOff(Stored(Param::CHORUS_VCA1));
        Send(C::ChorusSendVca1);
        mCommand.mSwitch = SwitchOff(Stored(Param::CHORUS_VCA2));
        Send(C::ChorusSendVca2);
        return true;
    case Param::RINGMOD_FREQ:
    case Param::RINGMOD_DEPTH:
    case Param::RINGMOD_FM_AMOUNT:
    case Param::RINGMOD_DEPTH_AMOUNT:
    case Param::RINGMOD_SURECH:
        Store(index, value);
        mCommand.mRate = RingFrequencyCurve(Stored(Param::RINGMOD_FREQ));
        // The depth is passed as stored, while the frequency and the two modulation amounts go
        // through curves.
        mCommand.mAmount = Stored(Param::RINGMOD_DEPTH);
        mCommand.mAmounts[0] = BipolarAmountCurve(Stored(Param::RINGMOD_FM_AMOUNT));
        mCommand.mAmounts[1] = BipolarAmountCurve(Stored(Param::RINGMOD_DEPTH_AMOUNT));
        mCommand.mMode = SwitchOff(Stored(Param::RINGMOD_SURECH));
        Send(C::RingModulatorParams);
        return true;
    case Param::BODSHIFT_FREQ:
    case Param::BODSHIFT_DEPTH:
    case Param::BODSHIFT_FM_AMOUNT1:
    case Param::BODSHIFT_FM_AMOUNT2:
    case Param::BODSHIFT_FM_AMOUNT3:
    case Param::BODSHIFT_RANGE: {
        Store(index, value);
        mCommand.mAmount = Stored(Param::BODSHIFT_DEPTH);
        for (int k = 0; k < 3; ++k)
            mCommand.mAmounts[static_cast<std::size_t>(k)] = BipolarAmountCurve(Stored(Param::BODSHIFT_FM_AMOUNT1 + k));
        const double range = Stored(Param::BODSHIFT_RANGE);
        const float f = Stored(Param::BODSHIFT_FREQ);
        // The range has five equal parts. The lowest is exponential, the other four are linear and
        // centred on zero.
        if (range < 0.2)
        {
            mCommand.mRangeCode = 1;
            // Nine octaves upwards from 2: a control at 0 gives 2, at 0.5 about 45 and at 1 gives
            // 1024. It never reaches zero or goes negative.
            mCommand.mRate = 2.0f * std::exp2(9.0f * f);
        }
        else
        {
            // Codes 2 to 5 index the four spans after subtracting 2. The range was widened to
            // double, and a float 0.4 is slightly above the double 0.4, so it already falls into
            // code 3.
            const std::int64_t code = range < 0.4 ? 2 : range < 0.6 ? 3 : range < 0.8 ? 4 : 5;
            static constexpr float kSpans[] = {10.0f, 100.0f, 1000.0f, 10000.0f};
            const float span = kSpans[code - 2];
            mCommand.mRangeCode = code;
            // Half the span is subtracted so that the middle of the control gives 0: with a span
            // of 100, 0.75 gives 75 - 50 = 25, and 0.25 gives -25.
            mCommand.mRate = span * f - 0.5f * span;
        }
        Send(C::BodeShifterParams);
        return true;
    }
    case Param::FORMANT_VOYELLE:
    case Param::FORMANT_VM_AMOUNT:
        Store(index, value);
        // Only the vowel itself raises the flag for the formant records; its modulation amount
        // does not.
        if (index == Param::FORMANT_VOYELLE)
            mReadoutCache.mFormantChanged = 1;
        mCommand.mMode = 1;
        mCommand.mResonanceRaw = Stored(Param::FORMANT_VOYELLE);
        // The vowel amount has the fourth place in the array; the first three are used by the band
        // command below.
        mCommand.mAmounts[3] = BipolarAmountCurve(Stored(Param::FORMANT_VM_AMOUNT));
        Send(C::FormantVowel);
        return true;
    default:
        break;
    }
    // Frequency, gain and resonance form one run and the three modulation amounts another, both
    // with three numbers per band, so the same division gives the band in either.
    int band = -1;
    if (In(index, Param::FORMANT1_FREQ, Param::FORMANT4_RES))
        band = (index - Param::FORMANT1_FREQ) / 3;
    else if (In(index, Param::FORMANT1_FM_AMOUNT, Param::FORMANT4_RM_AMOUNT))
        band = (index - Param::FORMANT1_FM_AMOUNT) / 3;
    if (band >= 0)
    {
        Store(index, value);
        mCommand.mChannel = band;
        mCommand.mCutoff = CutoffCurve(Stored(Param::FORMANT1_FREQ + 3 * band));
        mCommand.mGainDb = GainDbCurve(Stored(Param::FORMANT1_GAIN + 3 * band));
        mCommand.mResonance = ResonanceCurve(Stored(Param::FORMANT1_RES + 3 * band));
        for (int k = 0; k < 3; ++k)
            mCommand.mAmounts[static_cast<std::size_t>(k)] = BipolarAmountCurve(Stored(Param::FORMANT1_FM_AMOUNT + 3 * band + k));
        Send(C::FormantBand);
        return true;
    }
    // This is the last family asked, so an index that gets here has no effect, though SetParameter
    // still reports true.
    return false;
}

} // namespace Norvane::Processor
