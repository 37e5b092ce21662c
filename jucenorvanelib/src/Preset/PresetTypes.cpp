/*
 * Turns the legacy type and flat characteristic list of a preset identity into a type, a subtype
 * and grouped characteristics, editing the identity in place. NormalizePresetTypes drives the
 * work: it fills an empty type, lets DeriveSubtype fill an empty subtype from the instrument
 * number or the legacy words, then applies the rename tables and finally sorts the characteristics
 * into groups. The order matters, because subtype renames are keyed by the already renamed type
 * and the grouping reads the already renamed characteristics.
 */
#include "Preset/PresetTypes.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"

#include <algorithm>
#include <cctype>

namespace Norvane::JuceNorvaneLib {
namespace {

using Renames = std::map<std::string, std::string>;

// Outer key is the legacy type, inner key a legacy characteristic, value the new subtype. A legacy
// type without a row here is handled by the branches at the end of DeriveSubtype.
const std::map<std::string, Renames>& LegacySubtypes()
{
    static const std::map<std::string, Renames> table = {
        {"Bass",
         {{"Aggressive", "Hard Bass"},
          {"Dark", "Sub Bass"},
          {"Digital", "Digital Bass"},
          {"Hard", "Hard Bass"},
          {"Quiet", "Sub Bass"},
          {"Short", "Plucked Bass"}}},
        {"Lead",
         {{"Aggressive", "Hard Lead"},
          {"Ambient", "Soft Lead"},
          {"Dark", "Soft Lead"},
          {"Ensemble", "Poly Lead"},
          {"Funky", "Solo Lead"},
          {"Hard", "Hard Lead"},
          {"Quiet", "Soft Lead"},
          {"Short", "Plucked Lead"},
          {"Simple", "Solo Lead"},
          {"Soft", "Soft Lead"}}},
        {"Pad",
         {{"Acid", "Bright Pad"},    {"Aggressive", "Bright Pad"}, {"Bright", "Bright Pad"},
          {"Digital", "Bright Pad"}, {"Hard", "Bright Pad"},       {"Ambient", "Ambient Pad"},
          {"Dark", "Ambient Pad"},   {"Long", "Ambient Pad"},      {"Quiet", "Ambient Pad"},
          {"Simple", "Ambient Pad"}, {"Soft", "Ambient Pad"},      {"Bizarre", "Evolving Pad"},
          {"Complex", "Evolving Pad"}, {"Soundtrack", "Evolving Pad"}}},
        {"SFX", {{"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}}},
        {"Strings", {{"Ensemble", "String Ensemble"}, {"Long", "Bowed Strings"}, {"Short", "Plucked Strings"}}},
    };
    return table;
}

// Looked up once per identity, so a new name is not itself renamed again. The keys also count as
// recognised types in NormalizePresetTypes, which keeps an old name from being demoted to a
// subtype before its rename.
const Renames kTypeRenames = {{"Percussive", "Drums"}, {"Percussion", "Drums"}, {"Brass", "Brass & Winds"},
                              {"Synth Lead", "Lead"},  {"SFX", "Sound Effects"}, {"Guitar", "Keys"}};

// Keyed by the type after kTypeRenames has run, hence "Brass & Winds" and not "Brass". Applied to
// factory presets only.
const std::map<std::string, Renames>& SubtypeRenames()
{
    static const std::map<std::string, Renames> table = {
        {"Piano",
         {{"Grand Piano", "Acoustic Grand"},
          {"Upright Piano", "Acoustic Upright"},
          {"Cinematic Piano", "Hybrid"},
          {"Creative Piano", "Hybrid"}}},
        {"Brass & Winds",
         {{"Orchestral Brass", "Brass Acoustic"},
          {"Creative Brass", "Brass Hybrid"},
          {"Wind Ensemble", "Winds Hybrid"},
          {"Woodwind", "Winds Acoustic"},
          {"Synth Brass", "Brass Synth"}}},
    };
    return table;
}

// An empty new name removes the characteristic.
const Renames kCharacteristicRenames = {
    {"Soundscapes", "Soundscape"}, {"Sequence", "Sequence/Loop"}, {"Overdrive", "Distorted"},
    {"Pop/Rock", "Pop"},           {"Hip Hop / Trap", "Hip Hop/Trap"}, {"Aggressive", ""},
    {"Arpeggio", ""},              {"Kick", ""},                    {"Synth Choir", ""},
    {"Woodwind", ""},              {"Initial", ""},                 {"Long", ""},
    {"Phase", ""},                 {"Quiet", ""}};

// Instruments for which the brass and winds renames are taken as the table gives them; the others
// get a synth subtype instead. Numbers above 85 pass without being listed, so 86 passes and 85
// does not.
bool TakesAcousticBrassSubtypes(std::int32_t instrument)
{
    static const int listed[] = {22, 26, 35, 51, 69, 71, 77, 78, 82, 84};
    return instrument > 85 || std::find(std::begin(listed), std::end(listed), instrument) != std::end(listed);
}

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Tries three sources in turn and stops at the first that applies: fixed answers by instrument,
// fixed answers by effect instrument, then the legacy type with its characteristics. The subtype
// can still be empty afterwards, which callers must accept.
void DeriveSubtype(PresetDataId& id, bool effect)
{
    std::string& type = id.mType;
    std::string& subtype = id.mSubtype;
    const auto set = [&](const char* newType, const char* newSubtype) {
        type = newType;
        subtype = newSubtype;
    };
    switch (id.mInstrument)
    {
    case 9:
    case 17:
        return set("Electric Piano", "Classic EP");
    case 11:
    case 14:
        return set("Organ", "Combo Organ");
    case 16:
    case 28:
    {
        type = "Piano";
        const VariationSet* variations = FindInstrumentVariations(id.mInstrument);
        // An index of -1 means no variation was recorded and leaves the subtype empty. Other
        // indexes go through at(), which throws when the index is outside the names.
        if (variations && id.mVariationIdx != -1)
        {
            const std::string& name = variations->variationNames.at(static_cast<std::size_t>(id.mVariationIdx));
            if (name == "Piano Upright")
                subtype = "Acoustic Upright";
            else if (name == "Piano Grand")
                subtype = "Acoustic Grand";
        }
        return;
    }
    case 18:
    case 38:
        return set("Organ", "Tonewheel Organ");
    case 23:
        return set("Electric Piano", "Clavinet");
    default:
        break;
    }
    // Effects end here: an effect instrument without a case returns at the default, so the legacy
    // characteristics below are read for non-effects only.
    if (effect)
    {
        switch (id.mInstrument)
        {
        case 24:
        case 31:
        case 32:
            return set("Filter", "Sequenced Filter");
        case 29:
        case 30:
        case 33:
            return set("EQ", "Classic EQ");
        case 40:
        case 41:
        case 42:
            return set("Dynamics", "Compressor");
        case 43:
            return set("Reverb", "Room");
        case 44:
            return set("Delay", "Tape Delay");
        case 45:
            return set("Delay", "Digital Delay");
        case 46:
            return set("Delay", "Analog Delay");
        case 47:
            return set("Reverb", "Spring");
        case 49:
            return set("Reverb", "Plate");
        case 54:
        case 61:
            return set("Modulation", "Chorus");
        case 55:
            return set("Modulation", "Flanger");
        case 56:
            return set("Modulation", "Phaser");
        default:
            return;
        }
    }
    const auto& legacy = id.mLegacyCharacteristics;
    if (legacy.empty())
        return;
    const std::string& legacyType = id.mLegacyType;
    const auto table = LegacySubtypes().find(legacyType);
    if (table != LegacySubtypes().end())
    {
        // The type changes even when none of the characteristics has a subtype in the table.
        if (legacyType == "SFX")
            type = "Sound Effects";
        // The first characteristic with a hit wins, in the order of the list. A "Lead" with Dark
        // before Hard becomes "Soft Lead"; with Hard first it becomes "Hard Lead".
        for (const auto& characteristic : legacy)
        {
            const auto hit = table->second.find(characteristic);
            if (hit != table->second.end())
            {
                subtype = hit->second;
                break;
            }
        }
    }
    else if (legacyType == "Brass")
        set("Brass & Winds", "Synth Brass");
    else if (legacyType == "Keys")
        subtype = Contains(legacy, "Funky") ? "Plucked Keys" : "Classic Synth Keys";
    else if (legacyType == "Organ")
        subtype = "Synth Organ";
    else if (legacyType == "Sequence")
    {
        // Works on a copy, so the preset keeps the case of its name. The lambda takes unsigned
        // char because std::tolower is undefined for negative values, which non-ASCII bytes give
        // where char is signed.
        std::string lower = id.mName;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("arp") != std::string::npos)
            subtype = "Arpeggio";
        else if (Contains(legacy, "Noise"))
            subtype = "Noise Sequence";
    }
}

} // namespace

void NormalizePresetTypes(PresetDataId& id)
{
    const bool effect = IsEffectInstrument(id.mInstrument);
    if (id.mType.empty())
        id.mType = id.mLegacyType;

    // A subtype already present is kept, and the preset named "Default" is left without a derived
    // one.
    if (id.mSubtype.empty() && id.mName != "Default")
    {
        DeriveSubtype(id, effect);
        const auto& types = GetSubtypesByTypeTable(effect);
        // A type passes when it is still the legacy one, is in the current taxonomy, or has a
        // rename waiting. Otherwise the type name moves down to the subtype, replacing what was
        // derived, and the fallback type takes its place.
        const bool recognised = id.mType == id.mLegacyType || types.count(id.mType) || kTypeRenames.count(id.mType);
        if (!recognised)
        {
            id.mSubtype = id.mType;
            id.mType = id.mFallbackType;
        }
    }

    // Applies to user and factory presets alike, and must precede the subtype lookup below.
    if (const auto rename = kTypeRenames.find(id.mType); rename != kTypeRenames.end())
        id.mType = rename->second;

    if (id.mIsFactory)
    {
        const auto renames = SubtypeRenames().find(id.mType);
        if (renames != SubtypeRenames().end())
        {
            const auto hit = renames->second.find(id.mSubtype);
            if (hit != renames->second.end())
            {
                // For "Wind Ensemble", instrument 22 gets "Winds Hybrid" from the table.
                // Instrument 50 is not listed, and since "Winds Hybrid" lacks the word Brass it
                // gets "Winds Synth".
                if (id.mType != "Brass & Winds" || TakesAcousticBrassSubtypes(id.mInstrument))
                    id.mSubtype = hit->second;
                else
                    id.mSubtype = hit->second.find("Brass") != std::string::npos ? "Brass Synth" : "Winds Synth";
            }
        }

        // Rebuilds the list: names without a rename stay, names renamed to an empty text are
        // dropped.
        std::vector<std::string> characteristics;
        for (const auto& name : id.mLegacyCharacteristics)
        {
            const auto rename = kCharacteristicRenames.find(name);
            if (rename == kCharacteristicRenames.end())
                characteristics.push_back(name);
            else if (!rename->second.empty())
                characteristics.push_back(rename->second);
        }
        // Renames can make two entries equal, as with "Soundscapes" next to "Soundscape".
        // std::unique removes only neighbours, so the list is sorted first.
        std::sort(characteristics.begin(), characteristics.end());
        characteristics.erase(std::unique(characteristics.begin(), characteristics.end()), characteristics.end());
        id.mLegacyCharacteristics = std::move(characteristics);

        // Splits the broad pad subtype for factory presets; user presets keep "Ambient Pad". A pad
        // with Ambient then Soundtrack first derives "Ambient Pad" and ends here as "Atmosphere".
        if (id.mSubtype == "Ambient Pad")
            id.mSubtype = Contains(id.mLegacyCharacteristics, "Soundtrack") ? "Atmosphere" : "Classic Synth Pad";
    }

    // Groups that already exist are kept as they are. The flat list is only the source when there
    // are none.
    if (id.mCharacteristics.empty())
    {
        const auto& groups = GetCharacteristicGroups(effect);
        for (const auto& name : id.mLegacyCharacteristics)
        {
            // Names found in no group land under "Characteristics"; otherwise the first group
            // holding the name wins.
            std::string category = "Characteristics";
            for (const auto& [group, values] : groups)
                if (Contains(values, name))
                {
                    category = group;
                    break;
                }
            AddCharacteristic(name, category, id.mCharacteristics);
        }
    }

    if (id.mIsFactory && !effect)
    {
        const auto group = id.mCharacteristics.find("Characteristics");
        if (group != id.mCharacteristics.end())
        {
            auto& values = group->second;
            // Each search starts afresh from begin(), because erasing from the vector invalidates
            // iterators at and after the erased place.
            if (const auto vintage = std::find(values.begin(), values.end(), "Vintage Factory"); vintage != values.end())
                values.erase(vintage);
            // "Long" is among the names dropped from the legacy list above. Renaming here, after
            // the grouping, lets this value survive under that name.
            if (const auto release = std::find(values.begin(), values.end(), "Long Release"); release != values.end())
                *release = "Long";
        }
    }
}

} // namespace Norvane::JuceNorvaneLib
