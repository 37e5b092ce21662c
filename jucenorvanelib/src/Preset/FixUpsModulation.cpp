// The rules that route a modulation source where the host expects one, in a free matrix slot.

#include "Preset/FixUpSupport.h"

#include <algorithm>
#include <array>

namespace Norvane::JuceNorvaneLib {
namespace {

using namespace FixUps;

// The leading zero is part of the fixed text, so the names fit one-digit slots: slot 3 with
// "_INPUT" gives "MODULATION03_INPUT".
std::string CorvelSlot(int slot, const char* field)
{
    return "MODULATION0" + std::to_string(slot) + field;
}

std::string DravelSlot(int slot, const char* field)
{
    return "Modulation " + std::to_string(slot) + field;
}

std::string KestrumSlot(int slot, const char* field)
{
    return "Voice1_ModSlot" + std::to_string(slot) + field;
}

// The matrix values are matched with == and the same constants are written back, so a slot routed
// by a rule is recognised when the rules run again. Change the digits and existing routings stop
// matching.
constexpr float kCorvelLfo = 0.53333336f;
constexpr float kCorvelFree = 0.8f;
constexpr float kCorvelCutoff = 0.31428573f;

constexpr float kDravelLfo = 0.875f;
constexpr float kDravelDestination = 0.30769232f;

// Position matters: entry k - 1 is the source value of the envelope whose parameters start with
// "Voice1_Env" and k, so 0.4814815 at index 2 stands for Voice1_Env3.
constexpr std::array<float, 5> kKestrumEnvelopes = {0.4074074f, 0.44444445f, 0.4814815f, 0.5185185f, 0.5555556f};
constexpr std::array<float, 5> kKestrumLfos = {0.5925926f, 0.6296296f, 0.6666667f, 0.7037037f, 0.7407408f};
constexpr float kKestrumFilterFreq = 0.14893617f;
constexpr float kKestrumFilterRes = 0.17021276f;
constexpr float kKestrumVca2 = 0.21276596f;
constexpr float kKestrumDecay = 0.41269842f;
constexpr int kKestrumSlots = 40;

// Exact comparison without tolerance; NaN matches nothing.
bool IsOneOf(float value, const std::array<float, 5>& values)
{
    return std::any_of(values.begin(), values.end(), [&](float v) { return value == v; });
}

// True when a slot leads from one of the five envelopes to either the filter's frequency or its
// resonance. The lookup stands left of ||, so a matching slot's source is read even after a hit.
bool KestrumEnvelopeOnFilter(PresetData& preset)
{
    bool found = false;
    for (int slot = 1; slot <= kKestrumSlots; ++slot)
    {
        const float destination = Param(preset, KestrumSlot(slot, "_dest"));
        if (destination == kKestrumFilterFreq || destination == kKestrumFilterRes)
            found = IsOneOf(Param(preset, KestrumSlot(slot, "_src")), kKestrumEnvelopes) || found;
    }
    return found;
}

// An envelope counts as used when it is the source of a slot, whatever that slot's destination, or
// when it feeds one of the lag, track or LFO inputs. RouteKestrumEnvelope rewrites the stages of
// the envelope it picks, so an input missing from this list would let it change a sound in use.
bool KestrumEnvelopeInUse(PresetData& preset, float envelope)
{
    for (int slot = 1; slot <= kKestrumSlots; ++slot)
        if (Param(preset, KestrumSlot(slot, "_src")) == envelope)
            return true;
    for (const char* input : {"Voice1_Lag_In", "Voice1_Track1_Input", "Voice1_Track2_Input", "Voice1_LFO1_Input",
                              "Voice1_LFO2_Input", "Voice1_LFO3_Input", "Voice1_LFO4_Input"})
        if (Param(preset, input) == envelope)
            return true;
    return false;
}

// Reports the guideline first, then looks for the first empty slot and the first unused envelope.
// Both are needed; if either is missing, a failure is reported and the preset and the modified
// flag stay as they were.
void RouteKestrumEnvelope(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    ReportGuideline(guidelines, preset, "No Envelope assigned to filter");
    int freeSlot = 0;
    for (int slot = 1; slot <= kKestrumSlots; ++slot)
        if (Is(Param(preset, KestrumSlot(slot, "_src")), 0.0f) && freeSlot == 0)
            freeSlot = slot;
    // Zero means none found, so k counts from 1 and the table is read at k - 1. If Env1 drives a
    // slot and Env2 feeds Voice1_Lag_In, the result is 3.
    int freeEnvelope = 0;
    for (int k = 1; k <= 5 && freeEnvelope == 0; ++k)
        if (!KestrumEnvelopeInUse(preset, kKestrumEnvelopes[static_cast<std::size_t>(k - 1)]))
            freeEnvelope = k;
    if (freeEnvelope == 0 || freeSlot == 0)
    {
        ReportGuidelineFailure(failures, preset, "No Env mapped on Filter Freq/Res - no Env available");
        return;
    }
    LogRule("Kestrum", preset,
            " (failed). Assign unused Env " + std::to_string(freeEnvelope) + " to Filter Freq on modulation slot " +
                std::to_string(freeSlot));
    // Source, destination and amount are set together, so nothing left in the empty slot survives
    // into the new route.
    Param(preset, KestrumSlot(freeSlot, "_src")) = kKestrumEnvelopes[static_cast<std::size_t>(freeEnvelope - 1)];
    Param(preset, KestrumSlot(freeSlot, "_dest")) = kKestrumFilterFreq;
    Param(preset, KestrumSlot(freeSlot, "_amount")) = 0.5f;
    const std::string envelope = "Voice1_Env" + std::to_string(freeEnvelope);
    // The envelope was unused, so its stages may hold anything. Zeroing four of them leaves the
    // decay to shape the movement.
    for (const char* stage : {"_Delay", "_Attack", "_Sustain", "_Release"})
        Param(preset, envelope + stage) = 0.0f;
    Param(preset, envelope + "_Decay") = kKestrumDecay;
    Param(preset, envelope + "_Amp") = 1.0f;
    modified = true;
}

// Three places count as a connection: a filter modulation source, a VCO with both a source and a
// mix away from 0.5, or a matrix slot fed by one of two LFO values. For a matrix slot the
// destination is not looked at.
bool DravelLfoConnected(PresetData& preset)
{
    if (IsNot(Param(preset, "VCF Modulation Source"), 0.0f))
        return true;
    for (const char* vco : {"VCO1", "VCO2"})
        if (IsNot(Param(preset, std::string(vco) + " Modulation Source"), 0.0f) &&
            IsNot(Param(preset, std::string(vco) + " Mix"), 0.5f))
            return true;
    for (const float lfo : {kDravelLfo, 1.0f})
        for (int slot = 1; slot <= 8; ++slot)
            if (Param(preset, DravelSlot(slot, " Source")) == lfo)
                return true;
    return false;
}

} // namespace

// Routes the LFO to the cutoff if no slot does so yet. The matrix switch and the mod wheel are
// reported in either case.
void FixCorvelFilterModulation(FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 3 || IsTemplate(preset))
        return;
    bool onCutoff = false;
    int freeSlot = 0;
    for (int slot = 1; slot <= 8; ++slot)
    {
        if (Param(preset, CorvelSlot(slot, "_INPUT")) == kCorvelLfo &&
            Param(preset, CorvelSlot(slot, "_OUTPUT")) == kCorvelCutoff)
            onCutoff = true;
        // A later free slot replaces an earlier one: with slots 2 and 5 free, slot 5 is reported
        // and used.
        if (Param(preset, CorvelSlot(slot, "_INPUT")) == kCorvelFree)
            freeSlot = slot;
    }
    if (!onCutoff)
    {
        ReportGuideline(guidelines, preset,
                        "LFO must be connected on CUTOFF on modulation matrix" +
                            (freeSlot != 0 ? " (Slot " + std::to_string(freeSlot) + " Available)" : std::string()));
        // With no free slot the guideline has been reported and the preset stays unchanged.
        if (freeSlot != 0)
        {
            Param(preset, CorvelSlot(freeSlot, "_INPUT")) = kCorvelLfo;
            Param(preset, CorvelSlot(freeSlot, "_AMOUNT")) = 0.5f;
            Param(preset, CorvelSlot(freeSlot, "_OUTPUT")) = kCorvelCutoff;
            LogRule("Corvel", preset, " (modified)");
            modified = true;
        }
    }
    if (Is(Param(preset, "TRAPPE_MODUL"), 0.0f))
        ReportGuideline(guidelines, preset, "Modulation Matrix OFF");
    ReportModWheel(guidelines, preset);
}

