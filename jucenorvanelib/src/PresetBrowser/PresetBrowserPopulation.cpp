// The population of the preset database from the preset folders, and the clean-ups it shares.
#include "PresetBrowser/PresetBrowserController.h"

#include "PresetBrowser/ListFileReader.h"

#include "CLog.h"
#include "CTiming.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetIndex/PresetQuery.h"
#include "Resources.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"
#include "UserPresets/PlaylistLegacyImporter.h"
#include "UserPresets/TagFile.h"
#include "UserFolder.h"
#include "XMLReader.h"
#include "xml/XmlDepth.h"
#include "stlutils/StringUtils.h"
#include "PresetFolderNames.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::Browser {

using PresetQuery::Quote;

namespace {

constexpr const char* kCategory = "database";
constexpr int kScanBatch = 33;
constexpr int kRepairBatch = 31;
constexpr std::string_view kSkippedTopFolders[] = {FactoryEditFolderName, TempFolderName, SharedFolderName};

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The lists the fill reads (featured presets, descriptions): far above any real one.
constexpr std::uint64_t kListFileSizeCap = 16ull << 20;

// A save killed halfway leaves its hidden temporary file beside the preset, never listed: the scan
// removes it once its writer is gone (only the user's own regular file, never through a link).
void RemoveStaleTemporaryFile(const std::string& path)
{
    struct stat status
    {
    };
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !IsTrustedOwner(status.st_uid) ||
        !IsStaleTemporaryFile(fs::path(path).filename().string(), status.st_mtime, std::time(nullptr)))
        return;
    std::error_code error;
    if (fs::remove(path, error))
        Log().Log(kCategory, CLog::Notice, "Removed the temporary file of an interrupted save: ", path);
}

std::uint64_t LastWriteSeconds(const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0)
        throw fs::filesystem_error("cannot read the last write time", path,
                                   std::error_code(errno, std::generic_category()));
    return static_cast<std::uint64_t>(status.st_mtime);
}

} // namespace

std::unique_ptr<juce::XmlElement> ParseListFile(const FileText& file, const std::string& path, bool& oversized)
{
    oversized = file.refusal == FileRefusal::TooLarge;
    if (!file.IsRead())
    {
        Log().Log(kCategory, CLog::Error, "Refused the list ", file.Reason(path));
        return nullptr;
    }
    // The parser steps over a lead byte's whole length without looking at the bytes it passes, so
    // a malformed one could swallow the markup after it: the checks below and the parser read the
    // same text only once it is well-formed UTF-8.
    const std::string text = stlutils::WithValidUtf8(file.text);
    if (MeasureXmlDepth(text) > kMaxXmlDepth)
    {
        oversized = true;
        Log().Log(kCategory, CLog::Error, "Refused the list ", path, ": elements nested deeper than ", kMaxXmlDepth,
                  " levels");
        return nullptr;
    }
    if (HoldsDocumentTypeOrInstructionInElements(text))
    {
        oversized = true;
        Log().Log(kCategory, CLog::Error, "Refused the list ", path,
                  ": a document type or a processing instruction inside its elements");
        return nullptr;
    }
    std::unique_ptr<juce::XmlElement> root = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    if (!root)
        Log().Log(kCategory, CLog::Error, "Refused the list ", path, ": it is not XML");
    return root;
}

