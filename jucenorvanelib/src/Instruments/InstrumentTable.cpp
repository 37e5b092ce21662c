/*
 * Builds the instrument rows and the variation sets once, on first use, and answers lookups from
 * them. The lookups return pointers into these tables, which are not changed after building, or
 * null for an unknown id. Full names are not stored but put together from a row's name, suffix and
 * version, and the reverse lookup compares against the same built names, so the two directions
 * cannot drift apart. Part naming and the default pairs depend on the given kind alone.
 */
#include "Instruments/InstrumentTable.h"

#include <array>
#include <set>

namespace Norvane::JuceNorvaneLib {
namespace {

using Cat = InstrumentCategory;

// Effect rows named by the preset type derivation and the variation table; the shipped table has
// 37 effect rows, the other nine are not known here.
constexpr std::array<int, 28> kEffectIds = {20, 24, 29, 30, 31, 32, 33, 40, 41, 42, 43, 44, 45, 46,
                                            47, 49, 54, 55, 56, 61, 63, 64, 79, 90, 95, 99, 100, 104};
// Rows whose presets the type derivation treats as organs and as pianos (electric, acoustic,
// clavinet).
constexpr std::array<int, 4> kOrganIds = {11, 14, 18, 38};
// The effect, organ and piano lists share no id, so the order in which BuildTable applies them
// does not matter. An id added to two of them would take the category applied last.
constexpr std::array<int, 5> kPianoIds = {9, 16, 17, 23, 28};

// A plain pointer for the name lets the table be constexpr.
struct NamedRow
{
    int id;
    const char* name;
};
// Rows named by their product word where rules single them out (fix-up and guideline rules, bank
// lists, part naming).
constexpr NamedRow kNamedRows[] = {
    {3, "Corvel"},  {4, "Hallow"},    {5, "Quennet"}, {6, "Sirrow"},     {7, "Wendle"},
    {8, "Dravel"},  {12, "Belmire"},  {13, "Kestrum"}, {14, "Varlo"},     {22, "Chromatia"},
    {25, "Orrin"},  {26, "Ludra"},    {28, "Ostrel"}, {48, "Ironvoice"}, {51, "Zember"},
    {66, "Sparrowbox"},
};

// Changes ASCII letters only and does not depend on the locale.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Works in layers, each overwriting the one before: neutral rows, known names, categories, and
// last the rows given whole. Row 0 is skipped by the first loop and keeps the defaults of
// InstrumentInfo.
std::array<InstrumentInfo, kInstrumentCount> BuildTable()
{
    std::array<InstrumentInfo, kInstrumentCount> rows;
    // Rows whose product names no text gives carry a neutral name of their id, so that folders
    // built from them stay distinct.
    for (int id = 1; id < kInstrumentCount; ++id)
    {
        rows[id].name = "Instrument" + std::to_string(id);
        rows[id].majorVersion = 1;
        rows[id].codeName = "instrument" + std::to_string(id);
        rows[id].slug = rows[id].codeName;
    }
    // Replaces the three names only, so these rows keep version 1 and show no number. "Corvel"
    // gets the code name and slug "corvel".
    for (const NamedRow& row : kNamedRows)
    {
        rows[row.id].name = row.name;
        rows[row.id].codeName = Lower(row.name);
        rows[row.id].slug = rows[row.id].codeName;
    }
    for (int id : kEffectIds)
        rows[id].category = Cat::Effects;
    for (int id : kOrganIds)
        rows[id].category = Cat::Organs;
    for (int id : kPianoIds)
        rows[id].category = Cat::Pianos;
    // The sampler with three edit modes.
    rows[26].category = Cat::Samplers;
    // Assigning a whole row replaces every field, so this has to come after the loops. The blank
    // suffix makes the full name "Timbrehall 4", while row 2, with an empty one, becomes
    // "Tarsel3".
    rows[1] = {"Timbrehall", 4, "timbrehall", Cat::Other, " ", "timbrehall"};
    rows[2] = {"Tarsel", 3, "tarsel", Cat::AnalogSynthesizers, "", "tarsel"};
    rows[50].category = Cat::NoCategory;
    // The fifth version's name suffix (a blank and a capital letter) is not known here.
    rows[60] = {"Timbrehall", 5, "timbrehall", Cat::Other, "", "timbrehall"};
    return rows;
}

// A local static is built on the first call, and only once even when several threads call
// together.
const std::array<InstrumentInfo, kInstrumentCount>& Table()
{
    static const auto table = BuildTable();
    return table;
}

// Ids whose full name never shows a version. With the versions set above this changes the result
// for 60 alone; the other rows here have version 1, which is not shown anyway.
const std::set<std::int64_t> kVersionless = {15, 22, 48, 60, 66, 71, 77, 78, 82, 84, 86, 96, 101};

// A variation's number is its index in the list, so the order of the names matters: "Mono" is 1 in
// the sets of two that hold it but 2 in the sets of three.
std::map<std::uint32_t, VariationSet> BuildVariations()
{
    std::map<std::uint32_t, VariationSet> map;
    map[0] = {"", {"Undefined"}, false};
    map[26] = {"Voice1_Brevak_Voice_EditMode", {"Ludra", "Ludra", "Ludra"}, false};
    for (std::uint32_t id : {20u, 29u, 30u, 33u, 40u, 41u, 42u, 44u, 45u, 46u, 54u, 55u, 56u, 61u, 63u, 64u})
        map[id] = {"Variations", {"Stereo", "Mono"}, false};
    for (std::uint32_t id : {79u, 90u, 99u})
        map[id] = {"Variations", {"Stereo", "MonoToStereo", "Mono"}, false};
    for (std::uint32_t id : {95u, 100u, 104u})
        map[id] = {"Variations", {"Stereo", "MonoToStereo"}, false};
    return map;
}

} // namespace

// Id 0 is accepted and gives row 0, so callers that want a real instrument must test for it. The
// range is checked before the cast, which would turn a negative id into a huge index.
const InstrumentInfo* FindInstrumentInfo(std::int64_t id)
{
    if (id < 0 || id >= kInstrumentCount)
        return nullptr;
    return &Table()[static_cast<std::size_t>(id)];
}

// Joins name, suffix and, from version 2 on, the version number. Id 1 gives "Timbrehall 4" with
// the version and "Timbrehall " without it, the blank being part of the suffix.
std::string GetInstrumentName(std::int64_t id, bool withVersion)
{
    const InstrumentInfo* info = FindInstrumentInfo(id);
    if (!info || id == 0)
        return {};
    std::string name = info->name + info->nameSuffix;
    if (withVersion && info->majorVersion >= 2 && !HasVersionlessName(id))
        name += std::to_string(info->majorVersion);
    return name;
}

// Expects the full name with its version: "Timbrehall 4" gives 1, while plain "Timbrehall" gives
// 60, whose version is left out. An empty or unknown name gives 0.
std::int32_t GetInstrumentIdFromName(const std::string& name)
{
    if (name.empty())
        return 0;
    for (std::int32_t id = 1; id < kInstrumentCount; ++id)
        if (GetInstrumentName(id, true) == name)
            return id;
    return 0;
}

bool HasVersionlessName(std::int64_t id)
{
    return kVersionless.count(id) != 0;
}

bool IsEffectInstrument(std::int64_t id)
{
    const InstrumentInfo* info = FindInstrumentInfo(id);
    return info && info->category == InstrumentCategory::Effects;
}

// The prefix carries the part number as given, but the label may count differently. For kind 4,
// part 0 gives "Patch0_" and "Patch 1"; kinds 1, 50 and 60 use the number for both and have no
// part 0. The sum is formed in 64 bits so that the largest part does not wrap to 0.
PartNaming GetPartPrefixAndLabel(std::uint32_t part, std::int32_t kind)
{
    const std::string n = std::to_string(part);
    switch (kind)
    {
    case 1:
    case 50:
    case 60:
        if (part == 0)
            return {};
        return {"_Slot" + n + "_", "Part " + n};
    case 4:
        return {"Patch" + n + "_", "Patch " + std::to_string(std::uint64_t{part} + 1)};
    case 7:
        // Every part other than 0 is labelled "Lower".
        return {"PROG" + n + "_", part == 0 ? "Upper" : "Lower"};
    case 13:
    case 26:
        return {"Voice" + n + "_", "Voice " + std::to_string(std::uint64_t{part} + 1)};
    default:
        return {};
    }
}

std::pair<int, int> GetDefaultFxPair(std::int32_t kind)
{
    switch (kind)
    {
    case 0:
        return {0, 0};
    case 9:
    case 12:
    case 23:
    case 88:
        return {6, 4};
    case 11:
    case 14:
    case 18:
    case 38:
    case 57:
    case 87:
    case 98:
    case 103:
        return {4, 7};
    case 13:
    case 27:
    case 36:
        return {5, 4};
    case 17:
    case 59:
        return {5, 6};
    // Any kind without a case of its own, negative ones included, ends here.
    default:
        return {5, 7};
    }
}

const std::map<std::uint32_t, VariationSet>& GetInstrumentVariations()
{
    static const auto variations = BuildVariations();
    return variations;
}

const VariationSet* FindInstrumentVariations(std::int64_t id)
{
    // Checked before the cast to 32 bits: 4294967322 would otherwise shrink to 26 and find that
    // instrument's set.
    if (id < 0 || id > 0xFFFFFFFFll)
        return nullptr;
    const auto& map = GetInstrumentVariations();
    const auto it = map.find(static_cast<std::uint32_t>(id));
    // Having no set is a normal answer, also for an effect such as 24, so callers must test for
    // null.
    return it == map.end() ? nullptr : &it->second;
}

} // namespace Norvane::JuceNorvaneLib
