/*
 * Builds the SQL with which the preset browser lists, searches and sorts presets, and turns
 * identity and characteristic rows into values. A result query starts with BuildResultSelect, goes
 * on with ResultJoins and an instrument key, and then takes conditions and an order. The order
 * comes in two forms, a clause for the engine and a list of terms for sorting outside it, which
 * have to agree. Rows are read by column position, so select lists and their readers change
 * together.
 */
#include "PresetIndex/PresetQuery.h"

#include "Database/Database.h"

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::PresetQuery {

// ResultSelect puts the key in front, so pi.name is column 1, pi.favorite 12 and a.name 25, as the
// kResult constants say. A column added in the middle shifts those behind it, and one added at the
// end moves search_found away from 26.
const std::string ResultColumns =
    " pi.name AS pName, t.name AS typeName, p.name AS pkName, pi.key_id AS pKey, pi.file_path AS pPath, sd.name AS "
    "sdName, p.name AS packName, st.name AS subtypeName, i.name AS iName, pi.key_id AS pID, pi.instrument_key, "
    "pi.favorite, p.factory, pi.mode, f.featured_idx, v.variation_idx, pi.instrument_key_part1, "
    "pi.instrument_key_part2, v1.variation_idx, v2.variation_idx, pi.instrument_version, "
    "pi.instrument_version_part1, pi.instrument_version_part2, pi.timbrehall_factory, a.name AS artistName";
// DISTINCT covers the whole row, not just the key in parentheses. Strings made from other strings
// here are initialised in order of definition, so each must stand below its parts.
const std::string ResultSelect = "SELECT DISTINCT(pi.key_id)," + ResultColumns;
const std::string FromPresets = " FROM Preset_Id pi ";
const std::string TypesJoin = "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 ";
const std::string SubtypesJoin = "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 ";
const std::string InstrumentsJoin = "INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
const std::string PacksJoin = "INNER JOIN Packs p ON p.key_id = pi.pack ";
const std::string PartVariationsJoin =
    "LEFT OUTER JOIN Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations v2 "
    "ON v2.key_id = pi.instrument_variation_part2_key_id ";
const std::string VariationsJoin = "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id " +
                                   PartVariationsJoin;
const std::string SoundDesignersJoin = "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer ";
const std::string ArtistsJoin = "LEFT JOIN Artists a ON a.key_id = pi.artist ";
// Ends open: the instrument key is appended right behind it, which is why ResultJoins has it last.
// As the key is part of the ON condition, a preset not featured for that instrument stays in the
// list with a NULL featured_idx.
const std::string FeaturedJoin = "LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ";
const std::string ResultJoins = TypesJoin + SubtypesJoin + InstrumentsJoin + PacksJoin + VariationsJoin + ArtistsJoin +
                                SoundDesignersJoin + FeaturedJoin;
const std::string TagsJoin =
    " LEFT JOIN Preset_Tags_V2 pt ON pt.preset_key = pi.key_id LEFT JOIN Tags_V2 tags ON tags.key_id = pt.tag_key ";
const std::string CharacteristicsSelect =
    "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON ct.key_id = "
    "c.type_key ";
const std::string CharacteristicsPresetJoins =
    "INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER JOIN Preset_Id pi ON pi.key_id = "
    "pc.preset_key INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
const std::string PresetCharacteristicsSelect = CharacteristicsSelect + CharacteristicsPresetJoins +
                                                " WHERE pc.preset_key = ";
const std::string IdentityColumns =
    "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS instruVers, sd.name AS sdName, "
    "t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, p.factory as pkFactory, pi.comment, pi.mode, "
    "pi.time_last_save, pi.instrument_variation_key_id,pi.hide_in_browser, st.name AS subtypeName, COALESCE(a.name, "
    "'') AS artistName,pi.instrument_key_part1, pi.instrument_key_part2";
// Unlike SubtypesJoin, the subtype join here is an inner one, so a preset whose subtype has no row
// gives no identity row. An artist may be missing.
const std::string IdentityJoins =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER "
    "JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
    "INNER JOIN Packs p ON p.key_id = pi.pack LEFT JOIN Artists a ON a.key_id = pi.artist ";
const std::string IdentitySelect = IdentityColumns + FromPresets + IdentityJoins;
const std::string CharacteristicsJoin =
    " JOIN Preset_Characteristics pc ON pi.key_id = pc.preset_key JOIN Characteristics c ON pc.characteristic_key = "
    "c.key_id ";
const std::string BrowsableCondition = "(pi.hide_in_browser = 0)";

namespace {
constexpr const char* kHostFactoryName = "Timbrehall";

// Covers the kinds that sort by a single expression. Type with subtype and featured order need
// two, so callers handle them first; here they give an empty string, like SortNone.
std::string SortExpressionWithoutDirection(std::int32_t kind)
{
    switch (kind)
    {
    case SortByName:
        return "LOWER(pi.name)";
    case SortBySoundDesigner:
        return "LOWER(sd.name)";
    case SortByInstrument:
        // The first part that is set decides: with part keys 0 and 7 the preset sorts by v2.name,
        // with 0 and 0 by the instrument's name.
        return "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN pi.instrument_key_part2 != 0 "
               "THEN LOWER(v2.name) ELSE LOWER(i.name) END) END)";
    case SortByBank:
    {
        // Built in steps: GCC 12 warns wrongly about a chain of temporaries here.
        std::string expression = "(CASE WHEN pi.timbrehall_factory > 0 THEN LOWER('";
        expression += kHostFactoryName;
        expression += " Factory') ELSE LOWER(p.name) END)";
        return expression;
    }
    default:
        return {};
    }
}
} // namespace

std::string BuildSortExpression(std::int32_t kind, bool descending)
{
    const std::string direction = descending ? " DESC " : " ASC ";
    if (kind == SortByTypeAndSubtype)
        return "LOWER(t.name)" + direction + ", LOWER(st.name)" + direction;
    if (kind == SortByFeatured)
        return "f.featured_idx DESC, LOWER(pi.name)" + direction;
    const std::string expression = SortExpressionWithoutDirection(kind);
    return expression.empty() ? expression : expression + direction;
}

// No primary expression means no clause; no secondary one means the primary alone, without the
// search and favourites terms. The default options give " ORDER BY LOWER(pi.name) ASC ,
// LOWER(sd.name) ASC ".
std::string BuildOrderByClause(const OrderOptions& options)
{
    const auto effective = [&](std::int32_t kind) {
        return kind == SortByName && options.featuredOrder ? SortByFeatured : kind;
    };
    const std::string primary = BuildSortExpression(effective(options.primaryKind), options.primaryDescending);
    if (primary.empty())
        return {};
    const std::string secondary = BuildSortExpression(effective(options.secondaryKind), options.secondaryDescending);
    if (secondary.empty())
        return " ORDER BY " + primary;
    std::string clause = " ORDER BY ";
    // The search_found column exists only in a query built with a non-empty search text, so
    // searching must be set in step with that. Ascending order puts name matches, rated 1, before
    // 2 and 3.
    if (options.searching)
        clause += " cast(search_found as text) ASC, ";
    if (options.favoritesFirst)
        clause += " favorite DESC, ";
    return clause + primary + ", " + secondary;
}

namespace {
// The term form of BuildSortExpression: an order changed there needs the same change here, or the
// two ways of sorting drift apart.
void AppendSortTerms(std::vector<OrderTerm>& terms, std::int32_t kind, bool descending)
{
    if (kind == SortByTypeAndSubtype)
    {
        terms.push_back({"LOWER(t.name)", descending, kResultTypeColumn, false, true});
        terms.push_back({"LOWER(st.name)", descending, kResultSubtypeColumn, false, true});
        return;
    }
    if (kind == SortByFeatured)
    {
        terms.push_back({"", true, kResultFeaturedColumn});
        terms.push_back({"LOWER(pi.name)", descending, kResultNameColumn, false, true});
        return;
    }
    if (kind == SortByName || kind == SortBySoundDesigner)
    {
        terms.push_back({SortExpressionWithoutDirection(kind), descending,
                         kind == SortByName ? kResultNameColumn : kResultSoundDesignerColumn, false, true});
        return;
    }
    // The instrument and bank orders are CASE expressions that match no result column, so
    // resultColumn stays -1 and the expression has to be added to the query.
    std::string expression = SortExpressionWithoutDirection(kind);
    if (!expression.empty())
        terms.push_back({std::move(expression), descending});
}
} // namespace

std::vector<OrderTerm> BuildOrderTerms(const OrderOptions& options)
{
    const auto effective = [&](std::int32_t kind) {
        return kind == SortByName && options.featuredOrder ? SortByFeatured : kind;
    };
    std::vector<OrderTerm> primary;
    AppendSortTerms(primary, effective(options.primaryKind), options.primaryDescending);
    if (primary.empty())
        return {};
    std::vector<OrderTerm> secondary;
    AppendSortTerms(secondary, effective(options.secondaryKind), options.secondaryDescending);
    if (secondary.empty())
        return primary;
    std::vector<OrderTerm> terms;
    if (options.searching)
        terms.push_back({"", false, kResultSearchColumn, true});
    if (options.favoritesFirst)
        terms.push_back({"", true, kResultFavoriteColumn});
    terms.insert(terms.end(), primary.begin(), primary.end());
    terms.insert(terms.end(), secondary.begin(), secondary.end());
    return terms;
}

// CASE stops at its first match, so for "pad" a preset named Warm Pad of type Pad is rated 1, not
// 3.
std::string BuildSearchFoundColumn(const std::string& searchText)
{
    if (searchText.empty())
        return {};
    std::string pattern = "'%" + EscapeSqlString(searchText) + "%'";
    // The columns are compared through LOWER(), so the pattern must be lower case too: Pad becomes
    // '%pad%'. Letters outside A to Z stay as typed.
    for (char& c : pattern)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // A musician who types a type's name ("pad") means its presets too: they come after the presets
    // whose name or comment holds the text.
    return ", CASE WHEN LOWER(pi.name) LIKE " + pattern + " THEN 1 WHEN LOWER(pi.comment) LIKE " + pattern +
           " THEN 2 WHEN LOWER(t.name) LIKE " + pattern + " OR LOWER(st.name) LIKE " + pattern +
           " THEN 3 END search_found ";
}

std::string BuildResultSelect(const std::string& searchText)
{
    return ResultSelect + BuildSearchFoundColumn(searchText) + FromPresets;
}

// The stream must hold nothing but conditions added here: the first gets WHERE, later ones AND, so
// a and b become " WHERE a AND b". A condition with an OR needs its own parentheses, since AND
// binds tighter.
void AppendWhereCondition(std::ostringstream& stream, const std::string& condition)
{
    if (condition.empty())
        return;
    const bool hasText = !stream || stream.tellp() > 0;
    stream << (hasText ? " AND " : " WHERE ") << condition;
}

namespace {
std::string Text(char** row, int column)
{
    return row[column] ? row[column] : "";
}
long Long(char** row, int column)
{
    return row[column] ? std::strtol(row[column], nullptr, 10) : 0;
}
} // namespace

// The numbers are positions in IdentityColumns. The preset's key at 0 and hide_in_browser at 13
// are not taken over, and members of id that are not assigned below keep their old values.
void ReadPresetIdRow(PresetDataId& id, char** row)
{
    id.mName = Text(row, 1);
    id.mInstrument = ColumnToInt(row[2]);
    id.mInstrumentVersion = Text(row, 3);
    id.mSoundDesigner = Text(row, 4);
    id.mType = Text(row, 5);
    id.mBank = Text(row, 6);
    id.mComment = Text(row, 9);
    id.mSubtype = Text(row, 14);
    id.mArtist = Text(row, 15);
    id.mIsFavorite = Text(row, 7) == "1";
    id.mIsFactory = Text(row, 8) == "1";
    id.mMode = static_cast<std::int32_t>(Long(row, 10));
    // Not read through Long, because long has only 32 bits on some platforms.
    id.mTimestamp = row[11] ? std::strtoull(row[11], nullptr, 10) : 0;
    id.mVariationIdx = static_cast<std::int32_t>(Long(row, 12));
    id.mInstrumentPart1 = ColumnToInt(row[16]);
    id.mInstrumentPart2 = ColumnToInt(row[17]);
}

std::string Quote(const std::string& text)
{
    return "'" + EscapeSqlString(text) + "'";
}

int AddNameByType(CharacteristicsMap* out, int columns, char** values)
{
    // The type is the map key: the row (Warm, Timbre) adds Warm to the list under Timbre.
    if (columns == 2 && values[0] != nullptr && values[1] != nullptr)
        (*out)[values[1]].emplace_back(values[0]);
    return 0;
}

} // namespace Norvane::JuceNorvaneLib::PresetQuery