void PresetBrowserController::populateDatabase()
{
    CTiming timing("populateDatabase", CLog::Notice, true, "timing");
    PresetBrowserModel& model = *mModel;
    Database& db = model.GetDatabase();
    const std::uint64_t busyBefore = Database::BusyResultsOnThisThread();
    // Whether every step ran to its end: only such a fill is recorded as finished.
    bool completed = false;
    mFillProgress.store(-1.0);
    if (!mStopRequested.load())
    {
        try
        {
            // Again here: a database that was busy when the instance opened it is converted now.
            model.MakePresetPathsRelative();
            model.RemoveRowsOutsidePresetsFolder();
            // What a playlist import stopped by a close left in the scratch folder.
            PlaylistImport::RemoveAbandonedScratchFolders(model.GetPresetsFolder(),
                                                          [this] { return mStopRequested.load(); });
            ImportLegacyPlaylists();
            PlaylistController(*this).RemoveMissingPlaylists();
            RemoveMissingPresetFiles();
            if (model.GetPresetsFolder().empty())
                throw std::runtime_error("the database has no presets folder");
            {
                ScopedTransaction transaction(db);
                for (std::int32_t key = 0; key < kInstrumentCount; ++key)
                {
                    const VariationSet* set = FindInstrumentVariations(key);
                    const int count = set ? static_cast<int>(set->variationNames.size()) : 1;
                    for (int index = 0; index < count; ++index)
                        model.GetOrAddVariation(index, key, true);
                }
                transaction.Commit();
            }
            PresetFileStamps stamps;
            GetPresetFileStamps(stamps, kInstrumentCount);

            const std::string own = OwnFolder();
            std::error_code error;
            if (fs::is_directory(own, error))
            {
                if (processPresetsFiles(own, stamps, "", false))
                {
                    IncrementUpdateCounter();
                    mRefreshRequested.store(true);
                }
                FixVariationsAndModes();
                OnPresetsScanned();
            }
            bool changed = false;
            const std::string ownName = fs::path(own).filename().string();
            for (const fs::directory_entry& entry : fs::directory_iterator(model.GetPresetsFolder()))
            {
                if (mStopRequested.load())
                    break;
                const std::string name = entry.path().filename().string();
                if (name == ownName || std::find(std::begin(kSkippedTopFolders), std::end(kSkippedTopFolders), name) !=
                                           std::end(kSkippedTopFolders))
                    continue;
                if (entry.is_directory(error))
                    changed |= processPresetsFiles(entry.path().string(), stamps, "", false);
            }
            if (changed)
            {
                mRefreshRequested.store(true);
                IncrementUpdateCounter();
            }
            MarkPresetsOfRenamedInstruments();
            RepairRowsWithoutType();
            LoadFeatured();
            FixVariationsAndModes();
            LoadDescriptions();
            MirrorDefaultTags();
            db.execute("UPDATE Types_V2 SET name = 'Lead' WHERE name = 'Synth Lead'");
            OnPresetsScanned();
            completed = !mStopRequested.load();
        }
        catch (const std::exception& e)
        {
            Log().Log(kCategory, CLog::Error, "Exception caught in PresetBrowserController::populateDatabase: ",
                      e.what());
        }
        catch (...)
        {
            Log().Log(kCategory, CLog::Error, "Unknown Exception caught in PresetBrowserController::populateDatabase");
        }
    }
    // A fill stopped before its end (its instance went, as a host's short-lived scan instance does)
    // releases its claim without a time: the next start fills instead of taking it for a fill
    // that ended a moment ago, and an instance waiting for it fills itself.
    if (!completed)
        Log().Log(kCategory, CLog::Notice, "The preset database fill stopped before its end; the next start fills it");
    const bool released = (completed ? model.SetStatus("DBUpdate", "0") : model.SetStatus("DBUpdate", "0", 0)) == 0;
    model.SetStatus("UpdateCounter", "0");
    db.Checkpoint(0);
    // A write another process's lock refused lost rows, or left the claim standing: the message
    // thread's timer releases it and fills again once the lock is gone.
    if (!released || Database::BusyResultsOnThisThread() != busyBefore)
    {
        Log().Log(kCategory, CLog::Warning, "The preset database was locked during its fill; filling again later");
        mFillIncomplete.store(true);
    }
    mWaiting = false;
}

void PresetBrowserController::ImportLegacyPlaylists()
{
    PlaylistLegacyImporter::ImportResult playlists;
    // The model's extension reads no state: it may be asked on this thread.
    if (!PlaylistLegacyImporter::ImportLegacyTHV(playlists, mLivePlaylist.GetPlaylistFileExtension()))
    {
        Log().Log("init", CLog::Error, "[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists");
        return;
    }
    if (!playlists.empty())
        PlaylistController(*this).CreateLegacyPlaylists(playlists);
}

void PresetBrowserController::MarkPresetsOfRenamedInstruments()
{
    // The factory presets an instrument's folder still holds under the name its product had before.
    // Paths are stored below the presets folder; the names come from the instrument tables, quoted
    // all the same.
    std::string clauses;
    for (const auto& [formerFolder, currentName] : GetLegacyInstrumentNames())
    {
        const std::int32_t key = GetInstrumentIdFromName(currentName);
        std::string banks;
        for (const std::string& bank : GetFactoryBanks(key))
            banks += (banks.empty() ? "" : ",") + Quote(bank);
        if (key == 0 || banks.empty())
            continue;
        clauses += (clauses.empty() ? "" : " OR ") + std::string("(instrument_key=") + std::to_string(key) +
                   " AND pack IN(SELECT key_id FROM Packs p WHERE p.name IN (" + banks + ")) AND file_path LIKE " +
                   Quote(formerFolder + "/" + std::string(FactoryFolderName) + "/%") + ") ";
    }
    if (!clauses.empty())
        mModel->GetDatabase().execute("UPDATE Preset_Id SET instrument_renamed = 1 WHERE " + clauses);
}