// The outcome depends on the rules run before it, because a set modified flag turns the repair
// into a report.
void FixDravelLfoRouting(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 8 || IsTemplate(preset) || DravelLfoConnected(preset))
        return;
    ReportGuideline(guidelines, preset, "LFO not connected on modulation matrix / filter / vco1 / vco2");
    // Once anything of the run was repaired the pack goes back to its designer: report only.
    if (modified)
        return;
    // The first empty slot is taken and the method returns, so the failure below is reached when
    // all eight are occupied. The source written is one that DravelLfoConnected looks for, which
    // ends the next run early.
    for (int slot = 1; slot <= 8; ++slot)
        if (Is(Param(preset, DravelSlot(slot, " Source")), 0.0f))
        {
            Param(preset, DravelSlot(slot, " Source")) = kDravelLfo;
            Param(preset, DravelSlot(slot, " Amount")) = 0.5f;
            Param(preset, DravelSlot(slot, " Destination")) = kDravelDestination;
            LogRule("DRAVEL", preset, " (modified)");
            modified = true;
            return;
        }
    ReportGuidelineFailure(failures, preset, "LFO not connected - no empty slot");
}

void FixSirrowLfoRouting(FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 6 || IsTemplate(preset))
        return;
    if (IsNot(Param(preset, "SYNTH_MODE"), 0.0f) && Is(Param(preset, "MATRIX_LINE_1"), 0.0f))
    {
        ReportGuideline(guidelines, preset, "LFO not connected");
        // The matrix line holds the instrument's own source number, not a normalised value.
        Param(preset, "MATRIX_LINE_1") = 64.0f;
        Param(preset, "MATRIX_AMOUNT1") = 0.0f;
        LogRule("Sirrow", preset, " (modified)");
        modified = true;
    }
    ReportModWheel(guidelines, preset);
}

