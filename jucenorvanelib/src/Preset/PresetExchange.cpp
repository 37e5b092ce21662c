#include "Preset/PresetExchange.h"
#include "Preset/StepDeadline.h"
#include "Database/Database.h"

#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetTaxonomy.h"

#include "CException.h"
#include "CLog.h"
#include "Resources.h"
#include "UserFolder.h"
#include "ViewInputStream.h"
#include "ZipFile.h"
#include "ZipFileReader.h"
#include "xml_tools.h"
#include "PresetFolderNames.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib {

// Brings an identity read from outside to the current type scheme (preset type normalisation).
void NormalizePresetTypes(PresetDataId& id);

namespace {

namespace fs = std::filesystem;
using WrapperLib::ZipFile;
using WrapperLib::ZipFileReader;

constexpr std::size_t kReadChunkSize = 8192;
// The listing parts in a row that find the index written by another instance before the presets left are refused:
// at the editor's and the console's pace (50 ms apart) about ten seconds, as for a playlist import.
constexpr std::size_t kMostIndexBusyParts = 200;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The folder of the bank images; throws when the maker's shared folder cannot be found.
fs::path BankImageFolder()
{
    return fs::path(Resources::GetInstance().GetPacksImagesFolder());
}

std::string Trim(const std::string& text)
{
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A path from an archive, kept only when it is relative and stays below the folder it is joined to.
bool IsContainedRelativePath(const fs::path& path)
{
    if (path.empty() || path.has_root_name() || path.has_root_directory())
        return false;
    for (const fs::path& part : path)
        if (part == "..")
            return false;
    const std::string text = path.string();
    return text.find('\0') == std::string::npos;
}

std::string EntryName(const PresetDataId& id)
{
    const InstrumentInfo* info = FindInstrumentInfo(id.mInstrument);
    const std::string instrument = info ? info->name : std::string();
    return (instrument.empty() ? std::string() : instrument + "/") + std::string(UserFolderName) + "/" + id.mBank +
           "/" + id.mName;
}

// Writes the additional files of one imported preset under destination, each recorded in written;
// false when one could not be written, so that the preset is left out. A folder on the way that
// cannot be made is such a failure too: a preset is never imported without a file it plays.
bool WriteImportedFiles(const std::vector<FileToImport>& files, const fs::path& destination, ImportedFiles& written)
{
    for (const FileToImport& file : files)
    {
        const std::string path = file.mArchivePath.string();
        if (destination.empty())
        {
            NORVANE_LOG("preset", CLog::Error, "Additional file: ", path, " has no destination folder");
            continue;
        }
        if (!IsContainedRelativePath(file.mArchivePath))
        {
            NORVANE_LOG("preset", CLog::Error, "Additional file: ", path, " is not a path inside ",
                        destination.string());
            continue;
        }
        if (file.mArchivePath.parent_path().empty())
        {
            NORVANE_LOG("preset", CLog::Error, "Additional file: ", path, " has an empty parent directory");
            continue;
        }
        // Every folder on the way is opened without following a link, so that none carries the
        // file elsewhere; a file of the user's at its place is never replaced.
        std::string error;
        if (!written.Write(destination.string(), file.mArchivePath.generic_string(), file.mContent, error))
        {
            NORVANE_LOG("preset", CLog::Error, "Couldn't import additional file: ", path, " : ", error);
            return false;
        }
    }
    return true;
}

} // namespace

std::string StripNumericSuffix(const std::string& name)
{
    const auto underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == name.size())
        return name;
    for (std::size_t i = underscore + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return name;
    return name.substr(0, underscore);
}

bool IsSafeImportedName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || !stlutils::IsValidUtf8(name))
        return false;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return CheckNameValidity(name) == 0;
}

void PresetData::AddFilesToStream(std::iostream& entry, const std::vector<FileToExport>& files)
{
    std::vector<FileToImport> read;
    for (const FileToExport& file : files)
    {
        std::error_code error;
        if (!fs::exists(file.mSourcePath, error))
            NORVANE_LOG("preset", CLog::Error, "Couldn't find file to export: ", file.mSourcePath);
        std::ifstream in(file.mSourcePath, std::ios::binary);
        if (!in)
            continue;
        try
        {
            in.seekg(0, std::ios::end);
            const std::streamoff length = in.tellg();
            if (length < 0)
                throw std::runtime_error("Failed to read file.");
            in.seekg(0, std::ios::beg);
            std::string content(static_cast<std::size_t>(length), '\0');
            for (std::size_t done = 0; done < content.size();)
            {
                const std::size_t chunk = std::min(kReadChunkSize, content.size() - done);
                in.read(content.data() + done, static_cast<std::streamsize>(chunk));
                if (static_cast<std::size_t>(in.gcount()) < chunk)
                    throw std::runtime_error("Failed to read file.");
                done += chunk;
            }
            FileToImport imported;
            imported.mArchivePath = file.mArchivePath;
            imported.mContent = std::move(content);
            read.push_back(std::move(imported));
        }
        catch (const std::runtime_error&)
        {
            NORVANE_LOG("preset", CLog::Error, "Failed to read file for export: ", file.mSourcePath);
        }
    }
    if (read.empty())
        return;
    entry.seekp(0, std::ios::end);
    WriteFilesToImport(entry, read);
}