void PresetBrowserController::MirrorDefaultTags()
{
    // Made without following a link on the way (a refused folder is logged by the tag files).
    const std::string tagsFolder = std::string(SharedFolderName) + "/" + std::string(TagsFolderName);
    if (const UserFolder folder = UserFolder::Open(mModel->GetPresetsFolder(), tagsFolder, {.create = true});
        folder.IsOpen())
    {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.GetPath(), error))
            if (const std::string name = entry.path().filename().string(); name.size() > 1 && name.front() == '.')
                RemoveStaleTemporaryFile(entry.path().string());
    }
    std::string names;
    for (const JsonData::Tag& tag : GetDefaultTags())
    {
        // Only a file that is missing or had to be repaired is written: the population runs beside
        // the message thread, whose edit of a tag file a rewrite from an earlier read would undo,
        // and the user's own file stays as it is.
        TagFile file(tag.name, *this);
        if (file.UpdateDatabase() && file.DiffersFromFile())
            file.Save(false);
        names += (names.empty() ? "" : ", ") + Quote(tag.name);
    }
    mModel->GetDatabase().execute("DELETE FROM Tags_V2 WHERE name NOT IN (" + names + ")");
}

void PresetBrowserController::LoadFeatured()
{
    // In the presets folder, which the users of the machine may share: read under the file
    // layer's rules (no link followed, another user's file refused, a FIFO never waited on).
    const UserFolder folder = UserFolder::Open(mModel->GetPresetsFolder(), GetInstrumentName(mOwnInstrument, true));
    const std::string name = "presets.featured.xml";
    if (!folder.IsOpen())
        return;
    const FileText file = folder.Read(name, kListFileSizeCap);
    if (file.refusal == FileRefusal::Missing)
        return;
    bool oversized = false;
    const std::unique_ptr<juce::XmlElement> root = ParseListFile(file, folder.PathOf(name), oversized);
    if (!root)
    {
        // A file too large, too deep or one the parser could not get through is kept aside, so
        // that no later start meets it again; another user's file, a link or a FIFO stays as it is.
        std::string keptAs;
        if (oversized && folder.KeepAside(name, keptAs) == FileRefusal::None)
            Log().Log(kCategory, CLog::Error, "The unreadable file ", folder.PathOf(name), " was kept as ",
                      folder.PathOf(keptAs));
        return;
    }
    if (!root->hasTagName("rootnode"))
        return;
    Database& db = mModel->GetDatabase();
    const std::string instrument = std::to_string(mOwnInstrument);
    db.execute("DELETE FROM Featured WHERE instrument_key = " + instrument);
    ScopedTransaction transaction(db);
    int position = 1;
    for (const juce::XmlElement* item : root->getChildWithTagNameIterator("item"))
    {
        std::string relative = item->getStringAttribute("path").toStdString();
        // The list names paths below the root; a value without its leading separator is joined
        // with one rather than glued to the root's last folder name.
        if (!relative.empty() && relative.front() != '/')
            relative.insert(relative.begin(), '/');
        const std::string full = mModel->GetPresetsFolder() + relative;
        const bool ignore = item->getBoolAttribute("ignore-not-existing", false);
        const std::string key = mModel->GetPresetKey(full);
        if (!key.empty())
            db.execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (" + instrument + ", " +
                       SqlKey(key) + ", " + std::to_string(position) + ");");
        else if (!ignore)
            Log().Log(kCategory, CLog::Error, "Preset ", full, " from presets.featured.xml not found in db.");
        ++position;
    }
    transaction.Commit();
}

