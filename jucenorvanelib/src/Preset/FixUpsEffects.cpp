// The rules that make the host reach an instrument's effects and hear its sections.

#include "Preset/FixUpSupport.h"

#include <algorithm>
#include <array>

namespace Norvane::JuceNorvaneLib {
namespace {

using namespace FixUps;

// Ties the value stored in an effect slot to the parameter that switches that effect on, so slots
// can be reordered without touching the switches.
struct OrganEffect
{
    float code;
    const char* switchName;
};
// The organ's five effects by the code an "FX n" slot holds.
constexpr std::array<OrganEffect, 5> kOrganEffects = {{{0.0f, "Flanger On/Off"},
                                                        {0.25f, "Phaser On/Off"},
                                                        {0.5f, "Chorus On/Off"},
                                                        {0.75f, "Delay On/Off"},
                                                        {1.0f, "Overdrive On/Off"}}};

// Exact comparison works because multiples of 0.25 have exact float forms. Any other value, such
// as 0.3 or a NaN, gives null, so callers must test the result; a non-null one points into the
// constant table and stays valid.
const OrganEffect* FindOrganEffect(float code)
{
    for (const OrganEffect& effect : kOrganEffects)
        if (code == effect.code)
            return &effect;
    return nullptr;
}

std::string OrganSlot(int slot)
{
    return "FX " + std::to_string(slot);
}

void FileOrganResult(FixUpResults& container, int code, const PresetData& preset)
{
    container.AddResult(code, "[Varlo] " + preset.mId.mName, preset);
}

// A section whose voices play at volume 0 is silent in the host: clear its voices, give it a volume.
void RepairSection(FixUpResults& guidelines, PresetData& preset, const std::vector<const char*>& voices,
                   const char* volume, const std::string& line, bool& modified)
{
    // The search stops at the first voice above 0, so later voices are not read and therefore not
    // added to the preset. A voice that is missing counts as 0.
    const bool on = std::any_of(voices.begin(), voices.end(), [&](const char* v) { return Param(preset, v) > 0.0f; });
    if (!Is(Param(preset, volume), 0.0f) || !on)
        return;
    ReportGuideline(guidelines, preset, line);
    Param(preset, volume) = 0.5f;
    // The voices were inaudible at volume 0; clearing them keeps the raised volume from making
    // them heard. With Cello at 0.8 and Bass Volume at 0, the volume becomes 0.5 and both bass
    // voices 0. A second run then finds no voice on and changes nothing.
    for (const char* voice : voices)
        Param(preset, voice) = 0.0f;
    modified = true;
}

} // namespace

// Names come in slot order and slots with an unknown code are skipped. Two slots holding the same
// switched-on effect list it twice, which FixVarloEffectOrder relies on to detect duplicates. A
// missing slot reads as 0, the flanger's code.
std::vector<std::string> ListActiveVarloEffects(PresetData& preset)
{
    std::vector<std::string> active;
    for (int slot = 1; slot <= 5; ++slot)
        if (const OrganEffect* effect = FindOrganEffect(Param(preset, OrganSlot(slot))))
            if (IsNot(Param(preset, effect->switchName), 0.0f))
                active.push_back(effect->switchName);
    return active;
}

// A slot whose code matches no effect is filed under 41 and counts as inactive, so the caller goes
// on without it.
bool IsVarloEffectSlotActive(FixUpResults& guidelines, PresetData& preset, int slot)
{
    const OrganEffect* effect = FindOrganEffect(Param(preset, OrganSlot(slot)));
    if (effect == nullptr)
    {
        FileOrganResult(guidelines, 41, preset);
        return false;
    }
    return !(Param(preset, effect->switchName) <= 0.0f);
}

void FixVarloEffectOrder(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 14)
        return;
    // Taken before any slot is rewritten: it supplies the new order and is the reference for the
    // check at the end.
    const std::vector<std::string> active = ListActiveVarloEffects(preset);
    // The loop ends at the first inactive slot. With all five on, no reordering could free slot 5,
    // so that case is only reported.
    bool allOn = true;
    for (int slot = 1; slot <= 5 && allOn; ++slot)
        allOn = IsVarloEffectSlotActive(guidelines, preset, slot);
    if (allOn)
    {
        ReportGuideline(guidelines, preset, "All slots active. Knob 5 will not be accessible on Timbrehall");
        return;
    }
    // With slot 5 inactive, no effect is out of reach and the order is left alone.
    if (!IsVarloEffectSlotActive(guidelines, preset, 5))
        return;
    ReportGuideline(guidelines, preset, "FX 5 active will not be accessible on Timbrehall - please reorder your fx");
    // Active effects go first in their present slot order, then the inactive ones in table order.
    // With slots 0, 0.25, 0.5, 0.75, 1 and only Phaser and Overdrive on, the result is 0.25, 1, 0,
    // 0.5, 0.75: Overdrive moves from slot 5 to slot 2.
    std::vector<float> order;
    for (const std::string& name : active)
        for (const OrganEffect& effect : kOrganEffects)
            if (name == effect.switchName)
                order.push_back(effect.code);
    // Each effect not active is added once, so five entries mean a true reordering. One effect
    // active twice gives two entries plus the four others, six in all, which the size test turns
    // down.
    for (const OrganEffect& effect : kOrganEffects)
        if (std::find(active.begin(), active.end(), effect.switchName) == active.end())
            order.push_back(effect.code);
    // Two switched-on slots with one effect cannot both keep a slot: leave the preset as it is.
    if (order.size() != kOrganEffects.size())
    {
        FileOrganResult(failures, 42, preset);
        return;
    }
    for (int slot = 1; slot <= 5; ++slot)
        Param(preset, OrganSlot(slot)) = order[static_cast<std::size_t>(slot - 1)];
    modified = true;
    // Only positions moved, so the active effects must read back in the same order. A difference
    // is reported, but the new slots and modified stay as set.
    if (ListActiveVarloEffects(preset) != active)
        ReportGuidelineFailure(guidelines, preset, "Conversion failed");
}

