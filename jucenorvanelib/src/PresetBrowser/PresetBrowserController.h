#pragma once

#include "Preset/PresetBrowserController.h"
#include "PresetBrowser/Browse/BrowseCapabilities.h"
#include "PresetBrowser/Browse/BrowseDisplayInfo.h"
#include "PresetBrowser/Browse/BrowseNode.h"
#include "PresetBrowser/Browse/IBrowseHardware.h"
#include "PresetBrowser/Browse/IBrowsePlaylists.h"
#include "PresetBrowser/Filters/FilterCharacteristicsController.h"
#include "PresetBrowser/Filters/FilterDesignersController.h"
#include "PresetBrowser/Filters/FilterSubtypesController.h"
#include "PresetBrowser/Filters/FilterTypesController.h"
#include "PresetBrowser/Filters/FilterVariationsController.h"
#include "PresetBrowser/Filters/PacksController.h"
#include "PresetIndex/IPresetChoices.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"
#include "PresetBrowser/ResultNameSets.h"
#include "PresetBrowser/ActiveFiltersModel.h"
#include "PresetBrowser/TagsController.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/LivePlaylist.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::Browser {

class IBrowserPage;
class IBrowserToolbar;

// Stored stamps of the indexed files: path -> (time_last_save, key_id).
using PresetFileStamps = std::unordered_map<std::string, std::pair<std::string, std::string>>;

// The filter selections of the result list, by name: a view of the bank, type and characteristics
// filters that callers may also write (the controller hands a change on to the filters).
struct FilterSelection
{
    std::vector<std::string> mBanks;
    std::vector<std::string> mTypes;
    // A preset must carry every one of them.
    std::vector<std::string> mCharacteristics;
    // The tag of result mode 2.
    std::string mTag;

    bool operator==(const FilterSelection&) const = default;
};

// The conditions of the filters' selections, each empty without a selection, and the joins they need.
struct FilterConditions
{
    std::string mBanks;
    std::string mTypes;
    std::string mCharacteristics;
    std::string mVariations;
    std::string mArtists;
    std::string mDesigners;
    std::string mJoins;
};

// Where a preset file goes and under which name.
struct SaveRequest
{
    PresetDataId mId;
    std::string mOldPath;
};

// What a save of a preset's details wrote: the preset's file and its identity as saved (a factory
// preset or not). Without a path the save failed.
struct SavedPreset
{
    std::string mPath;
    PresetDataId mId;
    explicit operator bool() const { return !mPath.empty(); }
};

// What a copy into a bank did: how many presets it copied, and the presets it left out, each by
// its name (or its file's) with the reason, for the user.
struct CopyToBankResult
{
    struct Skipped
    {
        std::string mName;
        std::string mReason;
    };
    std::size_t mCopied = 0;
    std::vector<Skipped> mSkipped;
};

// Entries a browser adds to the menu of one preset, under a title of their own; each entry runs
// its action when chosen.
struct ExtraPresetMenu
{
    struct Entry
    {
        std::string mText;
        bool mEnabled = true;
        std::function<void()> mAction;
    };
    std::string mTitle;
    std::vector<Entry> mEntries;
};

// Entries a browser adds to the context menu of the result list's presets: items shown under a
// title when there are any, and one sub-menu per title (in the order of the titles).
struct PresetMenuSection
{
    std::string mTitle;
    std::vector<ExtraPresetMenu::Entry> mItems;
    std::map<std::string, std::vector<ExtraPresetMenu::Entry>> mSubMenus;
};

