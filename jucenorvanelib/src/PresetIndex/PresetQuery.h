#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The vocabulary of the browser's SQL: constant fragments, ordering, search and row reading.
// Outside text enters a fragment only through EscapeSqlString (texts) or SqlKey (keys).
namespace Norvane::JuceNorvaneLib::PresetQuery {

enum SortKind : std::int32_t
{
    SortNone = 0,
    SortByName = 1,
    SortByTypeAndSubtype = 2,
    SortBySoundDesigner = 3,
    SortByInstrument = 4,
    SortByBank = 5,
    SortByFeatured = 6,
};

extern const std::string ResultColumns;
extern const std::string ResultSelect;
extern const std::string FromPresets;
extern const std::string TypesJoin;
extern const std::string SubtypesJoin;
extern const std::string InstrumentsJoin;
extern const std::string PacksJoin;
extern const std::string VariationsJoin;
extern const std::string SoundDesignersJoin;
extern const std::string ArtistsJoin;
extern const std::string FeaturedJoin;
extern const std::string ResultJoins;
extern const std::string TagsJoin;
extern const std::string CharacteristicsSelect;
extern const std::string CharacteristicsPresetJoins;
extern const std::string PresetCharacteristicsSelect;
extern const std::string IdentityColumns;
extern const std::string IdentityJoins;
extern const std::string IdentitySelect;
extern const std::string CharacteristicsJoin;
extern const std::string BrowsableCondition;
// The part variations, which the identity joins lack and the instrument sort names.
extern const std::string PartVariationsJoin;

std::string BuildSortExpression(std::int32_t kind, bool descending);

struct OrderOptions
{
    bool favoritesFirst = false;
    bool featuredOrder = false;
    std::int32_t primaryKind = SortByName;
    bool primaryDescending = false;
    std::int32_t secondaryKind = SortBySoundDesigner;
    bool secondaryDescending = false;
    bool searching = false;
};
std::string BuildOrderByClause(const OrderOptions& options);

// One term of the order BuildOrderByClause gives, for sorting the rows of the result query
// outside the engine. The value is either a column the result query has already (the
// search column is compared as its text, as the clause casts it; a LOWER() of a column is
// lower-cased as the engine does without ICU, A to Z only) or an expression to add to its
// columns.
struct OrderTerm
{
    std::string expression;
    bool descending = false;
    int resultColumn = -1;
    bool castToText = false;
    bool asciiLower = false;
};
// The columns of the result query the terms read (see ResultColumns).
inline constexpr int kResultKeyColumn = 0;
inline constexpr int kResultNameColumn = 1;
inline constexpr int kResultTypeColumn = 2;
inline constexpr int kResultBankColumn = 3;
inline constexpr int kResultSoundDesignerColumn = 6;
inline constexpr int kResultSubtypeColumn = 8;
inline constexpr int kResultFavoriteColumn = 12;
inline constexpr int kResultFeaturedColumn = 15;
inline constexpr int kResultArtistColumn = 25;
inline constexpr int kResultSearchColumn = 26;
std::vector<OrderTerm> BuildOrderTerms(const OrderOptions& options);

// The column that rates a preset against the search text (empty without one): 1 its name holds
// the text, 2 its comment does, 3 its type's or subtype's name does, null none of them. It reads
// the result joins' type and subtype ("t", "st").
std::string BuildSearchFoundColumn(const std::string& searchText);
std::string BuildResultSelect(const std::string& searchText);
void AppendWhereCondition(std::ostringstream& stream, const std::string& condition);

// Fills id from one row of IdentitySelect (18 nullable texts).
void ReadPresetIdRow(PresetDataId& id, char** row);

// Row reader for rows of (characteristic name, type name): adds the name to its type's list; a
// row with a NULL adds nothing.
int AddNameByType(CharacteristicsMap* out, int columns, char** values);

// 'text' quoted and escaped: "'" + EscapeSqlString(text) + "'".
std::string Quote(const std::string& text);

} // namespace Norvane::JuceNorvaneLib::PresetQuery