void PresetBrowserController::RepairRowsWithoutType()
{
    struct RepairRow
    {
        PresetDataId id;
        std::string key;
        std::string path;
        bool hidden = false;
        bool read = false;
    };
    std::vector<RepairRow> rows;
    mModel->GetDatabase().execute(
        // Rows whose designer names no designer row (saves of earlier versions indexed a preset
        // without one under key 0) are read again too: the listings' joins drop them.
        "SELECT pi.key_id, " + mModel->FullPathColumn("pi.file_path") +
            ", pi.hide_in_browser FROM Preset_Id pi  WHERE (pi.type_v2 = 0 OR pi.subtype_v2 = 0 OR "
            "pi.sound_designer NOT IN (SELECT key_id FROM Sound_Designers))",
        [](void* argument, int count, char** values, char**) {
            if (count == 3 && values[0] && values[1] && values[2])
                static_cast<std::vector<RepairRow>*>(argument)->push_back(
                    {PresetDataId(), values[0], values[1], std::string(values[2]) == "1", false});
            return 0;
        },
        &rows);
    if (rows.empty())
        return;
    TaxonomySets sets;
    for (RepairRow& row : rows)
    {
        ++mHeaderReads;
        row.read = ReadPresetId(row.path, row.id, 3);
        if (!row.read)
            continue;
        const PresetDataId& id = row.id;
        sets.mInstruments.insert(static_cast<std::uint32_t>(id.mInstrument));
        sets.mBanks.insert({id.mBank, id.mIsFactory});
        sets.mTypes.insert(id.mType);
        sets.mLegacyTypes.insert(id.mLegacyType);
        sets.mSubtypes.insert({id.mSubtype, id.mType});
        sets.mSoundDesigners.insert(id.mSoundDesigner);
        sets.mArtists.insert(id.mArtist);
        for (const auto& [type, names] : id.mCharacteristics)
            if (!names.empty())
                sets.mCharacteristics[type].insert(names.begin(), names.end());
    }
    Database& db = mModel->GetDatabase();
    {
        ScopedTransaction transaction(db);
        mModel->AddTaxonomySets(sets);
        transaction.Commit();
    }
    PresetKeyMaps keyMaps = mModel->LoadKeyMaps();
    ScopedTransaction transaction(db);
    int counter = 0;
    for (const RepairRow& row : rows)
    {
        if (!row.read)
            continue;
        updatePresetFromFile(row.id, row.key, keyMaps, LastWriteSeconds(row.path), row.hidden);
        if (++counter == kRepairBatch)
        {
            counter = 0;
            CommitBatch(transaction.Began());
        }
    }
    transaction.Commit();
}

void PresetBrowserController::FixVariationsAndModes()
{
    Database& db = mModel->GetDatabase();
    for (const auto& [instrument, set] : GetInstrumentVariations())
    {
        const std::vector<std::string> paths =
            mModel->QueryList("SELECT " + mModel->FullPathColumn("file_path") +
                              " FROM Preset_Id WHERE instrument_key = '" + std::to_string(instrument) +
                              "' AND instrument_variation_key_id = '1'");
        for (const std::string& path : paths)
        {
            PresetData preset;
            if (!PresetData::ReadPresetFile(path, preset, 3))
                continue;
            const std::int32_t own = preset.mId.mInstrument;
            int index = 0;
            if (const VariationSet* variations = FindInstrumentVariations(own))
                if (const auto value = preset.mParamValues.find(variations->parameterName);
                    value != preset.mParamValues.end() && !variations->variationNames.empty())
                {
                    const int count = static_cast<int>(variations->variationNames.size());
                    index = std::clamp(static_cast<int>(static_cast<float>(count) * value->second), 0, count - 1);
                }
            const int key = mModel->GetOrAddVariation(index, own, false);
            db.execute("UPDATE Preset_Id SET instrument_variation_key_id ='" + std::to_string(key) +
                       "' WHERE file_path = " + mModel->StoredPathLiteral(path));
            if (own == 7)
                db.execute(std::string("UPDATE Preset_Id SET mode = '") + (index != 0 ? "1" : "0") +
                           "' WHERE file_path = " + mModel->StoredPathLiteral(path));
        }
    }
}

void PresetBrowserController::LoadDescriptions()
{
    const std::string resources = CSingleton<Resources>::GetInstance().GetResourcesFolder();
    if (resources.empty())
        return;
    std::error_code error;
    const std::string file = (fs::canonical(resources, error) / "descriptions.xml").string();
    if (error || !fs::exists(file, error))
        return;
    // The installation's file: read as the system resolves it, within the caps.
    const FileText text = ReadRegularFile(file, {.maxBytes = kListFileSizeCap});
    bool oversized = false;
    const std::unique_ptr<juce::XmlElement> root = ParseListFile(text, file, oversized);
    if (!root || !root->hasTagName("rootnode"))
        return;
    Database& db = mModel->GetDatabase();
    ScopedTransaction transaction(db);
    std::string values;
    for (const juce::XmlElement* item : root->getChildWithTagNameIterator("item"))
    {
        const std::string table = Quote(item->getStringAttribute("table_display_name").toStdString());
        const std::string name = Quote(item->getStringAttribute("name").toStdString());
        const std::string description = Quote(item->getStringAttribute("description").toStdString());
        if (!mModel->QuerySingle("SELECT key_id FROM Descriptions WHERE table_display_name=" + table + " AND name=" + name)
                 .empty())
            db.execute("UPDATE Descriptions SET description =" + description + " WHERE table_display_name = " + table +
                       " AND name = " + name);
        else
            values += (values.empty() ? "" : ", ") + std::string("(") + table + ", " + name + ", " + description + ") ";
    }
    if (!values.empty())
        db.execute("INSERT OR IGNORE INTO Descriptions (table_display_name, name, description) VALUES " + values);
    transaction.Commit();
}