// The preset browser behind one plug-in instance: the preset database and its population from
// the preset folders, the result query, selection and stepping, favourites, and the preset and
// bank file operations. The preset manager owns it.
//
// Threads: everything runs on the message thread except the population, which runs on one
// background task with a database connection of its own and talks to the message thread only
// through the atomic flags below and its future (read by the timer and the destructor).
class PresetBrowserController : public JuceNorvaneLib::PresetBrowserController,
                                public IPlaylistHost,
                                public IPresetChoices,
                                public juce::MultiTimer
{
public:
    // Opens (creating, or rebuilding when damaged or of other tables) the database at databasePath
    // and registers the instruments; on a full disk it is only read (IsIndexReadOnly). Throws
    // DatabaseError when the file cannot be opened (a read-only folder) nor read, DatabaseBusy when
    // another process holds it locked: this never waits for the lock, the caller tries again later.
    // DatabaseDiskFull ("the disk holding … is full") when a full disk leaves no room to make the index
    // (not even its empty file) nor lets it be read as it stands: the caller tries again once there is room. A try
    // again while that disk stays full throws so at once, nothing of the first try's failures logged again.
    PresetBrowserController(const std::string& databasePath, IPresetManager* manager,
                            const std::vector<std::string>& instrumentNames);
    ~PresetBrowserController() override;

    // Stops the background population and waits for it. A derived controller calls it first in its
    // destructor: the task calls virtual functions, which must not reach a half-destroyed object.
    void StopPopulation();
    // Whether the population was told to stop (the instance is going): long work of any thread
    // over the database (a playlist's mirror) ends early then.
    bool IsClosing() const override { return mStopRequested.load(); }

    // Decides with other instances who fills the database and starts the population. An index that can only be read
    // is never filled: the fill is made once the index is writable again (TryIndexWritableAgain).
    void Initialize(bool populate, bool inBackground, bool unused = false);

    // ---- an index that can only be read
    // On a full disk the index cannot be opened as usual (the engine finds no room for the memory its connections
    // share): the browser then lists and loads what the file holds while every write of the index is refused.
    bool IsIndexReadOnly() const { return !mReadOnlyReason.empty(); }
    // Why the index is only read, for the user ("the disk holding … is full"); empty while it is writable.
    const std::string& GetReadOnlyReason() const { return mReadOnlyReason; }
    // While the index can only be read, what the user is told of a change of it they asked for ("<what>: the preset
    // browser can only read its index now: <reason>. Nothing was changed."): each refused like or tag says so, not only
    // the first opening. Empty while the index is writable.
    std::string RefusalOfIndexChange(std::string_view what) const override;
    // Opens the read-only index as usual once the disk has room again, and makes the fill Initialize was asked for;
    // true when the index is writable (also when it was already).
    bool TryIndexWritableAgain();
    void timerCallback(int timerId) override;

    PresetBrowserModel& GetModel() override { return *mModel; }
    std::vector<std::string> GetInstrumentKeys() const override;
    // The preset manager the browser works for (not owned; null for a browser of its own).
    IPresetManager* GetPresetManager() const override { return mManager; }

    // ---- population
    void populateDatabase();
    void RemoveMissingPresetFiles();
    bool CleanUnusedEntries(bool ownTransaction) override;
    void IncrementUpdateCounter();
    bool processPresetsFiles(const std::string& folder, PresetFileStamps& stamps, const std::string& bankFilter,
                             bool hidden);
    int addPresetFromFile(const PresetDataId& header, const std::string& path, PresetKeyMaps& keyMaps,
                          std::uint64_t lastWrite, bool ownTransaction, bool hidden);
    void updatePresetFromFile(const PresetDataId& header, const std::string& keyId, PresetKeyMaps& keyMaps,
                              std::uint64_t lastWrite, bool hidden);
    void GetPresetFileStamps(PresetFileStamps& stamps, std::int32_t instrumentKey);
    // Rows still on the default variation get the one their variation parameter selects.
    void FixVariationsAndModes();
    // Hook run after the own folder and after the whole scan; nothing here.
    virtual void OnPresetsScanned() {}
    // Hook run on the filling thread after each batch of rows is committed; nothing here.
    virtual void OnPresetBatchCommitted() {}

    // ---- browser open state
    // The index is watched for other instances' saves (every 5 s) only while the browser shows; an
    // opening looks after kOpeningLookMs.
    void SetBrowserOpen(bool open);
    static constexpr int kOpeningLookMs = 100;
    // A fill, a claim, a release or rows this instance still has to see through on its timer.
    bool HasPendingIndexWork() const;
    // The index's version as this instance's connection reads it: every commit of another
    // connection (another instance's save, a fill's own connection) changes it; none when unread.
    std::optional<std::int64_t> ReadIndexVersion();
    // Takes a finished population once (at the first opening of the browser), else refreshes.
    void CompletePopulationOnce();
    bool IsBrowserOpen() const { return mBrowserOpen; }
    void RefreshPresetList() { filterPresetList(true, true); }
    static std::string MakeLikePattern(const std::string& text);
    // Header reads of this controller's scans (unchanged files are never read).
    std::size_t GetHeaderReadCount() const { return mHeaderReads.load(); }
    bool IsPopulationRunning() const { return mBackground.load(); }
    // How far the fill has come: the share of the preset files of the folder being indexed that
    // are in, or -1 while it looks for them (any thread).
    double GetFillProgress() const { return mFillProgress.load(); }
    // Blocks until a background population task has returned; its result stays for the timer.
    void WaitForPopulationTask() const
    {
        if (mPopulation.valid())
            mPopulation.wait();
    }
    bool IsWaitingForPopulation() const { return mWaiting; }
    // The claim to fill the database met a lock and waits for the timer to be made again.
    bool IsClaimPending() const { return mClaimPending; }
    // Saved files whose rows a lock put off; the timer writes them once the lock is gone.
    std::size_t GetDeferredRowCount() const { return mDeferredRows.size(); }

    // ---- result query
    struct InstrumentsCondition
    {
        std::string mWithPrefix;
        std::string mCondition;
    };
    InstrumentsCondition BuildInstrumentsCondition(const std::vector<std::string>& ids, bool skipSuperseded) const;
    // The filters UpdateSmartFilledControllers fills, and one of them filled again.
    static constexpr std::size_t kFilterListCount = 8;
    void UpdateFilterList(std::size_t index);
    void filterPresetList(bool refilter, bool showLoadedPreset) override;
    // The result query of the current filters in its parts; the rows of columns + from, in the
    // order of BuildOrderByClause(order), are the result list.
    struct ResultQuery
    {
        std::string mColumns; // WITH prefix and select list
        std::string mFrom;    // joins, conditions and grouping
        std::string mConditions;
        PresetQuery::OrderOptions mOrder;
        bool mJoinsRepeatRows = false;
    };
    ResultQuery BuildResultQuery();
    void SetSearchText(const std::string& text) { mModel->mSearchText = text; }
    // The selections as they stand; a caller's change reaches the filters at the next refilter.
    FilterSelection& GetFilterSelection()
    {
        SyncFilterSelection();
        return mFilters;
    }
    // The conditions of every filter in the order the result query takes them.
    FilterConditions BuildFilterConditions() const;
    void ClearFilters(bool refresh);
    void SetResultMode(int mode, bool reapply);
    int GetResultMode() const { return mModel->mSettings.mResultMode; }
    void SetRandomOrder(bool random) { mRandomOrder = random; }
    bool IsRandomOrder() const { return mRandomOrder; }
    const std::vector<PresetResultRow>& GetResultRows() const { return mModel->mRows; }
    std::vector<PresetDataId> GetPresets(int mode, std::int32_t instrument);
    struct PresetQueryFilter
    {
        int mMode = 2;
        std::string mBank;
        // 0 factory banks, 1 user banks, 2 both.
        int mBankKind = 2;
        std::string mType;
        std::int32_t mInstrument = 105;
        std::string mSubtype;
        // A preset must carry every one of them.
        std::vector<std::string> mCharacteristics;
        bool mUseBrowserInstruments = true;
    };
    std::vector<PresetDataId> GetPresetsByTypesAndPacks(const PresetQueryFilter& filter);
    // Look-ups of the remote console; instrument 0 means the browser's instruments.
    std::vector<std::pair<std::string, std::int32_t>> FindPresetFiles(const std::string& presetName,
                                                                       const std::string& bank, std::int32_t instrument);
    std::vector<std::string> FindPresetNames(const std::string& prefix, const std::string& bank, std::int32_t instrument);
    std::vector<std::string> FindBankNames(const std::string& prefix, const std::string& presetName,
                                           std::int32_t instrument);
    // The names of the browser's instruments that begin with prefix (LIKE: "%" and "_" are
    // wildcards), narrowed to those holding a preset of that name and bank when given.
    std::vector<std::string> FindInstrumentNames(const std::string& prefix, const std::string& presetName,
                                                 const std::string& bank);
    void RefreshResults() { filterPresetList(true, true); }

    // ---- selection and stepping (the current row is loaded through the preset manager)
    bool SelectPresetAt(int row);
    // Asks for the load of a file; a path that names no file is taken below the presets folder.
    using JuceNorvaneLib::PresetBrowserController::LoadPresetFromPath;
    bool LoadPresetFromPath(bool async, int playlistEntry, const std::string& path, std::uint32_t flags) override;
    // Asks for the load of a file into part `part` (1, 2...) of the current multi-part preset, the
    // other parts kept; false when nothing was asked: this browser loads whole presets only.
    virtual bool RequestPartLoad(const std::string& /*path*/, int /*part*/) { return false; }
    void NotifyPresetLoaded(bool skip);
    // Told the file of the result row SelectPresetAt is about to hand to the preset manager; nothing here.
    virtual void OnBeforePresetFileLoad(const std::string& /*path*/) {}
    // The row with that file becomes current (none: no current preset); false when none has it.
    bool FindCurrentPresetRow(const std::string& path);
    // The preset manager's current preset, loaded before this browser started, made the current
    // row once the rows list it (once in the browser's life).
    void AdoptManagersCurrentPreset();
    // FindCurrentPresetRow, and the open list marks the row found.
    bool SyncCurrentPresetRow(const std::string& path);
    void ClearCurrentPreset();
    // The preset `steps` rows away (fractions of an encoder collect until 0.55 of a step), made
    // pending: shown, not yet loaded.
    PresetDataId GetPresetAtOffset(int steps, float fraction = 0.0f);
    void LoadPreset();
    void StepAndLoadPreset(int steps);
    void LoadPreviousPreset(bool force);
    void LoadNextPreset(bool force);
    // The key hook of the result list: while a playlist is played, the up and down arrow keys
    // (juce key codes) step through its preset entries and load the one reached; true for those two
    // keys then, even at an end. Every other key, and any key outside playlist mode: false.
    bool HandlePlaylistArrowKey(int keyCode);
    // The live playlist by number, as MIDI bank select and program change choose: the playlist at
    // that place of the list becomes current with no song chosen; a song of it is chosen; a preset
    // counted from the chosen song is loaded. False, with nothing changed, for a number outside
    // the playlists, the songs or the entries (a preset number also with no playlist at all).
    bool SelectPlaylistByNumber(int index);
    bool SelectSongByNumber(int index);
    bool LoadSongPresetByNumber(int position);
    void LoadFirstResult();
    void SelectFirstResultIfNone();
    // Makes the next or previous row with a file current without loading it; the new row or -1.
    int SelectNextPreset(bool wrap);
    int SelectPreviousPreset(bool wrap);
    bool SelectTypeShortcut(int current, int chosen);
    int GetPendingRow() const { return mModel->mPendingRow; }
    // Whether a preset file may be stepped to: not an empty path, nor a row of the result that
    // cannot become current (no file or no instrument: its load would never come). A path the
    // result does not list may. A derived browser refuses the presets it cannot load.
    virtual bool IsPresetPathSelectable(const std::string& path) const;
    // Told the file previous or next stepped to, before it loads; nothing here.
    virtual void PresetPathSelectedHook(const std::string& /*path*/) {}
    int GetCurrentRow() const { return mModel->mCurrentRow; }
    // The result list's selected rows (indices of the result rows) as its page last told them.
    void SetSelectedRows(std::vector<int> rows) { mSelectedRows = std::move(rows); }
    const std::vector<int>& GetSelectedRows() const { return mSelectedRows; }
    // The files of those rows in selection order; rows outside the results have none.
    std::vector<std::string> GetSelectedPaths() const;
    // A new name is given to one preset: not while several rows are selected.
    bool CanSaveAs() const { return mSelectedRows.size() <= 1; }
    std::string GetSelectedEntry() const override;
    void SelectEntry(const std::string& path) override;
    std::string GetLivePlaylistCurrentPath() const override { return mLivePlaylist.GetCurrentEntryPath(); }
    void SetLivePlaylistCurrentPath(const std::string& path) override { mLivePlaylist.SelectEntryByPath(path); }
    void OnPresetLoadGivenUp(const std::string& path) override { mLivePlaylist.TakeBackGivenUpLoad(path); }
    const std::string& GetCurrentPath() const { return mModel->mCurrentPath; }
    PresetDataId GetLoadedPresetId() const;
    // The preset the details edit: the one loaded, as GetLoadedPresetId.
    PresetDataId GetEditedPresetId() const { return GetLoadedPresetId(); }
    // The preset shown as playing: while a playlist is played its selected entry (name, type,
    // subtype, instrument and first part's instrument); otherwise the pending row, else the
    // current one. A default identity when there is none.
    PresetDataId GetPlayingPresetId();
    // The name shown for an instrument: its short name where it has one, else its table name;
    // empty for an id outside the table.
    std::string GetInstrumentDisplayName(std::int32_t instrument) const;
    std::string GetInstrumentDisplayNameOfPreset(const PresetDataId& id) const
    {
        return GetInstrumentDisplayName(id.mInstrument);
    }
    std::string GetPresetTargetPath(const PresetDataId& id) const;

    // ---- favourites
    // Writes the liked flag into the preset's file (a factory preset's edit file) and its row.
    // notify says the preset is the current one: the preset manager's current preset takes the
    // flag and the bound toolbar's heart shows it (pass it only for the current preset, see
    // IsCurrentPresetFile).
    bool SetFavorite(const std::string& keyText, bool liked, bool notify, int rowIndex, bool updateDatabase);
    // Whether the browser's preset file is the preset manager's current preset (by its path, or
    // by the file of its identity when it was opened from elsewhere, as the opening preset is).
    bool IsCurrentPresetFile(const std::string& file) const;
    // Whether the database lists the file at path as hidden from the browser (a playlist's copy of
    // a preset); false for a file it does not list.
    bool IsHiddenInBrowser(const std::string& path) const;
    // Whether the preset of the file at path is the one playing. A listed preset: the browser's or
    // the preset manager's current file is that file. A hidden one (a playlist's copy): only while
    // the preset manager's current preset is hidden too and the live playlist's current entry is a
    // preset whose copy is that file; the manager's path alone does not tell which entry plays.
    // The preset manager is this browser's, or the one a view serves when the browser has none.
    bool IsPlayingPresetAt(const std::string& path) const { return IsPlayingPresetAt(path, mManager); }
    bool IsPlayingPresetAt(const std::string& path, const IPresetManager* manager) const;
    void SetCurrentPresetFavorite(bool liked);
    bool ToggleCurrentPresetFavorite();

    // ---- look-ups
    std::vector<std::string> GetBankNames(int bankKind) override;
    std::vector<std::string> GetBankNamesWithPresets(int bankKind, int mode, std::int32_t instrument) override;
    bool IsUserBank(const std::string& name);
    // Whether a bank (or preset) may take the name as a folder (or file) of its own: the file system holds it and it
    // names nothing outside its parent ("/", "\\", "..").
    bool IsBankNameUsable(const std::string& name) const;
    // True when `name` is, ignoring letter case, the name of a bank other than `bank`.
    bool NamesAnotherBank(const std::string& bank, const std::string& name);
    std::vector<std::string> GetTypeNames(int mode, const std::string& bank, int bankKind, std::int32_t instrument);
    // The suggestion query of a filter value list: the distinct names of table that a browsable
    // preset of this instrument (and of the chosen variation, when there is one) uses and whose
    // lower-cased name is LIKE pattern. pattern is SQL text put in unchanged (a bound parameter
    // such as "?1", or a quoted literal the caller escaped); '%' and '_' stay wildcards.
    std::string BuildFilterValueSearchQuery(const std::string& pattern, const std::string& table,
                                            const std::string& column) const;
    std::map<std::string, std::vector<std::string>> GetCharacteristicsByType();
    // Every characteristic name, type after type in the ascending order of the type names.
    std::vector<std::string> GetCharacteristicNames();
    PresetDataId GetPresetIdByKey(const std::string& key);
    PresetDataId GetPresetIdByPath(const std::string& path);
    PresetDataId GetPresetIdWhere(const std::string& condition);
    // Adds the characteristics the presets with these keys carry to out (by type, each name once,
    // in name order). False when the database failed the query.
    bool ReadCharacteristicsOfPresets(const std::vector<std::string>& keys, CharacteristicsMap& out);
    bool PresetNameExistsInBank(const PresetDataId& id, bool compareFactory);
    std::string GetPresetFilePathByKey(const std::string& key);
    // The file of the visible preset with this name, instrument and bank (and factory flag, when
    // matchFactory); empty when the database lists none.
    std::string GetPresetFilePath(const PresetDataId& id, bool matchFactory) const
    {
        return mModel->GetPresetFilePath(id, matchFactory);
    }
    // Rows of the index, hidden presets included; 0 when the index cannot be read.
    std::int64_t GetPresetCount();
    // Presets of the browser's instruments, hidden ones included.
    std::int64_t GetInstrumentPresetCount();
    static std::string GetDefaultPresetName() { return "Default"; }
    // Where this instrument's factory default preset lives: under the preset manager's presets
    // folder (the shared root without one), in the chosen variation's bank for an effect with a
    // variation chosen, else in the "Factory" bank.
    std::string GetDefaultPresetPath() const;
    // The preset file extensions the toolbar hands over for its import chooser ("" for none), and
    // the chooser wildcard built from them ("*.a;*.b", "*.a", or "" without either).
    void SetPresetFileExtensions(const std::string& first, const std::string& second);
    void UpdatePresetFileWildcard();
    const std::string& GetPresetFileWildcard() const { return mPresetFileWildcard; }

    // ---- save, rename, delete, banks
    // The preset file "New Preset" starts from; empty when there is none (this browser has none).
    virtual std::string GetNewPresetTemplatePath() const { return {}; }
    bool CanSavePreset() const { return CanOverwriteCurrentPreset(); }
    // What a plain save of the preset manager's current preset saves. Only a preset of the host
    // (TimbrehallId) has parts to save: the part asked for, or part 1 when the host plays a single
    // part (mode 0); any other preset is saved whole (part 0). mId is the identity of that part
    // when the preset has it, else of the whole preset. mSaveAs: the save must turn to "save as",
    // for a preset this user may not overwrite (a factory one outside sound-design mode, unless a
    // playlist's copy) or one without a name or a bank (the dialog lets them give it one); each
    // reason is logged.
    struct SaveCheck
    {
        PresetDataId mId;
        int mPart = 0;
        bool mSaveAs = false;
    };
    SaveCheck GetSaveCheck(int requestedPart) const;
    // Whether a plain save of the current preset as a whole turns to "save as" (GetSaveCheck).
    bool PlainSaveTurnsToSaveAs() const { return GetSaveCheck(0).mSaveAs; }
    // The entries a derived browser adds to the menu of one preset; this browser adds none.
    virtual ExtraPresetMenu GetExtraPresetMenu() const { return {}; }
    // The entries a derived browser adds to the result list's menu of its presets, told whether
    // the menu acts on several presets and whether the sound-design mode is on (each 0 or 1);
    // this browser adds none.
    virtual PresetMenuSection GetAdditionalSubMenus(int /*severalPresets*/, int /*soundDesignMode*/) const
    {
        return {};
    }
    virtual bool CanOverwriteCurrentPreset() const;
    // Whether the details panel must leave the current preset's description alone; never here.
    virtual bool IsPresetInfoEditLocked() const { return false; }
    // Whether the bound page's result list shows the browser's rows, so that a row index handed
    // to it names the same preset; false without a page and before the list's first refresh.
    virtual bool IsPresetListReady() const;
    // The preset manager's current preset with `id` as its own identity (part 0) or as the identity
    // of part `part`, saved through the preset manager; false when the result has no name or no
    // bank, or without a preset manager.
    bool SavePresetInPart(const PresetDataId& id, int part);
    // Writes the edited preset under its (possibly new) name and bank; the old file and row stay
    // when anything fails. The file goes where SaveTargetOf says: a preset hidden in the browser
    // (a playlist's copy, which its playlist names by path) is rewritten where it is, under its
    // file name, whatever its name and bank become; any other keeps its folder until its bank
    // changes, then goes under "Factory" in sound-design mode (which makes every saved preset a
    // factory one), else under "User". A factory preset edited outside sound-design mode is saved
    // as a user copy, the factory file staying beside it. Another preset's file is never written
    // over, but for the current preset's own user copy.
    SavedPreset SaveOrRenamePreset(const SaveRequest& request);
    // One preset of an edit of the details: what it is, where its file is, what it becomes.
    struct PresetMove
    {
        PresetDataId mShown;
        std::string mPath;
        PresetDataId mEdited;
    };
    // Whether the presets may take their edited names and banks, asked before anything is written:
    // a bank or preset name the system refuses, a rename onto another preset, a user preset saved
    // under a factory one in sound-design mode, and a selection one of whose presets cannot move
    // are refused whole. Refused: false, with the user's message. Of the presets that exist, only
    // the current preset itself may be saved over (SavesOverCurrentPreset), by one preset's edit.
    bool CheckPresetsMove(const std::vector<PresetMove>& moves, std::string& message);
    // Only a preset file of the presets folder that the database lists is deleted; the opening
    // preset, a file elsewhere or a folder are refused (false, nothing changes).
    bool CanDeletePreset(const std::string& path);
    bool DeletePreset(const std::string& path) override;
    // Deletes the presets of the result list's selected rows (GetSelectedRows), as DeletePresets.
    std::size_t DeleteSelectedPresets() { return DeletePresets(GetSelectedPaths()); }
    // Deletes the preset files one by one (DeletePreset), then reads the results again. When the
    // current preset was among them, the row now at its former index (the new last row when it
    // was the last) is selected in the open page and loaded; with no row left nothing is. A
    // current preset that stays remains current. Nothing happens for no path. Returns how many
    // presets could not be deleted.
    std::size_t DeletePresets(const std::vector<std::string>& paths);
    bool RenameBank(const std::string& oldName, const std::string& newName);
    bool DeleteBank(const std::string& name);
    // Copies the preset files into a bank (a user bank when one of that name exists); a preset that
    // cannot be read, whose name the bank already holds or cannot be a file's, or whose file would
    // replace another is left out, and the result says which and why.
    CopyToBankResult CopyPresetsToBank(const std::string& bank, const std::vector<std::string>& paths);

    // How AddPresetWithCharacteristics writes the row: its save time in seconds (0: the file's, or
    // now when the file cannot be read), and in a transaction of its own unless the caller holds
    // one (a fill always holds one).
    struct PresetRowWrite
    {
        std::uint64_t time = 0;
        bool useTransaction = true;
    };
    // Adds or updates a preset's row and links its characteristics; the row's key, as WritePresetRow
    // gives it (0 refused, kRowDeferred put off by another process's lock).
    int AddPresetWithCharacteristics(const PresetDataId& id, const std::string& path, const PresetRowWrite& write);

    // ---- the preset code's questions (base class)
    std::string GetDatabasePath() const override { return mModel->GetDatabasePath(); }
    bool AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::int64_t time,
                           bool inTransaction) override;
    void UpdateSmartFilledControllers(bool all) override;
    // Steps: the filter selection read, each filter's list in turn, the selection and the browse
    // tree, the results; the lists' steps do nothing until the page first opens, as
    // UpdateSmartFilledControllers.
    // The results' step reads its rows beside the message thread, on a connection of the index of its own thread
    // (readers never wait for writers there): the step that starts the read and those that find it still running
    // return false, RefreshListsWaiting true, until the step that finds the rows read refilters (filterPresetList(true,
    // true)) with them instead of reading its own. A refilter meanwhile supersedes those rows (they are
    // dropped, the newer ones stay), a change of the filters that did not refilter has them read again, and a close
    // waits for the read. An index read from its copy in memory is read on the message thread, as filterPresetList.
    bool RefreshListsStep(std::size_t step) override;
    bool RefreshListsWaiting() const override { return mPendingResult.has_value(); }
    // The filters' lists' steps, once the page first opened.
    bool RefreshListsStepIsLong(std::size_t step) const override;
    // Tests and benchmarks: waits until the rows a results' step reads beside the message thread are read.
    void WaitForResultRows() const;
    // A refilter (filterPresetList(true, true)) whose rows are read beside the message thread as the results' step
    // reads them, for a caller that need not have them at once (the editor's end of an import): shown runs on the
    // message thread once the list shows them, taken on this controller's timer (kResultRowsTimer, every
    // kResultRowsPollMs), or at once when they are read here (an index read from its copy in memory, no thread to be
    // had). A read already running (a results' step) is read again for it; a refilter meanwhile supersedes the rows
    // (shown runs with the newer ones shown); a close drops shown and waits for the read.
    void RefilterBesideMessageThread(std::function<void()> shown);
    static constexpr int kResultRowsTimer = 1;
    static constexpr int kResultRowsPollMs = 2;
    // In one transaction unless a fill runs in the background (its rows hold the index then: each
    // row goes on its own, put off as usual); another process's lock puts rows off as
    // AddOrUpdatePreset does, and the commit waits no longer than a host call may.
    RowsWrite WriteRowsTogether(const std::function<void()>& writes) override;
    void CheckpointAfterImport() override;
    // Which values of each tracked filter still have results under the other filters.
    void UpdateSmartFilledMatchingNames();
    // Every filter's widgets laid out again with its own expanded flag.
    void RelayoutFilterViews();

    // One filter view of a browser page: its component name and the filter it shows ("banks",
    // "types", "subtypes", "characteristics", "designers", "artists", "instruments", "soundbanks").
    struct FilterViewBinding
    {
        std::string mName;
        std::string mFilter;
        IFilterView* mView = nullptr;
    };
    // Binds the page's filter views once its children exist. By name: "List Packs Filter" and
    // "Grid Packs Filter" (banks), "List Types Filter", "Grid Types Filter", "List Subtypes Filter",
    // "List Designers Filter", "Grid Designers Filter", "List Artists Filter" and "Browser Sound
    // Banks Filter" as list views; "List Characteristics <group> Filter" and "Grid Characteristics
    // <group> Filter" as the characteristics' view of the group Styles, Genres or Characteristics;
    // "Home Instruments Filter", "Home Types Filter", "Home Designers Filter" and "Home Banks
    // Filter" as home views (the home banks view shows nothing while "Factory" is the one bank).
    // A view of another name binds as a list view of its filter. Throws CException when no banks
    // list view, or no types list view, is among them (the bindings made before stay); then builds
    // the hardware's browse tree and refreshes the active filters.
    void setBrowserComponent(const std::vector<FilterViewBinding>& views);
    // The filter a view of that name shows ("banks" for "List Packs Filter"); empty for a name
    // the browser does not bind by name.
    static std::string FilterOfViewName(const std::string& componentName);
    // The filter of that name (FilterViewBinding's names); null for another name.
    SmartFilledController* FilterNamed(const std::string& filter);
    // Every view leaves every filter: the page that held them goes.
    void ResetBrowserComponent();
    // The view leaves every filter it was bound to (a view that goes).
    void ForgetFilterView(IFilterView* view);
    // The variation every browser query keeps to: its key in the Variations of this instrument
    // (an unknown name logs "Could not find variation <name> in database !" and chooses none, as
    // the empty name does). A new name reads the value lists and the results again.
    void SelectVariation(const std::string& name);
    std::optional<int> GetVariationKey() const { return mVariationKey; }
    // What every browser query asks of a preset: not hidden from the browser.
    static const std::string& GetBrowsableCondition();
    // Called last while the conditions of the result (and of the filters' matching values) are
    // built: a derived browser appends its own with AppendWhereCondition and the joins they need.
    // Nothing here.
    virtual void AddCustomSearchConditions(std::ostringstream& /*conditions*/, std::string& /*joins*/) const {}
    // After a fill of the database: while no liked, tag or user view is in front, the filter lists
    // and the results are read again.
    void RefreshFilterListsIfFiltering();
    bool HasFilterSelectionBeyondOneType();
    bool HasNonTypeFilterSelection();
    void OnPresetLoaded(const PresetData& preset) override;
    void UpdateTimeLastOpen(const std::string& path) override;
    std::string FindPresetPath(const PresetDataId& id, bool onlyVisible) const override;
    bool PresetExists(const PresetDataId& id, bool compareFactory) const override;
    bool PresetNameExists(const std::string& name) const override;
    bool BankExists(const std::string& name) const override;

    // The user presets folder of this instrument: root / instrument / "User".
    std::string GetUserFolder() const;

    // ---- filters (owned here, built with the controller)
    PacksController& GetBanksFilter() { return mBanksFilter; }
    FilterTypesController& GetTypesFilter() { return mTypesFilter; }
    const FilterTypesController& GetTypesFilter() const { return mTypesFilter; }
    FilterSubtypesController& GetSubtypesFilter() { return mSubtypesFilter; }
    const FilterSubtypesController& GetSubtypesFilter() const { return mSubtypesFilter; }
    FilterVariationsController& GetVariationsFilter() { return mVariationsFilter; }
    SmartFilledController& GetArtistsFilter() { return mArtistsFilter; }
    FilterCharacteristicsController& GetCharacteristicsFilter() { return mCharacteristicsFilter; }
    FilterDesignersController& GetDesignersFilter() { return mDesignersFilter; }
    PacksController& GetSoundBanksFilter() { return mSoundBanksFilter; }
    // The tag of result mode 2 and the user tags' list.
    TagsController& GetTagsController() { return mTagsController; }
    // The playlist played live and its current entry (the editor, the stage panel, the saved state).
    LivePlaylist& GetLivePlaylist() override { return mLivePlaylist; }
    const LivePlaylist& GetLivePlaylist() const override { return mLivePlaylist; }
    // The filter values in force in the order they were chosen (the chip row shows them); it is
    // refreshed after every query and every cleared filter.
    ActiveFiltersModel& GetActiveFilters() { return mActiveFilters; }
    // A hardware walk standing in a subtypes list goes back to that list's parent (the last
    // active filter went).
    void LeaveSubtypesBrowseNode();

    // ---- the browser page of an open editor (not owned: the page attaches itself once built and
    // detaches in its destructor; a page that is not the attached one detaches nothing)
    // Attaching shows what was kept for the user meanwhile (KeepForUser).
    void AttachPage(IBrowserPage* page);
    void DetachPage(const IBrowserPage* page)
    {
        // The selection went with the page's list.
        if (mPage == page)
        {
            mPage = nullptr;
            mSelectedRows.clear();
        }
    }
    IBrowserPage* GetAttachedPage() const { return mPage; }
    // The preset toolbar of an open editor (not owned: it binds itself once built and is forgotten
    // in its destructor). Null throws std::runtime_error "Failed to load toolbar browser" and
    // keeps the toolbar bound before.
    void SetToolbarBrowser(IBrowserToolbar* toolbar);
    void ForgetToolbarBrowser(const IBrowserToolbar* toolbar)
    {
        if (mToolbar == toolbar)
            mToolbar = nullptr;
    }
    IBrowserToolbar* GetToolbarBrowser() const { return mToolbar; }
    // Something the user should know of a change they asked for that went only part of the way (a
    // tag file that could not follow a rename): the attached page shows it in its "Error" message;
    // without a page it is only logged.
    void TellUser(const std::string& text);
    // Any thread (a fill's): something the user should know that no page may be there to show yet (a playlist of an
    // earlier version that could not be written). Logged now; the page shows it on the message thread at the end of
    // the fill, or when it attaches.
    void KeepForUser(const std::string& text) override;
    // The page shows the rows; with updateBrowser its filter panels close and, unless its liked or
    // sound-banks view is in front, it goes to the list of every sound. Nothing without a page.
    void ShowResults(bool updateBrowser);
    // The page leaves its home page for the list of every sound, or shows the liked presets, and
    // tells the editor; false, changing nothing, without a page.
    bool EnterExploreFromHome();
    // The page's liked view (the liked presets alone), and the editor told; false, changing
    // nothing, without a page, or in an effect, which keeps no liked view.
    bool ShowLikedPresets();
    // The bound toolbar's Save (saveAs false) or Save As...; nothing without a toolbar, or while
    // the current preset failed its signature check (it may play, not be saved).
    void RequestToolbarSave(bool saveAs);
    // The page's value query; 0 without a page.
    double QueryBrowserValue() const;
    // The text is kept and shown by the page (visible as the hardware controller's definition asks).
    void SetBrowserMessage(const std::string& text);
    const std::string& GetBrowserMessage() const { return mBrowserMessage; }
    // The page number is kept and handed to the page.
    void SetBrowserPage(int page);
    int GetBrowserPage() const { return mBrowserPageNumber; }
    // Kept and handed to the page, which shows them again when it is built.
    void SetConnectedControllerName(const std::string& name) override;
    const std::string& GetConnectedControllerName() const { return mConnectedControllerName; }
    void SetMidiPortLockState(int state) override;
    int GetMidiPortLockState() const { return mMidiPortLockState; }
    // The page draws itself again.
    void RefreshBrowserWidget();
    // A bound toolbar shows one of its panels on screen.
    bool IsToolbarBrowserShowing() const;
    // The page's list shows the current rows, scrolled to the current preset.
    void ShowCurrentPresetInList();
    // The bank's presets alone: every filter, the search and the liked or tag view are left.
    void ListBankAlone(const std::string& bank);

    // ---- the hardware browse tree (a controller's encoder walks categories, then presets)
    void BuildBrowseTree();
    void BuildFavoritesBranch();
    void BuildPlaylistsBranch();
    // The tags or the playlists changed: their branch is built again as they now are, a hardware
    // controller browsing inside it shown the top it went back to. Nothing before the tree is built,
    // which takes them then.
    void RefreshFavoritesBranch();
    void RefreshPlaylistsFilter() override;
    void StartBrowsing();
    // Ends the hardware's browsing; with showInList the page's list is scrolled to the current preset.
    PresetDataId ExitBrowsing(bool showInList);
    BrowseDisplayInfo BrowseTurn(int steps, float fraction, bool wrap);
    BrowseDisplayInfo BrowseClick(bool apply);
    void BrowseBack();
    void BrowseSoundBanks();
    void SetCurrentFilterCategory(int kind, bool resetResultMode);
    BrowseDisplayInfo GetBrowseDisplayInfo();
    const BrowseNode& GetBrowseRoot() const { return mBrowseRoot; }
    const BrowseNode* GetBrowseCursor() const { return mBrowseCursor; }
    bool IsHardwareBrowsing() const { return mHardwareBrowsing; }
    void SetBrowseCapabilities(const BrowseCapabilities& capabilities) { mBrowseCapabilities = capabilities; }
    const BrowseCapabilities& GetBrowseCapabilities() const { return mBrowseCapabilities; }
    // Not owned; null while no hardware controller (or no live playlist) is there.
    void SetBrowseHardware(IBrowseHardware* hardware) { mBrowseHardware = hardware; }
    void SetBrowsePlaylists(IBrowsePlaylists* playlists) { mBrowsePlaylists = playlists; }
    IBrowsePlaylists* GetBrowsePlaylists() const { return mBrowsePlaylists; }
    // A live playlist is bound and in playlist mode.
    bool IsPlaylistMode() const { return mBrowsePlaylists != nullptr && mBrowsePlaylists->IsPlaylistMode(); }
    // A hardware controller that browses a playlist goes back to browsing presets (and its screen
    // is drawn again); nothing without one.
    void ReturnHardwareToPresetBrowsing() override;
    // Whether a preset a playlist lists may be loaded, asked of every entry a playlist view shows
    // (a refused one is drawn faded, and a click on it in the editor loads nothing). Every preset
    // may here.
    bool CanLoadPlaylistPreset(const PresetDataId& /*id*/) const override { return true; }

    // ---- the hardware controller's commands (PresetBrowserHardwareCommands.cpp)
    // What the hardware's buttons hold; the controller core writes them as the buttons move.
    struct HardwareButtons
    {
        bool mShift = false;
        bool mPreviousHeld = false;
        bool mNextHeld = false;
        // "Live", "Part 1", "Part 2".
        std::array<bool, 3> mParts{};
    };
    HardwareButtons& GetHardwareButtons() { return mHardwareButtons; }
    const HardwareButtons& GetHardwareButtons() const { return mHardwareButtons; }
    // The first hardware use builds the browse tree when no browser widget has built it yet.
    void Start();
    bool IsStarted() const { return mStarted; }
    // This browser has no multi-filter selection: the answer is always false.
    bool SelectMultiFilter(bool /*on*/) { return false; }
    // Releases the shift and makes the highlighted preset (the pending row, else the current one)
    // the current one without loading it; its identity, empty without one.
    PresetDataId ValidateSelection(bool showOnHardware);
    // The hardware's filter snapshot request (filter button index, button value). Kept only: this
    // browser keeps no filter snapshots to recall.
    void SelectFilterSnapshot(int filter, int value) { mLastFilterSnapshot = {filter, value}; }
    std::pair<int, int> GetLastFilterSnapshot() const { return mLastFilterSnapshot; }
    // The category of the tree after the one browsed (the first one when none is), wrapping.
    void SelectNextFilterCategory();
    // Speaks the browsing state: the category only when it changed since the last time.
    void AnnounceBrowsingState(const BrowseDisplayInfo& info);
    // The part page the hardware's part button shows (0 main, 1 part 1, 2 part 2).
    void SetHardwarePartPage(int page) { mHardwarePartPage = page; }
    int GetHardwarePartPage() const { return mHardwarePartPage; }
    // Non-zero refuses the part button's move away from the current part; nothing here refuses it.
    int VetoPartButton(int /*currentPart*/) const { return 0; }

    // ---- hardware pass-through (nothing without a hardware controller)
    void SendCurrentPresetToHardware(bool flag);
    void SelectHardwarePart(int part);
    void RefreshHardwareParts();
    void RefreshHardwareBrowser();
    void SendPresetToHardware(const PresetDataId& id);
    void SendBrowseDisplayToHardware(const BrowseDisplayInfo& info);

