// Read-only answers from the preset database: bank, type and characteristic lists and the full
// description of one preset.
#include "PresetBrowser/PresetBrowserController.h"

#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetIndex/PresetQuery.h"

#include <sstream>

namespace Norvane::JuceNorvaneLib::Browser {

using namespace PresetQuery;

namespace {

// Answers questions about banks, types, characteristics and single presets by building SQL text
// and running it through the model's database. Most methods return plain name lists, with special
// argument values that switch a condition off. The preset lookups by key and by path meet in
// GetPresetIdWhere, which reads the main row first and then uses its key to fetch characteristics
// and metadata. The chosen variation in mVariationKey also narrows the type names and the value
// search.
std::string EffectInstrumentList()
{
    std::string list;
    // Ids without an entry are skipped, so gaps in the numbering do no harm. Two effects with ids
    // 3 and 7 would give "3,7", ready to go between the brackets of an IN.
    for (std::int32_t id = 0; id < kInstrumentCount; ++id)
        if (const InstrumentInfo* info = FindInstrumentInfo(id); info && info->category == InstrumentCategory::Effects)
            list += (list.empty() ? "" : ",") + std::to_string(id);
    return list;
}

bool ProductIsEffect()
{
    const InstrumentInfo* info = FindInstrumentInfo(ThisInstrumentId);
    // An instrument without a table entry counts as no effect.
    return info && info->category == InstrumentCategory::Effects;
}

} // namespace

// A bankKind of 1 asks for user banks and 0 for factory banks; another value, such as the 2 used
// by NamesAnotherBank, takes both.
std::vector<std::string> PresetBrowserController::GetBankNames(int bankKind)
{
    // The outer join yields NULL for a bank without presets. The IS NULL test keeps such a bank,
    // since comparing NULL with a number is not true and would drop it.
    const std::string instrumentClause = " (pi.instrument_key IS NULL OR NOT(pi.instrument_key = 26 AND pi.mode = 0))";
    std::string condition = bankKind == 1   ? " p.factory = 0"
                            : bankKind == 0 ? " p.factory = 1 AND " + instrumentClause
                                            : instrumentClause;
    if (ProductIsEffect())
        condition += " AND  pi.instrument_key IN (" + EffectInstrumentList() + ")";
    return mModel->QueryList("SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id " +
                             (condition.empty() ? std::string() : " WHERE " + condition) + " ORDER BY p.key_id");
}

// Returns the query text without running it. The pattern is put in as it stands after LIKE, so it
// must already be a complete, quoted SQL literal, in lower case to match the lowered names.
std::string PresetBrowserController::BuildFilterValueSearchQuery(const std::string& pattern, const std::string& table,
                                                                 const std::string& column) const
{
    // A characteristic reaches its presets through the link table; the other values are a
    // column of the preset's own row.
    const std::string joins = table == "Characteristics"
                                  ? "INNER JOIN Preset_Characteristics pc ON pc." + column +
                                        " = t.key_id LEFT  JOIN Preset_Id pi ON pi.key_id = pc.preset_key "
                                  : "LEFT JOIN Preset_Id pi ON pi." + column + " = t.key_id ";
    // Despite the outer joins, values without a preset drop out here, because their NULL columns
    // fail both tests.
    std::string sql = "SELECT DISTINCT(t.name) FROM " + table + " t " + joins + "WHERE pi.hide_in_browser = 0 " +
                      " AND pi.instrument_key = " + std::to_string(mOwnInstrument);
    if (mVariationKey)
        sql += " AND pi.instrument_variation_key_id = " + std::to_string(*mVariationKey);
    return sql + " AND LOWER(t.name) LIKE " + pattern;
}

// Unlike GetBankNames, the inner join lists only banks that hold a visible preset. Mode 2, an
// instrument equal to kInstrumentCount, and a bankKind other than 0 or 1 each lift their limit.
std::vector<std::string> PresetBrowserController::GetBankNamesWithPresets(int bankKind, int mode,
                                                                          std::int32_t instrument)
{
    std::ostringstream where;
    if (mode != 2)
        AppendWhereCondition(where, " pi.mode =" + std::to_string(mode));
    AppendWhereCondition(where, " (pi.hide_in_browser = 0) ");
    if (instrument != kInstrumentCount)
        AppendWhereCondition(where, " pi.instrument_key =" + std::to_string(instrument));
    // The column is the reverse of the argument: bankKind 1, the user banks, becomes factory = 0.
    if (bankKind == 0 || bankKind == 1)
        AppendWhereCondition(where, std::string("t.factory = ") + (bankKind == 1 ? "0" : "1"));
    return mModel->QueryList("SELECT DISTINCT(t.name) FROM Packs t  INNER JOIN Preset_Id pi ON pi.pack = t.key_id " +
                             where.str() + " ORDER BY LOWER(t.name) ASC");
}

// Queries the database on each call and compares the name exactly, letter case included.
bool PresetBrowserController::IsUserBank(const std::string& name)
{
    const std::vector<std::string> banks = GetBankNames(1);
    return std::find(banks.begin(), banks.end(), name) != banks.end();
}

bool PresetBrowserController::NamesAnotherBank(const std::string& bank, const std::string& name)
{
    // The lists show one entry per bank name, so a bank renamed onto another's name, factory or user
    // and whatever its letter case, would vanish into it.
    const juce::String wanted(juce::CharPointer_UTF8(name.c_str()));
    // The bank's own name is skipped, so changing just its letter case, say from "Pads" to "pads",
    // is allowed unless another bank has that name too.
    for (const std::string& existing : GetBankNames(2))
        if (existing != bank && wanted.equalsIgnoreCase(juce::String(juce::CharPointer_UTF8(existing.c_str()))))
            return true;
    return false;
}

// An empty bank, bankKind 2, mode 2 and an instrument equal to kInstrumentCount each leave out
// their condition. Hidden presets do not count, so a type that only they use is not listed.
std::vector<std::string> PresetBrowserController::GetTypeNames(int mode, const std::string& bank, int bankKind,
                                                               std::int32_t instrument)
{
    std::ostringstream where;
    if (!bank.empty())
        AppendWhereCondition(where, " p.name = " + Quote(bank));
    if (bankKind != 2)
        AppendWhereCondition(where, std::string(" p.factory = ") + (bankKind == 1 ? "0" : "1"));
    if (mode != 2)
        AppendWhereCondition(where, "  pi.mode =" + std::to_string(mode));
    if (instrument != kInstrumentCount)
        AppendWhereCondition(where, " pi.instrument_key =" + std::to_string(instrument));
    // A chosen variation narrows the type menus as it narrows the results.
    if (mVariationKey)
        AppendWhereCondition(where, " pi.instrument_variation_key_id = " + std::to_string(*mVariationKey));
    AppendWhereCondition(where, " (pi.hide_in_browser = 0) ");
    return mModel->QueryList(
        "SELECT DISTINCT(t.name) FROM Types_V2 t INNER JOIN Preset_Id pi ON pi.type_v2 = t.key_id INNER JOIN Packs p "
        "ON pi.pack = p.key_id " +
        std::string(instrument != kInstrumentCount ? " INNER JOIN Instruments i ON i.key_id = pi.instrument_key " : "") +
        where.str() + " ORDER BY LOWER(t.name) ASC");
}

std::vector<std::string> PresetBrowserController::GetCharacteristicNames()
{
    std::vector<std::string> names;
    // Flattens the map in the order of its type names. A name found under two types appears twice.
    for (const auto& [type, characteristics] : GetCharacteristicsByType())
        names.insert(names.end(), characteristics.begin(), characteristics.end());
    return names;
}

std::map<std::string, std::vector<std::string>> PresetBrowserController::GetCharacteristicsByType()
{
    const bool effect = ProductIsEffect();
    const CharacteristicGroups& defaults = GetCharacteristicGroups(effect);
    // In sound design mode the default groups are the whole answer and the database is not read.
    if (mManager && mManager->IsSoundDesignModeEnabled())
        return {defaults.begin(), defaults.end()};
    std::map<std::string, std::vector<std::string>> result;
    // Effects list what effect instruments use, other products what the rest use. In the ordering,
    // the comparison gives 1 for the matching name and 0 for others, so DESC puts that name first.
    mModel->GetDatabase().read(CharacteristicsSelect + CharacteristicsPresetJoins + " WHERE i.key_id " +
                                   (effect ? "" : " NOT") + " IN (" + EffectInstrumentList() +
                                   ") ORDER BY c.name == 'Vintage Factory' DESC, LOWER(c.name) ASC",
                               AddNameByType, result);
    // Defaults missing from the database go to the end of their type's list, so the order read
    // above is kept. A type the database did not return is created here with its defaults alone.
    for (const auto& [type, names] : defaults)
    {
        std::vector<std::string>& list = result[type];
        for (const std::string& name : names)
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
    }
    return result;
}

// Returns whether the read succeeded. The map is not cleared here, so a caller that wants just
// these presets' values empties it first, as GetPresetIdWhere does.
bool PresetBrowserController::ReadCharacteristicsOfPresets(const std::vector<std::string>& keys, CharacteristicsMap& out)
{
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ", ") + SqlKey(key);
    // Without keys there is nothing to read, which counts as success and leaves the map as it was.
    if (list.empty())
        return true;
    return mModel->GetDatabase().read(CharacteristicsSelect +
                                          "INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id "
                                          "WHERE pc.preset_key IN (" +
                                          list + ") ORDER BY c.name ASC",
                                      AddNameByType, out) == 0;
}