ExportResult PresetData::Export(const std::string& path, std::vector<PresetData>& presets, const ExportHook& hook)
{
    if (presets.empty())
    {
        NORVANE_LOG("preset", CLog::Error, "Cannot export an empty preset list", path);
        return {false, "Cannot export an empty preset list"};
    }

    ZipFile zip;
    for (PresetData& preset : presets)
    {
        if (preset.mId.mInstrument == TimbrehallId && preset.mId.mMode == 0)
            preset.ConvertTimbrehallSlotToPluginSingle(1, false);
        PresetDataId& id = preset.mId;
        if (id.mIsFactory)
        {
            id.mOriginalFactory = true;
            id.mOriginalPackName = id.mBank;
            id.mOriginalPresetName = id.mName;
            id.mIsFactory = false;
        }
        const std::string name = EntryName(id);
        std::vector<FileToExport> files;
        if (hook)
            hook(preset, files);
        std::stringstream entry;
        WritePresetDataArchive(entry, preset);
        AddFilesToStream(entry, files);
        if (zip.AddFile(name, entry))
            continue;
        if (zip.GetEntries().count(name))
        {
            Log().Log("common", CLog::Warning, "This file ", name, " is already in the ZipFile");
            continue;
        }
        NORVANE_LOG("preset", CLog::Error, "Preset ", name, " could not be exported in the zip");
        return {false, "Cannot export preset " + id.mName};
    }

    const std::string imageName = presets.front().mId.mBank + ".png";
    try
    {
        const fs::path imagePath = BankImageFolder() / imageName;
        if (fs::exists(fs::symlink_status(imagePath)))
        {
            std::stringstream entry;
            AddFilesToStream(entry, {FileToExport{imagePath.string(), imageName, {}}});
            if (!zip.AddFile(imageName, entry))
                NORVANE_LOG("preset", CLog::Error, "Bank image ", imageName, " could not be exported in the zip");
        }
    }
    catch (const std::exception& error)
    {
        Log().Log("preset", CLog::Debug, "No bank image found in path : ", imageName, ". error : ", error.what());
    }

    // A file that could not be created or written is a failed export, not a successful one. The
    // archive replaces the target whole or not at all: a full disk leaves no partial archive and
    // keeps an older file of that name; a device, folder or other special file is never replaced.
    try
    {
        std::error_code there;
        if (fs::exists(fs::symlink_status(path, there)))
            NORVANE_LOG("preset", CLog::Error, "This file is already existing, delete it before exporting: ", path);
        std::ostringstream out(std::ios::binary);
        ZipFile::Write(out, zip);
        if (!out || !WriteFileReplacing(path, out.view(), {.linkAtTarget = LinkAtTarget::Replace}))
        {
            NORVANE_LOG("preset", CLog::Error, "Could not write the archive ", path);
            return {false, "Cannot write the archive " + path};
        }
    }
    catch (const CException& error)
    {
        NORVANE_LOG("preset", CLog::Error, "Could not write the archive ", path, " : ", error.what());
        return {false, "Cannot write the archive " + path};
    }
    return {true, {}};
}

std::string ImportReport::Describe(std::size_t maxNames) const
{
    const auto list = [maxNames](const std::vector<std::string>& names, const char* separator) {
        std::string text;
        for (std::size_t i = 0; i < names.size() && i < maxNames; ++i)
            text += (i == 0 ? "" : separator) + names[i];
        if (names.size() > maxNames)
            text += std::string(separator) + "and " + std::to_string(names.size() - maxNames) + " more";
        return text;
    };
    std::string text;
    if (!mError.empty())
        text = mError;
    else if (mImported.empty())
        text = "nothing was imported";
    else
        text = "Imported " + std::to_string(mImported.size()) + (mImported.size() == 1 ? " preset" : " presets") +
               (mImported.empty() ? "" : ": " + list(mImported, ", "));
    if (!mRefused.empty())
        text += "\nRefused " + std::to_string(mRefused.size()) + ": " + list(mRefused, "; ");
    return text;
}

std::string NameLines(const std::vector<std::string>& names, std::size_t maxNames)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < maxNames; ++i)
        text += names[i] + "\n";
    if (names.size() > maxNames)
        text += "and " + std::to_string(names.size() - maxNames) + " more\n";
    return text;
}

