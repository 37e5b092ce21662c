/*
 * Merges the details of several presets into one record, turns the texts and ticks a user leaves
 * behind into an edit, and applies that edit to each preset. A record is filled either from
 * presets in memory through Add or from database rows through Fill, and both pass each value to
 * MergeField, so agreement and difference are judged alike. FromTexts compares the new texts with
 * that record to decide which fields stay as each preset has them; ApplyTo then writes the rest.
 * PresetSelection links a record to a controller, turning result rows into keys and looking up the
 * key of a described preset.
 */
#include "PresetBrowser/Views/PresetSelectionInfo.h"

#include "Database/Database.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using Info = PresetSelectionInfo;

// The preset's member behind an editable field, const as the preset is; null for the others.
template <typename Id>
auto* FieldOfPreset(Id& id, Info::Field field)
{
    using Member = decltype(&id.mName);
    // Member is a pointer to const text when Id is const, so one switch serves both reading in
    // FieldOf and writing in ApplyTo. A field added to kEditable needs a case here, since ApplyTo
    // dereferences the result unchecked.
    switch (field)
    {
    case Info::kName: return Member(&id.mName);
    case Info::kBank: return Member(&id.mBank);
    case Info::kType: return Member(&id.mType);
    case Info::kSubtype: return Member(&id.mSubtype);
    case Info::kSoundDesigner: return Member(&id.mSoundDesigner);
    case Info::kArtist: return Member(&id.mArtist);
    case Info::kComment: return Member(&id.mComment);
    default: return Member(nullptr);
    }
}

void ApplyCharacteristicChange(CharacteristicsMap& characteristics, const CharacteristicChange& change)
{
    // The lookup inserts an empty list for an unknown type, even when the change is an untick. The
    // erase at the end removes it again, so unticking something absent adds no type to the map.
    std::vector<std::string>& names = characteristics[change.mType];
    const auto found = std::find(names.begin(), names.end(), change.mName);
    if (change.mOn && found == names.end())
        names.push_back(change.mName);
    else if (!change.mOn && found != names.end())
        names.erase(found);
    if (names.empty())
        characteristics.erase(change.mType);
}

// The same characteristics, in whatever order each type lists them.
bool SameCharacteristicsInAnyOrder(CharacteristicsMap a, CharacteristicsMap b)
{
    // Both maps are copies, so sorting leaves the presets' own order alone. Order must not count:
    // unticking and reticking "A" in {"A", "B"} gives {"B", "A"}, which is still no change.
    for (CharacteristicsMap* map : {&a, &b})
        for (auto& entry : *map)
            std::sort(entry.second.begin(), entry.second.end());
    return a == b;
}

} // namespace

const std::string& PresetSelectionInfo::FieldOf(const PresetDataId& id, Field field)
{
    // Static because a reference is returned. For an editable field the reference points into id
    // and lasts only as long as id does.
    static const std::string none;
    const std::string* value = FieldOfPreset(id, field);
    return value != nullptr ? *value : none;
}

void PresetSelectionInfo::MergeField(Field field, const std::string& value)
{
    if (field >= kFieldCount || mDiffers[field])
        return;
    // A separate mark is needed because an empty first value is a real value: after "" an "x"
    // counts as a difference and does not fill the gap.
    if (!mMerged[field])
    {
        mFields[field] = value;
        mMerged.set(field);
    }
    else if (mFields[field] != value)
    {
        mFields[field].clear();
        // Once set, the mark stays until the record is reset, so later values are ignored even if
        // they agree with each other.
        mDiffers.set(field);
    }
}

void PresetSelectionInfo::Add(const PresetDataId& id, const std::string& path)
{
    for (const Field field : kEditable)
        MergeField(field, FieldOf(id, field));
    MergeField(kInstrumentKey, std::to_string(id.mInstrument));
    MergeField(kFavorite, id.mIsFavorite ? "1" : "0");
    MergeField(kPath, path);
    // Presets and paths grow together, so the same index in both lists means the same preset. No
    // database key is added here.
    mPresets.push_back(id);
    mPaths.push_back(path);
    mHasFactory = mHasFactory || id.mIsFactory;
}

