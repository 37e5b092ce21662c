/*
 * Opens files and checks folders below one machine-wide folder, treating whatever fails the
 * ownership and write checks as absent. OpenFile and ReadFile split a relative path into folder
 * and name, open the folder through UserFolder with the strict option, then ask it for the file.
 * HasMarker relies on OpenFile, while Counts picks CheckFolder for a directory and OpenFile
 * otherwise. Refusals other than Missing go to TellRefused, whose record of what was already said
 * is shared by the whole process.
 */
#include "MachineWideFolder.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Resources.h"

#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace Norvane {

namespace {

constexpr const char* kFolderName = "Norvane";

// The options of every folder opened here.
constexpr UserFolderOptions kUnchangeableByOthers{.othersCannotChange = true};

// relative without the separators at its ends.
std::string Trimmed(const std::string& relative)
{
    // Separators inside stay: "/Shared/img/" has first = 1 and its last other character at 10, so
    // 10 characters are kept, "Shared/img". Text made of slashes alone, or empty, gives an empty
    // string.
    const std::size_t first = relative.find_first_not_of('/');
    if (first == std::string::npos)
        return {};
    return relative.substr(first, relative.find_last_not_of('/') - first + 1);
}

} // namespace

// For "/" or an empty folder find_last_not_of gives npos, and npos + 1 wraps to 0, so the stored
// folder is empty and mPath becomes "/Norvane". mPath is built from mProgramDataFolder, which
// therefore has to stay declared first.
MachineWideFolder::MachineWideFolder(const std::string& programDataFolder)
    : mProgramDataFolder(programDataFolder.substr(0, programDataFolder.find_last_not_of('/') + 1)),
      mPath(mProgramDataFolder + "/" + kFolderName)
{
}

MachineWideFolder MachineWideFolder::OfThisProcess()
{
    return MachineWideFolder(CSingleton<Resources>::GetInstance().GetProgramDataFolder());
}

UserFolder MachineWideFolder::OpenFolderOf(const std::string& relative, std::string& name) const
{
    // "Shared/libsqlite.so" gives the name "libsqlite.so" and opens "Norvane/Shared"; a name
    // without a slash opens "Norvane" itself.
    const std::string trimmed = Trimmed(relative);
    const std::size_t slash = trimmed.rfind('/');
    name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : "/" + trimmed.substr(0, slash);
    return UserFolder::Open(mProgramDataFolder, kFolderName + folder, kUnchangeableByOthers);
}

RegularFileHandle MachineWideFolder::OpenFile(const std::string& relative, std::uint64_t maxBytes) const
{
    std::string name;
    const UserFolder folder = OpenFolderOf(relative, name);
    RegularFileHandle handle = folder.OpenFile(name, maxBytes);
    if (!handle.IsOpen() && handle.GetRefusal() != FileRefusal::Missing)
        TellRefused(folder.IsOpen() ? folder.PathOf(name) : folder.GetRefusedPath(), handle.GetRefusal(),
                    handle.GetError());
    return handle;
}

FileText MachineWideFolder::ReadFile(const std::string& relative, std::uint64_t maxBytes) const
{
    std::string name;
    const UserFolder folder = OpenFolderOf(relative, name);
    FileText text = folder.Read(name, maxBytes);
    if (!text.IsRead() && text.refusal != FileRefusal::Missing)
        TellRefused(folder.IsOpen() ? folder.PathOf(name) : folder.GetRefusedPath(), text.refusal, text.error);
    return text;
}

bool MachineWideFolder::HasMarker(const std::string& name) const
{
    // Opened and closed at once: its presence is what counts, whatever its size.
    return OpenFile(name, std::numeric_limits<std::uint64_t>::max()).IsOpen();
}

FileRefusal MachineWideFolder::CheckFolder(const std::string& relative) const
{
    const std::string trimmed = Trimmed(relative);
    const UserFolder folder =
        UserFolder::Open(mProgramDataFolder, trimmed.empty() ? kFolderName : kFolderName + ("/" + trimmed),
                         kUnchangeableByOthers);
    if (!folder.IsOpen())
    {
        if (folder.GetRefusal() != FileRefusal::Missing)
            TellRefused(folder.GetRefusedPath(), folder.GetRefusal());
        return folder.GetRefusal();
    }
    // Files read by path could be added by anyone who may write in it, sticky bit or not.
    if (folder.OthersMayWriteIn())
    {
        TellRefused(folder.GetPath(), FileRefusal::OthersMayWrite);
        return FileRefusal::OthersMayWrite;
    }
    return FileRefusal::None;
}

bool MachineWideFolder::Holds(const std::string& path, std::string& relative) const
{
    // The character after the prefix must be a separator, otherwise a sibling such as
    // "<program-data folder>/Norvane2" would pass. The folder's own path is accepted too and gives
    // an empty relative.
    if (!path.starts_with(mPath) || (path.size() > mPath.size() && path[mPath.size()] != '/'))
        return false;
    relative = Trimmed(path.substr(mPath.size()));
    return true;
}

bool MachineWideFolder::Counts(const std::string& path) const
{
    std::string relative;
    if (!Holds(path, relative))
        return true;
    struct stat status
    {
    };
    // lstat does not follow links, so a link to a directory is not taken for a folder here and
    // goes to OpenFile like a plain file.
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return CheckFolder(relative) == FileRefusal::None;
    return OpenFile(relative, std::numeric_limits<std::uint64_t>::max()).IsOpen();
}

void MachineWideFolder::TellRefused(const std::string& path, FileRefusal refusal, const std::string& error) const
{
    static std::mutex mutex;
    static std::set<std::string> told;
    // The whole text is the key for saying it once, so the same path refused later for another
    // reason is logged again.
    std::string reason = path + " " + std::string(DescribeFileRefusal(refusal));
    if (!error.empty())
        reason += " (" + error + ")";
    {
        // Asked again and again (a marker at every paint of a list): said once.
        const std::lock_guard lock(mutex);
        if (!told.insert(reason).second)
            return;
    }
    CSingleton<CLog>::GetInstance().Log("description", CLog::Warning,
                                        "[CONF] Left aside: in the machine-wide folder only what no other user could "
                                        "have put there or changed counts, and ",
                                        reason);
}

} // namespace Norvane