std::string ImportReport::RefusedList(std::size_t maxNames) const
{
    return NameLines(mRefused, maxNames);
}

namespace {

// The first bytes of an entry larger than this are looked at before it is loaded whole.
constexpr std::size_t kEntryHeadBytes = 4096;

// PresetData::Import, but for the bank picture's fate.
bool ReadExchangeArchive(const std::string& path, std::vector<PresetData>& presets, std::vector<PresetDataId>& failed,
                         const PresetData::ImportHook& hook, ImportReport& out,
                         const std::function<bool()>& stopRequested)
{
    bool wasStopped = false;
    const auto stopped = [&] {
        if (!stopRequested || !stopRequested())
            return false;
        wasStopped = true;
        out.mError = "the import of " + path + " was stopped";
        NORVANE_LOG("preset", CLog::Notice, "Stopped the import of ", path);
        return true;
    };
    // Never more than the cap, and never from a FIFO or a device it would wait on.
    RegularFileHandle file = RegularFileHandle::Open(path, {.maxBytes = kImportSizeCap});
    if (!file.IsOpen())
    {
        out.mError = file.GetRefusal() == FileRefusal::TooLarge
                         ? path + " is larger than an exchange archive may be (" +
                               std::to_string(kImportSizeCap >> 20) + " MB)"
                         : file.Reason(path);
        NORVANE_LOG("preset", CLog::Error, "can only import regular files : ", out.mError);
        return false;
    }
    // The directory is read now, each entry's bytes as its turn comes: memory holds the directory and
    // the entry being read, however large the archive.
    ZipFileReader archive;
    const auto refuseArchive = [&](const std::exception& e) {
        out.mError = dynamic_cast<const ZipFileReader::CutShort*>(&e) != nullptr ? path + " could not be read whole: " + MessageOf(e)
                     : dynamic_cast<const ZipFileReader::Unsupported*>(&e) != nullptr
                         ? path + " is an archive in a form the instrument does not read: " + MessageOf(e)
                         : path + " is a damaged archive: " + MessageOf(e);
        NORVANE_LOG("preset", CLog::Error, "Couldn't import : ", out.mError);
        return false;
    };
    try
    {
        const ZipFileReader::Status opened = archive.Open(std::move(file), stopped);
        // Stopped while its directory was read: the report says so already.
        if (opened == ZipFileReader::Status::Stopped)
            return false;
        if (opened == ZipFileReader::Status::NoArchive)
        {
            out.mError = path + " is not a preset or bank archive";
            NORVANE_LOG("preset", CLog::Error, "Couldn't import : ", out.mError);
            return false;
        }
    }
    catch (const std::exception& e)
    {
        return refuseArchive(e);
    }
    if (stopped())
        return false;

    std::vector<PresetData> working = presets;
    bool result = true;
    std::string content;
    for (const ZipFileReader::Entry& entry : archive.GetEntries())
    {
        // Shown as text even where its bytes are not: the answer is read as UTF-8.
        const std::string entryName = stlutils::WithValidUtf8(entry.mName);
        if (stopped())
            return false;
        // Far larger than any preset: refused unread, so that a planted giant costs neither its size in memory nor
        // the time to read it.
        if (entry.mSize > kMaxPresetFileBytes)
        {
            NORVANE_LOG("preset", CLog::Error, "Couldn't import file: ", entryName, " With error : ", entry.mSize,
                        " bytes, larger than a preset may be");
            out.mRefused.push_back(entryName + ": it is larger than a preset may be (" +
                                   std::to_string(kMaxPresetFileBytes >> 20) + " MB)");
            continue;
        }
        // Its bytes whole and as the directory says, or nothing of the archive is taken. A large entry
        // is looked at first: one that cannot be an archive of ours is refused from its first bytes
        // (its read below fails on them as on the whole), never loaded.
        try
        {
            const bool large = entry.mSize > kEntryHeadBytes;
            if (large && archive.ReadHead(entry, kEntryHeadBytes, content, stopped) == ZipFileReader::Status::Stopped)
                return false;
            if ((!large || !IsRefusedArchiveHead(content)) &&
                archive.ReadEntry(entry, content, stopped) == ZipFileReader::Status::Stopped)
                return false;
        }
        catch (const std::exception& e)
        {
            return refuseArchive(e);
        }
        try
        {
            ViewInputStream in(content);
            if (EndsWith(entryName, ".png"))
            {
                std::vector<FileToImport> files;
                // Kept in a scratch file of this import's own until its presets are saved.
                if (ReadFilesToImport(in, files) && !files.empty())
                {
                    std::string error;
                    out.mBankImage = ImportedBankImage::Write(files.back().mContent, error);
                    if (!out.mBankImage.IsHeld())
                    {
                        NORVANE_LOG("preset", CLog::Error, "Couldn't import the bank picture ", entryName, " : ", error);
                        out.mRefused.push_back(entryName + ": the bank picture could not be written: " + error);
                    }
                }
                continue;
            }

            PresetData preset;
            ReadPresetDataArchive(preset, in);
            PresetDataId& id = preset.mId;
            id.mPlaylistPreset = 0;
            // Cut by characters, never inside one; a blank the cut leaves at the end would make
            // the bank a folder name the save refuses.
            id.mBank = Trim(std::string(stlutils::Utf8Prefix(Trim(id.mBank), kMaxBankNameLength)));
            id.mName = Trim(id.mName);
            const std::string shown = id.mBank + "/" + id.mName;
            if (id.mBank.empty() || id.mName.empty())
            {
                out.mRefused.push_back(entryName + ": the preset has no bank or no name");
                continue;
            }
            // Bytes that are no UTF-8 text would show garbled in every list and leave again in an export marked as
            // UTF-8 that other programs cannot read.
            if (!stlutils::IsValidUtf8(id.mBank) || !stlutils::IsValidUtf8(id.mName))
            {
                NORVANE_LOG("preset", CLog::Error, "Couldn't import file: ", entryName,
                            " With error : the bank or preset name is not UTF-8 text");
                out.mRefused.push_back(entryName + ": the bank or preset name is not UTF-8 text");
                failed.push_back(id);
                continue;
            }
            // Bank and name become a folder and a file name when the preset is saved.
            if (!IsSafeImportedName(id.mBank) || !IsSafeImportedName(id.mName))
            {
                NORVANE_LOG("preset", CLog::Error, "Couldn't import file: ", entryName,
                            " With error : the bank or preset name cannot be used as a file name");
                out.mRefused.push_back(entryName + ": the bank or preset name cannot be used as a file name");
                failed.push_back(id);
                continue;
            }
            // The save dialog's rules; an imported preset is the user's, so the factory bank's name is not its bank's.
            if (const auto refusal = RefusePresetNames(id.mBank, id.mName, false))
            {
                NORVANE_LOG("preset", CLog::Error, "Couldn't import file: ", entryName, " With error : ",
                            refusal->mMessage);
                out.mRefused.push_back(shown + ": " + refusal->mMessage);
                failed.push_back(id);
                continue;
            }
            // Saved, it would go to a folder of another instrument, which this one does not list.
            if (id.mInstrument != ThisInstrumentId)
            {
                NORVANE_LOG("preset", CLog::Error, "Couldn't import file: ", entryName,
                            " With error : a preset of another instrument (", id.mInstrument, ")");
                out.mRefused.push_back(shown + ": a preset of another instrument");
                failed.push_back(id);
                continue;
            }

            std::vector<FileToImport> files;
            const std::streamoff position = in.tellg();
            if (in.good() && position >= 0 && content.size() - static_cast<std::size_t>(position) > 1)
                if (!ReadFilesToImport(in, files))
                    result = false;

            const fs::path destination = hook ? hook(preset, files) : fs::path();
            const std::size_t before = out.mFiles.Mark();
            if (!files.empty() && !WriteImportedFiles(files, destination, out.mFiles))
            {
                // Nothing of a refused preset stays: the files it wrote before the one refused go.
                out.mFiles.DiscardSince(before);
                out.mRefused.push_back(shown + ": its additional files could not be written");
                failed.push_back(preset.mId);
                continue;
            }
            NormalizePresetTypes(preset.mId);
            working.push_back(std::move(preset));
        }
        catch (const std::exception& error)
        {
            NORVANE_LOG("preset", CLog::Error, "Couldn't import file: ", entryName, " With error : ", error.what());
            out.mRefused.push_back(entryName + ": not a preset that can be read");
            result = false;
        }
        catch (...)
        {
            NORVANE_LOG("preset", CLog::Error, "Couldn't import file: ", entryName);
            out.mRefused.push_back(entryName + ": not a preset that can be read");
            result = false;
        }
    }
    if (!result && out.mError.empty())
        out.mError = path + " holds entries that cannot be read";
    else if (working.size() == presets.size() && out.mRefused.empty())
    {
        out.mError = path + " holds no preset";
        out.mHeldNoPreset = true;
    }
    presets = std::move(working);
    return result;
}

// Installs the import's bank picture with the bank its presets were saved into, or removes it
// when none was saved; the additional files likewise stay or go, taken back a file at a time
// while more() allows (none: all of them). False when more() ended it before all were.
bool SettleImport(ImportSaving& saving, const std::function<bool()>& more = {})
{
    if (saving.mReport.mImported.empty())
    {
        if (!saving.mReport.mFiles.DiscardPart(more))
            return false;
    }
    else
        saving.mReport.mFiles.Keep();
    // The bank folder this import made for presets none of which was saved: it goes, unless a file
    // is in it now (one written but not listed, which the next start lists).
    if (saving.mReport.mImported.empty() && !saving.mClaimedFolder.empty())
    {
        const fs::path folder = std::exchange(saving.mClaimedFolder, {});
        UserFolder::Open(folder.parent_path().string(), "").RemoveEmptyFolder(folder.filename().string());
    }
    ImportedBankImage& image = saving.mReport.mBankImage;
    if (!image.IsHeld())
        return true;
    if (saving.mReport.mImported.empty())
    {
        image.Discard();
        return true;
    }
    std::string reason;
    if (image.Install(saving.mBank, reason))
        return true;
    NORVANE_LOG("preset", CLog::Error, "could not rename bank png file to ", saving.mBank, ".png ", reason);
    saving.mReport.mRefused.push_back(saving.mBank + ".png: the bank picture was not installed: " + reason);
    return true;
}

} // namespace

bool PresetData::Import(const std::string& path, std::vector<PresetData>& presets, std::vector<PresetDataId>& failed,
                        const ImportHook& hook, ImportReport* report, const std::function<bool()>& stopRequested)
{
    ImportReport ignored;
    ImportReport& out = report != nullptr ? *report : ignored;
    const bool read = ReadExchangeArchive(path, presets, failed, hook, out, stopRequested);
    // An archive that is not imported brings no picture and no files either.
    if (!read || !out.mError.empty())
    {
        out.mBankImage.Discard();
        out.mFiles.Discard();
    }
    return read;
}

ExportResult IPresetManager::Export(const std::string& path, std::vector<PresetData> presets)
{
    if (mPresetParamWrapper)
    {
        mPresetParamWrapper->PrepareSave();
        const auto current = std::find_if(presets.begin(), presets.end(), [this](const PresetData& preset) {
            return preset.mId.mBank == mCurrentPreset.mId.mBank && preset.mId.mName == mCurrentPreset.mId.mName;
        });
        if (current != presets.end())
            *current = BuildCurrentPresetData(*mPresetParamWrapper, 0, 0);
    }
    return PresetData::Export(path, presets, [this](PresetData& preset, std::vector<FileToExport>& files) {
        AddFilesToExport(preset, files, false);
    });
}

bool IPresetManager::Import(const std::string& path, std::vector<PresetData>& presets,
                            std::vector<PresetDataId>& failed, ImportReport* report)
{
    ImportReport ignored;
    ImportReport& out = report != nullptr ? *report : ignored;
    const std::size_t before = presets.size();
    const bool imported = PresetData::Import(
        path, presets, failed,
        [this](PresetData& preset, std::vector<FileToImport>& files) { return HandleImportedFiles(preset, files, false); },
        &out);
    // An archive with damaged entries may be cut short: nothing of it is saved.
    if (!imported)
        return false;
    ImportSaving saving;
    saving.mPresets.assign(std::make_move_iterator(presets.begin() + static_cast<std::ptrdiff_t>(before)),
                           std::make_move_iterator(presets.end()));
    saving.mReport = std::move(out);
    SaveImportedPresets(saving, saving.mPresets.size());
    out = std::move(saving.mReport);
    presets.resize(before);
    for (PresetData& preset : saving.mPresets)
        presets.push_back(std::move(preset));
    return imported;
}

void IPresetManager::AddPresetsToDataBase(std::vector<PresetData>& presets, bool fromImport)
{
    ImportSaving saving;
    saving.mPresets = std::move(presets);
    SaveImportedPresets(saving, saving.mPresets.size(), fromImport);
    presets = std::move(saving.mPresets);
}

bool IPresetManager::IsImportNameTaken(const PresetDataId& id, bool sameBank)
{
    PresetBrowserController* browser = mPresetBrowserController.get();
    if (browser && browser->PresetExists(id, sameBank))
        return true;
    // A file of that name that the database does not list yet (copied in by hand, saved while
    // another process held the database, not scanned yet) is the user's too.
    PresetDataId user = id;
    user.mIsFactory = false;
    user.mPlaylistPreset = 0;
    std::error_code error;
    return fs::exists(fs::symlink_status(GetPresetSavePath(user), error));
}

void IPresetManager::SaveImportedPresets(ImportSaving& saving, std::size_t count, bool fromImport)
{
    const std::size_t end = saving.mNext + std::min(count, saving.mPresets.size());
    SaveImportedPart(saving, fromImport, [&saving, end](bool forBank) { return forBank || saving.mNext < end; },
                     true);
}

void IPresetManager::SaveImportedPresets(ImportSaving& saving, StepDeadline& deadline, bool fromImport)
{
    SaveImportedPart(saving, fromImport, [&deadline](bool) { return deadline.More(); }, false);
}