void FixBelmireSectionVolumes(FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 12)
        return;
    // The two sections are judged separately, so one preset can get neither, one or both repairs.
    RepairSection(guidelines, preset, {"Contrabass", "Cello"}, "Bass Volume",
                  "Some Bass instrument active but Bass Volume is 0 => disable Contrabass and Cello and set Bass "
                  "Volume to 0.5 for Timbrehall integration",
                  modified);
    RepairSection(guidelines, preset, {"Violin", "Viola", "Trumpet", "Humana", "Horn"}, "Upper Volume",
                  "Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, Trumpet, Humana and "
                  "Horn and set Upper Volume to 0.5 for Timbrehall integration",
                  modified);
}

void FixOstrelEqualizer(FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 28)
        return;
    for (const char* shelf : {"Low", "High"})
    {
        const std::string prefix = std::string("Equalizer ") + shelf + " Shelf ";
        // A missing parameter reads as 0, so a shelf the preset does not mention is treated as off
        // and is switched on too.
        if (!Is(Param(preset, prefix + "Active"), 0.0f))
            continue;
        ReportGuideline(guidelines, preset, "Equalizer " + std::string(shelf) + " Shelf Not Active");
        Param(preset, prefix + "Active") = 1.0f;
        Param(preset, prefix + "Gain") = 0.5f;
        modified = true;
    }
    for (int band = 1; band <= 3; ++band)
    {
        const std::string prefix = "Equalizer Band " + std::to_string(band) + " ";
        // A band that is on with a gain other than 0.5 is in use and keeps its Q. Otherwise Q is
        // brought to 0.1: band 2 with Active 0 and Q 0.5 gets 0.1. Active is read, and so added,
        // only when the gain differs from 0.5.
        if (IsNot(Param(preset, prefix + "Gain"), 0.5f) && IsNot(Param(preset, prefix + "Active"), 0.0f))
            continue;
        if (!IsNot(Param(preset, prefix + "Q"), 0.1f))
            continue;
        ReportGuideline(guidelines, preset, "Bad Equalizer Band " + std::to_string(band) + " Q default value -> set to 0.1f");
        Param(preset, prefix + "Q") = 0.1f;
        modified = true;
    }
    if (modified)
        LogRule("Ostrel", preset, " (modified).");
}

} // namespace Norvane::JuceNorvaneLib