void PresetBrowserController::RemoveMissingPresetFiles()
{
    PresetBrowserModel& model = *mModel;
    const InstrumentsCondition instruments = BuildInstrumentsCondition(model.mInstrumentKeys, true);
    struct Row
    {
        std::string key;
        std::string path;
    };
    std::vector<Row> rows;
    model.GetDatabase().execute(
        instruments.mWithPrefix +
            "SELECT pi.key_id, " + model.FullPathColumn("pi.file_path") +
            " FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE " + instruments.mCondition +
            " ORDER BY pi.file_path",
        [](void* argument, int count, char** values, char**) {
            if (count == 2 && values[0] && values[1])
                static_cast<std::vector<Row>*>(argument)->push_back({values[0], values[1]});
            return 0;
        },
        &rows);
    std::vector<std::string> missing;
    for (const Row& row : rows)
    {
        struct stat status
        {
        };
        if (::stat(row.path.c_str(), &status) != 0 && errno == ENOENT)
            missing.push_back(row.key);
    }
    if (!missing.empty())
    {
        std::optional<ScopedTransaction> transaction;
        if (!mBackground.load())
            transaction.emplace(model.GetDatabase());
        // Every row that refers to a vanished preset goes with it: a new preset may be given the
        // same key and must not inherit its tags, playlist entry or featured rank.
        for (const std::string& key : missing)
            model.DeletePresetRows(key, false);
        if (transaction && transaction->Began())
            transaction->Commit();
    }
    CleanUnusedEntries(true);
    IncrementUpdateCounter();
}

bool PresetBrowserController::CleanUnusedEntries(bool ownTransaction)
{
    PresetBrowserModel& model = *mModel;
    std::optional<ScopedTransaction> transaction;
    if (ownTransaction && !mBackground.load())
        transaction.emplace(model.GetDatabase());
    struct Clean
    {
        const char* table;
        const char* ownColumn;
        const char* referencingTable;
        const char* referencedColumn;
        const char* condition;
    };
    static constexpr Clean kCleans[] = {
        {"Packs", "key_id", "Preset_Id", "pack", "factory = 0"},
        {"Types", "key_id", "Preset_Id", "type", ""},
        {"Types_V2", "key_id", "Preset_Id", "type_v2", ""},
        {"Subtypes_V2", "key_id", "Preset_Id", "subtype_v2", ""},
        {"Sound_Designers", "key_id", "Preset_Id", "sound_designer", ""},
        {"Artists", "key_id", "Preset_Id", "artist", ""},
        {"Characteristics", "key_id", "Preset_Characteristics", "characteristic_key", ""},
        {"Characteristics_Types", "key_id", "Characteristics", "type_key", ""},
        {"Preset_Tags_V2", "tag_key", "Tags_V2", "key_id", ""},
        {"Preset_Metadata", "preset_key", "Preset_Id", "key_id", ""},
        {"Preset_Characteristics", "preset_key", "Preset_Id", "key_id", ""},
        {"Variations", "instrument_id", "Instruments", "key_id", ""},
        // Rows of presets deleted by other paths than DeletePresetRows.
        {"Preset_Tags_V2", "preset_key", "Preset_Id", "key_id", ""},
        {"Playlist_Presets", "preset_key", "Preset_Id", "key_id", ""},
        {"Featured", "preset_key", "Preset_Id", "key_id", ""},
    };
    for (const Clean& clean : kCleans)
        model.DeleteUnreferencedRows(clean.table, clean.referencedColumn, clean.referencingTable, clean.condition,
                                     clean.ownColumn);
    if (transaction && transaction->Began() && !transaction->Commit())
        return false;
    return true;
}

