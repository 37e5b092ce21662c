/*
 * Moves names and keys between memory and the index's look-up tables in whole sets. Key maps are
 * read through Fill with one SELECT per map, and sets of names are written as one multi-row INSERT
 * OR IGNORE, so a name already stored keeps its row and key. The inserts hand back no keys;
 * LoadKeyMaps, run afterwards, supplies them. AddTaxonomySets runs the inserts in an order that
 * stores types before the subtypes holding their keys. The row readers at the end turn query rows
 * into presets by column position.
 */
#include "PresetIndex/PresetBrowserModel.h"

#include "Preset/InstrumentTable.h"
#include "PresetIndex/PresetQuery.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace Norvane::JuceNorvaneLib {

using PresetQuery::Quote;

namespace {

template <class Map, class MakeKey>
struct MapFiller
{
    Map* map;
    MakeKey makeKey;
    int columns;
};

// The last column of sql must be the integer key; makeKey builds the map's key from the columns
// before it. The filler lives on this stack frame, so the callback may use it only while execute
// runs.
template <class Map, class MakeKey>
void Fill(Database& database, const std::string& sql, Map& map, int columns, MakeKey makeKey)
{
    MapFiller<Map, MakeKey> filler{&map, makeKey, columns};
    database.execute(
        sql,
        [](void* argument, int count, char** values, char**) {
            auto* f = static_cast<MapFiller<Map, MakeKey>*>(argument);
            // A damaged database can hold any text in the key column; such a row names no usable key, and
            // nothing may be thrown back through the database library, so the row is left out.
            if (count != f->columns || !values[count - 1])
                return 0;
            int key = 0;
            const std::string_view text(values[count - 1]);
            // from_chars reports errors without throwing, and the test that it stopped at the end
            // of the text refuses partial numbers: "12" is stored as 12, while "12x" and a number
            // too large for int are left out.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
            if (!text.empty() && error == std::errc() && end == text.data() + text.size())
                (*f->map)[f->makeKey(values)] = key;
            return 0;
        },
        &filler);
}

// The result lacks its outer brackets and quotes, which InsertNames adds: the names A and B give
// A'), ('B, which becomes VALUES ('A'), ('B').
std::string JoinNames(const std::set<std::string>& names)
{
    std::string rows;
    for (const std::string& name : names)
        rows += (rows.empty() ? "" : "'), ('") + EscapeSqlString(name);
    return rows;
}

void InsertNames(Database& database, const std::string& table, const std::set<std::string>& names)
{
    // Without this test an empty set would give VALUES (''), a valid statement that adds a row
    // with an empty name.
    if (!names.empty())
        database.execute("INSERT OR IGNORE INTO " + table + " (name) VALUES ('" + JoinNames(names) + "')");
}

} // namespace

PresetKeyMaps PresetBrowserModel::LoadKeyMaps()
{
    PresetKeyMaps maps;
    // One pack name can have two rows, one of them factory, so the flag is part of the map's key;
    // a flag text other than 1 counts as not factory.
    Fill(mDatabase, "SELECT name, factory, key_id FROM Packs", maps.mBanks, 3, [](char** v) {
        return std::pair{ColumnText(v[0]), ColumnText(v[1]) == "1"};
    });
    const auto byName = [](char** v) { return ColumnText(v[0]); };
    Fill(mDatabase, "SELECT name, key_id FROM Sound_Designers", maps.mSoundDesigners, 2, byName);
    Fill(mDatabase, "SELECT name, key_id FROM Artists", maps.mArtists, 2, byName);
    Fill(mDatabase, "SELECT name, key_id FROM Types_V2", maps.mTypes, 2, byName);
    Fill(mDatabase, "SELECT name, key_id FROM Types", maps.mLegacyTypes, 2, byName);
    Fill(mDatabase, "SELECT name, type_key, key_id FROM Subtypes_V2", maps.mSubtypes, 3, [](char** v) {
        // A subtype stored by an earlier version without a type has a null type key.
        return std::pair{ColumnText(v[0]), ColumnToInt(v[1])};
    });
    maps.mCharacteristics = LoadCharacteristicKeys();
    return maps;
}

