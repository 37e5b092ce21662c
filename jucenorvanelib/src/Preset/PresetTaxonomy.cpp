/*
 * Holds the fixed vocabulary of presets (types with subtypes, characteristic groups, factory
 * banks) and the rules for naming banks and presets. The tables are built once on first use and
 * handed out as const references; the lookup, merge and display functions read them by exact,
 * case-sensitive name. Name checks run in layers: RefusePresetNames calls RefuseBankName, and both
 * turn a CheckNameValidity code into text through GetNameValidityMessage. The first rule broken
 * decides the answer, so the order of the tests is part of the behaviour.
 */
#include "Preset/PresetTaxonomy.h"

#include "Preset/InstrumentTable.h"
#include "ReservedFileNames.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <locale>

namespace Norvane::JuceNorvaneLib {
namespace {

// The map sorts the types by name, so their order here has no effect, while each subtype list
// keeps the order written. A type added here must also go into GetInstrumentTypeDisplayOrder, or
// OrderTypesForDisplay drops it.
SubtypesByType BuildInstrumentTypes()
{
    return {
        {"Bass", {"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass", "Sub Bass"}},
        {"Brass & Winds",
         {"Brass Acoustic", "Brass Hybrid", "Brass Synth", "Winds Acoustic", "Winds Hybrid", "Winds Synth"}},
        {"Keys",
         {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys", "Plucked Keys", "Bells", "Mallets"}},
        {"Lead",
         {"Solo Lead", "Poly Lead", "Big Lead", "Hard Lead", "Soft Lead", "Percussive Lead", "Plucked Lead",
          "Dirty Lead", "Synced Lead"}},
        {"Pad", {"Choir", "Atmosphere", "Classic Synth Pad", "Evolving Pad", "Bright Pad", "Strings Pad"}},
        {"Drums",
         {"Clap", "Cowbell", "Cymbal", "High Hat", "Kick", "Drum Kit", "Snare", "Tom", "Percussion", "Creative Drums",
          "Drum Loop"}},
        {"Sound Effects",
         {"Ambient SFX", "Nature Sounds", "Soundtrack", "Noise", "Creative SFX", "Machines", "Hit", "Sweeps",
          "Drone"}},
        {"Sequence", {"Arpeggio", "Rhythmic Sequence", "Noise Sequence", "Melodic Sequence"}},
        {"Strings", {"Bowed Strings", "Plucked Strings", "String Ensemble", "Guitar"}},
        {"Piano", {"Acoustic Grand", "Acoustic Upright", "Hybrid", "Percussive"}},
        {"Electric Piano", {"Clavinet", "Classic EP", "Creative EP", "Digital Piano"}},
        {"Organ", {"Combo Organ", "Synth Organ", "Tonewheel Organ", "Pipe Organ"}},
        {"Vocal", {"Real Choir", "Synth Choir", "Vocoder"}},
        {"Template", {}},
        {"Custom", {}},
    };
}

// Some subtypes stand under more than one type: "Doubler" under Delay and Pitch, "Enhancer" under
// Other and Stereo. A subtype alone therefore does not identify its type; FindTypeOfSubtype
// settles for the first in key order. "Template" is both a type of its own and a subtype of Other.
SubtypesByType BuildEffectTypes()
{
    return {
        {"EQ",
         {"Classic EQ", "Dynamic EQ", "Graphical EQ", "Loudness Curve", "M/S EQ", "Resonant EQ", "Telephone FX",
          "Tilt", "Vocal Presence"}},
        {"Filter",
         {"Bandpass", "Comb Filter", "Envelope Filter", "Formant", "High pass", "Low pass", "Modulated Filter",
          "Multimode Filter", "Notch Filter", "Sequenced Filter", "Static Filter", "Wah FX"}},
        {"Dynamics",
         {"Clipper", "Compressor", "De-Esser", "Ducker", "Expander", "Gate", "Glue Comp", "Limiter",
          "Multiband Comp", "Levelling", "Transient Shaper", "Wobble"}},
        {"Reverb",
         {"Ambience Reverb", "Chamber", "Church Reverb", "Early Reflections", "FX Reverb", "Gated Reverb", "Hall",
          "IR Reverb", "Non Linear", "Plate", "Reverse Reverb", "Room", "Spring", "Studio Reverb"}},
        {"Delay",
         {"Analog Delay", "Creative Delay", "Digital Delay", "Doubler", "Looper", "M/S Delay", "Modulated Delay",
          "Multi-tap Delay", "Ping-Pong Delay", "Slap Delay", "Tape Delay"}},
        {"Modulation",
         {"Chorus", "Flanger", "Rotator", "Panner", "Phaser", "Ring Mod", "Sequenced Modulation", "Tremolo",
          "Vibrato", "Frequency Shifter"}},
        {"Distortion",
         {"Bass Amp", "Bitcrusher", "Cabinet & Speaker", "Feedback", "Fuzz", "Guitar Amp", "Multiband Distortion",
          "Overdrive", "Preamp", "Saturation", "Tube Distortion", "Waveshaper"}},
        {"Pitch",
         {"Arpeggiator", "Pitch Shifter", "Doubler", "Granular", "Harmonizer", "MicroShift", "Pitch Correction",
          "Octaver", "Unison/Spread", "Vocoder", "Tape Stop"}},
        {"Utilities",
         {"Audio Repair", "Dithering", "Gain", "Metering", "Noise Reduction", "Signal Generator", "Tuner",
          "Modulator", "Phase Correction"}},
        {"FX Chain", {"Bus Processing", "Channel Strip", "Mastering", "Mixing", "Multi FX"}},
        {"Other",
         {"Enhancer", "Exciter", "Imaging", "Mechanical", "Phase Shifter", "Spectral FX", "Sub Bass", "Surround",
          "Tape", "Template", "Time Stretch", "Vinyl"}},
        {"Rhythmic", {"Gated Rhythm", "Stutter", "Beat Repeat", "Groove & Swing", "Sequenced"}},
        {"Transition", {"Sweeps", "Risers"}},
        {"Texture", {"Crackles", "Ambiance", "Slow Movement", "Reverse"}},
        {"Stereo", {"Enhancer", "Modulated Stereo"}},
        {"Experimental", {"Glitches", "Sci-Fi"}},
        {"Template", {}},
        {"Custom", {}},
    };
}

// Iteration gives Characteristics, Genres, Styles, the key order, not the order written here. The
// values inside a group stay as listed.
CharacteristicGroups BuildInstrumentGroups()
{
    return {
        {"Characteristics",
         {"Acoustic", "Additive", " Ad Libs", "Amp", "Analog", "Arpeggiated", "Chord", "Delay", "Digital",
          "Distorted", "Dry", "Ensemble", "Evolving", "Filtered", "FM", "Gated", "Glide", "Glitch", "Granular",
          "Hoover", "Hybrid", "Layered", "Leslie", "Long", "Multi/Split", "Natural", "Noise", "Phrases",
          "Processed", "Random", "Reese", "Reverb", "Reversed", "Rise", "Sample-based", "Sequence/Loop", "Short",
          "Slow Attack", "Solo", "Stab", "Synced", "Synth", "Transient", "Tribute", "Vibrato", "Wah"}},
        {"Styles",
         {"Acid", "Airy", "Atmospheric", "Bizarre", "Bright", "Classic", "Clean", "Complex", "Dark", "Deep",
          "Dirty", "Funky", "Hard", "Harsh", "Huge", "Mellow", "Melodic", "Punchy", "Sad", "Sharp", "Simple",
          "Soft", "Soundscape", "Thin", "Warm"}},
        {"Genres",
         {"60s",        "70s",          "80s",         "90s",        "Ambient",      "Bass Music",  "Berlin",
          "Breakbeat",  "Chiptune",     "Cinematic",   "Classical",  "Disco",        "Detroit",     "Downtempo",
          "Drum & Bass", "Dub/Reggae",  "Dubstep",     "Electro",    "Experimental", "Footwork",    "Funk",
          "Fusion",     "Future Bass",  "Game Audio",  "Grime",      "Hard Techno",  "Heavy Metal", "Hip Hop/Trap",
          "House",      "IDM",          "Industrial",  "Indie Dance", "Jazz/Blues",  "Jungle",      "Latin",
          "Lofi",       "Minimal",      "Modern",      "Pop",        "Psytrance",    "Reggaeton",   "Rock",
          "Soundtrack", "Soul/R&B",     "Synthwave",   "Techno",     "Trance",       "Trip Hop",    "Tropical House",
          "UK Garage",  "World"}},
    };
}

// Some genres are spelled differently from the instrument table, such as "Hip Hop / Trap" here and
// "Hip Hop/Trap" there. An exact comparison must therefore use the table of the same kind as the
// preset.
CharacteristicGroups BuildEffectGroups()
{
    return {
        {"Characteristics",
         {"Acoustic", "Bass", "Digital", "Distorted", "Drums", "Envelope Follower", "Evolving", "Feedback",
          "Filtered", "Gated", "Guitar", "Keys", "LFO", "Long Release", "Mechanical", "Mono", "Noise", "Orchestral",
          "Parallel", "Piano", "Plucks", "Random", "Resonant", "Reverse", "Rhythmic", "Rotating", "Sequenced",
          "Short Tail", "Side Chain", "Solid State", "Sound Effects", "Synth", "Tempo-Synced", "Threshold",
          "Transformer", "Transient", "Triggered", "Tube", "Vocals"}},
        {"Styles",
         {"Airy", "Atmospheric", "Bizarre", "Bright", "Chaotic", "Dark", "Dusty", "Fast", "Glitchy", "Harsh",
          "Hissy", "Hypnotic", "Loud", "Lush", "Mellow", "Metallic", "Piercing", "Pulsating", "Sci-Fi", "Shimmer",
          "Slammed", "Slow", "Subtle", "Thick", "Thin", "Warm", "Wide"}},
        {"Genres",
         {"60s",         "70s",           "80s",          "90s",           "Ambient",      "Bass Music",
          "Berlin",      "Breakbeat",     "Chiptune",     "Cinematic",     "Classical",    "Detroit",
          "Disco",       "Downtempo",     "Drum & Bass",  "Dub / Reggae",  "Dubstep",      "Electro",
          "Experimental", "Footwork",     "Funk",         "Fusion",        "Future Bass",  "Game Audio",
          "Grime",       "Hard Techno",   "Heavy Metal",  "Hip Hop / Trap", "House",       "IDM",
          "Indie Dance", "Industrial",    "Jazz / Blues", "Jungle",        "Lofi",         "Minimal",
          "Modern",      "Neo-Classical", "Pop",          "Psytrance",     "Reggaeton",    "Rock",
          "Soul / R&B",  "Soundtrack",    "Synthwave",    "Techno",        "Trance",       "Trip Hop",
          "Tropical House", "UK Garage",  "World"}},
    };
}

} // namespace

// Both tables are built on the first call, whichever is asked for, and the language makes that
// initialization happen once even with several threads. The reference stays valid until static
// objects are destroyed at exit.
const SubtypesByType& GetSubtypesByTypeTable(bool effect)
{
    static const SubtypesByType instruments = BuildInstrumentTypes();
    static const SubtypesByType effects = BuildEffectTypes();
    return effect ? effects : instruments;
}

// Works like GetSubtypesByTypeTable: one build for both kinds, then shared read-only references.
const CharacteristicGroups& GetCharacteristicGroups(bool effect)
{
    static const CharacteristicGroups instruments = BuildInstrumentGroups();
    static const CharacteristicGroups effects = BuildEffectGroups();
    return effect ? effects : instruments;
}

void AddCharacteristic(const std::string& name, const std::string& category,
                       std::map<std::string, std::vector<std::string>>& characteristics)
{
    // operator[] creates an empty list for a category not yet in the map, so the caller need not
    // prepare it.
    characteristics[category].push_back(name);
}

// Returns the code of the first rule broken, so a name with several problems reports one: ". "
// ends with a space and gives 2, although it also starts with a dot. Code 5 is not produced here,
// since this function looks at the name alone and not at what already exists.
int CheckNameValidity(const std::string& name)
{
    // Must come first: front() and back() below need at least one character.
    if (name.empty())
        return 1;
    if (name.front() == ' ' || name.back() == ' ')
        return 2;
    if (name.front() == '.' || name.back() == '.')
        return 3;
    // Works on a copy in upper case, so that a reserved name held in upper case is also found when
    // typed in lower case. The whole name is looked up, not a part of it.
    std::string upper = name;
    const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
    // Converts the range in place, byte by byte, under the global locale; a multi-byte UTF-8
    // character is not treated as one letter.
    facet.toupper(upper.data(), upper.data() + upper.size());
    if (ReservedFileNames().count(upper))
        return 4;
    // size() counts bytes, not characters, so accented letters in UTF-8 use up the limit faster. A
    // name of 255 bytes passes and one of 256 gets code 6.
    if (name.size() > kMaxFileNameBytes)
        return 6;
    return 0;
}

// The kind is placed into the sentence as given, so "bank" with code 1 reads "This bank name
// cannot be empty." Code 0 gives an empty text. A new code in CheckNameValidity needs its own case
// here, or the user sees only the general sentence at the end.
std::string GetNameValidityMessage(const std::string& kind, int code)
{
    switch (code)
    {
    case 0:
        return {};
    case 1:
        return "This " + kind + " name cannot be empty.";
    case 2:
        return "This " + kind + " name cannot start or end with a space.";
    case 3:
        return "This " + kind + " name cannot start or end with a dot.";
    case 4:
        return "This " + kind + " name cannot be used because it's reserved by the system.";
    // For a caller that has itself found the name taken; CheckNameValidity does not return 5.
    case 5:
        return "This " + kind + " already exists.";
    case 6:
        return "This " + kind + " name cannot be used as a file name: it is longer than " +
               std::to_string(kMaxFileNameBytes) + " bytes.";
    default:
        return "This " + kind + " name is not allowed.";
    }
}

// Tests the reserved name before the general rules, so the user gets the more specific title. With
// factoryAllowed false, "FACTORY" is refused as reserved; with it true, the same name only has to
// pass CheckNameValidity. The reservation covers FactoryBankName alone, not the other banks that
// GetFactoryBanks lists.
std::optional<NameRefusal> RefuseBankName(const std::string& bank, bool factoryAllowed)
{
    if (!factoryAllowed && stlutils::EqualNoCase(bank, FactoryBankName))
        return NameRefusal{"Reserved bank name", bank + " is a reserved bank name"};
    // A nonzero code is a refusal; 0 falls through to the empty optional.
    if (const int code = CheckNameValidity(bank))
        return NameRefusal{"Action canceled", GetNameValidityMessage("bank", code)};
    return std::nullopt;
}

// The bank is judged first and its refusal returned unchanged, so when both names are bad the user
// is told about the bank only. An empty result means that both passed.
std::optional<NameRefusal> RefusePresetNames(const std::string& bank, const std::string& name, bool factoryAllowed)
{
    if (auto refusal = RefuseBankName(bank, factoryAllowed))
        return refusal;
    if (const int code = CheckNameValidity(name))
        return NameRefusal{"Action canceled", GetNameValidityMessage("preset", code)};
    return std::nullopt;
}

} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib {

// Scans every list in turn and compares exactly, case included. With the effect table "Enhancer"
// gives "Other", which sorts before "Stereo". Types with an empty list, such as "Custom", can't be
// found this way, and an unknown subtype gives nullopt.
std::optional<std::string> FindTypeOfSubtype(const SubtypesByType& table, const std::string& subtype)
{
    for (const auto& [type, subtypes] : table)
        if (std::find(subtypes.begin(), subtypes.end(), subtype) != subtypes.end())
            return type;
    return std::nullopt;
}

// Names the same types as BuildInstrumentTypes, in an order the sorted map can't express. The
// spelling must match the table's keys exactly.
const std::vector<std::string>& GetInstrumentTypeDisplayOrder()
{
    static const std::vector<std::string> order = {"Bass",   "Keys",     "Lead",          "Pad",   "Piano",
                                                   "Electric Piano", "Organ", "Strings", "Brass & Winds", "Drums",
                                                   "Sequence", "Vocal",  "Sound Effects", "Custom", "Template"};
    return order;
}

std::vector<std::string> OrderTypesForDisplay(const std::set<std::string>& present)
{
    std::vector<std::string> ordered;
    // Walking the fixed order rather than the set gives the result its order: a set of "Bass",
    // "Other" and "Pad" comes back as "Bass", "Pad".
    for (const std::string& type : GetInstrumentTypeDisplayOrder())
        if (present.count(type) != 0)
            ordered.push_back(type);
    return ordered;
}

// Picks one of several static lists by instrument id and returns a reference to it, so callers
// share the list and must not expect a copy of their own. Each list starts with FactoryBankName.
// An id without its own case falls back on whether it is an effect.
const std::vector<std::string>& GetFactoryBanks(std::int64_t instrumentId)
{
    static const std::vector<std::string> defaults = {FactoryBankName, VintageFactoryBankName};
    static const std::vector<std::string> effects = {FactoryBankName, "Mono", "Stereo", "MonoToStereo"};
    static const std::vector<std::string> chromatia = {FactoryBankName,  VintageFactoryBankName, "Chromatia 2.0",
                                                       "Chromatia 3.0",  "Chromatia 3.5",        "Chromatia 4.0",
                                                       "Chromatia 5.0",  "Chromatia 6.0"};
    static const std::vector<std::string> sparrowbox = {FactoryBankName, "Sparrowbox 2.0", "Sparrowbox 3.0",
                                                        "Sparrowbox 4.0"};
    static const std::vector<std::string> ironvoice = {FactoryBankName, "Factory 2.0", "Factory 3.0",
                                                       "Ironvoice 12 Factory"};
    static const std::vector<std::string> vesperin = {FactoryBankName, "Vesperin 2.0"};
    // The host's list is not sorted: it grew with the products whose banks it took in.
    static const std::vector<std::string> timbrehall = {
        FactoryBankName,  VintageFactoryBankName, "Chromatia 2.0",  "Chromatia 3.0",  "Chromatia 3.5", "Chromatia 4.0",
        "Sparrowbox 2.0", "Sparrowbox 3.0",       "Chromatia 5.0",  "Chromatia 6.0",  "Vesperin 2.0"};
    switch (instrumentId)
    {
    case 22:
        return chromatia;
    // Two ids share one list; a bank added to it counts as factory content for both.
    case 77:
    case 78:
        return vesperin;
    case 48:
        return ironvoice;
    case 66:
        return sparrowbox;
    // TimbrehallId must differ from the numbers above, because duplicate case values do not
    // compile.
    case TimbrehallId:
        return timbrehall;
    default:
        // IsEffectInstrument is asked only here, so an id with its own case gets that list
        // whatever its kind.
        return IsEffectInstrument(instrumentId) ? effects : defaults;
    }
}

// The comparison is case-sensitive, unlike the one in RefuseBankName: a bank called "factory" is
// not a factory bank here, yet its name is still reserved there.
bool IsFactoryBank(std::int64_t instrumentId, const std::string& bank)
{
    const std::vector<std::string>& banks = GetFactoryBanks(instrumentId);
    return std::find(banks.begin(), banks.end(), bank) != banks.end();
}

// Takes names by value and edits that copy, so the caller's list is untouched. For type "Strings"
// with "zither" and "Guitar", the table adds the three subtypes still lacking, and the result is
// Bowed Strings, Guitar, Plucked Strings, String Ensemble, zither.
std::vector<std::string> WithTableSubtypes(std::vector<std::string> names, const std::string& type, bool effect)
{
    const SubtypesByType& table = GetSubtypesByTypeTable(effect);
    // The table is const, so find is used instead of operator[]; an unknown type adds nothing and
    // the given names are only sorted.
    if (const auto found = table.find(type); found != table.end())
        for (const std::string& name : found->second)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    const auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    // Stable, so names that differ only in case keep their order: a given "guitar" stays ahead of
    // the "Guitar" appended from the table. The upper-case forms serve the comparison only; the
    // names keep their own spelling.
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
    return names;
}

} // namespace Norvane::JuceNorvaneLib
