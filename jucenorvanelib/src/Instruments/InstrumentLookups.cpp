/*
 * Answers questions about instrument names, successors and list positions from the rows and
 * variation sets of the instrument table and two small maps. Lookups by name scan in ascending id
 * order, so the lowest matching id wins. Counting and positioning walk the same sorted set of ids
 * and weigh each with EntriesOf, which keeps the two in agreement; a change to one has to be made
 * in the other.
 */
#include "Instruments/InstrumentTable.h"

#include <set>

namespace Norvane::JuceNorvaneLib {
namespace {

// Each entry is a single step and steps can chain: 16 leads to 28, and 28 to 73.
const std::map<std::uint32_t, std::int32_t> kSuccessors = {
    {1, 60}, {3, 94}, {4, 72}, {6, 68}, {7, 58}, {8, 103}, {9, 88}, {16, 28}, {17, 59}, {18, 38}, {28, 73},
};

// The abbreviations of the rows whose product names are not known here follow their neutral names.
const std::map<std::uint32_t, std::string> kShortNames = {
    {11, "Inst11"}, {60, "Multi"},  {69, "Sampler"}, {77, "Inst77"}, {78, "Inst78"},
    {82, "Inst82"}, {84, "Inst84"}, {86, "Inst86"},  {96, "Inst96"}, {101, "Inst101"},
};

// The set sorts the ids, merges duplicates and always holds 0: "26", "4", "4" become 0, 4, 26.
// std::stoi throws on text that does not start with a number or does not fit an int.
std::set<std::int64_t> ParseIds(const std::vector<std::string>& ids)
{
    std::set<std::int64_t> set = {0};
    for (const std::string& id : ids)
        set.insert(std::stoi(id));
    return set;
}

// An id without a variation set, or whose set is not listed separately, takes up one entry.
std::int32_t EntriesOf(std::int64_t id)
{
    const VariationSet* entry = FindInstrumentVariations(id);
    if (entry && entry->listedSeparately)
        return static_cast<std::int32_t>(entry->variationNames.size());
    return 1;
}

} // namespace

// The bare name, without suffix or version: ids 1 and 60 both give "Timbrehall". An id outside the
// table gives an empty string.
std::string GetInstrumentDisplayName(std::int64_t id)
{
    const InstrumentInfo* info = FindInstrumentInfo(id);
    return info ? info->name : std::string();
}

// Of rows that share a name the first is found, so "Timbrehall" gives 1 and never 60. No match
// gives 0.
std::int32_t GetInstrumentIdFromDisplayName(const std::string& name)
{
    if (name.empty())
        return 0;
    for (std::int32_t id = 1; id < kInstrumentCount; ++id)
        if (FindInstrumentInfo(id)->name == name)
            return id;
    return 0;
}

// "Multi" leads to id 60 and so to "Timbrehall"; text that is no short name comes back unchanged.
std::string GetInstrumentNameFromShortName(const std::string& text)
{
    for (const auto& [id, shortName] : kShortNames)
        if (shortName == text)
            return GetInstrumentDisplayName(id);
    return text;
}

std::vector<std::string> GetEffectInstrumentIds()
{
    std::vector<std::string> ids;
    ids.reserve(50);
    for (std::int32_t id = 0; id < kInstrumentCount; ++id)
        if (IsEffectInstrument(id))
            ids.push_back(std::to_string(id));
    return ids;
}

const std::map<std::uint32_t, std::int32_t>& GetInstrumentSuccessors()
{
    return kSuccessors;
}

const std::map<std::uint32_t, std::string>& GetInstrumentShortNames()
{
    return kShortNames;
}

// A short name wins over the display name: 60 shows as "Multi", 4 as "Hallow". Negative ids skip
// the map, where the cast would turn them into large keys.
std::string GetInstrumentShownName(std::int64_t id)
{
    if (id >= 0)
        if (const auto found = kShortNames.find(static_cast<std::uint32_t>(id)); found != kShortNames.end())
            return found->second;
    return GetInstrumentDisplayName(id);
}

// The map is built on the first call and not at program start, because GetInstrumentName relies on
// a set in another source file that might not be constructed yet. Its key is "Timbrehall 4".
const std::map<std::string, std::string>& GetLegacyInstrumentNames()
{
    // Only the host's rename is known here; the two renamed products keep their neutral rows.
    static const std::map<std::string, std::string> names = {
        {GetInstrumentName(1, true), GetInstrumentName(TimbrehallId, true)},
    };
    return names;
}

// An empty list still counts 1, for the id 0 that ParseIds adds.
std::int32_t CountInstrumentVariations(const std::vector<std::string>& ids)
{
    std::int32_t count = 0;
    for (const std::int64_t id : ParseIds(ids))
        count += EntriesOf(id);
    return count;
}

// Sums the entries of all smaller ids in the set, then adds the variation. With ids "4" and "26",
// instrument 26 comes after two entries, those of 0 and 4. A variation out of range, or a set not
// listed separately, gives the instrument's display name at its first entry.
VariationEntry GetInstrumentVariationEntry(const std::vector<std::string>& ids, std::uint32_t instrumentId,
                                           std::int32_t variation)
{
    VariationEntry entry;
    for (const std::int64_t id : ParseIds(ids))
    {
        if (id != static_cast<std::int64_t>(instrumentId))
        {
            entry.position += EntriesOf(id);
            continue;
        }
        entry.label = GetInstrumentDisplayName(id);
        const VariationSet* set = FindInstrumentVariations(id);
        if (set && set->listedSeparately && variation >= 0 &&
            static_cast<std::size_t>(variation) < set->variationNames.size())
        {
            entry.label = set->variationNames[static_cast<std::size_t>(variation)];
            entry.position += variation;
        }
        return entry;
    }
    // The instrument is not among the ids.
    return {};
}

} // namespace Norvane::JuceNorvaneLib