void PresetBrowserController::IncrementUpdateCounter()
{
    std::string value;
    std::uint64_t stamp = 0;
    try
    {
        if (mModel->GetStatus("UpdateCounter", value, stamp) == 0)
        {
            const std::optional<std::int64_t> parsed = ParseSqlKey(value);
            mModel->SetStatus("UpdateCounter", parsed && *parsed >= 0 ? std::to_string(*parsed + 1) : "0");
        }
    }
    catch (const std::exception&)
    {
    }
    mModel->GetDatabase().Checkpoint(0);
}

void PresetBrowserController::GetPresetFileStamps(PresetFileStamps& stamps, std::int32_t instrumentKey)
{
    std::string sql =
        "SELECT " + mModel->FullPathColumn("file_path") + ", COALESCE(time_last_save, ''), key_id FROM Preset_Id";
    if (instrumentKey != kInstrumentCount)
        sql += " WHERE instrument_key = " + std::to_string(instrumentKey);
    mModel->GetDatabase().execute(
        sql,
        [](void* argument, int count, char** values, char**) {
            if (count != 3 || !values[0] || values[0][0] == '\0')
                return 0;
            // One row that cannot be stored costs that preset's stamp, not the rest of the scan.
            try
            {
                static_cast<PresetFileStamps*>(argument)->emplace(values[0],
                                                                  std::pair{ColumnText(values[1]), ColumnText(values[2])});
            }
            catch (const std::exception&)
            {
                NORVANE_LOG("database", CLog::Error,
                            "[FillPathsAndStamps] Failed to get data for preset with file_path -> ", values[0]);
            }
            return 0;
        },
        &stamps);
}

bool PresetBrowserController::processPresetsFiles(const std::string& folder, PresetFileStamps& stamps,
                                                  const std::string& bankFilter, bool hidden)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        NORVANE_LOG("preset", CLog::Error, "[DIR NOT FOUND] Cannot process presets ", folder);
        return false;
    }
    if (mStopRequested.load())
        return false;
    Scan scan;
    scan.mStamps = &stamps;
    for (const fs::directory_entry& kind : fs::directory_iterator(folder))
    {
        if (!kind.is_directory(error))
            continue;
        if (kind.path().filename() == PlaylistsFolderName)
        {
            CollectPlaylists(kind.path(), scan);
            continue;
        }
        for (const fs::directory_entry& bank : fs::directory_iterator(kind.path()))
        {
            if (!bank.is_directory(error))
                continue;
            if (!bankFilter.empty() && !stlutils::EqualNoCase(bank.path().filename().string(), bankFilter))
                continue;
            for (const fs::directory_entry& file : fs::directory_iterator(bank.path()))
            {
                if (mStopRequested.load())
                    return false;
                CheckPresetFile(file, scan, hidden);
            }
        }
    }

    PresetBrowserModel& model = *mModel;
    Database& db = model.GetDatabase();
    {
        ScopedTransaction transaction(db);
        model.AddTaxonomySets(scan.mSets);
        transaction.Commit();
    }
    PresetKeyMaps keyMaps = model.LoadKeyMaps();
    ScopedTransaction transaction(db);
    int counter = 0;
    const double total = static_cast<double>(scan.mUpdates.size() + scan.mAdds.size());
    std::size_t written = 0;
    const auto batch = [&] {
        mFillProgress.store(static_cast<double>(++written) / total);
        if (++counter == kScanBatch)
        {
            counter = 0;
            CommitBatch(transaction.Began());
        }
    };
    for (const QueuedPresetFile& queued : scan.mUpdates)
    {
        if (mStopRequested.load())
            break;
        updatePresetFromFile(queued.mId, queued.mKeyOrPath, keyMaps, queued.mLastWrite, queued.mHidden || hidden);
        batch();
    }
    for (const QueuedPresetFile& queued : scan.mAdds)
    {
        if (mStopRequested.load())
            break;
        addPresetFromFile(queued.mId, queued.mKeyOrPath, keyMaps, queued.mLastWrite, false, queued.mHidden || hidden);
        batch();
    }
    transaction.Commit();
    // The next folder is looked through before its count is known.
    mFillProgress.store(-1.0);
    if (!mStopRequested.load())
        MirrorPlaylists(fs::path(folder).filename().string(), scan.mPlaylists);
    return !scan.mUpdates.empty() || !scan.mAdds.empty();
}