protected:
    // Hands a chosen preset file to the preset manager to load; tests observe it.
    virtual void RequestLoad(const std::string& path);
    // Asks the population to stop at its next check, as StopPopulation does, without waiting for
    // it: from the filling thread's own hooks, a fill cut short where a test wants it.
    void RequestPopulationStop() { mStopRequested.store(true); }

private:
    struct QueuedPresetFile
    {
        PresetDataId mId;
        std::string mKeyOrPath;
        std::uint64_t mLastWrite = 0;
        bool mHidden = false;
    };
    // A playlist folder the scan met: its name and, per song folder, the preset copies found in
    // it as (uuid folder name, file path).
    struct FoundPlaylist
    {
        std::string mName;
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> mSongs;
    };
    struct Scan
    {
        PresetFileStamps* mStamps = nullptr;
        TaxonomySets mSets;
        std::deque<QueuedPresetFile> mUpdates;
        std::deque<QueuedPresetFile> mAdds;
        std::vector<FoundPlaylist> mPlaylists;
    };

    // Opens the file, setting aside one that is damaged or whose tables differ from ours, and
    // brings its schema up to date.
    static std::unique_ptr<PresetBrowserModel> OpenModel(const std::string& path);
    // The model over the index read as it stands, after an open as usual failed with result: throws DatabaseError
    // with the reason when the disk is not full, DatabaseDiskFull when the index cannot be read so either.
    std::unique_ptr<PresetBrowserModel> OpenReadOnlyModel(const std::string& path, int result);
    // The constructor's open of the index (read as it stands on a full disk), the instruments registered and the
    // playlists read; throws as the constructor says.
    void OpenIndex(const std::string& databasePath, const std::vector<std::string>& instrumentNames);
    // Bounds the database waits of a thread a host may be waiting for (every thread but the
    // population task, which has a connection of its own and waits as long as it needs).
    void LimitHostWait(std::optional<DatabaseWaitLimit>& limit);
    void RegisterInstruments(const std::vector<std::string>& names);
    bool CheckPresetFile(const std::filesystem::directory_entry& entry, Scan& scan, bool hidden);
    // The playlist walk of a scan: every playlist folder's copies are queued as hidden presets and
    // the playlist is remembered with the copies found in each of its songs.
    void CollectPlaylists(const std::filesystem::path& playlistsFolder, Scan& scan);
    // Once the scan's preset rows exist: each playlist found registers its rows (those of a
    // database rebuilt since are made again from its file) and takes the copies found on disk
    // that its file lacks; the file is written only when it gained some or was missing.
    void MirrorPlaylists(const std::string& instrument, const std::vector<FoundPlaylist>& playlists);
    bool CollectPresetHeader(const std::string& path, Scan& scan, bool hidden, bool isNew, PresetDataId& id);
    // The sound designer a preset file without one is indexed under: the listings join designers,
    // so a row without one would never be listed.
    static std::string DefaultSoundDesigner(const std::string& path);
    void CommitBatch(bool began);
    void ImportLegacyPlaylists();
    void MirrorDefaultTags();
    void LoadFeatured();
    void MarkPresetsOfRenamedInstruments();
    void RepairRowsWithoutType();
    void LoadDescriptions();
    // What a claim decided beside whether this instance fills: what the message thread takes up after it.
    struct ClaimOutcome
    {
        bool mFill = false;
        // It met another process's lock: claimed again at the timer's next tick.
        bool mMetBusy = false;
        // The timer looks again soon (another instance fills, or the claim failed).
        bool mRetry = false;
        // Another instance's fill ended a moment ago: this one fills once the moment has passed.
        bool mRescan = false;
    };
    // The population task (on its own connection) or the calling thread of a fill in the foreground: decides with
    // other instances who fills the database, waiting for another's lock only briefly on the host's thread.
    ClaimOutcome Claim(bool inBackground);
    // Message thread: what the claim decided takes effect; true when this instance fills.
    bool TakeUpClaim(const ClaimOutcome& outcome);
    // Claim's step; true when this instance fills.
    bool ClaimPopulation(bool inBackground, ClaimOutcome& outcome);
    // Whether the fill a claim passed over has ended long enough ago to fill again (or another
    // claim stands now).
    bool RecentFillHasAged();
    void ClaimAndPopulate(bool inBackground);
    void StartPopulationTask();
    // The ended task's result taken up; true when it filled (and what it added is read again), false when its claim
    // left the fill to another time or instance.
    bool TakePopulationResult();
    // The attached page, once opened, shows what a fill that has just ended added.
    void TellPageFillEnded();
    // Message thread: the attached page shows the texts kept for the user, in one message.
    void ShowKeptForUser();
    // After a fill, this instance's or another's: the tags, playlists, filter lists, descriptions and
    // rows are read again and the page shown them.
    void ReadAgainAfterFill();
    // The open list's selection becomes the current preset's row, once the list shows the rows.
    void MarkCurrentRowInList();
    // After an incomplete fill: releases its claim once the lock is gone and claims again.
    void ReleaseIncompleteFill();
    // The row's key; 0 when the database refused the row, kRowDeferred when another connection's
    // lock put it off: the timer tries it again (RetryDeferredRows), and the next scan would find
    // the file too.
    static constexpr int kRowDeferred = -1;
    int WritePresetRow(const PresetDataId& id, const std::string& path, std::uint64_t stamp, bool ownTransaction);
    // Writes the rows locks put off whose files are still there; true when one was written.
    bool RetryDeferredRows();
    PresetRowKeys ResolveKeys(const PresetDataId& header, PresetKeyMaps& maps) const;
    std::string OwnFolder() const;
    // The instrument folders (names below the presets root) that may hold the user bank's folder: this
    // instrument's, then those of the other instruments whose presets the bank's rows hold.
    std::vector<std::string> InstrumentFoldersOfUserBank(const std::string& bank) const;
    // Reads the result rows into rows; with names, also the filter columns' names of the rows. Any thread: it reads
    // only the index, on the calling thread's connection, and the presets folder.
    void ReadResultRows(const ResultQuery& query, std::vector<PresetResultRow>& rows, ResultNameSets* names) const;
    // The rows of one result query and, when the filters track matching names, the names of their columns.
    struct ReadRows
    {
        std::vector<PresetResultRow> mRows;
        std::optional<ResultNameSets> mNames;
    };
    ReadRows ReadResult(const ResultQuery& query, bool withNames) const;
    // Takes rows read for query as the result list: the rows (shuffled in random order), the matching names.
    void AdoptResultRows(const ResultQuery& query, ReadRows rows);
    // A result list read beside the message thread (RefreshListsStep) and the query it reads.
    struct PendingResult
    {
        ResultQuery mQuery;
        std::future<ReadRows> mRows;
        // A refilter listed newer rows meanwhile: these are dropped.
        bool mSuperseded = false;
        // A refilter beside the message thread was asked meanwhile, after any refilter that superseded these rows:
        // they may predate what it is to show.
        bool mReadAgain = false;
    };
    // False when the rows cannot be read beside the message thread (an index read from its copy in memory).
    bool StartResultRows();
    // True once the result list was refreshed (or superseded), false while its rows are still read; the callers
    // of RefilterBesideMessageThread are told then.
    bool FinishResultRows();
    bool TakeResultRows();
    // Runs the callers' shown of RefilterBesideMessageThread (the timer stopped first while nothing is read).
    void RunWhenRowsShown();
    // Turns the last row's stored path into its full path; false when the row was refused (and dropped).
    bool TakeFullPath(std::vector<PresetResultRow>& rows) const;
    // True when a filled filter wants its matching names.
    bool TracksAnyMatchingNames() const;
    // As UpdateSmartFilledMatchingNames; names, when given, are those of the result query that
    // has just filled the rows, and stand in for the queries that would read the same rows.
    void UpdateMatchingNames(ResultNameSets* names);
    // The names in the second column of query's rows whose first column is one of names' keys.
    std::set<std::string> NamesOfKeys(const std::string& query, ResultNameSets& names) const;
    // The keyed queries (NamesOfKeys) UpdateMatchingNames may run with the result's names as the filters stand.
    std::vector<std::string> KeyedNamesQueries() const;
    // Whether the details a user edits are saved as factory presets: only in sound-design mode.
    bool SavesFactoryPresets() const;
    // The file a save of the details writes for id's name and bank: under the folder of id's
    // instrument (this browser's own for an instrument the table does not name), in its "Factory"
    // folder in sound-design mode, else in its "User" folder.
    std::string DetailsSaveTarget(const PresetDataId& id) const;
    // The file an edit of the preset `source`, whose file is sourcePath, writes as `edited`. A preset
    // keeps its folder: a new name renames its file there, and only a new bank moves it to that bank's
    // folder (DetailsSaveTarget). A factory preset edited outside sound-design mode becomes a user copy
    // in its bank's user folder, the factory file staying as shipped; a playlist's copy, which its
    // playlist names by path, stays where it is; a preset without a file goes to DetailsSaveTarget.
    std::string SaveTargetOf(const PresetDataId& source, const std::string& sourcePath,
                             const PresetDataId& edited) const;
    // Whether the edit of shown, saved as edited, writes over the preset manager's current preset
    // itself: a factory preset edited outside sound-design mode is saved as a user copy beside it,
    // and that copy is the current preset (its name, its bank and its file).
    bool SavesOverCurrentPreset(const PresetDataId& shown, const PresetDataId& edited) const;
    void InitFilters();
    // The filters take the descriptions a fill stored (message thread, once the fill has ended).
    void LoadFilterDescriptions();
    // Whole steps of a turn: fractions collect until they make 0.55 of a step.
    int AccumulateSteps(int steps, float fraction);
    BrowseDisplayInfo GetPlaylistDisplayInfo();
    // The hardware's playlist mode is left, and so is the playlist opened in the menu.
    void LeaveHardwarePlaylists();
    void Announce(const std::string& text);
    // The preset a step away becomes pending; the open page is left as it is.
    PresetDataId ChoosePresetAtOffset(int steps, float fraction);
    // The open page shows the row a step chose, away from its home page.
    void ShowPendingRowInPage();
    // A screen reader hears the type or variation a quick shortcut chose.
    void AnnounceShortcutChoice();
    // The neighbouring category item while browsing, in place of the neighbouring preset.
    void StepBrowseCategory(int direction);
    void StepPlaylistAndLoad(int direction, bool force);
    // At most one preset entry of the played playlist in the step's direction (a zero step makes
    // sure one is selected). True when another entry became the selected one.
    bool StepPlaylistEntry(int steps);
    // The pending row (or, with none, the current row) is loaded, whatever is being played.
    void LoadPendingRow();
    void MoveBrowseSelection(int step, int mode, bool wrap);
    void EnterBrowseNode(int mode, bool apply);
    void LeaveBrowseNode(bool reset);
    void UpdateBrowseHighlight();
    void ShowBrowseNode(BrowseNode* node);
    void ApplyBrowseItemAsFilter();
    // After the result mode changed: the hardware learns whether the liked presets alone are
    // listed, its highlight leaves an item the new results no longer reach, and its screen follows.
    void FollowResultModeOnHardware(int previous, int mode);
    // A highlight on an item the walk can no longer reach moves back to one it can reach.
    void RecheckBrowseCursor();
    BrowseNode* AddBrowseNode(const std::string& name, int kind, SmartFilledController* source,
                              const std::string& widget, BrowseNode* parent);
    BrowseNode* AddBrowseList(const std::string& name, int kind, SmartFilledController* source,
                              const std::string& widget, BrowseNode* parent, int skipSingle);
    BrowseNode* FindOrAddBrowseNode(const std::string& name, int kind);
    // Empties a branch; a cursor inside it moves to the root.
    void ClearBrowseBranch(BrowseNode& branch);
    void RefreshBrowseBranch(void (PresetBrowserController::*build)());
    int CountBrowseItems(const BrowseNode& node) const;
    std::string GetBrowseItemName(const BrowseNode& node, int index) const;
    std::string ResultModeCondition() const;
    // The chosen variation's condition; empty while none is chosen.
    std::string VariationCondition() const;
    // The order of the identity lists: the result list's sort keys and directions.
    PresetQuery::OrderOptions IdentityListOrder() const;
    std::string ResultModeJoins() const;
    // Hands a caller's change of the selection view to the filters, or refreshes the view from them.
    void SyncFilterSelection();
    std::vector<SmartFilledController*> AllFilters();

    IPresetManager* mManager;
    std::unique_ptr<PresetBrowserModel> mModel;
    std::string mLastConditions;
    FilterSelection mFilters;
    FilterSelection mSyncedFilters;
    PacksController mBanksFilter;
    FilterTypesController mTypesFilter;
    FilterSubtypesController mSubtypesFilter;
    FilterVariationsController mVariationsFilter;
    SmartFilledController mArtistsFilter;
    FilterCharacteristicsController mCharacteristicsFilter;
    FilterDesignersController mDesignersFilter;
    PacksController mSoundBanksFilter;
    TagsController mTagsController{*this};
    LivePlaylist mLivePlaylist{*this};
    ActiveFiltersModel mActiveFilters{*this};
    BrowseNode mBrowseRoot;
    BrowseNode* mBrowseCursor = nullptr;
    bool mHardwareBrowsing = false;
    BrowseCapabilities mBrowseCapabilities;
    IBrowseHardware* mBrowseHardware = nullptr;
    IBrowsePlaylists* mBrowsePlaylists = nullptr;
    IBrowserPage* mPage = nullptr;
    // KeepForUser's texts not shown yet, under their mutex.
    std::mutex mKeptForUserMutex;
    std::vector<std::string> mKeptForUser;
    IBrowserToolbar* mToolbar = nullptr;
    HardwareButtons mHardwareButtons;
    bool mStarted = false;
    std::pair<int, int> mLastFilterSnapshot{-1, -1};
    std::string mLastBrowsingText;
    int mHardwarePartPage = 0;
    bool mRandomOrder = false;
    std::vector<int> mSelectedRows;
    std::mt19937 mRandom;
    float mStepAccumulator = 0.0f;
    bool mLoadGuard = false;
    std::atomic<bool> mBackground{false};
    std::future<void> mPopulation;
    // The population task's claim, written by the task and read once its future is ready.
    std::optional<ClaimOutcome> mTaskClaim;
    std::atomic<bool> mRefreshRequested{false};
    std::atomic<bool> mStopRequested{false};
    std::string mLastUpdateCounter = "0";
    // The index's version at the last look (ReadIndexVersion).
    std::optional<std::int64_t> mIndexVersion;
    std::atomic<bool> mWaiting{false};
    // Written by the population, read by the page's bar.
    std::atomic<double> mFillProgress{-1.0};
    // The claim met a lock of another process and is made again by the timer. Both are written by
    // the host's thread while the timer (message thread) may already tick.
    std::atomic<bool> mClaimPending{false};
    // A fill some of whose writes a lock refused (set by the filling thread): its claim may still
    // stand and files may be missing, so the timer releases the claim and fills again.
    std::atomic<bool> mFillIncomplete{false};
    // Message thread: the claim of an incomplete fill is still to be released; the next claim
    // fills even though the database was released a moment ago (by this instance).
    bool mReleasePending = false;
    std::atomic<bool> mRefillForced{false};
    struct DeferredRow
    {
        PresetDataId mId;
        std::string mPath;
        std::uint64_t mStamp = 0;
    };
    // Rows of saves a lock put off, in the order saved, one per file (message thread).
    std::vector<DeferredRow> mDeferredRows;
    std::atomic<bool> mPopulateInBackground{false};
    // Initialize was asked to fill (message thread).
    bool mFillWanted = false;
    // Why the index is only read (message thread); empty while it is writable.
    std::string mReadOnlyReason;
    // The claim passed over another instance's fill that had just ended: the timer fills once
    // that fill is older than the moment of grace (message thread).
    bool mRescanPending = false;
    bool mBrowserOpen = false;
    bool mCompletionDone = false;
    // Whether the manager's current preset was taken as the current row (AdoptManagersCurrentPreset).
    bool mCurrentAdopted = false;
    std::int32_t mOwnInstrument = 2;
    // SelectVariation's choice: the name asked for, the key found.
    std::string mVariationName;
    std::optional<int> mVariationKey;
    std::string mBrowserMessage;
    int mBrowserPageNumber = 0;
    std::string mConnectedControllerName;
    int mMidiPortLockState = 0;
    std::string mPresetFileExtensions[2];
    std::string mPresetFileWildcard;
    std::atomic<std::size_t> mHeaderReads{0};
    // Rows read beside the message thread for the filters as they stand, which the next refilter takes as its own.
    std::optional<ReadRows> mReadAhead;
    // What runs once the rows RefilterBesideMessageThread reads are shown (message thread).
    std::vector<std::function<void()>> mWhenRowsShown;
    // Last, so that a close waits for its read before anything the read uses goes (message thread).
    std::optional<PendingResult> mPendingResult;
};

} // namespace Norvane::JuceNorvaneLib::Browser