PresetSelectionInfo::PresetSelectionInfo(std::int64_t key, PresetBrowserController& controller)
{
    // The result is dropped: a failed query and a key without a row both leave Count() at 0. Call
    // Fill directly to tell them apart.
    Fill({key}, controller);
}

bool PresetSelectionInfo::Fill(const std::vector<std::int64_t>& keys, PresetBrowserController& controller)
{
    *this = PresetSelectionInfo();
    if (keys.empty())
        return true;
    // The query has no ORDER BY, so mKeys follows the order of the rows read, which need not be
    // that of the keys passed in.
    PresetBrowserModel& model = controller.GetModel();
    std::string list;
    for (const std::int64_t key : keys)
        list += (list.empty() ? "" : ",") + std::to_string(key);
    // Columns: the key, then the fields in their order, then the bank's factory flag.
    const std::string sql = "SELECT pi.key_id, pi.name, pi.type_v2, t.name, pi.subtype_v2, st.name, pi.pack, p.name, "
                            "sd.name, COALESCE(a.name, ''), i.key_id, pi.favorite, " +
                            model.FullPathColumn("pi.file_path") + ", pi.comment, p.factory " + PresetQuery::FromPresets +
                            PresetQuery::IdentityJoins + "WHERE pi.key_id IN (" + list + ")";
    // Column 0 is the key, so field n sits in column n + 1: kName (0) in column 1, kComment (12)
    // in column 13, and the factory flag in column kFieldCount + 1 = 14. Reordering the enum or
    // the SELECT means changing both.
    const int result = model.GetDatabase().query(sql, [this](const StatementRow& row) {
        mKeys.emplace_back(row.Text(0));
        for (std::size_t field = 0; field < kFieldCount; ++field)
            MergeField(static_cast<Field>(field), std::string(row.Text(static_cast<int>(field) + 1)));
        mHasFactory = mHasFactory || row.IsOne(kFieldCount + 1);
    });
    return result == 0;
}

CharacteristicsMap PresetSelectionInfo::AllCharacteristics() const
{
    // Reads mPresets, so a record filled by Fill, which holds keys only, yields an empty map.
    // Ticking each name on skips those already listed.
    CharacteristicsMap all;
    for (const PresetDataId& preset : mPresets)
        for (const auto& [type, names] : preset.mCharacteristics)
            for (const std::string& name : names)
                ApplyCharacteristicChange(all, {type, name, true});
    return all;
}

PresetDetailsEdit PresetDetailsEdit::FromTexts(const PresetSelectionInfo& shown,
                                               const std::array<std::string, PresetSelectionInfo::kFieldCount>& texts)
{
    PresetDetailsEdit edit;
    edit.mFields = texts;
    for (std::size_t field = 0; field < Info::kFieldCount; ++field)
        if (shown.mDiffers[field] && texts[field].empty())
            edit.mKept.set(field);
    // No preset goes without a name or a bank: a name or bank box left empty keeps each preset's
    // own, and the other details are saved.
    if (texts[Info::kName].empty())
        edit.mKept.set(Info::kName);
    if (texts[Info::kBank].empty())
        edit.mKept.set(Info::kBank);
    // With types agreeing on "Bass" and differing subtypes left empty, the pair still equals what
    // was shown and is kept.
    const bool typeAsShown = texts[Info::kType] == shown.mFields[Info::kType]
                             && texts[Info::kSubtype] == shown.mFields[Info::kSubtype];
    if (texts[Info::kType].empty() || typeAsShown)
    {
        edit.mKept.set(Info::kType);
        edit.mKept.set(Info::kSubtype);
    }
    else
    {
        // The loop above may have marked an empty subtype as kept. With a new type typed in, the
        // mark is lifted so that no preset combines the new type with its old subtype.
        edit.mKept.reset(Info::kType);
        edit.mKept.reset(Info::kSubtype);
    }
    return edit;
}

void PresetDetailsEdit::ClearArtist()
{
    // Call this after FromTexts, which builds a fresh edit and may mark the artist as kept.
    mFields[Info::kArtist].clear();
    mKept.reset(Info::kArtist);
}

PresetDataId PresetDetailsEdit::ApplyTo(PresetDataId preset) const
{
    for (const Info::Field field : Info::kEditable)
        if (!mKept[field])
            *FieldOfPreset(preset, field) = mFields[field];
    // Changes run in order, so the last one for a name wins: on followed by off leaves it
    // unticked.
    for (const CharacteristicChange& change : mChanges)
        ApplyCharacteristicChange(preset.mCharacteristics, change);
    return preset;
}

bool PresetDetailsEdit::LeavesUnchanged(const PresetDataId& preset) const
{
    // Runs the real edit on a copy, so this answer follows the same keeping rules as ApplyTo.
    const PresetDataId edited = ApplyTo(preset);
    for (const Info::Field field : Info::kEditable)
        if (Info::FieldOf(edited, field) != Info::FieldOf(preset, field))
            return false;
    return SameCharacteristicsInAnyOrder(edited.mCharacteristics, preset.mCharacteristics);
}

bool PresetSelection::FillFromRows(const std::vector<int>& rows)
{
    // These early returns leave mInfo as it was. If rows are given but none is in range, Fill gets
    // no keys and empties the record.
    if (mController == nullptr || rows.empty() || mController->GetResultRows().empty())
        return true;
    const std::vector<PresetResultRow>& results = mController->GetResultRows();
    std::vector<std::int64_t> keys;
    for (const int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < results.size())
            keys.push_back(results[static_cast<std::size_t>(row)].mKey);
    return mInfo.Fill(keys, *mController);
}

bool PresetSelection::AssignAndFindKey(const PresetSelectionInfo& other)
{
    mInfo = other;
    if (mController == nullptr)
        return true;
    PresetBrowserModel& model = mController->GetModel();
    const std::string& path = mInfo.mFields[PresetSelectionInfo::kPath];
    const std::string& name = mInfo.mFields[PresetSelectionInfo::kName];
    std::string key;
    const auto takeFirst = [&key](const StatementRow& row) {
        // Only the first key found is taken when several presets match.
        if (key.empty())
            key = row.Text(0);
    };
    int result = 0;
    // An empty path, which is also what differing paths merge to, leads to the search by bank,
    // instrument, name and flags. There the instrument may also match either part of a preset.
    if (!path.empty())
        result = model.GetDatabase().query("SELECT pi.key_id FROM Preset_Id pi WHERE pi.file_path = ?1 AND pi.name = ?2",
                                  {model.ToStoredPath(path), name}, takeFirst);
    else
        result = model.GetDatabase().query(
            "SELECT pi.key_id FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN Instruments i ON "
            "i.key_id = pi.instrument_key WHERE p.name = ?1 AND (i.key_id = ?2 OR pi.instrument_key_part1 = ?2 OR "
            "pi.instrument_key_part2 = ?2) AND pi.name = ?3 AND p.factory = ?4 AND pi.hide_in_browser = ?5",
            {mInfo.mFields[PresetSelectionInfo::kBank], mInfo.mFields[PresetSelectionInfo::kInstrumentKey], name,
             mInfo.mHasFactory ? "1" : "0", mInfo.mHidden ? "1" : "0"},
            takeFirst);
    if (!key.empty())
        mInfo.mKeys.push_back(key);
    return result == 0;
}

bool PresetSelection::QueryCharacteristics(CharacteristicsMap& out, int index) const
{
    if (mController == nullptr)
        return true;
    std::vector<std::string> keys = mInfo.mKeys;
    // An index past the end is treated like a negative one and covers all keys.
    if (index >= 0 && static_cast<std::size_t>(index) < keys.size())
        keys = {keys[static_cast<std::size_t>(index)]};
    return mController->ReadCharacteristicsOfPresets(keys, out);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