void PresetBrowserController::CollectPlaylists(const fs::path& playlistsFolder, Scan& scan)
{
    std::error_code error;
    for (const fs::directory_entry& playlist : fs::directory_iterator(playlistsFolder))
    {
        // A playlist reached through a link is never the user's to open (its file is refused);
        // what lies beside the playlists (a damaged file kept aside) stays as it is.
        if (!playlist.is_directory(error) || playlist.is_symlink(error))
            continue;
        FoundPlaylist& found = scan.mPlaylists.emplace_back();
        found.mName = playlist.path().filename().string();
        for (const fs::directory_entry& song : fs::directory_iterator(playlist.path()))
        {
            // A playlist folder of many thousand songs never holds up the instance's close.
            if (mStopRequested.load())
                return;
            if (!song.is_directory(error))
                continue;
            auto& copies = found.mSongs.emplace_back(song.path().filename().string(),
                                                     std::vector<std::pair<std::string, std::string>>{}).second;
            for (const fs::directory_entry& group : fs::directory_iterator(song.path()))
                if (group.is_directory(error))
                    for (const fs::directory_entry& file : fs::directory_iterator(group.path()))
                        if (CheckPresetFile(file, scan, true))
                            copies.emplace_back(group.path().filename().string(), file.path().string());
        }
    }
}

void PresetBrowserController::MirrorPlaylists(const std::string& instrument, const std::vector<FoundPlaylist>& playlists)
{
    // One playlist at a time, each file held only while it is mirrored: the message thread edits
    // these files too, and waits for the lock of the one being mirrored, not for the whole scan.
    for (const FoundPlaylist& found : playlists)
    {
        if (mStopRequested.load())
            return;
        try
        {
            PlaylistFile file(found.mName, instrument, *this, *mModel, true, false);
            const auto count = [&file] {
                std::size_t entries = file.mData.songs.size();
                for (const JsonData::Song& song : file.mData.songs)
                    entries += song.presets.size();
                return entries;
            };
            const std::size_t before = count();
            for (const auto& [song, copies] : found.mSongs)
            {
                if (mStopRequested.load())
                    return;
                file.AddPresets(song, copies);
            }
            const bool gained = count() != before;
            if (!file.UpdateDatabase())
            {
                Log().Log("playlists", CLog::Error, "The playlist ", found.mName, " could not be mirrored");
                continue;
            }
            // The file is the user's as it stands: a start writes it only when it is missing or the
            // folder holds songs or copies it does not name, and never over a damaged one (its
            // bytes stay until an edit keeps them aside).
            if (!file.IsDamaged() && (gained || file.GetDocument().is_null()))
                file.Save(false);
        }
        catch (const std::exception& e)
        {
            Log().Log("playlists", CLog::Error, "Couldn't read the playlist ", found.mName, ": ", e.what());
        }
    }
}

void PresetBrowserController::CommitBatch(bool began)
{
    if (!began)
        return;
    // The claim is stamped again with every batch, so that a long population on a slow disk is
    // never taken for a dead one by another instance.
    mModel->SetStatus("DBUpdate", "1");
    mModel->GetDatabase().CommitAndBeginTransaction();
    OnPresetBatchCommitted();
}

bool PresetBrowserController::CheckPresetFile(const fs::directory_entry& entry, Scan& scan, bool hidden)
{
    std::error_code error;
    const std::string name = entry.path().filename().string();
    if (name.size() > 1 && name.front() == '.')
    {
        RemoveStaleTemporaryFile(entry.path().string());
        return false;
    }
    if (!entry.is_regular_file(error))
        return false;
    const std::string path = entry.path().string();
    const std::uint64_t lastWrite = LastWriteSeconds(path);
    const auto found = scan.mStamps->find(path);
    PresetDataId id;
    if (found != scan.mStamps->end())
    {
        const std::optional<std::int64_t> stored = ParseSqlKey(found->second.first);
        if (!stored)
            return false;
        if (static_cast<std::uint64_t>(*stored) == lastWrite)
            return true;
        if (!CollectPresetHeader(path, scan, hidden, false, id))
        {
            scan.mStamps->erase(found);
            return false;
        }
        scan.mUpdates.push_back({std::move(id), found->second.second, lastWrite, hidden});
        return true;
    }
    if (!CollectPresetHeader(path, scan, hidden, true, id))
        return false;
    scan.mAdds.push_back({std::move(id), path, lastWrite, hidden});
    return true;
}

std::string PresetBrowserController::DefaultSoundDesigner(const std::string& path)
{
    return fs::path(path).filename().string();
}

