#pragma once

#include "Database/Database.h"
#include "Preset/PresetData.h"
#include "PresetIndex/PresetKeyMaps.h"
#include "PresetIndex/PresetResultRow.h"

#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

inline constexpr int kSchemaVersion = 50;
inline constexpr int kDefaultFeaturedIdx = 10000;

// How the result list is chosen and ordered.
struct ResultQuerySettings
{
    // 0 all presets, 1 liked, 2 presets of one tag, 3 user presets.
    std::int32_t mResultMode = 0;
    bool mFavoritesFirst = false;
    bool mFeaturedOrder = false;
    std::int32_t mPrimarySort = 1;
    bool mPrimaryDescending = false;
    std::int32_t mSecondarySort = 3;
    bool mSecondaryDescending = false;
};

// The keys a preset row refers to.
struct PresetRowKeys
{
    int mLegacyType = 0;
    int mType = 0;
    int mSubtype = 0;
    int mSoundDesigner = 0;
    int mArtist = 0;
    int mBank = 0;
    int mVariation = 1;
    int mPart1Variation = 1;
    int mPart2Variation = 1;
};

// A tag as the tag menu shows it.
struct TagRecord
{
    std::string mName;
    std::string mDisplayName;
    std::string mColour;
    // Whether the tag is offered in the menus (a hidden tag is still listed in edit mode).
    bool mShownInMenu = true;
};

// The browser's SQL layer: one per browser controller, owning the database connection. Used on
// the message thread and, during a population, on the population task (which then has its own
// connection, so the two never share a transaction).
class PresetBrowserModel
{
public:
    PresetBrowserModel(const std::string& databasePath, int busyTimeoutMs, DatabaseOpenOptions options = {});

    Database& GetDatabase() { return mDatabase; }
    const std::string& GetDatabasePath() const { return mDatabasePath; }
    // The folder that holds the database file: the presets root.
    const std::string& GetPresetsFolder() const { return mPresetsFolder; }

    // ---- preset paths
    // The index names a file below the presets root by its path relative to the root (no leading
    // separator), so that the root can move or be copied together with its database; a file
    // elsewhere keeps its absolute path. Only the relative form reads back as a full path: a stored
    // path that is absolute or climbs out with ".." is refused (logged) and reads as empty, so a row
    // another index put there is never loaded, whether or not its removal succeeded.
    std::string ToStoredPath(const std::string& path) const;
    std::string ToFullPath(const std::string& stored) const;
    // SQL texts: the literal of path's stored form; the full path of a column holding stored paths
    // (NULL where ToFullPath refuses the stored path).
    std::string StoredPathLiteral(const std::string& path) const;
    std::string FullPathColumn(const std::string& column) const;
    // Rows written with absolute paths below the root take the relative form; a database without
    // such rows is only read. Returns false when rows could not be rewritten (they still read).
    bool MakePresetPathsRelative();
    // Rows naming a file outside the presets folder (an absolute path, or one that climbs out
    // with "..") are removed: only another index than the scan's own holds them. False (logged as
    // an error) when any of them is still there afterwards.
    bool RemoveRowsOutsidePresetsFolder();

    // ---- schema
    void CreateTables();
    // Empties an older schema and creates the current one where needed.
    void CheckSchema();
    int CountTables();
    // The "table.column" names the current schema has and the file lacks, empty when it holds
    // them all (other tables and columns of its own do no harm); none when the file could not be
    // read, such as while another process holds it locked.
    std::optional<std::vector<std::string>> FindMissingColumns();
    // The "table.column" names the current schema's statements define, read from their text, and
    // the same asked of SQLite from a database made of them in memory (what the reading is held to).
    static std::set<std::string> ColumnsOfStatements();
    static std::set<std::string> ColumnsOfStatementsBySqlite();

    // ---- model state
    void SetCurrentPreset(const PresetDataId& id, const std::string& path, int row);
    std::vector<std::string> GetResultFilePaths(const std::vector<int>& rows) const;
    std::string GetRelativePresetPath(const std::string& path, bool keepSeparator) const;

