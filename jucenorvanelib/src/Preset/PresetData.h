#pragma once

#include "stlutils/Version.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Norvane {
class UserFolder;
}

namespace Norvane::JuceNorvaneLib {

class FileToImport;
struct FileToExport;
struct ExportResult;
struct ImportReport;

// Identity and metadata of one preset: what the browser, the database, playlists and the
// header-only file scan work with. Plain value type; members are read and written directly.
class PresetDataId
{
public:
    std::string mName;
    std::string mBank;
    std::int32_t mInstrument = 0;
    std::string mSoundDesigner;
    std::string mLegacyType = "Unknown";
    // Never stored: the type a preset gets when its type is not recognised.
    std::string mFallbackType = "Custom";
    std::vector<std::string> mLegacyCharacteristics;
    bool mIsFactory = false;
    bool mIsFavorite = false;
    std::string mComment;
    std::uint64_t mTimestamp = 0;
    std::string mInstrumentVersion;
    std::int32_t mVariationIdx = -1;
    std::uint8_t mByte1 = 0;
    std::uint8_t mByte2 = 0;
    std::uint8_t mByte3 = 0;
    std::int32_t mMode = 0;
    // Run-time values, never stored.
    std::uint8_t mTransientFlag = 0;
    std::string mTransientText;
    std::uint16_t mTransientWord = 0;
    std::vector<std::int32_t> mStoreProductIds;
    std::string mExtraText;
    // File form of the members below plus keys no member mirrors; the members are the authority.
    std::map<std::string, std::string> mMetadata;
    std::int32_t mPlaylistPreset = 0;
    std::int32_t mHardwareVersion = -1;
    std::int32_t mIsInitPreset = -1;
    std::string mOriginalPackName;
    std::string mOriginalPresetName;
    bool mOriginalFactory = false;
    std::int32_t mInstrumentPart1 = 0;
    std::int32_t mInstrumentPart2 = 0;
    std::int32_t mInstrumentPart1VariationIdx = -1;
    std::int32_t mInstrumentPart2VariationIdx = -1;
    std::string mTimbrehallVersionFirst;
    std::string mTimbrehallVersionLast;
    std::string mInstVersionPart1;
    std::string mInstVersionPart2;
    std::string mArtist;
    std::string mSubtype;
    std::string mType;
    std::map<std::string, std::vector<std::string>> mCharacteristics;

    // One-line debug text, appended to the error lines of the preset file operations.
    std::string ToString() const;

    // Keeps only the characteristics the taxonomy allows for the instrument's kind (content operations).
    bool FilterCharacteristics();
    // Takes the type whose subtype list holds mSubtype (content operations).
    bool FixTypeFromSubtype();
};

// Same preset identity: name, author, bank, artist, type, subtype, instrument, favourite,
// characteristics, comment, factory flag, timestamp, instrument version, option bytes and mode.
bool operator==(const PresetDataId& a, const PresetDataId& b);

using CharacteristicsMap = std::map<std::string, std::vector<std::string>>;
bool CharacteristicsEqual(const CharacteristicsMap& a, const CharacteristicsMap& b);

// One preset in memory: parameter values by name, data values by name, identity, and for a
// multi-instrument preset the identities of the presets in its slots.
class PresetData
{
public:
    std::map<std::string, float> mParamValues;
    // Byte strings; binary content allowed.
    std::map<std::string, std::string> mDataParamValues;
    PresetDataId mId;
    std::vector<PresetDataId> mChildren;
    std::vector<std::vector<PresetDataId>> mChildLists;
    // Run-time mark, never stored: set by UpgradeToCurrentVersion, cleared by every archive read,
    // so that the upgrade rules that are not idempotent (the host effect mix, the filter routing of
    // this instrument) run once per read.
    bool mUpgradedSinceRead = false;

    // Read flags of ReadPresetFile.
    static constexpr unsigned ReconcileWithPath = 1;
    static constexpr unsigned UpgradeOnRead = 2;

    PresetData() = default;
    // The save target of the browser: the chosen identity with the shape of the current preset on
    // `slot`, no values. Throws std::out_of_range for a slot beyond the current children.
    PresetData(const PresetDataId& chosen, const PresetData& current, std::uint32_t slot,
               std::int32_t instrumentKind);

    std::string ToString() const;

    // What a write of a preset file came to: written, refused because a file already had its name
    // (a new preset's write only), or failed; mError is the system's error number of a failure
    // where one is known (ENOSPC on a full disk).
    struct FileWrite
    {
        enum class Outcome
        {
            Written,
            NameTaken,
            Failed,
        };
        Outcome mOutcome = Outcome::Failed;
        int mError = 0;
        bool Written() const { return mOutcome == Outcome::Written; }
    };