void FixKestrumEnvelopeRouting(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 13)
        return;
    // A route added here has an envelope source and a filter destination, so it satisfies neither
    // of the two checks that follow.
    if (!KestrumEnvelopeOnFilter(preset))
        RouteKestrumEnvelope(failures, guidelines, preset, modified);
    bool envelopeOnVca = false;
    bool lfoOnCutoff = false;
    for (int slot = 1; slot <= kKestrumSlots; ++slot)
    {
        // The destination is compared through Near, the source exactly against the table.
        if (Near(Param(preset, KestrumSlot(slot, "_dest")), kKestrumVca2) &&
            IsOneOf(Param(preset, KestrumSlot(slot, "_src")), kKestrumEnvelopes))
            envelopeOnVca = true;
    }
    for (int slot = 1; slot <= kKestrumSlots; ++slot)
        if (IsOneOf(Param(preset, KestrumSlot(slot, "_src")), kKestrumLfos) &&
            Near(Param(preset, KestrumSlot(slot, "_dest")), kKestrumFilterFreq))
            lfoOnCutoff = true;
    // Neither of these two findings is repaired: the missing VCA2 envelope goes to the failures,
    // the missing LFO to the guidelines.
    if (!envelopeOnVca)
        ReportGuidelineFailure(failures, preset, "No Env mapped on VCA2");
    if (!lfoOnCutoff)
        ReportGuideline(guidelines, preset, "No LFO as input of CUTOFF on modulation");
}

} // namespace Norvane::JuceNorvaneLib