// The map's key is the characteristic's name followed by its type's name. The inner join leaves
// out a characteristic whose type_key matches no type row.
std::map<std::pair<std::string, std::string>, int> PresetBrowserModel::LoadCharacteristicKeys()
{
    std::map<std::pair<std::string, std::string>, int> keys;
    Fill(mDatabase,
         "SELECT c.name, ct.name, c.key_id FROM Characteristics c INNER JOIN Characteristics_Types ct ON ct.key_id = "
         "c.type_key",
         keys, 3, [](char** v) { return std::pair{ColumnText(v[0]), ColumnText(v[1])}; });
    return keys;
}

void PresetBrowserModel::AddPacks(const std::set<std::pair<std::string, bool>>& banks)
{
    if (banks.empty())
        return;
    std::string rows;
    for (const auto& [name, factory] : banks)
        rows += (rows.empty() ? "" : "), (") + Quote(name) + "," + (factory ? "1" : "0");
    mDatabase.execute("INSERT OR IGNORE INTO Packs (name,factory) VALUES (" + rows + ")");
}

void PresetBrowserModel::AddSoundDesigners(const std::set<std::string>& names)
{
    InsertNames(mDatabase, "Sound_Designers", names);
}

// Removes the empty name from the caller's own set, so no row is made for a missing artist and the
// caller no longer finds that entry afterwards.
void PresetBrowserModel::AddArtists(std::set<std::string>& names)
{
    names.erase(std::string());
    InsertNames(mDatabase, "Artists", names);
}

void PresetBrowserModel::AddTypesV2(const std::set<std::string>& names)
{
    InsertNames(mDatabase, "Types_V2", names);
}

void PresetBrowserModel::AddTypes(const std::set<std::string>& names)
{
    InsertNames(mDatabase, "Types", names);
}

// The types' keys are looked up while the rows are built, so the types have to be stored before
// this runs.
void PresetBrowserModel::AddSubtypesV2(const std::set<std::pair<std::string, std::string>>& subtypes)
{
    if (subtypes.empty())
        return;
    std::string rows;
    rows.reserve(subtypes.size() * 20);
    for (const auto& [name, type] : subtypes)
        rows += "(" + Quote(name) + "," + SqlKey(GetTypeKeyText(type)) + "),";
    rows.pop_back();
    mDatabase.execute("INSERT OR IGNORE INTO Subtypes_V2 (name,type_key) VALUES " + rows);
}

void PresetBrowserModel::AddCharacteristics(const std::map<std::string, std::set<std::string>>& characteristics)
{
    std::string rows;
    for (const auto& [type, names] : characteristics)
    {
        if (names.empty())
            continue;
        std::string typeKey = GetCharacteristicTypeKeyText(type);
        if (typeKey.empty())
        {
            // The type is looked up again after its insert, because execute does not return the
            // key that the characteristics' rows need.
            mDatabase.execute("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (" + Quote(type) + ")");
            typeKey = GetCharacteristicTypeKeyText(type);
        }
        for (const std::string& name : names)
            rows += "(" + Quote(name) + "," + SqlKey(typeKey) + "),";
    }
    // A map whose types all have empty sets gets here without rows, and pop_back on an empty
    // string is undefined.
    if (rows.empty())
        return;
    rows.pop_back();
    // The table's name column is unique by itself, so a name listed under two types gets one row,
    // under the type that comes first in the map, unless it was stored before.
    mDatabase.execute("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES " + rows);
}