void IPresetManager::SaveImportedPart(ImportSaving& saving, bool fromImport,
                                      const std::function<bool(bool forBank)>& more, bool listEachPart)
{
    std::vector<PresetData>& presets = saving.mPresets;
    if (presets.empty() || saving.Done())
    {
        SettleImport(saving);
        return;
    }
    PresetBrowserController* browser = mPresetBrowserController.get();
    if (!saving.mBankChosen && !ChooseImportBankPart(saving, more))
        return;
    const std::string& bank = saving.mBank;

    for (bool boundary = false; !boundary && !saving.Done() && more(false);
         ++saving.mNext, boundary = saving.mPartEvery != 0 && saving.mNext % saving.mPartEvery == 0)
    {
        PresetData& preset = presets[saving.mNext];
        if (!NameImportedPreset(preset, bank, {}, saving.mNameSuffixes, [&more] { return more(false); }))
            break;
        mBatchSave = true;
        const SaveResult saved = SavePresetFileAndUpdatePresetList(preset, 0, fromImport, false, TakenName::NextFree);
        // Another instance may have taken the name meanwhile: the preset is reported under the one it got.
        if (saved.mOk)
            preset.mId.mName = fs::path(saved.mPath).filename().string();
        const std::string shown = preset.mId.mBank + "/" + preset.mId.mName;
        if (saved.mOk)
            saving.mReport.mImported.push_back(shown);
        else
        {
            NORVANE_LOG("preset", CLog::Error, "Import : could not save to file ", preset.mId.ToString());
            saving.mReport.mRefused.push_back(shown + ": could not be saved");
        }
    }
    mBatchSave = false;
    if (saving.Done())
        SettleImport(saving);
    if (browser && (listEachPart || saving.Done()))
    {
        // The results too while no page has opened: the toolbar steps through them.
        browser->UpdateSmartFilledControllers(false);
        browser->filterPresetList(true, true);
    }
}

bool IPresetManager::NameImportedPreset(PresetData& preset, const std::string& bank, const std::set<std::string>& given,
                                        std::map<std::string, int>& suffixes, const std::function<bool()>& more)
{
    PresetBrowserController* browser = mPresetBrowserController.get();
    preset.mId.mBank = bank;
    preset.mId.mIsFactory = false;
    const auto taken = [&](const std::string& name, bool anyBank) {
        PresetDataId id = preset.mId;
        id.mName = name;
        return IsImportNameTaken(id, true) || given.contains(name) ||
               (anyBank && browser && browser->PresetNameExists(name));
    };
    if (!taken(preset.mId.mName, false))
        return true;
    const std::string base = StripNumericSuffix(preset.mId.mName);
    int& n = suffixes.try_emplace(base, 1).first->second;
    for (;; ++n)
    {
        const std::string candidate = base + "_" + std::to_string(n);
        if (!taken(candidate, true))
        {
            preset.mId.mName = candidate;
            ++n;
            return true;
        }
        if (more && !more())
        {
            ++n;
            return false;
        }
    }
}

void IPresetManager::PrepareImportedPart(ImportSaving& saving, StepDeadline& deadline)
{
    const auto more = [&deadline](bool) { return deadline.More(); };
    if (saving.mPresets.empty() || (!saving.mBankChosen && !ChooseImportBankPart(saving, more)))
        return;
    for (bool boundary = false; !boundary && saving.mPrepared < saving.mPresets.size() && more(false);
         ++saving.mPrepared, boundary = saving.mPartEvery != 0 && saving.mPrepared % saving.mPartEvery == 0)
    {
        PresetData& preset = saving.mPresets[saving.mPrepared];
        if (!NameImportedPreset(preset, saving.mBank, saving.mNamesGiven, saving.mNameSuffixes,
                                [&more] { return more(false); }))
            break;
        saving.mNamesGiven.insert(preset.mId.mName);
        saving.mReady.push_back(
            {preset.mId.mBank + "/" + preset.mId.mName, PrepareSave(preset, 0, true, TakenName::NextFree)});
    }
}

void IPresetManager::WriteImportedPart(ImportSaving& saving, const std::function<bool()>& stop)
{
    for (ImportSaving::Ready& ready : saving.mReady)
    {
        if (stop && stop())
            return;
        if (ready.mSave && !ready.mSave->mWritten)
            WritePreparedSave(*ready.mSave);
    }
}

