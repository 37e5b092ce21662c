#include "ipc/SocketFolder.h"

#include "ipc/IPCConstants.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace Norvane::IPC {

namespace {

// A runtime folder is used only when it is this user's own: a shell that kept another user's
// variable would otherwise put the console into that user's folder.
bool IsOwnFolder(const char* path, uid_t uid)
{
    struct stat status{};
    return path != nullptr && path[0] == '/' && ::lstat(path, &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == uid;
}

} // namespace

SocketFolder SocketFolder::ForCurrentUser()
{
    const uid_t uid = ::geteuid();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsOwnFolder(runtime, uid))
        return {std::string(runtime) + "/Norvane", uid};
    return {"/tmp/Norvane-" + std::to_string(uid), uid};
}

std::string SocketFolder::SocketPath(std::string_view serverName) const
{
    return mPath + "/" + std::string(kSocketNamePrefix) + std::string(serverName);
}

std::string SocketFolder::RefuseServerName(std::string_view serverName) const
{
    if (serverName.empty() || serverName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return "the console name \"" + std::string(serverName) + "\" is empty or holds a \"/\"";
    if (SocketPath(serverName).size() > kMaxSocketPathCharacters)
        return "the console name \"" + std::string(serverName) + "\" makes " + SocketPath(serverName) +
               " longer than a socket address holds";
    return {};
}

SocketFolder::Verdict SocketFolder::Check() const
{
    struct stat status{};
    if (::lstat(mPath.c_str(), &status) != 0)
        return Verdict::kMissing;
    if (S_ISLNK(status.st_mode))
        return Verdict::kLink;
    if (!S_ISDIR(status.st_mode))
        return Verdict::kNotAFolder;
    if (status.st_uid != mOwner)
        return Verdict::kWrongOwner;
    if ((status.st_mode & 077) != 0)
        return Verdict::kOpenToOthers;
    return Verdict::kUsable;
}

SocketFolder::Verdict SocketFolder::Prepare() const
{
    // The umask may have taken more than group and others away: the mode is set as meant. In a
    // shared /tmp only the creator may rename or remove the new folder, so it is still ours.
    if (::mkdir(mPath.c_str(), 0700) == 0)
        ::chmod(mPath.c_str(), 0700);
    return Check();
}

std::string SocketFolder::Describe(Verdict verdict) const
{
    // In the order of Verdict.
    static constexpr std::array<const char*, 6> kReasons = {
        " is usable",
        " is missing and cannot be made",
        " is a link, not a folder",
        " is not a folder",
        " belongs to another user",
        " is open to other users (its mode must be 0700)",
    };
    return "the console folder " + mPath + kReasons.at(static_cast<std::size_t>(verdict));
}

} // namespace Norvane::IPC