    // ---- status entries
    // Stamped with the current time, or with the given one (0: no time, see the fill's release).
    int SetStatus(const std::string& name, const std::string& value);
    int SetStatus(const std::string& name, const std::string& value, std::uint64_t timestamp);
    int GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp);

    // ---- look-up rows
    void AddInstrument(std::int32_t id);
    int GetOrAddPack(const std::string& name, bool factory);
    int GetOrAddSoundDesigner(const std::string& name);
    int GetOrAddArtist(const std::string& name);
    int GetOrAddType(const std::string& name);
    int GetOrAddSubtype(const std::string& name, const std::string& type);
    std::string GetTypeKeyText(const std::string& type);
    std::string GetCharacteristicTypeKeyText(const std::string& type);
    int GetOrAddVariation(int index, std::int32_t instrument, bool write);

    // ---- preset rows
    int AddPresetRow(const PresetDataId& id, const std::string& path, std::uint64_t lastSave,
                     const PresetRowKeys& keys, bool hidden);
    struct RowUpdate
    {
        std::string mKey;
        PresetRowKeys mKeys;
        const PresetDataId* mId = nullptr;
        std::uint64_t mLastSave = 0;
        bool mHidden = false;
        bool mWriteName = false;
        std::string mPath;
    };
    // False when the database refused the update (read-only, busy).
    bool UpdatePresetRow(const RowUpdate& update);
    // The row's key, 0 when the row could not be written.
    int AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::uint64_t lastSave);
    void AddCharacteristicsOfPreset(const CharacteristicsMap& characteristics);
    void LinkPresetToCharacteristics(const CharacteristicsMap& characteristics, const std::string& key,
                                     std::map<std::pair<std::string, std::string>, int>& keys);
    void ReplacePresetMetadata(const std::string& key, const std::map<std::string, std::string>& metadata);
    // Deletes a preset's row with every row that refers to it (characteristics, metadata, tags,
    // playlist entries, featured ranks), so a later preset that gets the same key inherits nothing.
    // False when the database refused or put off any of it (locked, read-only).
    bool DeletePresetRows(const std::string& key, bool ownTransaction);
    // The same for many presets at once, in the caller's transaction: one statement for each kind of
    // row, however many presets.
    bool DeletePresetRows(const std::vector<std::string>& keys);

    // ---- bulk inserts and key maps
    PresetKeyMaps LoadKeyMaps();
    std::map<std::pair<std::string, std::string>, int> LoadCharacteristicKeys();
    void AddPacks(const std::set<std::pair<std::string, bool>>& banks);
    void AddSoundDesigners(const std::set<std::string>& names);
    void AddArtists(std::set<std::string>& names);
    void AddTypesV2(const std::set<std::string>& names);
    void AddTypes(const std::set<std::string>& names);
    void AddSubtypesV2(const std::set<std::pair<std::string, std::string>>& subtypes);
    void AddCharacteristics(const std::map<std::string, std::set<std::string>>& characteristics);
    void AddInstruments(const std::set<std::uint32_t>& ids);
    void AddTaxonomySets(TaxonomySets& sets);
    int DeleteUnreferencedRows(const std::string& table, const std::string& referencedColumn,
                               const std::string& referencingTable, const std::string& condition,
                               const std::string& ownColumn);

    // ---- favourites, presets, tags
    void SetFavoriteByKeys(const std::vector<std::string>& keys, bool favorite);
    std::string GetPresetKey(const std::string& path);
    std::string GetPresetFilePath(const PresetDataId& id, bool matchFactory);
    void RenamePresetFilePath(const std::string& oldPath, const std::string& newPath);
    int RenamePreset(const std::string& oldPath, const std::string& newName, const std::string& newPath);
    std::string GetBankKeyText(const std::string& name, bool factory);
    std::vector<TagRecord> GetTags(bool onlyShownInMenu);
    std::vector<std::string> GetPresetTagNames(const std::string& path);
    std::string GetTagKeyText(const std::string& name);
    // The name of the tag shown under displayName; empty when none is.
    std::string GetTagNameFromDisplayName(const std::string& displayName);
    void InsertTag(const TagRecord& tag, int index, bool showInMenu);
    void AddPresetTag(const std::string& presetKey, const std::string& tagKey);
    int FindResultRow(const PresetDataId& id, int hint) const;
    // Subtypes of a type that presets use, with the built-in ones of the taxonomy, sorted without case.
    std::vector<std::string> GetSubtypeNames(const std::string& type, std::int32_t instrument);

    // ---- playlists
    // The key of the instrument's playlist of that name; empty when it has none.
    std::string GetPlaylistKey(const std::string& name, const std::string& instrumentKey);
    // The playlist's last_change: decimal seconds since 1970 as stored; empty for an unknown key.
    std::string GetPlaylistLastChange(const std::string& playlistKey);
    // The last_change of the instrument's playlist of that name becomes now.
    void TouchPlaylist(const std::string& name, const std::string& instrumentKey);

    // ---- query helpers
    std::string QuerySingle(const std::string& sql);
    std::vector<std::string> QueryList(const std::string& sql);

    // ---- state read and written by the controller
    std::string mSearchText;
    ResultQuerySettings mSettings;
    bool mFiltering = false;
    PresetDataId mCurrentId;
    int mCurrentRow = -1;
    int mPendingRow = -1;
    std::vector<PresetResultRow> mRows;
    std::vector<std::string> mInstrumentKeys;
    std::string mCurrentPath;

private:
    Database mDatabase;
    std::string mDatabasePath;
    std::string mPresetsFolder;
};

// The type names of the built-in taxonomy of this product, in key order.
std::vector<std::string> GetTaxonomyTypeNames();
// The type text of a preset in the result list: the subtype, "Other <type>", or "type > subtype"
// when the list is sorted by type and subtype.
std::string GetPresetTypeText(const PresetBrowserModel& model, const PresetDataId& id);

// Seconds since 1970 as text.
std::string NowSecondsText();
std::uint64_t NowSeconds();
// The canonical form of a path (strict: the file must exist); the input on any error.
std::string CanonicalPath(const std::string& path, bool strict);

} // namespace Norvane::JuceNorvaneLib