void IPresetManager::ListImportedPart(ImportSaving& saving, StepDeadline& deadline)
{
    // The ready presets before mNext's were listed by earlier parts.
    const std::size_t first = saving.mPrepared - saving.mReady.size();
    std::vector<std::string>& imported = saving.mReport.mImported;
    const std::size_t importedBefore = imported.size();
    const auto listPart = [&] {
        for (; saving.mNext < saving.mPrepared && deadline.More(); ++saving.mNext)
        {
            ImportSaving::Ready& ready = saving.mReady[saving.mNext - first];
            mBatchSave = true;
            // Written under another name when another instance took the one it was given meanwhile.
            if (ready.mSave && ready.mSave->mWritten)
            {
                ready.mShown = ready.mSave->mCopy.mId.mBank + "/" + ready.mSave->mCopy.mId.mName;
                saving.mPresets[saving.mNext].mId.mName = ready.mSave->mCopy.mId.mName;
            }
            if (ready.mSave && ready.mSave->mWritten && ListPreparedSave(*ready.mSave, false).mOk)
                imported.push_back(ready.mShown);
            else
            {
                NORVANE_LOG("preset", CLog::Error, "Import : could not save to file ", ready.mShown);
                saving.mReport.mRefused.push_back(ready.mShown + ": could not be saved");
            }
        }
    };
    // The part's rows reach the index in one commit, not one for each row. Another instance's write is waited for
    // only briefly: the part then lists nothing and is tried again later.
    const DatabaseWaitLimit limit(StepDeadline::kIndexWait);
    using RowsWrite = PresetBrowserController::RowsWrite;
    const RowsWrite written = mPresetBrowserController ? mPresetBrowserController->WriteRowsTogether(listPart)
                                                       : (listPart(), RowsWrite::Committed);
    const bool committed = written == RowsWrite::Committed;
    mBatchSave = false;
    saving.mWaitingForIndex = false;
    // The presets not listed yet, refused with the reason: the import ends.
    const auto refuseTheRest = [&](const std::string& reason) {
        for (; saving.mNext < saving.mPresets.size(); ++saving.mNext)
        {
            const std::size_t ready = saving.mNext - first;
            const std::string shown = ready < saving.mReady.size()
                                          ? saving.mReady[ready].mShown
                                          : saving.mPresets[saving.mNext].mId.mBank + "/" +
                                                saving.mPresets[saving.mNext].mId.mName;
            saving.mReport.mRefused.push_back(shown + ": " + reason);
        }
        saving.mPrepared = saving.mPresets.size();
    };
    if (written == RowsWrite::Refused && limit.MetBusy())
    {
        if (++saving.mIndexBusyParts < kMostIndexBusyParts)
        {
            saving.mWaitingForIndex = true;
            return;
        }
        refuseTheRest("another instance of the instrument kept the index busy");
    }
    else
        saving.mIndexBusyParts = 0;
    if (written == RowsWrite::Refused && !limit.MetBusy())
    {
        // The index refused the part's transaction for another reason than another instance's write (a full disk,
        // a damaged file): tried again, each part would be refused the same way, the import never ending.
        std::string reason = DiskFullReason(mPresetsRoot);
        if (reason.empty())
            reason = "the index refused the presets' rows (the log says why)";
        NORVANE_LOG("preset", CLog::Error, "Import : the presets left are refused: ", reason);
        refuseTheRest(reason);
    }
    if (!committed)
    {
        // Taken back with the transaction: none of the part's presets is listed.
        for (auto shown = imported.begin() + static_cast<std::ptrdiff_t>(importedBefore); shown != imported.end();
             ++shown)
        {
            NORVANE_LOG("preset", CLog::Error, "Import : the index did not take ", *shown);
            saving.mReport.mRefused.push_back(*shown + ": could not be saved");
        }
        imported.resize(importedBefore);
    }
    if (saving.mNext == saving.mPrepared)
    {
        // Listed now: the index finds these names itself.
        saving.mReady.clear();
        saving.mNamesGiven.clear();
    }
}

void IPresetManager::SettleImportedFiles(ImportSaving& saving, const std::function<bool()>& stop)
{
    if (saving.Done() && saving.mReport.mImported.empty())
        saving.mReport.mFiles.DiscardPart([&stop] { return !stop || !stop(); });
}

void IPresetManager::SettleImportedPart(ImportSaving& saving, StepDeadline& deadline)
{
    PresetBrowserController* browser = mPresetBrowserController.get();
    const auto more = [&deadline] { return deadline.More(); };
    saving.mWaitingForLists = false;
    for (bool first = true; !saving.mSettled && deadline.More(); ++saving.mSettleSteps, first = false)
    {
        if (saving.mSettleSteps == 0)
        {
            // What the worker did not take back, a file at a time.
            if (!SettleImport(saving, more))
                return;
        }
        else if (browser == nullptr)
            saving.mSettled = true;
        // A filter's list reads every preset (4 to 11 ms of 20,000): begun late in a part, it would run the part on
        // to twice its time. It waits for the next part, which it begins.
        else if (!first && browser->RefreshListsStepIsLong(saving.mSettleSteps - 1))
            return;
        else if (browser->RefreshListsStep(saving.mSettleSteps - 1))
        {
            saving.mSettled = true;
            // The import's last part: what its parts left in the log is checkpointed off this thread.
            browser->CheckpointAfterImport();
        }
        else if (browser->RefreshListsWaiting())
        {
            // The same step again in the next part.
            saving.mWaitingForLists = true;
            return;
        }
    }
}