bool PresetBrowserController::CollectPresetHeader(const std::string& path, Scan& scan, bool hidden, bool isNew,
                                                  PresetDataId& id)
{
    ++mHeaderReads;
    if (!ReadPresetId(path, id, hidden ? 2 : 3))
        return false;
    if (isNew && id.mSoundDesigner.empty())
        id.mSoundDesigner = DefaultSoundDesigner(path);
    TaxonomySets& sets = scan.mSets;
    sets.mInstruments.insert(static_cast<std::uint32_t>(id.mInstrument));
    // A host preset's parts are instruments of their own; a part it leaves empty (0) is none.
    if (id.mInstrument == 1 || id.mInstrument == 50 || id.mInstrument == 60)
        for (const int part : {id.mInstrumentPart1, id.mInstrumentPart2})
            if (part != 0)
                sets.mInstruments.insert(static_cast<std::uint32_t>(part));
    sets.mBanks.insert({id.mBank, id.mIsFactory});
    sets.mTypes.insert(id.mType);
    sets.mLegacyTypes.insert(id.mLegacyType);
    sets.mSubtypes.insert({id.mSubtype, id.mType});
    sets.mSoundDesigners.insert(id.mSoundDesigner);
    if (!id.mArtist.empty())
        sets.mArtists.insert(id.mArtist);
    for (const auto& [type, names] : id.mCharacteristics)
        if (!names.empty())
            sets.mCharacteristics[type].insert(names.begin(), names.end());
    return true;
}

PresetRowKeys PresetBrowserController::ResolveKeys(const PresetDataId& header, PresetKeyMaps& maps) const
{
    PresetRowKeys keys;
    keys.mBank = maps.mBanks[{header.mBank, header.mIsFactory}];
    keys.mSoundDesigner = maps.mSoundDesigners[header.mSoundDesigner];
    keys.mArtist = header.mArtist.empty() ? 0 : maps.mArtists[header.mArtist];
    keys.mType = maps.mTypes[header.mType];
    keys.mLegacyType = maps.mLegacyTypes[header.mLegacyType];
    keys.mSubtype = maps.mSubtypes[{header.mSubtype, keys.mType}];
    keys.mVariation = mModel->GetOrAddVariation(header.mVariationIdx, header.mInstrument, false);
    keys.mPart1Variation = mModel->GetOrAddVariation(header.mInstrumentPart1VariationIdx, header.mInstrumentPart1, false);
    keys.mPart2Variation = mModel->GetOrAddVariation(header.mInstrumentPart2VariationIdx, header.mInstrumentPart2, false);
    return keys;
}

int PresetBrowserController::addPresetFromFile(const PresetDataId& header, const std::string& path,
                                               PresetKeyMaps& keyMaps, std::uint64_t lastWrite, bool ownTransaction,
                                               bool hidden)
{
    std::optional<ScopedTransaction> transaction;
    if (ownTransaction && !mBackground.load())
        transaction.emplace(mModel->GetDatabase());
    if (lastWrite == 0)
    {
        try
        {
            lastWrite = LastWriteSeconds(path);
        }
        catch (const std::exception&)
        {
            lastWrite = NowSeconds();
        }
    }
    try
    {
        const int key = mModel->AddPresetRow(header, path, lastWrite, ResolveKeys(header, keyMaps), hidden);
        mModel->LinkPresetToCharacteristics(header.mCharacteristics, std::to_string(key), keyMaps.mCharacteristics);
        if (transaction && transaction->Began())
            transaction->Commit();
        return key;
    }
    catch (const std::exception&)
    {
        Log().Log(kCategory, CLog::Error, "Error on addPresetFromFile ", header.ToString());
        return -1;
    }
}

void PresetBrowserController::updatePresetFromFile(const PresetDataId& header, const std::string& keyId,
                                                   PresetKeyMaps& keyMaps, std::uint64_t lastWrite, bool hidden)
{
    try
    {
        PresetBrowserModel::RowUpdate update;
        update.mKey = keyId;
        update.mKeys = ResolveKeys(header, keyMaps);
        update.mId = &header;
        update.mLastSave = lastWrite;
        update.mHidden = hidden;
        mModel->UpdatePresetRow(update);
        mModel->LinkPresetToCharacteristics(header.mCharacteristics, keyId, keyMaps.mCharacteristics);
    }
    catch (const std::exception&)
    {
        Log().Log(kCategory, CLog::Error, "Error on updatePresetFromFile ", header.ToString());
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser
