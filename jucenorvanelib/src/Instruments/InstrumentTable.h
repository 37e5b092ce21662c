#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Instrument ids are stored in presets, the database and playlists; a row keeps its id forever.
inline constexpr std::int32_t kInstrumentCount = 105;
inline constexpr std::int32_t ThisInstrumentId = 2;
inline constexpr std::int32_t TimbrehallId = 60;

enum class InstrumentCategory : std::uint32_t
{
    NoCategory = 0,
    AnalogSynthesizers = 1,
    DigitalSynthesizers = 2,
    Pianos = 3,
    Organs = 4,
    Vocals = 5,
    Strings = 6,
    Samplers = 7,
    Other = 8,
    Effects = 9,
    Companion = 10,
};

struct InstrumentInfo
{
    std::string name;
    std::uint32_t majorVersion = 0;
    std::string codeName;
    InstrumentCategory category = InstrumentCategory::NoCategory;
    std::string nameSuffix;
    std::string slug;
};

// The row of an id, or null for any id outside 0..104 (negative ids included): ids come from
// files, so they are never used to index the table unchecked.
const InstrumentInfo* FindInstrumentInfo(std::int64_t id);

// Full name: display name and suffix, then the major version (2 or more, not versionless) when asked.
// Empty for id 0 and ids without a row.
std::string GetInstrumentName(std::int64_t id, bool withVersion);
bool HasVersionlessName(std::int64_t id);
// The first id whose full name with version is exactly `name`; 0 for an empty or unknown name.
std::int32_t GetInstrumentIdFromName(const std::string& name);
bool IsEffectInstrument(std::int64_t id);

// Display name alone (no suffix, no version); empty for ids without a row.
std::string GetInstrumentDisplayName(std::int64_t id);
// The lowest id with that display name (the oldest version of a product); 0 when none.
std::int32_t GetInstrumentIdFromDisplayName(const std::string& name);
// The display name of the instrument whose short name is text; text itself otherwise.
std::string GetInstrumentNameFromShortName(const std::string& text);
// Ids of the effect rows as decimal texts, ascending (the browser builds a query clause from them).
std::vector<std::string> GetEffectInstrumentIds();

// Older major version -> the version that replaces it (one step: pairs chain).
const std::map<std::uint32_t, std::int32_t>& GetInstrumentSuccessors();
// Names shown where the display name is too long.
const std::map<std::uint32_t, std::string>& GetInstrumentShortNames();
// The name an instrument is shown by: its short name when it has one, else its display name (empty
// for an id outside the table).
std::string GetInstrumentShownName(std::int64_t id);
// Former full name -> current full name of the same product.
const std::map<std::string, std::string>& GetLegacyInstrumentNames();

struct PartNaming
{
    std::string prefix;
    std::string label;
};
// Parameter-name prefix and display label of part `part` of an instrument of kind `kind`.
PartNaming GetPartPrefixAndLabel(std::uint32_t part, std::int32_t kind);

// First and second effect choice of a host preset whose first part plays `kind`.
std::pair<int, int> GetDefaultFxPair(std::int32_t kind);

struct VariationSet
{
    std::string parameterName;
    std::vector<std::string> variationNames;
    bool listedSeparately = false;
};
const std::map<std::uint32_t, VariationSet>& GetInstrumentVariations();
// Null when the instrument has no variations (negative ids included).
const VariationSet* FindInstrumentVariations(std::int64_t id);

// Entries a list of instruments (decimal ids, as the browser keeps them) shows: one per instrument,
// one per variation for an instrument listed separately; id 0 always counts. A text that is not a
// number throws std::invalid_argument, one out of range std::out_of_range.
std::int32_t CountInstrumentVariations(const std::vector<std::string>& ids);
struct VariationEntry
{
    std::int32_t position = 0;
    std::string label;
};
// Where (instrument, variation) stands among those entries, and its label; {0, ""} when the
// instrument is not in the list. Throws as CountInstrumentVariations.
VariationEntry GetInstrumentVariationEntry(const std::vector<std::string>& ids, std::uint32_t instrumentId,
                                           std::int32_t variation);

} // namespace Norvane::JuceNorvaneLib