PresetDataId PresetBrowserController::GetPresetIdByKey(const std::string& key)
{
    return GetPresetIdWhere("pi.key_id=" + SqlKey(key));
}

PresetDataId PresetBrowserController::GetPresetIdByPath(const std::string& path)
{
    // The path is made canonical and then written in the stored form, because the column is
    // compared for plain equality and another spelling of the same file would not be found.
    return GetPresetIdWhere("pi.file_path=" + mModel->StoredPathLiteral(CanonicalPath(path, true)));
}

PresetDataId PresetBrowserController::GetPresetIdWhere(const std::string& condition)
{
    // Carries both results through the callback's single pointer. The key is held apart because
    // the later reads need it, and because an empty one shows that no row was found.
    struct Found
    {
        PresetDataId id;
        std::string key;
    } found;
    found.id.mCharacteristics.clear();
    found.id.mMetadata.clear();
    Database& db = mModel->GetDatabase();
    db.execute(
        IdentitySelect + (condition.empty() ? std::string() : " WHERE " + condition),
        [](void* argument, int count, char** values, char**) {
            // Guards the fixed column positions that ReadPresetIdRow reads. If several rows match,
            // the last one is kept.
            if (count >= 18)
            {
                auto* f = static_cast<Found*>(argument);
                ReadPresetIdRow(f->id, values);
                f->key = ColumnText(values[0]);
            }
            return 0;
        },
        &found);
    // Up to here the field holds the key of a Variations row; this replaces it with that row's
    // index. It must happen once, since a second pass would take the index for a key. Empty text
    // becomes 0.
    found.id.mVariationIdx = std::atoi(
        mModel->QuerySingle("SELECT variation_idx FROM Variations WHERE key_id = " + std::to_string(found.id.mVariationIdx))
            .c_str());
    if (found.key.empty())
        return found.id;
    ReadCharacteristicsOfPresets({found.key}, found.id.mCharacteristics);
    db.execute(
        "SELECT name,value FROM Preset_Metadata WHERE preset_key = " + SqlKey(found.key),
        [](void* argument, int count, char** values, char**) {
            // Rows without a name are skipped, and emplace keeps the first value if a name occurs
            // twice.
            if (count == 2 && values[0])
                static_cast<PresetDataId*>(argument)->mMetadata.emplace(values[0], ColumnText(values[1]));
            return 0;
        },
        &found.id);
    return found.id;
}

bool PresetBrowserController::PresetNameExistsInBank(const PresetDataId& id, bool compareFactory)
{
    // Built in steps: GCC 12 warns wrongly about a chain of temporaries here.
    std::string sql = "SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ";
    sql += Quote(id.mName);
    sql += "  AND pi.instrument_key = ";
    sql += std::to_string(id.mInstrument);
    sql += "  AND pi.hide_in_browser = 0  AND p.name = ";
    sql += Quote(id.mBank);
    // A factory bank and a user bank can share a name. With compareFactory set, a preset in the
    // other kind of bank does not count as a clash.
    if (compareFactory)
    {
        sql += " AND p.factory = ";
        sql += id.mIsFactory ? "1" : "0";
    }
    return std::atoi(mModel->QuerySingle(sql).c_str()) != 0;
}

} // namespace Norvane::JuceNorvaneLib::Browser