    // Preset files. Write: written and read back identical, over any file at path. Read: false on
    // any failure, the record untouched when the file cannot be opened or its archive is damaged.
    static bool WritePresetFile(const std::string& path, const PresetData& preset);
    // WritePresetFile with what it came to.
    static FileWrite ReplacePresetFile(const std::string& path, const PresetData& preset);
    // A new preset file at path (its folder made when missing), checked in memory as
    // WritePresetFileInto checks it and never written over anything already at path, a link
    // included: NameTaken then, and nothing is written (UserFolder::WriteNew).
    static FileWrite WriteNewPresetFile(const std::string& path, const PresetData& preset);
    static FileWrite WriteNewPresetFileInto(const Norvane::UserFolder& folder, const std::string& name,
                                            const PresetData& preset);
    static bool ReadPresetFile(const std::string& path, PresetData& preset, unsigned flags);
    // Why a read failed, for the user: damaged when the file is there but is no readable preset.
    struct ReadFailure
    {
        std::string mReason;
        bool mDamaged = false;
    };
    // As ReadPresetFile; on failure `failure` says why.
    static bool ReadPresetFile(const std::string& path, PresetData& preset, unsigned flags, ReadFailure& failure);
    // As SaveToFileFromFullPath, as the file name in an open folder (never through a link, over a FIFO or
    // another user's file in a shared root: UserFolder::Replace).
    static bool WritePresetFileInto(const Norvane::UserFolder& folder, const std::string& name,
                                    const PresetData& preset);
    // As ReadPresetFile, the file name in an open folder: what was checked there is what is read,
    // never a file a link put in the way (UserFolder::OpenFile).
    static bool ReadPresetFileIn(const Norvane::UserFolder& folder, const std::string& name, PresetData& preset,
                                 unsigned flags);
    static void UpdatePartInstruments(PresetData& preset);
    // Into the bank folder below folder; a name starting with a dot (a hidden file, never listed)
    // is refused.
    static bool SaveToFile(const PresetData& preset, const std::string& folder);
    static bool SaveToFileFromFullPath(const PresetData& preset, const std::string& path);
    // Whether the preset's name and bank let it be saved where the browser lists it (both given,
    // the name not starting with a dot); logged when not. What the saves above check first.
    static bool HasSavableName(const PresetData& preset);

    // Gives the record read from path the name (and, unless a playlist preset, the bank) of its
    // file and folder; the file is left as it is.
    static void CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id);
    static bool CheckVariationIndexFromParam(const PresetData& preset, int part);

    // Brings a preset saved by an older release to the running conventions. Always true.
    bool UpgradeToCurrentVersion();

    // Content operations used by the file and upgrade code.
    bool RemoveParameters(const std::vector<std::string>& valueNames, const std::vector<std::string>& dataNames);
    std::int32_t GetInstrumentOnSlot(std::uint32_t slot) const;
    std::vector<std::int32_t> GetInstruments() const;
    std::string GetInstrumentVersionOnSlot(std::uint32_t slot) const;

    // Shapes of a preset: single, host multi (parts under "_SlotN_"), parts of one instrument.
    bool ConvertPresetToTimbrehallSlot(std::uint32_t slot, std::int32_t mode);
    bool RemoveSlot(std::uint32_t slot);
    bool ConvertTimbrehallSlotToPluginSingle(std::uint32_t slot, bool keepNameAndBank);
    bool ReplaceTimbrehallSlotWithPluginSingle(const PresetData& single, std::uint32_t slot);
    void ConvertPresetChildXToChildY(int source, int destination);

    // Content operations of the sound-design tools and the upgrade code.
    stlutils::Version GetInstrumentVersionNumberOnSlot(int slot) const;
    bool RemoveMacrosParameters(int part, bool keepAssigned, std::uint32_t macroIndex, bool oneMacroOnly);
    bool SetDefaultMacroNames(std::uint32_t macroIndex, bool oneMacroOnly);
    bool NormalizeMacroNames();
    bool SetFxSelectorsFromSlot1();
    bool RemoveReservedStateEntries();
    bool UpdateVariationIndexFromParam(int which);

    // Exchange archives. The export hook lists the files a preset takes along; the import hook
    // places the files that came with a preset and names the folder they may be written in.
    using ExportHook = std::function<void(PresetData&, std::vector<FileToExport>&)>;
    using ImportHook = std::function<std::filesystem::path(PresetData&, std::vector<FileToImport>&)>;
    static ExportResult Export(const std::string& path, std::vector<PresetData>& presets, const ExportHook& hook);
    static void AddFilesToStream(std::iostream& entry, const std::vector<FileToExport>& files);
    // Reads the presets of an exchange archive (a regular file of at most kImportSizeCap bytes)
    // into presets; entries that cannot be imported (unreadable, a name that cannot be a file
    // name, a preset of another instrument) go to failed and, with the reason, to report. False
    // when the archive as a whole cannot be read (report->mError says why) and when an entry
    // failed to read. stopRequested, asked before the archive is unpacked and before each entry,
    // ends the import early: false, presets as they were, the report saying it was stopped.
    static bool Import(const std::string& path, std::vector<PresetData>& presets, std::vector<PresetDataId>& failed,
                       const ImportHook& hook, ImportReport* report = nullptr,
                       const std::function<bool()>& stopRequested = {});
};

bool operator==(const PresetData& a, const PresetData& b);

// A PresetData whose file reading stops after the identity.
class PresetDataParseHelper : public PresetData
{
};

// The favourite flag of a factory preset, kept in a sidecar file.
class PresetDataFactoryModified
{
public:
    bool mIsFavorite = false;
};

// An additional file carried with an exchanged preset.
class FileToImport
{
public:
    // Relative path in the exchange archive; untrusted when read from one.
    std::filesystem::path mArchivePath;
    std::string mContent;
};

// root / "Factory" or "User" / bank / name.
std::string GetPresetFilePath(const PresetDataId& id, const std::string& root, bool factory);

} // namespace Norvane::JuceNorvaneLib