void PresetBrowserModel::AddInstruments(const std::set<std::uint32_t>& ids)
{
    if (ids.empty())
        return;
    std::string rows;
    rows.reserve(ids.size() * 38);
    for (const std::uint32_t id : ids)
    {
        // An id without an entry still gets a row, with empty names, version 0 and category 0, so
        // that rows referring to the instrument have one to point to.
        const InstrumentInfo* info = id < kInstrumentCount ? FindInstrumentInfo(id) : nullptr;
        const std::string name = info ? info->name : "";
        const std::string displayName = info ? GetInstrumentShownName(id) : "";
        rows += "(" + std::to_string(id) + "," + Quote(name) + "," + Quote(displayName) + "," +
                std::to_string(info ? info->majorVersion : 0) + "," +
                std::to_string(info ? static_cast<std::uint32_t>(info->category) : 0) + "),";
    }
    rows.pop_back();
    mDatabase.execute("INSERT OR IGNORE INTO Instruments (key_id, name, display_name, version, category_id) VALUES " +
                      rows);
    for (const std::uint32_t id : ids)
    {
        const VariationSet* set = FindInstrumentVariations(id);
        // An instrument without a variation set gets the single index 0; one with three variation
        // names gets 0, 1 and 2.
        const int count = set ? static_cast<int>(set->variationNames.size()) : 1;
        for (int index = 0; index < count; ++index)
            GetOrAddVariation(index, static_cast<std::int32_t>(id), true);
    }
    // Removes variations whose instrument_id has no instrument row. It has to follow the insert
    // above, or variations of an instrument being added could go too.
    DeleteUnreferencedRows("Variations", "key_id", "Instruments", "", "instrument_id");
}

void PresetBrowserModel::AddTaxonomySets(TaxonomySets& sets)
{
    AddInstruments(sets.mInstruments);
    AddTypesV2(sets.mTypes);
    AddTypes(sets.mLegacyTypes);
    AddSubtypesV2(sets.mSubtypes);
    AddSoundDesigners(sets.mSoundDesigners);
    AddArtists(sets.mArtists);
    AddPacks(sets.mBanks);
    AddCharacteristics(sets.mCharacteristics);
}

// The names and the condition go into the SQL as they are. By SQL's NOT IN rule, a null in the
// referenced column means no row is deleted, and an empty referencing table means that no row
// counts as referenced. The result is execute's code, not a number of rows.
int PresetBrowserModel::DeleteUnreferencedRows(const std::string& table, const std::string& referencedColumn,
                                               const std::string& referencingTable, const std::string& condition,
                                               const std::string& ownColumn)
{
    std::string sql = "DELETE FROM " + table + " WHERE " + (ownColumn.empty() ? std::string("key_id") : ownColumn) +
                      " NOT IN (SELECT DISTINCT " + referencedColumn + " FROM " + referencingTable + ")";
    if (!condition.empty())
        sql += " AND " + condition;
    return mDatabase.execute(sql);
}

// ---- row readers

void ReadResultRow(std::vector<PresetResultRow>& rows, const StatementRow& values)
{
    // The positions below are fixed, the highest being 25, so the query has to deliver its columns
    // in this order. A shorter row is dropped before anything is appended.
    if (values.Count() < 26)
        return;
    PresetResultRow& row = rows.emplace_back();
    PresetDataId& id = row.mId;
    id.mName.assign(values.Text(1));
    id.mType.assign(values.Text(2));
    id.mBank.assign(values.Text(3));
    id.mSoundDesigner.assign(values.Text(6));
    id.mSubtype.assign(values.Text(8));
    id.mArtist.assign(values.Text(25));
    id.mInstrument = values.Int(11);
    id.mMode = values.Int(14);
    id.mIsFavorite = values.IsOne(12);
    id.mIsFactory = values.IsOne(13);
    id.mVariationIdx = values.Int(16);
    id.mInstrumentPart1 = values.Int(17);
    id.mInstrumentPart2 = values.Int(18);
    id.mInstrumentPart1VariationIdx = values.Int(19);
    id.mInstrumentPart2VariationIdx = values.Int(20);
    id.mInstrumentVersion.assign(values.Text(21));
    id.mInstVersionPart1.assign(values.Text(22));
    id.mInstVersionPart2.assign(values.Text(23));
    row.mKey = values.Int(4);
    row.mPath.assign(values.Text(5));
    row.mFeatured = !values.IsNull(15);
    row.mHostFactory = values.IsOne(24);
}

// The list argument must point to a vector of PresetDataId, since the cast cannot check it. The
// result is 0 for a skipped row too, so reading goes on.
int ReadPresetRow(void* list, int count, char** values, char**)
{
    if (list == nullptr || count < 18)
        return 0;
    auto& ids = *static_cast<std::vector<PresetDataId>*>(list);
    ids.emplace_back();
    PresetQuery::ReadPresetIdRow(ids.back(), values);
    return 0;
}

} // namespace Norvane::JuceNorvaneLib
