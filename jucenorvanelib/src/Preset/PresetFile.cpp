#include "Preset/PresetFile.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetTaxonomy.h"
#include "Preset/PresetTypes.h"

#include "CException.h"
#include "CLog.h"
#include "Resources.h"
#include "UserFolder.h"
#include "stlutils/PathUtils.h"
#include "stlutils/PlatformFolders.h"
#include "PresetFolderNames.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include <ext/stdio_filebuf.h>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib {
namespace {

std::string SiblingTemporaryPath(const std::string& path)
{
    // A short name of its own, not one made longer from the target's: a preset whose name is
    // near the file system's limit can still be written. The leading dot keeps it out of scans.
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    return (target.parent_path() / (".preset.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
        .string();
}

bool IsSafeComponent(const std::string& name)
{
    if (name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

// A preset file opened for reading without blocking: a FIFO, a device or a folder in its place
// is refused, never waited on. Presets have no size cap here: a reader takes only what it needs
// (a header, the archive's entries).
class PresetInput
{
public:
    explicit PresetInput(const std::string& path)
        : PresetInput(RegularFileHandle::Open(path, {.maxBytes = std::numeric_limits<std::uint64_t>::max()}))
    {
    }
    explicit PresetInput(RegularFileHandle handle) : mHandle(std::move(handle))
    {
        if (!mHandle.IsOpen())
            return;
        mBuffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(mHandle.Release(), std::ios::in | std::ios::binary);
        mStream.rdbuf(mBuffer.get());
    }
    bool IsOpen() const { return mBuffer != nullptr; }
    bool IsMissing() const { return mHandle.GetRefusal() == FileRefusal::Missing; }
    std::istream& Stream() { return mStream; }
    std::string Reason(const std::string& path) const { return mHandle.Reason(path); }

private:
    RegularFileHandle mHandle;
    // Owns the descriptor once opened.
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> mBuffer;
    std::istream mStream{nullptr};
};

} // namespace

namespace {

// Closes a folder descriptor with the object.
struct FolderDescriptor
{
    int fd = -1;
    FolderDescriptor() = default;
    explicit FolderDescriptor(int descriptor) : fd(descriptor) {}
    ~FolderDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;
};

// Why the folder at fd (named path) may not hold this user's presets, or empty. A folder on the
// way may be written by others only with the sticky bit, which keeps their hands off entries they
// do not own; the presets folder itself is the user's alone.
std::string RefusalOfPresetsFolder(int fd, const std::string& path, bool last)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return path + " could not be looked at (" + std::strerror(errno) + ")";
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // On the way the administrator's folders are fine too; the presets folder is the user's own.
    if (last ? !IsUsersOwnEntry(status) : !IsTrustedEntry(status))
        return path + " belongs to another user";
    if (othersWrite && (last || (status.st_mode & S_ISVTX) == 0))
        return path + " may be written by other users";
    if (last && ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return path + " is not writable";
    return {};
}

// Whether <base>/Norvane/Presets may be this user's presets root, made when missing: every folder
// below base reached without a link, none that another user could change, the last the user's
// own. Otherwise why not, and whether the presets folder there holds an index of the user's.
struct MachineRootCheck
{
    std::string refusal;
    bool holdsOwnIndex = false;
};

MachineRootCheck CheckMachinePresetsRoot(const std::string& base)
{
    MachineRootCheck check;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(base, error)))
        fs::create_directories(base, error);
    FolderDescriptor folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
    {
        check.refusal = base + " could not be opened (" + std::strerror(errno) + ")";
        return check;
    }
    std::string path = base;
    check.refusal = RefusalOfPresetsFolder(folder.fd, path, false);
    for (const char* component : {"Norvane", "Presets"})
    {
        if (!check.refusal.empty())
            return check;
        path += std::string("/") + component;
        int next = ::openat(folder.fd, component, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Made with modes of their own, whatever the umask: a group-writable folder would be refused
        // at once, and the user's presets are the user's to read (the presets folder is private).
        const mode_t mode = std::string_view(component) == "Presets" ? 0700 : 0755;
        if (next < 0 && errno == ENOENT && ::mkdirat(folder.fd, component, mode) == 0)
            next = ::openat(folder.fd, component, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
        {
            struct stat entry
            {
            };
            const bool link = ::fstatat(folder.fd, component, &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
            check.refusal = path + (link ? " is a symbolic link, which is never followed there"
                                         : " could not be opened (" + std::string(std::strerror(errno)) + ")");
            return check;
        }
        ::close(folder.fd);
        folder.fd = next;
        check.refusal = RefusalOfPresetsFolder(folder.fd, path, std::string_view(component) == "Presets");
    }
    if (!check.refusal.empty())
    {
        struct stat index
        {
        };
        check.holdsOwnIndex = ::fstatat(folder.fd, kPresetsDatabaseFileName, &index, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISREG(index.st_mode) && IsUsersOwnEntry(index);
    }
    return check;
}

} // namespace

std::string GetPresetsRootFolder()
{
    auto& resources = CSingleton<Resources>::GetInstance();
    CLog& log = CSingleton<CLog>::GetInstance();
    // The system-wide folder, where it is this user's own: one that other users may write, or
    // another user's, would let them choose what this user's browser lists and loads, read what
    // the user saves, and break the index for everyone. Then the user's data folder stands in, so
    // that every user of a shared machine has an index and presets of their own. Never inside the
    // bundle, which may be read-only.
    const std::string machine = resources.GetProgramDataFolder();
    std::string result = machine + "/Norvane/Presets";
    if (const MachineRootCheck check = CheckMachinePresetsRoot(machine); !check.refusal.empty())
    {
        const std::string user = stlutils::Platform::UserDataHomeFolder();
        if (!user.empty())
        {
            log.Log("description", CLog::Info, "[CONF] The machine-wide presets folder is not used: ", check.refusal);
            if (check.holdsOwnIndex)
                log.Log("description", CLog::Warning, "[CONF] Presets you kept in ", result,
                        " are not listed: that folder is not yours alone; move your banks into ", user,
                        "/Norvane/Presets");
            result = user + "/Norvane/Presets";
        }
    }
    std::error_code error;
    if (!fs::exists(fs::symlink_status(result, error)))
    {
        // The folders made here get the machine-wide folder's modes, whatever the umask: the user's presets are the
        // user's to read, the maker folder above them anyone's (one the user made keeps the user's mode).
        const fs::path maker = fs::path(result).parent_path();
        const bool makesMaker = !fs::exists(fs::symlink_status(maker, error));
        if (!fs::create_directories(result, error))
            log.Log("description", CLog::Error, "[CONF] Presets folder could not be made: ", result, " ",
                    error.message());
        else
        {
            if (makesMaker)
                fs::permissions(maker,
                                fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec,
                                fs::perm_options::replace, error);
            fs::permissions(result, fs::perms::owner_all, fs::perm_options::replace, error);
        }
    }
    log.Log("description", CLog::Info, "[CONF] Presets located on ", result);
    return result;
}

namespace {

// Writes bytes to a new file at temporary and syncs it: renamed over a preset afterwards, the
// file is whole on disk before its name replaces the old one, so that a power cut or a crash
// right after the save leaves either preset, never an empty file under the name. False (errno
// text in error, the number in errorNumber) removes what was made.
bool WriteSyncedTemporary(const std::string& temporary, std::string_view bytes, std::string& error,
                          int& errorNumber)
{
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        errorNumber = errno;
        error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    while (ok && !bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            ok = false;
        else
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        errorNumber = errno;
    if (::close(fd) != 0 && ok)
    {
        errorNumber = errno;
        ok = false;
    }
    if (!ok)
    {
        error = std::strerror(errorNumber);
        ::unlink(temporary.c_str());
    }
    return ok;
}

bool WriteSyncedTemporary(const std::string& temporary, std::string_view bytes, std::string& error)
{
    int errorNumber = 0;
    return WriteSyncedTemporary(temporary, bytes, error, errorNumber);
}

// The rename of a saved preset reaches the disk too.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::string ArchiveBytes(PresetData& preset)
{
    std::ostringstream out(std::ios::binary);
    WritePresetDataArchive(out, preset);
    if (!out)
        throw PresetArchiveError(PresetArchiveError::Kind::OutputStream, "output stream error");
    return std::move(out).str();
}

} // namespace

void WritePresetArchiveFile(const std::string& path, PresetData& preset)
{
    const std::string temporary = SiblingTemporaryPath(path);
    std::string error;
    if (!WriteSyncedTemporary(temporary, ArchiveBytes(preset), error))
        throw PresetArchiveError(PresetArchiveError::Kind::OutputStream, "output stream error: " + error);
    try
    {
        fs::rename(temporary, path);
    }
    catch (...)
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    SyncFolderOf(path);
}

bool PresetData::WritePresetFile(const std::string& path, const PresetData& preset)
{
    return ReplacePresetFile(path, preset).Written();
}

PresetData::FileWrite PresetData::ReplacePresetFile(const std::string& path, const PresetData& preset)
{
    FileWrite failed;
    if (path.empty())
    {
        NORVANE_LOG("preset", CLog::Error, "Couldn't write preset file, empty path");
        return failed;
    }
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(path, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing) && !fs::is_symlink(existing))
    {
        // A device, folder or socket is never replaced by a preset file.
        NORVANE_LOG("preset", CLog::Error, "Couldn't write preset file over something that is not a file: ",
                    QuotedPath(path));
        return failed;
    }
    if (fs::exists(existing))
        NORVANE_LOG("preset", CLog::Info, "Writing preset to a file that already exists.", QuotedPath(path));
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::exists(parent))
        fs::create_directories(parent);

    // The written record is the sanitised one (non-finite values zeroed): the read-back is compared with it.
    PresetData written = preset;
    const std::string temporary = SiblingTemporaryPath(path);
    try
    {
        std::string error;
        if (!WriteSyncedTemporary(temporary, ArchiveBytes(written), error, failed.mError))
        {
            NORVANE_LOG("preset", CLog::Error, "could not reopen preset for save for error checking permissions: ", path);
            throw PresetArchiveError(PresetArchiveError::Kind::OutputStream, "output stream error: " + error);
        }
        NORVANE_LOG("preset", CLog::Notice, "save preset to file : ", path);
    }
    catch (const std::exception& e)
    {
        fs::remove(temporary, error);
        NORVANE_LOG("preset", CLog::Error, "Failed to write data to ", QuotedPath(path), " with error : ", e.what());
        return failed;
    }
    catch (...)
    {
        fs::remove(temporary, error);
        NORVANE_LOG("preset", CLog::Error, "Failed to write data to ", QuotedPath(path));
        return failed;
    }

    bool same = false;
    try
    {
        std::ifstream in(temporary, std::ios::binary);
        if (!in)
            NORVANE_LOG("preset", CLog::Error, "could not reopen preset after save for error checking: ", path);
        PresetData reread;
        ReadPresetDataArchive(reread, in);
        same = reread == written;
        if (!same)
            NORVANE_LOG("preset", CLog::Error, "error while writing preset ", preset.mId.ToString());
        else
        {
            fs::rename(temporary, path);
            SyncFolderOf(path);
        }
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("preset", CLog::Error, "Failed to check for errors in file ", QuotedPath(path), " with error : ",
                    e.what());
        same = false;
    }
    catch (...)
    {
        NORVANE_LOG("preset", CLog::Error, "Failed to check for errors in file ", QuotedPath(path));
        same = false;
    }
    // A file that does not read back as written never replaces the previous one.
    if (!same)
        fs::remove(temporary, error);
    return same ? FileWrite{FileWrite::Outcome::Written} : failed;
}

void DeriveVariationIndex(PresetData& preset)
{
    PresetDataId& id = preset.mId;
    id.mVariationIdx = 0;
    const VariationSet* entry = FindInstrumentVariations(id.mInstrument);
    if (entry)
    {
        const auto value = preset.mParamValues.find(entry->parameterName);
        if (value == preset.mParamValues.end())
            return;
        const auto count = static_cast<std::int32_t>(entry->variationNames.size());
        if (count >= 1)
        {
            const float product = static_cast<float>(count) * value->second;
            // NaN and negative values select the first variation.
            id.mVariationIdx = product >= static_cast<float>(count) ? count - 1
                               : product >= 0.f                        ? static_cast<std::int32_t>(product)
                                                                       : 0;
        }
    }
    if (id.mInstrument == 7)
        id.mMode = id.mVariationIdx != 0 ? 1 : 0;
}

void PresetData::UpdatePartInstruments(PresetData& preset)
{
    PresetDataId& id = preset.mId;
    if (id.mInstrument != 1 && id.mInstrument != 50 && id.mInstrument != TimbrehallId)
        return;
    const auto part = [&preset](std::uint32_t slot, std::int32_t& instrument, std::int32_t& variation,
                                std::string& version) {
        if (slot <= preset.mChildren.size())
        {
            const PresetDataId& child = preset.mChildren[slot - 1];
            instrument = child.mInstrument;
            variation = std::max(0, child.mVariationIdx);
            version = child.mInstrumentVersion;
            return;
        }
        instrument = 0;
        variation = -1;
        version.clear();
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Cannot get instrument on slot ", slot, " - only ",
                                            preset.mChildren.size(), " slots availables");
    };
    part(1, id.mInstrumentPart1, id.mInstrumentPart1VariationIdx, id.mInstVersionPart1);
    part(2, id.mInstrumentPart2, id.mInstrumentPart2VariationIdx, id.mInstVersionPart2);
}

namespace {

// The preset that input holds, read from path (named for the log and the reconciliation).
// Why a file that opened could not be read as a preset, in the user's words.
std::string DescribeDamage(const std::exception& error, const std::string& path)
{
    const auto* archive = dynamic_cast<const PresetArchiveError*>(&error);
    if (archive == nullptr)
        return MessageOf(error);
    std::error_code sizeError;
    if (std::filesystem::file_size(path, sizeError) == 0 && !sizeError)
        return "the file is empty";
    if (archive->GetKind() == PresetArchiveError::Kind::UnsupportedVersion)
        return "the file was written by a newer version of the instrument";
    // A preset's first bytes say what it is; a file that ends early or holds a damaged value has them.
    std::string head(64, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (archive->GetKind() == PresetArchiveError::Kind::InvalidSignature || IsRefusedArchiveHead(head))
        return "the file is not a preset file";
    return "the file is cut short or holds data that cannot be read";
}

bool ReadPresetInput(PresetInput& input, const std::string& path, PresetData& preset, unsigned flags,
                     PresetData::ReadFailure* failure = nullptr)
{
    const auto fail = [&](std::string reason, bool damaged) {
        if (failure != nullptr)
            *failure = {std::move(reason), damaged};
        return false;
    };
    try
    {
        if (!input.IsOpen())
        {
            if (input.IsMissing())
            {
                NORVANE_LOG("preset", CLog::Error, "Could not read preset. File not found: ", QuotedPath(path));
                return fail("the file does not exist", false);
            }
            NORVANE_LOG("preset", CLog::Error, "Could not read preset: ", input.Reason(QuotedPath(path)));
            return fail(input.Reason(path), false);
        }
        // Worked on a copy: a file that fails any step leaves the caller's record as it was.
        PresetData result = preset;
        ReadPresetDataArchive(result, input.Stream());
        if (flags & PresetData::ReconcileWithPath)
            PresetData::CheckPresetDataAgainstFileSystem(path, result.mId);
        if (result.mId.mIsFactory)
            ReadFactoryPresetFavorite(path, result.mId);
        if (result.mId.mVariationIdx == -1)
            DeriveVariationIndex(result);
        const PresetDataId& id = result.mId;
        if ((id.mInstrument == 1 || id.mInstrument == 50 || id.mInstrument == TimbrehallId) &&
            (id.mInstrumentPart1 == 0 || id.mInstVersionPart1.empty()) &&
            (id.mInstrumentPart2 == 0 || id.mInstVersionPart2.empty()))
            PresetData::UpdatePartInstruments(result);
        if (flags & PresetData::UpgradeOnRead)
            result.UpgradeToCurrentVersion();
        preset = std::move(result);
        NORVANE_LOG("preset", CLog::Info, "+ preset ", preset.mId.mName, " in bank ", preset.mId.mBank, " from file ",
                    QuotedPath(path));
        return true;
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("preset", CLog::Error, "Invalid preset : could not read data \"", QuotedPath(path),
                    "\" with error : ", e.what());
        return fail(DescribeDamage(e, path), true);
    }
    catch (...)
    {
        NORVANE_LOG("preset", CLog::Error, "Invalid preset : could not read data \"", QuotedPath(path), "\"");
    }
    return fail("the file holds data that cannot be read", true);
}

} // namespace

bool PresetData::ReadPresetFile(const std::string& path, PresetData& preset, unsigned flags)
{
    PresetInput input(path);
    return ReadPresetInput(input, path, preset, flags);
}

bool PresetData::ReadPresetFile(const std::string& path, PresetData& preset, unsigned flags, ReadFailure& failure)
{
    PresetInput input(path);
    return ReadPresetInput(input, path, preset, flags, &failure);
}

bool PresetData::ReadPresetFileIn(const UserFolder& folder, const std::string& name, PresetData& preset, unsigned flags)
{
    PresetInput input(folder.OpenFile(name, std::numeric_limits<std::uint64_t>::max()));
    return ReadPresetInput(input, folder.PathOf(name), preset, flags);
}

namespace {

// Whether a preset's name and bank let it be saved where the browser will list it.
bool IsSavableName(const PresetData& preset)
{
    if (preset.mId.mName.empty() || preset.mId.mBank.empty())
    {
        NORVANE_LOG("preset", CLog::Error, "can not save a preset that has no pack nor preset name : ",
                    preset.mId.ToString());
        return false;
    }
    // The scan passes over hidden files: a preset saved under such a name would never be listed.
    if (preset.mId.mName.front() == '.')
    {
        NORVANE_LOG("preset", CLog::Error, "can not save a preset whose name starts with a dot: ",
                    preset.mId.ToString());
        return false;
    }
    return true;
}

} // namespace

bool PresetData::HasSavableName(const PresetData& preset)
{
    return IsSavableName(preset);
}

bool PresetData::SaveToFile(const PresetData& preset, const std::string& folder)
{
    if (!IsSavableName(preset))
        return false;
    return WritePresetFile(GetPresetFilePath(preset.mId, folder, preset.mId.mIsFactory), preset);
}

namespace {

// The archive of preset as its file holds it, checked in memory as WritePresetFile checks its
// temporary file: only bytes that read back as the record are ever written. Empty (logged) when
// they do not.
std::string CheckedArchiveBytes(const PresetData& preset)
{
    PresetData written = preset;
    std::string bytes = ArchiveBytes(written);
    std::istringstream in(bytes, std::ios::binary);
    PresetData reread;
    ReadPresetDataArchive(reread, in);
    if (reread == written)
        return bytes;
    NORVANE_LOG("preset", CLog::Error, "error while writing preset ", preset.mId.ToString());
    return {};
}

// Writes the checked archive of preset as name in folder with write (Replace or WriteNew).
template <class Write>
PresetData::FileWrite WriteCheckedInto(const UserFolder& folder, const std::string& name, const PresetData& preset,
                                       Write write)
{
    using FileWrite = PresetData::FileWrite;
    const std::string path = folder.PathOf(name);
    try
    {
        const std::string bytes = CheckedArchiveBytes(preset);
        if (bytes.empty())
            return {};
        const FileRefusal refusal = write(bytes);
        if (refusal == FileRefusal::Exists)
        {
            NORVANE_LOG("preset", CLog::Notice, "Not written: the name of ", QuotedPath(path), " is taken");
            return {FileWrite::Outcome::NameTaken};
        }
        if (refusal != FileRefusal::None)
        {
            NORVANE_LOG("preset", CLog::Error, "Couldn't write preset file ", QuotedPath(path), ": it ",
                        DescribeFileRefusal(refusal));
            return {FileWrite::Outcome::Failed, refusal == FileRefusal::DiskFull ? ENOSPC : 0};
        }
        NORVANE_LOG("preset", CLog::Notice, "save preset to file : ", path);
        return {FileWrite::Outcome::Written};
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("preset", CLog::Error, "Failed to write data to ", QuotedPath(path), " with error : ", e.what());
    }
    return {};
}

} // namespace

bool PresetData::WritePresetFileInto(const UserFolder& folder, const std::string& name, const PresetData& preset)
{
    if (!IsSavableName(preset))
        return false;
    return WriteCheckedInto(folder, name, preset,
                            [&](std::string_view bytes) { return folder.Replace(name, bytes); })
        .Written();
}

PresetData::FileWrite PresetData::WriteNewPresetFileInto(const UserFolder& folder, const std::string& name,
                                                         const PresetData& preset)
{
    if (!IsSavableName(preset))
        return {};
    return WriteCheckedInto(folder, name, preset, [&](std::string_view bytes) { return folder.WriteNew(name, bytes); });
}

PresetData::FileWrite PresetData::WriteNewPresetFile(const std::string& path, const PresetData& preset)
{
    const fs::path target(path);
    if (path.empty() || !target.has_filename())
    {
        NORVANE_LOG("preset", CLog::Error, "Couldn't write preset file, no file name in ", QuotedPath(path));
        return {};
    }
    std::error_code error;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), error);
    // The folder as the system resolves it, as a write to the path would go; the file itself is
    // made inside it without following anything at its name.
    const UserFolder folder = UserFolder::Open(target.has_parent_path() ? target.parent_path().string() : ".", "");
    if (!folder.IsOpen())
    {
        NORVANE_LOG("preset", CLog::Error, "Couldn't write preset file ", QuotedPath(path), ": ",
                    folder.RefusalReason(), error ? " (" + error.message() + ")" : std::string());
        return {FileWrite::Outcome::Failed, error.value() == ENOSPC ? ENOSPC : 0};
    }
    return WriteNewPresetFileInto(folder, target.filename().string(), preset);
}

bool PresetData::SaveToFileFromFullPath(const PresetData& preset, const std::string& path)
{
    if (!IsSavableName(preset))
        return false;
    if (path.empty())
    {
        NORVANE_LOG("preset", CLog::Error, "can not save a preset with an empty path");
        return false;
    }
    return WritePresetFile(path, preset);
}

bool ReadPresetId(const std::string& path, PresetDataId& id, int flags)
{
    try
    {
        PresetInput input(path);
        if (!input.IsOpen())
        {
            NORVANE_LOG("preset", CLog::Error, "Invalid preset : ", input.Reason(QuotedPath(path)));
            return false;
        }
        id = ReadPresetDataIdArchive(input.Stream());
        if (flags & 1)
            PresetData::CheckPresetDataAgainstFileSystem(path, id);
        if (id.mIsFactory)
            ReadFactoryPresetFavorite(path, id);
        if (flags & 2)
            NormalizePresetTypes(id);
        return true;
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("preset", CLog::Error, "Invalid preset : could not read data \"", QuotedPath(path),
                    "\" with error : ", e.what());
    }
    catch (...)
    {
        NORVANE_LOG("preset", CLog::Error, "Invalid preset : could not read data \"", QuotedPath(path), "\"");
    }
    return false;
}

std::string GetTemporaryPresetPath(const std::string& presetsFolder, const std::string& bank, const std::string& name)
{
    if (name.empty() || !IsSafeComponent(name) || (!bank.empty() && !IsSafeComponent(bank)))
        return {};
    std::string path = presetsFolder + "/" + std::string(TempFolderName) + "/";
    if (!bank.empty())
        path += bank + "/";
    return path + name;
}

bool ClearTemporaryPresetFolder(const std::string& presetsFolder)
{
    const fs::path root(presetsFolder);
    if (presetsFolder.empty() || !root.is_absolute())
        return false;
    const fs::path folder = root / TempFolderName;
    if (!fs::exists(fs::symlink_status(folder)))
        return false;
    return fs::remove_all(folder) > 0;
}

SaveCheckResult CheckCanSavePreset(const PresetDataId& id, bool previewMode, bool soundDesignModeEnabled)
{
    const auto refuse = [](std::string title, std::string message) {
        return SaveCheckResult{false, std::move(title), std::move(message)};
    };
    if (previewMode)
        return refuse("Preview Mode", "Save is disabled on preview mode");
    if (id.mName.empty())
        return refuse("Missing information", "Preset's name is mandatory");
    if (id.mSoundDesigner.empty())
        return refuse("Missing information", "Author's name is mandatory");
    if (id.mBank.empty())
        return refuse("Missing information", "Bank's name is mandatory");
    if (id.mType.empty())
        return refuse("Missing information", "Type's name is mandatory");
    if (auto refusal = RefusePresetNames(id.mBank, id.mName, soundDesignModeEnabled))
        return refuse(std::move(refusal->mTitle), std::move(refusal->mMessage));
    return {};
}

} // namespace Norvane::JuceNorvaneLib