namespace {
PresetDataId InImportBank(const PresetData& preset, const std::string& name)
{
    PresetDataId id = preset.mId;
    id.mBank = name;
    id.mIsFactory = false;
    return id;
}
} // namespace

bool IPresetManager::ChooseImportBankPart(ImportSaving& saving, const std::function<bool(bool forBank)>& more)
{
    const std::vector<PresetData>& presets = saving.mPresets;
    const std::string& bank = presets.front().mId.mBank;
    for (; !saving.mBankTaken && saving.mBankChecked < presets.size(); ++saving.mBankChecked)
    {
        if (!more(true))
            return false;
        saving.mBankTaken = IsImportNameTaken(InImportBank(presets[saving.mBankChecked], bank), false);
    }
    // A bank folder that is not there yet is claimed by making it: another instance importing the same bank at once
    // finds it made and takes the next "<bank>_<n>", so that no two imports share a bank they both found empty.
    if (!saving.mBankTaken)
    {
        std::error_code error;
        const bool there = fs::exists(fs::symlink_status(ImportBankFolder(presets.front(), bank), error));
        saving.mBankTaken = !there && ClaimImportBankFolder(presets.front(), bank, saving) == FileRefusal::Exists;
        if (saving.mBankTaken)
            saving.mBankSuffix = 1;
    }
    if (saving.mBankTaken)
    {
        std::optional<std::string> free =
            FreeImportBankFrom(presets, saving.mBankSuffix, [&more] { return more(true); }, &saving);
        if (!free)
            return false;
        saving.mBank = std::move(*free);
    }
    else
        saving.mBank = bank;
    saving.mBankChosen = true;
    return true;
}

std::string IPresetManager::ImportBankFolder(const PresetData& preset, const std::string& bank) const
{
    return fs::path(GetPresetSavePath(InImportBank(preset, bank))).parent_path().string();
}

FileRefusal IPresetManager::ClaimImportBankFolder(const PresetData& preset, const std::string& bank,
                                                  ImportSaving& claimFor) const
{
    const fs::path folder = ImportBankFolder(preset, bank);
    const fs::path relative = folder.lexically_relative(fs::path(mPresetsRoot).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return FileRefusal::BadName;
    // The folders on the way are opened without following a link, as a save opens them.
    const UserFolder parent = UserFolder::Open(mPresetsRoot, relative.parent_path().string(), {.create = true});
    const FileRefusal made = parent.MakeFolder(relative.filename().string());
    if (made == FileRefusal::None)
        claimFor.mClaimedFolder = folder.string();
    else if (made != FileRefusal::Exists)
        NORVANE_LOG("preset", CLog::Error, "Import : the bank folder ", QuotedPath(folder.string()),
                    " could not be made: it ", DescribeFileRefusal(made));
    return made;
}

std::string IPresetManager::ChooseImportBank(const std::vector<PresetData>& presets)
{
    const std::string& bank = presets.front().mId.mBank;
    if (std::any_of(presets.begin(), presets.end(),
                    [&](const PresetData& preset) { return IsImportNameTaken(InImportBank(preset, bank), false); }))
        return FreeImportBank(presets);
    return bank;
}

std::string IPresetManager::FreeImportBank(const std::vector<PresetData>& presets)
{
    int next = 0;
    return *FreeImportBankFrom(presets, next, {});
}

std::optional<std::string> IPresetManager::FreeImportBankFrom(const std::vector<PresetData>& presets, int& next,
                                                              const std::function<bool()>& more, ImportSaving* claimFor)
{
    PresetBrowserController* browser = mPresetBrowserController.get();
    const std::string& bank = presets.front().mId.mBank;
    const std::string base = StripNumericSuffix(bank);
    const auto taken = [&](const std::string& name) {
        if (browser && browser->BankExists(name))
            return true;
        if (claimFor != nullptr)
            return ClaimImportBankFolder(presets.front(), name, *claimFor) == FileRefusal::Exists;
        std::error_code error;
        return fs::exists(fs::symlink_status(ImportBankFolder(presets.front(), name), error));
    };
    for (;; ++next)
    {
        const std::string suffix = "_" + std::to_string(next);
        const std::string candidate =
            next == 0 ? bank : std::string(stlutils::Utf8Prefix(base, kMaxBankNameLength - suffix.size())) + suffix;
        if (!taken(candidate))
            return candidate;
        if (more && !more())
        {
            ++next;
            return std::nullopt;
        }
    }
}

} // namespace Norvane::JuceNorvaneLib
