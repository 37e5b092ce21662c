/*
 * Reads, writes, moves and removes the user's files relative to open folder descriptors, so that
 * renaming a folder on the way cannot redirect a later step. UserFolder::Open walks down from a
 * root with StepInto and notes whether a folder passed is open to others; the file methods then
 * check an entry with CheckEntry under that rule before acting on it. Replace and WriteNew fill a
 * synced temporary file first and then give it its name. Results come back as FileRefusal values,
 * and the overrides for tests are state of the whole process.
 */
#include "UserFolder.h"

#include "ScopedForeignFilesForTesting.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <csignal>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Norvane {

namespace {

// O_NONBLOCK keeps an open from waiting should the name have become a FIFO since it was looked at,
// and O_NOCTTY keeps a terminal from becoming the controlling one. Callers add O_NOFOLLOW
// themselves.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Guards both overrides below. It is not recursive, so code holding it must not call
// IsTrustedOwner or IsMadeForeignByTest, which lock it themselves.
std::mutex& TrustMutex()
{
    static std::mutex mutex;
    return mutex;
}

// No value means the normal rule of IsTrustedOwner; a list, even an empty one, replaces that rule
// altogether.
std::optional<std::vector<uid_t>>& TrustOverride()
{
    static std::optional<std::vector<uid_t>> owners;
    return owners;
}

std::vector<std::pair<dev_t, ino_t>>& ForeignFilesOverride()
{
    static std::vector<std::pair<dev_t, ino_t>> files;
    return files;
}

// The match is by device and inode, so a listed file that is replaced through a temporary file is
// no longer foreign: the new file has another inode.
bool IsMadeForeignByTest(const struct stat& status)
{
    const std::lock_guard lock(TrustMutex());
    const auto& foreign = ForeignFilesOverride();
    return std::find(foreign.begin(), foreign.end(), std::make_pair(status.st_dev, status.st_ino)) != foreign.end();
}

void CloseQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// ENOTDIR counts as missing because a path that leads through a file has nothing at its end;
// callers that must tell a non-folder apart look for that before or after calling this. ELOOP is
// what an open with O_NOFOLLOW answers for a link.
FileRefusal RefusalOfErrno(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return FileRefusal::Missing;
    case ELOOP:
        return FileRefusal::Link;
    case ENOSPC:
    case EDQUOT:
        return FileRefusal::DiskFull;
    default:
        return FileRefusal::Failed;
    }
}

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// Whether another user could change what a folder with this status holds: another user's folder, or one others may
// write without the sticky bit (which keeps them from renaming or removing what they do not own).
FileRefusal ClassifyFolderForOthers(const struct stat& status)
{
    if (!IsTrustedEntry(status))
        return FileRefusal::ForeignOwner;
    // Mode 01777 passes because of the sticky bit, while 0777 and also 0775 are refused, as one
    // other user with write permission is enough to swap entries.
    if ((status.st_mode & kOthersWrite) != 0 && (status.st_mode & S_ISVTX) == 0)
        return FileRefusal::OthersMayWrite;
    return FileRefusal::None;
}

// What lies at status, for a file the program may read (and, in a shared folder, move or write); where others must
// not have changed it, only a file of the user's or the administrator's that nobody else may write.
FileRefusal ClassifyFile(const struct stat& status, bool shared, bool othersCannotChange)
{
    // Takes effect only for a status from a call that does not follow links; after stat the
    // target's kind is seen instead.
    if (S_ISLNK(status.st_mode))
        return FileRefusal::Link;
    if (!S_ISREG(status.st_mode))
        return FileRefusal::NotRegular;
    // Outside a shared folder and without the strict rule the owner does not matter, so another
    // user's file is accepted there.
    if ((shared || othersCannotChange) && !IsTrustedEntry(status))
        return FileRefusal::ForeignOwner;
    // Under the strict rule a file of mode 0664 is refused although its owner is trusted, because
    // its group could change the text.
    if (othersCannotChange && (status.st_mode & kOthersWrite) != 0)
        return FileRefusal::OthersMayWrite;
    return FileRefusal::None;
}

// Reads what fd holds from its start, refusing more than maxBytes.
FileText ReadDescriptor(int fd, std::uint64_t size, std::uint64_t maxBytes)
{
    FileText result;
    // Refused before anything is allocated, so a huge file costs no memory.
    if (size > maxBytes)
    {
        result.refusal = FileRefusal::TooLarge;
        return result;
    }
    result.text.resize(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    for (;;)
    {
        if (filled == result.text.size())
        {
            // The file may have grown since it was measured: read on, within the cap.
            if (result.text.size() > maxBytes)
            {
                result.text.clear();
                result.refusal = FileRefusal::TooLarge;
                return result;
            }
            // The buffer may grow to one byte past the cap, which is how an oversized file shows
            // itself. With maxBytes 100 and 100 bytes read it becomes 101: a read of 0 ends the
            // loop with 100 bytes, while one more byte fills it and the check above refuses the
            // file. A file measured as 0 bytes starts with 4096 in the same way.
            result.text.resize(std::min<std::uint64_t>(maxBytes + 1, result.text.size() + 4096 + result.text.size() / 2));
            if (filled == result.text.size())
                break;
        }
        const ssize_t got = ::read(fd, result.text.data() + filled, result.text.size() - filled);
        if (got < 0)
        {
            // A signal arrived before anything was read; the same read is tried again.
            if (errno == EINTR)
                continue;
            result.error = std::strerror(errno);
            result.text.clear();
            result.refusal = FileRefusal::Failed;
            return result;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // Cuts off the part of the buffer that was never filled, also when the file shrank after it
    // was measured.
    result.text.resize(filled);
    if (filled > maxBytes)
    {
        result.text.clear();
        result.refusal = FileRefusal::TooLarge;
    }
    return result;
}


std::atomic<NoReplaceMoves>& AllowedMoves()
{
    static std::atomic<NoReplaceMoves> moves{NoReplaceMoves::All};
    return moves;
}

// The file system does not offer that kind of move (a network or user-space file system).
bool IsUnsupported(int error)
{
    // EINVAL is among them because renameat2 gives it for a flag the file system does not know.
    // Callers turn these errors into ENOTSUP, the sign to try the next way.
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Lets a test take the target name at the last moment, to exercise the losing side of a race. It
// is not locked, unlike the trust overrides, so it must be set while no other thread moves files.
std::function<void(const std::string&)>& BeforeNoReplaceMove()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

void RunBeforeNoReplaceMove(const std::string& to)
{
    if (BeforeNoReplaceMove())
        BeforeNoReplaceMove()(to);
}

// A rename that never replaces: 0, the error (EEXIST when to is taken), or ENOTSUP where the file
// system has no such rename.
int RenameWithoutReplacing(int folder, const std::string& from, int targetFolder, const std::string& to)
{
    // Checked before the hook runs, so a way that is switched off does not call it. A move that
    // falls back can still call the hook once for each way tried.
    if (AllowedMoves().load() != NoReplaceMoves::All)
        return ENOTSUP;
    RunBeforeNoReplaceMove(to);
    if (::renameat2(folder, from.c_str(), targetFolder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return IsUnsupported(errno) ? ENOTSUP : errno;
}

// The same move of a file (never of a folder) as a hard link, which takes a name only while it is
// free, and the removal of the old name: 0, the error, or ENOTSUP without hard links there.
int LinkWithoutReplacing(int folder, const std::string& from, int targetFolder, const std::string& to)
{
    // Only the strictest setting switches links off; the middle one skips the rename above and
    // still comes through here.
    if (AllowedMoves().load() == NoReplaceMoves::WithoutNoReplaceRenameOrLinks)
        return ENOTSUP;
    RunBeforeNoReplaceMove(to);
    // EPERM is the usual answer of a file system without hard links, and EMLINK means this file
    // has as many as it may have. Both lead to the next way, whereas EEXIST goes back to the
    // caller as the name being taken.
    if (::linkat(folder, from.c_str(), targetFolder, to.c_str(), 0) != 0)
        return errno == EPERM || errno == EMLINK || IsUnsupported(errno) ? ENOTSUP : errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

// Where the file system has neither a rename that never replaces nor hard links (a folder never
// has the latter): the name is claimed first with an empty entry of the same kind, made
// exclusively, which only one process gets, and the entry is renamed over that claim of its own.
// Whoever takes the name first keeps it; a crash between the two steps leaves the empty claim.
int RenameOverOwnClaim(int folder, const std::string& from, int targetFolder, const std::string& to, bool isFolder)
{
    RunBeforeNoReplaceMove(to);
    struct stat claim
    {
    };
    // The claim must be of the same kind as what is moved: a folder can be renamed over an empty
    // folder and a file over a file, but not one over the other.
    if (isFolder)
    {
        if (::mkdirat(targetFolder, to.c_str(), 0700) != 0 || ::fstatat(targetFolder, to.c_str(), &claim, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
    }
    else
    {
        // O_EXCL makes this fail with EEXIST when any entry has the name, even a link that leads
        // nowhere.
        const int fd = ::openat(targetFolder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        const bool stated = ::fstat(fd, &claim) == 0;
        CloseQuietly(fd);
        if (!stated)
            return EIO;
    }
    if (::renameat(folder, from.c_str(), targetFolder, to.c_str()) == 0)
        return 0;
    // Kept now, because the calls below may overwrite errno.
    const int error = errno;
    // The claim goes again while it is still the empty entry made here.
    struct stat there
    {
    };
    // Device and inode are compared with the claim's, so an entry someone else has put there since
    // is left in place.
    if (::fstatat(targetFolder, to.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == claim.st_dev &&
        there.st_ino == claim.st_ino)
        ::unlinkat(targetFolder, to.c_str(), isFolder ? AT_REMOVEDIR : 0);
    return error;
}

// Renames between two open folders (often the same), never over an existing entry.
int RenameNoReplace(int folder, const std::string& from, int targetFolder, const std::string& to)
{
    // Tries the ways in order of strength: one atomic rename, then a hard link for anything but a
    // folder, then a claimed name. Only ENOTSUP moves on to the next; any other answer, EEXIST
    // included, is final.
    if (const int renamed = RenameWithoutReplacing(folder, from, targetFolder, to); renamed != ENOTSUP)
        return renamed;
    struct stat status
    {
    };
    if (::fstatat(folder, from.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    // Known only from here on, as the first way needs no knowledge of the kind.
    const bool isFolder = S_ISDIR(status.st_mode);
    if (!isFolder)
        if (const int linked = LinkWithoutReplacing(folder, from, targetFolder, to); linked != ENOTSUP)
            return linked;
    return RenameOverOwnClaim(folder, from, targetFolder, to, isFolder);
}

} // namespace

// The texts continue a sentence that starts with a path, as FileText::Reason and
// UserFolder::RefusalReason build it, so they begin with a verb and have no full stop.
std::string_view DescribeFileRefusal(FileRefusal refusal)
{
    switch (refusal)
    {
    case FileRefusal::None:
        return "is usable";
    case FileRefusal::Missing:
        return "does not exist";
    case FileRefusal::Link:
        return "is a symbolic link, which is never followed there";
    case FileRefusal::NotRegular:
        return "is not a regular file";
    case FileRefusal::NotFolder:
        return "is not a folder";
    case FileRefusal::TooLarge:
        return "is larger than the program reads";
    case FileRefusal::ForeignOwner:
        return "belongs to another user of this shared folder";
    case FileRefusal::OthersMayWrite:
        return "may be written by other users";
    case FileRefusal::BadName:
        return "is not a plain file name";
    case FileRefusal::Exists:
        return "is already taken";
    case FileRefusal::DiskFull:
        return "could not be written: the disk is full";
    case FileRefusal::Failed:
        return "could not be accessed";
    }
    // Reached only for a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new refusal has no text.
    return "could not be accessed";
}

// Gives for example "a.xml could not be accessed (Permission denied)"; the brackets are left out
// when no system error was kept.
std::string FileText::Reason(std::string_view path) const
{
    std::string reason(path);
    reason += ' ';
    reason += DescribeFileRefusal(refusal);
    if (!error.empty())
        reason += " (" + error + ")";
    return reason;
}

namespace {

// ".<name>.tmp-" with as much of name as leaves room for the two numbers after it (at most 11
// digits each, as IsStaleTemporaryFile reads them) within the 255 bytes a file name may take: a
// name that fits, however long, can still be written through a temporary file.
std::string TemporaryNamePrefix(std::string_view name)
{
    // This is 226. A name of 250 bytes is cut to 226, and 1 + 226 + 5 + 11 + 1 + 11 gives exactly
    // 255; shorter names are kept whole. Names that agree in their first 226 bytes therefore share
    // a prefix.
    constexpr std::size_t kKept = 255 - (1 + 5 + 11 + 1 + 11);
    std::string prefix = ".";
    prefix += name.substr(0, kKept);
    return prefix + ".tmp-";
}

} // namespace

std::string TemporaryFileName(std::string_view name)
{
    // Unique within the process by the counter and across processes by the process number.
    static std::atomic<unsigned> counter{0};
    // For "song.xml" in process 4711 the first name is ".song.xml.tmp-4711-0".
    // IsStaleTemporaryFile takes this form apart again, so both must change together.
    return TemporaryNamePrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Clears what interrupted writes of this one file left beside it and returns how many files went.
// A folder that cannot be opened or listed gives 0, not an error.
int RemoveStaleTemporaryFilesOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const UserFolder folder = UserFolder::Open(slash == std::string::npos ? "." : path.substr(0, slash), "");
    DIR* listing = folder.IsOpen() ? ::opendir(folder.GetPath().c_str()) : nullptr;
    if (listing == nullptr)
        return 0;
    const std::string prefix = TemporaryNamePrefix(name);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string candidate = entry->d_name;
        // Limits the search to temporary files made for this name; those of other files in the
        // folder are not touched.
        if (!candidate.starts_with(prefix))
            continue;
        struct stat status
        {
        };
        // Only the user's own regular file (Remove refuses a link or anything else).
        if (::lstat(folder.PathOf(candidate).c_str(), &status) != 0 || !IsTrustedEntry(status) ||
            !IsStaleTemporaryFile(candidate, status.st_mtime, now))
            continue;
        // Counts real removals only: a file that another process removed first is refused as
        // missing and adds nothing.
        if (folder.Remove(candidate) == FileRefusal::None)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

// Says whether a name has the form TemporaryFileName gives and its writer is gone. Any doubt about
// the form answers false, which keeps the file.
bool IsStaleTemporaryFile(std::string_view name, std::time_t modified, std::time_t now)
{
    if (name.size() < 2 || name.front() != '.')
        return false;
    // Searched from the end, because the file's own name may contain ".tmp-" too. A match at 0, as
    // in ".tmp-1-2", has no name before it and is not one of ours.
    const std::size_t tmp = name.rfind(".tmp-");
    if (tmp == std::string_view::npos || tmp == 0)
        return false;
    // Skips the five characters of ".tmp-": ".song.tmp-4711-0" leaves "4711-0", split at the dash
    // into process 4711 and counter 0. A second dash makes the last part fail the digit test.
    const std::string_view numbers = name.substr(tmp + 5);
    const std::size_t dash = numbers.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() < 12 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(numbers.substr(0, dash)) || !digits(numbers.substr(dash + 1)))
        return false;
    constexpr std::time_t kDay = 24 * 60 * 60;
    // After a day age alone decides, since the process number may by then belong to an unrelated
    // process.
    if (now - modified > kDay)
        return true;
    const auto process = static_cast<pid_t>(std::stol(std::string(numbers.substr(0, dash))));
    // A younger file of this very process may still be being written by another thread.
    if (process == ::getpid())
        return false;
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means it does,
    // under another user, so only ESRCH makes the file stale.
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

// Every name handed to the calls relative to a folder descriptor has to pass this, or a slash or
// ".." would lead out of the folder. A zero byte is refused because c_str() would end the name
// there.
bool IsPlainPathComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// ---- Ownership

bool IsTrustedOwner(uid_t owner)
{
    {
        const std::lock_guard lock(TrustMutex());
        if (const auto& owners = TrustOverride())
            return std::find(owners->begin(), owners->end(), owner) != owners->end();
    }
    // The administrator counts as trusted because he could change the user's files anyway.
    return owner == ::geteuid() || owner == 0;
}

// Stricter than IsTrustedOwner: the administrator does not count, and the owners a test sets are
// not consulted.
bool IsTheUser(uid_t owner)
{
    return owner == ::geteuid();
}

bool IsUsersOwnEntry(const struct stat& status)
{
    return !IsMadeForeignByTest(status) && IsTheUser(status.st_uid);
}

// Locks the trust mutex twice, one call after the other, so it must be called without that mutex
// held.
bool IsTrustedEntry(const struct stat& status)
{
    return !IsMadeForeignByTest(status) && IsTrustedOwner(status.st_uid);
}

// The sticky bit does not help here, unlike in ClassifyFolderForOthers: a folder of mode 01777 is
// shared, because others may still add entries of their own. One of mode 0755 owned by the user is
// not.
bool IsSharedFolderMode(uid_t owner, mode_t mode)
{
    return !IsTrustedOwner(owner) || (mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Empty when the disk has room or nothing could be found out, so callers can append the result
// without asking.
std::string DiskFullReason(const std::string& folder)
{
    // A folder a failed save was to make (a new bank) is not there: the disk is the one of the
    // nearest folder above it.
    std::string on = folder;
    struct statvfs space
    {
    };
    while (::statvfs(on.c_str(), &space) != 0)
    {
        const std::size_t slash = on.find_last_of('/');
        // For a missing "/a/b/new" the next try is "/a/b". Errors other than a missing folder end
        // the search, as does having only a first-level name left.
        if (errno != ENOENT || slash == std::string::npos || slash == 0)
            return {};
        on.resize(slash);
    }
    // f_bavail is what ordinary users may still use, so a disk with nothing but the
    // administrator's reserve left counts as full. The text names the folder asked for, not the
    // one above it that answered.
    if (space.f_bavail == 0)
        return "the disk holding " + folder + " is full";
    return {};
}

namespace {

// Doubled and closing slashes give no component: "/a//b/" becomes "a" and "b". "." and ".." are
// passed on for the caller to treat.
std::vector<std::string> PathComponents(std::string_view path)
{
    std::vector<std::string> components;
    for (std::size_t start = 0; start < path.size();)
    {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The parent of "/" is "/" again, so ".." at the top stays there, as it does for the system.
std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string Joined(const std::string& folder, const std::string& name)
{
    // Avoids "//name" at the root.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Why a folder the resolution passed may not lead to the user's files, or empty.
std::string RefusalOfFolderOnTheWay(const std::string& path, const struct stat& status)
{
    switch (ClassifyFolderForOthers(status))
    {
    case FileRefusal::ForeignOwner:
        return path + " belongs to another user";
    case FileRefusal::OthersMayWrite:
        return path + " may be written by other users";
    default:
        return {};
    }
}

} // namespace

// Follows folder one component at a time as the system would, and gives a path without the links
// it met. A path without links is returned without any ownership check; once a link was passed,
// the link and all folders passed must be out of other users' reach. Components that do not exist
// yet are kept, so a folder still to be made can be resolved.
ResolvedFolder ResolveFolderThroughTrustedLinks(const std::string& folder)
{
    // The system allows 40 links in one resolution; a loop is refused as it refuses it.
    constexpr int kMostLinks = 40;
    std::string start = folder;
    if (start.empty() || start.front() != '/')
    {
        // With a null buffer getcwd allocates the text itself, hence the free below.
        char* here = ::getcwd(nullptr, 0);
        start = std::string(here != nullptr ? here : "/") + "/" + start;
        std::free(here);
    }
    std::vector<std::string> pending = PathComponents(start);
    // Pending is a stack with the next component at the back, which lets the components of a
    // link's target be put on top cheaply.
    std::reverse(pending.begin(), pending.end());
    std::string current = "/";
    // Collects every folder entered, also those a later ".." leaves again, since they too decided
    // where the path leads.
    std::vector<std::pair<std::string, struct stat>> passed;
    int links = 0;
    std::string linkRefusal;
    while (!pending.empty())
    {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".")
            continue;
        if (name == "..")
        {
            // Goes up from the resolved folder, so after a link this is the parent of its target
            // and not of the link.
            current = ParentOf(current);
            continue;
        }
        const std::string next = Joined(current, name);
        struct stat status
        {
        };
        if (::lstat(next.c_str(), &status) != 0)
        {
            // Nothing can be looked at from here on, so the rest is appended as written: with
            // "new" missing, "/home/u/new/sub" comes out unchanged.
            current = next;
            for (auto rest = pending.rbegin(); rest != pending.rend(); ++rest)
                current = Joined(current, *rest);
            break;
        }
        if (S_ISLNK(status.st_mode))
        {
            // Only the first such link is remembered; the walk goes on, so a loop or an unreadable
            // link is still reported as that.
            if (linkRefusal.empty() && !IsTrustedEntry(status))
                linkRefusal = next + " is a symbolic link of another user";
            if (++links > kMostLinks)
                return {{}, folder + " passes too many symbolic links"};
            // The size of a link is the length of its target, with 4096 as a substitute where it
            // is given as 0. The extra byte reveals a target that grew meanwhile: a result that
            // fills the buffer may be cut and is refused.
            std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
            const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
            if (length < 0 || static_cast<std::size_t>(length) >= target.size())
                return {{}, next + " could not be read (" + std::strerror(errno) + ")"};
            target.resize(static_cast<std::size_t>(length));
            // An absolute target starts again from the root. A relative one continues from the
            // folder that holds the link, which is why current has not moved to next.
            if (!target.empty() && target.front() == '/')
                current = "/";
            // With "z" still pending, a link to "x/y" leaves z, y, x from front to back, so x is
            // taken next, then y, then z.
            std::vector<std::string> through = PathComponents(target);
            pending.insert(pending.end(), through.rbegin(), through.rend());
            continue;
        }
        passed.emplace_back(next, status);
        current = next;
    }
    if (links == 0)
        return {current, {}};
    if (!linkRefusal.empty())
        return {{}, linkRefusal};
    // The folders a link lies in and leads through: one another user may change could put anything in its place.
    struct stat top
    {
    };
    // The walk starts below the root, so the root's own status has to be added here to be checked
    // with the others.
    if (::lstat("/", &top) == 0)
        passed.emplace(passed.begin(), "/", top);
    for (const auto& [path, status] : passed)
        if (std::string refusal = RefusalOfFolderOnTheWay(path, status); !refusal.empty())
            return {{}, refusal + ", and a symbolic link on the way to " + folder + " leads there"};
    return {current, {}};
}

// The same finding in the form that is appended to a message, with the colon; empty stays empty.
std::string DiskFullNote(const std::string& folder)
{
    const std::string reason = DiskFullReason(folder);
    return reason.empty() ? reason : ": " + reason;
}

// The list replaces the normal rule for the whole process, so the user's own number must be among
// the owners if the user is still to be trusted. Scopes may be nested as long as they end in
// reverse order.
ScopedTrustedOwnersForTesting::ScopedTrustedOwnersForTesting(std::initializer_list<uid_t> owners)
{
    const std::lock_guard lock(TrustMutex());
    mHadPrevious = TrustOverride().has_value();
    if (mHadPrevious)
        mPrevious = *TrustOverride();
    TrustOverride() = std::vector<uid_t>(owners);
}

ScopedTrustedOwnersForTesting::~ScopedTrustedOwnersForTesting()
{
    const std::lock_guard lock(TrustMutex());
    if (mHadPrevious)
        TrustOverride() = mPrevious;
    else
        TrustOverride().reset();
}

ScopedForeignFilesForTesting::ScopedForeignFilesForTesting(const std::vector<std::string>& paths)
{
    const std::lock_guard lock(TrustMutex());
    // The new files are added to those of an outer scope rather than replacing them, and this copy
    // is what the destructor puts back.
    mPrevious = ForeignFilesOverride();
    for (const std::string& path : paths)
    {
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) == 0)
            ForeignFilesOverride().emplace_back(status.st_dev, status.st_ino);
    }
}

ScopedForeignFilesForTesting::~ScopedForeignFilesForTesting()
{
    const std::lock_guard lock(TrustMutex());
    ForeignFilesOverride() = std::move(mPrevious);
}

// ---- Regular files

FileIdentity IdentityOf(const struct stat& status)
{
    // Size and modification time are included because a file rewritten in place keeps its device
    // and inode; with them such a change is noticed too.
    return {status.st_dev, status.st_ino, static_cast<std::int64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec};
}

// Follows links, and answers for this moment only: a later open can still fail.
bool IsReadableRegularFile(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

// Opens a file by path with checks of its kind and size only; who owns it is not asked, unlike in
// UserFolder::OpenFile. The handle is open exactly when its refusal is None on return.
RegularFileHandle RegularFileHandle::Open(const std::string& path, const RegularFileReadOptions& options)
{
    RegularFileHandle handle;
    // Looked at before opening: opening a device or a FIFO can itself have effects or block.
    struct stat before
    {
    };
    const int looked = options.followLinks ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before);
    if (looked != 0)
    {
        handle.mRefusal = RefusalOfErrno(errno);
        // The system's text is kept only for the general refusal; the specific ones already say
        // what is wrong.
        if (handle.mRefusal == FileRefusal::Failed)
            handle.mError = std::strerror(errno);
        return handle;
    }
    if (const FileRefusal refusal = ClassifyFile(before, false, false); refusal != FileRefusal::None)
    {
        handle.mRefusal = refusal;
        return handle;
    }
    // Without followLinks, O_NOFOLLOW catches a link put there since the look above: the open
    // fails with ELOOP and the refusal is Link.
    const int fd = ::open(path.c_str(), kReadFlags | (options.followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
    {
        handle.mRefusal = RefusalOfErrno(errno);
        if (handle.mRefusal == FileRefusal::Failed)
            handle.mError = std::strerror(errno);
        return handle;
    }
    // What was opened is what was looked at: not something put in its place meanwhile.
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
        CloseQuietly(fd);
        handle.mRefusal = FileRefusal::NotRegular;
        return handle;
    }
    const auto size = static_cast<std::uint64_t>(opened.st_size);
    // Measured on the open descriptor, so it belongs to the file that will be read. ReadDescriptor
    // applies the cap again, as the file may still grow.
    if (size > options.maxBytes)
    {
        CloseQuietly(fd);
        handle.mRefusal = FileRefusal::TooLarge;
        return handle;
    }
    handle.mFd = fd;
    handle.mSize = size;
    handle.mRefusal = FileRefusal::None;
    return handle;
}

RegularFileHandle::~RegularFileHandle()
{
    CloseQuietly(mFd);
}

// The other handle is left with -1, so the descriptor is closed by one owner only.
RegularFileHandle::RegularFileHandle(RegularFileHandle&& other) noexcept
    : mFd(std::exchange(other.mFd, -1)), mSize(other.mSize), mRefusal(other.mRefusal), mError(std::move(other.mError))
{
}

RegularFileHandle& RegularFileHandle::operator=(RegularFileHandle&& other) noexcept
{
    if (this != &other)
    {
        // The descriptor held until now is closed before the new one is taken; the test for
        // self-assignment above keeps it from closing the one it is about to keep.
        CloseQuietly(mFd);
        mFd = std::exchange(other.mFd, -1);
        mSize = other.mSize;
        mRefusal = other.mRefusal;
        mError = std::move(other.mError);
    }
    return *this;
}

// From here on the caller has to close the descriptor; the handle's destructor finds -1 and does
// nothing.
int RegularFileHandle::Release()
{
    return std::exchange(mFd, -1);
}

FileText RegularFileHandle::Refused() const
{
    FileText refused;
    refused.refusal = mRefusal;
    refused.error = mError;
    return refused;
}

namespace {

// The text of a file opened and checked, or why it was refused.
FileText ReadOpened(RegularFileHandle handle, std::uint64_t maxBytes)
{
    if (!handle.IsOpen())
        return handle.Refused();
    const std::uint64_t size = handle.GetSize();
    // The handle no longer owns the descriptor after this, so the close below is the only one.
    const int fd = handle.Release();
    FileText result = ReadDescriptor(fd, size, maxBytes);
    CloseQuietly(fd);
    return result;
}

} // namespace

FileText ReadRegularFile(const std::string& path, const RegularFileReadOptions& options)
{
    // The cap is applied twice, to the measured size when opening and to the bytes actually read.
    return ReadOpened(RegularFileHandle::Open(path, options), options.maxBytes);
}

// ---- Folders

namespace {

// Replaces fd, a folder opened without following links, by its folder component, opened the same
// way (made first when asked), and checks it for the ownership rule (and, where asked, for a folder
// others cannot change); shared becomes true below a folder others may write. On a refusal fd is
// closed.
FileRefusal StepInto(int& fd, bool& shared, const std::string& component, bool create, bool othersCannotChange)
{
    int next = ::openat(fd, component.c_str(), kFolderFlags | O_NOFOLLOW);
    // The folder is made only after a failed open, so an existing one costs no extra call. EEXIST
    // from mkdirat means someone else made it in between, and the second open takes that one under
    // the same rules.
    if (next < 0 && errno == ENOENT && create)
    {
        if (::mkdirat(fd, component.c_str(), 0777) == 0 || errno == EEXIST)
            next = ::openat(fd, component.c_str(), kFolderFlags | O_NOFOLLOW);
    }
    if (next < 0)
    {
        // Saved before fstatat changes it.
        const int openError = errno;
        struct stat entry
        {
        };
        FileRefusal refusal = RefusalOfErrno(openError);
        // Opening a link or a file as a folder may give ENOTDIR, which alone would read as
        // missing. Looking at the entry tells a link, a non-folder and a folder that could not be
        // opened apart; without an entry the open's own error stands.
        if (::fstatat(fd, component.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
            refusal = S_ISLNK(entry.st_mode) ? FileRefusal::Link
                      : !S_ISDIR(entry.st_mode) ? FileRefusal::NotFolder
                                                : FileRefusal::Failed;
        CloseQuietly(fd);
        fd = -1;
        return refusal;
    }
    // The parent may be closed only now, because the opens and looks above are relative to it.
    CloseQuietly(fd);
    fd = next;
    struct stat status
    {
    };
    FileRefusal refusal = FileRefusal::None;
    // The strict rule checks every folder; otherwise the owner matters only below a shared one.
    // Another user's folder inside a private one is therefore entered, but it makes everything
    // under it shared.
    if (::fstat(fd, &status) != 0)
        refusal = FileRefusal::Failed;
    else if (othersCannotChange)
        refusal = ClassifyFolderForOthers(status);
    else if (shared && !IsTrustedEntry(status))
        refusal = FileRefusal::ForeignOwner;
    if (refusal != FileRefusal::None)
    {
        CloseQuietly(fd);
        fd = -1;
        return refusal;
    }
    // A folder others may write makes everything below it shared.
    shared = shared || IsSharedFolderMode(status.st_uid, status.st_mode);
    return FileRefusal::None;
}

} // namespace

// Opens root and then each component of relative below it. Links in root are followed, as the
// caller chose it; those in relative are refused. The result is always returned, open or with a
// refusal and the path it concerns.
UserFolder UserFolder::Open(const std::string& root, const std::string& relative, const UserFolderOptions& options)
{
    UserFolder folder;
    folder.mPath = root;
    int fd = ::open(root.c_str(), kFolderFlags);
    // Only a missing root is made, and only when asked: for "/a/b" the loop tries "/a", then
    // "/a/b".
    if (fd < 0 && errno == ENOENT && options.create)
    {
        // The root is the caller's choice: its own folders may be made as the system resolves them.
        for (std::size_t i = 1; i <= root.size(); ++i)
            if (i == root.size() || root[i] == '/')
                ::mkdir(root.substr(0, i).c_str(), 0777);
        // This open decides whether the folders could be made; the separate mkdir results are not
        // needed, since those of existing folders fail anyway.
        fd = ::open(root.c_str(), kFolderFlags);
    }
    if (fd < 0)
    {
        // Told apart here because RefusalOfErrno would report ENOTDIR as missing.
        folder.mRefusal = errno == ENOTDIR ? FileRefusal::NotFolder : RefusalOfErrno(errno);
        folder.mRefusedPath = root;
        return folder;
    }
    struct stat status
    {
    };
    FileRefusal rootRefusal = ::fstat(fd, &status) != 0 ? FileRefusal::Failed : FileRefusal::None;
    if (rootRefusal == FileRefusal::None && options.othersCannotChange)
        rootRefusal = ClassifyFolderForOthers(status);
    if (rootRefusal != FileRefusal::None)
    {
        CloseQuietly(fd);
        folder.mRefusal = rootRefusal;
        folder.mRefusedPath = root;
        return folder;
    }
    // The root's own owner and mode start the chain: if others may write in it, the folders below
    // must belong to a trusted owner.
    bool shared = IsSharedFolderMode(status.st_uid, status.st_mode);

    std::size_t start = 0;
    // "a/b" gives "a" from 0 and "b" from 2, then start is 4 and the loop ends. An empty relative
    // passes once with an empty component, so the root itself is opened.
    while (start <= relative.size())
    {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string component = relative.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        // Extended before the checks, so that a refusal names the component that caused it.
        folder.mPath += "/" + component;
        // Refused rather than resolved, as it could lead above root. This branch closes the
        // descriptor itself, whereas StepInto has already closed it when it refuses.
        if (component == "..")
        {
            CloseQuietly(fd);
            folder.mRefusal = FileRefusal::BadName;
            folder.mRefusedPath = folder.mPath;
            return folder;
        }
        if (const FileRefusal refusal = StepInto(fd, shared, component, options.create, options.othersCannotChange);
            refusal != FileRefusal::None)
        {
            folder.mRefusal = refusal;
            folder.mRefusedPath = folder.mPath;
            return folder;
        }
    }
    folder.mFd = fd;
    folder.mShared = shared;
    folder.mOthersCannotChange = options.othersCannotChange;
    folder.mRefusal = FileRefusal::None;
    return folder;
}

// Opens one folder directly inside this one, without going through the path again, so it stays
// within the folder that was checked. The shared state and the strict rule are inherited; options
// can add the strict rule but not lift it.
UserFolder UserFolder::OpenFolder(const std::string& name, const UserFolderOptions& options) const
{
    UserFolder folder;
    folder.mPath = PathOf(name);
    folder.mRefusedPath = folder.mPath;
    if (mFd < 0)
    {
        // A folder that was moved from is closed while its refusal may still say None; Failed is
        // reported then, so that a closed folder does not look usable.
        folder.mRefusal = mRefusal == FileRefusal::None ? FileRefusal::Failed : mRefusal;
        folder.mRefusedPath = mRefusedPath.empty() ? mPath : mRefusedPath;
        return folder;
    }
    if (!IsPlainPathComponent(name))
    {
        folder.mRefusal = FileRefusal::BadName;
        return folder;
    }
    // StepInto closes the descriptor it is given, so it gets a duplicate and this folder stays
    // open.
    int fd = ::fcntl(mFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
    {
        folder.mRefusal = FileRefusal::Failed;
        return folder;
    }
    bool shared = mShared;
    const bool othersCannotChange = mOthersCannotChange || options.othersCannotChange;
    folder.mRefusal = StepInto(fd, shared, name, options.create, othersCannotChange);
    if (folder.mRefusal != FileRefusal::None)
        return folder;
    folder.mFd = fd;
    folder.mShared = shared;
    folder.mOthersCannotChange = othersCannotChange;
    folder.mRefusedPath.clear();
    return folder;
}

// Names the open folder itself, whatever its path leads to by now. It holds only in this process
// and only while this object keeps the folder open.
std::string UserFolder::DescriptorPath() const
{
    return mFd < 0 ? std::string() : "/proc/self/fd/" + std::to_string(mFd);
}

UserFolder::~UserFolder()
{
    CloseQuietly(mFd);
}

// Leaves other closed with -1 but with its refusal unchanged, which is why the methods test the
// descriptor and not the refusal.
UserFolder::UserFolder(UserFolder&& other) noexcept
    : mFd(std::exchange(other.mFd, -1)), mShared(other.mShared), mOthersCannotChange(other.mOthersCannotChange),
      mRefusal(other.mRefusal), mPath(std::move(other.mPath)), mRefusedPath(std::move(other.mRefusedPath))
{
}

UserFolder& UserFolder::operator=(UserFolder&& other) noexcept
{
    if (this != &other)
    {
        CloseQuietly(mFd);
        mFd = std::exchange(other.mFd, -1);
        mShared = other.mShared;
        mOthersCannotChange = other.mOthersCannotChange;
        mRefusal = other.mRefusal;
        mPath = std::move(other.mPath);
        mRefusedPath = std::move(other.mRefusedPath);
    }
    return *this;
}

std::string UserFolder::RefusalReason() const
{
    return mRefusedPath + " " + std::string(DescribeFileRefusal(mRefusal));
}

// Joins the texts without any check, for messages and for calls that take a path; the name may be
// missing or not plain.
std::string UserFolder::PathOf(const std::string& name) const
{
    return mPath + "/" + name;
}

// The common gate of the methods that act on files: an open folder, a plain name, an existing
// entry, and then the rules for its kind and owner. Status is filled only once the entry was
// found, so after Missing it holds what the caller put in.
FileRefusal UserFolder::CheckEntry(const std::string& name, struct stat& status) const
{
    if (mFd < 0)
        return mRefusal == FileRefusal::None ? FileRefusal::Failed : mRefusal;
    if (!IsPlainPathComponent(name))
        return FileRefusal::BadName;
    if (::fstatat(mFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return RefusalOfErrno(errno);
    return ClassifyFile(status, mShared, mOthersCannotChange);
}

// Asks for the folder's mode now, and for this folder alone; mShared in contrast was settled on
// opening and includes the folders above. A closed folder answers false.
bool UserFolder::OthersMayWriteIn() const
{
    struct stat status
    {
    };
    return mFd >= 0 && ::fstat(mFd, &status) == 0 && (status.st_mode & kOthersWrite) != 0;
}

FileRefusal UserFolder::Check(const std::string& name, FileIdentity* identity) const
{
    struct stat status
    {
    };
    const FileRefusal refusal = CheckEntry(name, status);
    // On a refusal identity is left as it was.
    if (refusal == FileRefusal::None && identity != nullptr)
        *identity = IdentityOf(status);
    return refusal;
}

RegularFileHandle UserFolder::OpenFile(const std::string& name, std::uint64_t maxBytes) const
{
    RegularFileHandle handle;
    struct stat before
    {
    };
    handle.mRefusal = CheckEntry(name, before);
    if (handle.mRefusal != FileRefusal::None)
        return handle;
    // Relative to the open folder, so the file comes from the folder that was checked even if its
    // path has been renamed.
    const int fd = ::openat(mFd, name.c_str(), kReadFlags | O_NOFOLLOW);
    if (fd < 0)
    {
        handle.mRefusal = RefusalOfErrno(errno);
        if (handle.mRefusal == FileRefusal::Failed)
            handle.mError = std::strerror(errno);
        return handle;
    }
    // What was opened is what was checked: not something put in its place meanwhile.
    struct stat opened
    {
    };
    // A different device or inode means the name was given to another file between the check and
    // the open.
    if (::fstat(fd, &opened) != 0 || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
    {
        CloseQuietly(fd);
        handle.mRefusal = FileRefusal::Failed;
        handle.mError = "the file changed while it was opened";
        return handle;
    }
    // The opened file itself decides: its owner or mode may have changed since it was looked at.
    if (const FileRefusal refusal = ClassifyFile(opened, mShared, mOthersCannotChange); refusal != FileRefusal::None)
    {
        CloseQuietly(fd);
        handle.mRefusal = refusal;
        return handle;
    }
    const auto size = static_cast<std::uint64_t>(opened.st_size);
    if (size > maxBytes)
    {
        CloseQuietly(fd);
        handle.mRefusal = FileRefusal::TooLarge;
        return handle;
    }
    handle.mFd = fd;
    handle.mSize = size;
    handle.mRefusal = FileRefusal::None;
    return handle;
}

FileText UserFolder::Read(const std::string& name, std::uint64_t maxBytes) const
{
    // OpenFile refuses a file already too large, and the reading stops one that grows past the
    // same cap afterwards.
    return ReadOpened(OpenFile(name, maxBytes), maxBytes);
}

namespace {

// The refusal of a write that failed with error: a full disk said as such.
FileRefusal WriteRefusal(int error)
{
    return error == ENOSPC || error == EDQUOT ? FileRefusal::DiskFull : FileRefusal::Failed;
}

// A new temporary file beside name in folder holding text, synced and closed, with the mode when
// given; made gets its status. On a failure nothing of it stays.
FileRefusal WriteTemporary(int folder, const std::string& name, std::string_view text, const mode_t* mode,
                           std::string& temporary, struct stat& made)
{
    int fd = -1;
    // A name can be taken by what an earlier process with the same number left behind. The next
    // attempt gets a new counter value; errors other than EEXIST would not change, so they end it
    // at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = TemporaryFileName(name);
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return WriteRefusal(errno);
    }
    if (fd < 0)
        return FileRefusal::Failed;
    bool ok = WriteAll(fd, text);
    // The mode given to openat is reduced by the umask while fchmod sets it exactly, so the
    // permissions of a replaced file come out unchanged.
    if (ok && mode != nullptr)
        ok = ::fchmod(fd, *mode) == 0;
    // The text must be on the disk before the caller renames the file; otherwise a crash could
    // leave the final name with an empty or partial file.
    if (ok)
        ok = ::fsync(fd) == 0;
    // Taken after the last write. A rename changes none of the values IdentityOf uses, so this
    // status also identifies the file under its final name.
    if (ok)
        ok = ::fstat(fd, &made) == 0;
    int error = ok ? 0 : errno;
    // Some file systems report a failed write only on closing. An earlier error is kept in
    // preference to one from here.
    if (::close(fd) != 0 && ok)
    {
        error = errno;
        ok = false;
    }
    if (ok)
        return FileRefusal::None;
    ::unlinkat(folder, temporary.c_str(), 0);
    return WriteRefusal(error);
}

} // namespace

// Puts text under name, whether or not the name exists, by renaming a finished temporary file over
// it. Readers find either the whole old text or the whole new one.
FileRefusal UserFolder::Replace(const std::string& name, std::string_view text, FileIdentity* written) const
{
    struct stat existing
    {
    };
    const FileRefusal present = CheckEntry(name, existing);
    // A missing file is fine, as there is nothing to keep; a link, a folder or a file the rules
    // refuse is not replaced.
    if (present != FileRefusal::None && present != FileRefusal::Missing)
        return present;
    // The replacement keeps the permissions of the file it replaces.
    const mode_t mode = existing.st_mode & 07777;
    std::string temporary;
    struct stat made
    {
    };
    if (const FileRefusal refusal =
            WriteTemporary(mFd, name, text, present == FileRefusal::None ? &mode : nullptr, temporary, made);
        refusal != FileRefusal::None)
        return refusal;
    if (::renameat(mFd, temporary.c_str(), mFd, name.c_str()) != 0)
    {
        ::unlinkat(mFd, temporary.c_str(), 0);
        return FileRefusal::Failed;
    }
    // The new name itself reaches the disk before anyone relies on it.
    ::fsync(mFd);
    if (written != nullptr)
        *written = IdentityOf(made);
    return FileRefusal::None;
}

// Writes straight under the final name, so a reader may see an unfinished text; WriteNew uses it
// where no temporary file can be moved without replacing.
FileRefusal UserFolder::Create(const std::string& name, std::string_view text, FileIdentity* made) const
{
    if (mFd < 0)
        return mRefusal == FileRefusal::None ? FileRefusal::Failed : mRefusal;
    if (!IsPlainPathComponent(name))
        return FileRefusal::BadName;
    // O_EXCL lets one creator win and also refuses a link with this name.
    const int fd = ::openat(mFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? FileRefusal::Exists : RefusalOfErrno(errno);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    struct stat status
    {
    };
    // The identity is fetched only for a caller who wants it, but failing to get it then fails the
    // whole call.
    if (ok && made != nullptr)
        ok = ::fstat(fd, &status) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok)
    {
        error = errno;
        ok = false;
    }
    // The unfinished file is removed, which frees the name for another try.
    if (!ok)
    {
        ::unlinkat(mFd, name.c_str(), 0);
        return WriteRefusal(error);
    }
    ::fsync(mFd);
    if (made != nullptr)
        *made = IdentityOf(status);
    return FileRefusal::None;
}

// Like Create, but the name appears only with the complete text where the file system can do it.
// An existing entry of any kind is left alone and answered with Exists.
FileRefusal UserFolder::WriteNew(const std::string& name, std::string_view text, FileIdentity* made) const
{
    if (mFd < 0)
        return mRefusal == FileRefusal::None ? FileRefusal::Failed : mRefusal;
    if (!IsPlainPathComponent(name))
        return FileRefusal::BadName;
    // A name taken already costs no write; one taken while the file is written is found below.
    struct stat status
    {
    };
    if (::fstatat(mFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return FileRefusal::Exists;
    std::string temporary;
    if (const FileRefusal refusal = WriteTemporary(mFd, name, text, nullptr, temporary, status);
        refusal != FileRefusal::None)
        return refusal;
    // The claim that RenameNoReplace ends with is not used here, since Create claims the name
    // itself when both other ways are missing.
    int error = RenameWithoutReplacing(mFd, temporary, mFd, name);
    if (error == ENOTSUP)
        error = LinkWithoutReplacing(mFd, temporary, mFd, name);
    // The temporary file goes after every failure, also before Create starts over, so that the
    // text does not lie there twice.
    if (error != 0)
        ::unlinkat(mFd, temporary.c_str(), 0);
    if (error == ENOTSUP)
        return Create(name, text, made);
    if (error == EEXIST)
        return FileRefusal::Exists;
    if (error != 0)
        return RefusalOfErrno(error);
    ::fsync(mFd);
    // Status was filled from the temporary file and still fits, because it is the same file under
    // its new name.
    if (made != nullptr)
        *made = IdentityOf(status);
    return FileRefusal::None;
}

// Makes a single level and reports an existing entry of any kind as Exists, where Open with create
// would simply enter an existing folder.
FileRefusal UserFolder::MakeFolder(const std::string& name) const
{
    if (mFd < 0)
        return mRefusal == FileRefusal::None ? FileRefusal::Failed : mRefusal;
    if (!IsPlainPathComponent(name))
        return FileRefusal::BadName;
    if (::mkdirat(mFd, name.c_str(), 0777) != 0)
        return errno == EEXIST ? FileRefusal::Exists : RefusalOfErrno(errno);
    ::fsync(mFd);
    return FileRefusal::None;
}

// Moves a file out of the way under a new name, here or in another open folder, and never over an
// existing entry. Both folders must be on one file system, since this is a rename and not a copy.
FileRefusal UserFolder::KeepAside(const std::string& name, std::string& keptAs, const UserFolder* into) const
{
    struct stat status
    {
    };
    if (const FileRefusal refusal = CheckEntry(name, status); refusal != FileRefusal::None)
        return refusal;
    const int target = into != nullptr ? into->mFd : mFd;
    if (target < 0)
        return FileRefusal::Failed;
    const std::string stem = name + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int counter = 1; counter < 1000; ++counter)
    {
        // At second 5000 "a.xml" becomes "a.xml.corrupt-5000", then "a.xml.corrupt-5000-2" when
        // that is taken, up to "-999".
        const std::string aside = counter == 1 ? stem : stem + "-" + std::to_string(counter);
        const int error = RenameNoReplace(mFd, name, target, aside);
        if (error == 0)
        {
            ::fsync(target);
            // Set on success only.
            keptAs = aside;
            return FileRefusal::None;
        }
        // Only a taken name is worth another one; any other error would come back each time.
        if (error != EEXIST)
            return RefusalOfErrno(error);
    }
    return FileRefusal::Exists;
}

FileRefusal UserFolder::Rename(const std::string& from, const std::string& to, const RenameOptions& options) const
{
    struct stat status
    {
    };
    if (const FileRefusal refusal = CheckEntry(from, status); refusal != FileRefusal::None)
        return refusal;
    if (!IsPlainPathComponent(to))
        return FileRefusal::BadName;
    const UserFolder& target = options.into != nullptr ? *options.into : *this;
    if (target.mFd < 0)
        return FileRefusal::Failed;
    int error = 0;
    // Replacing needs a look at the target under the rules of its own folder: a link, a folder or
    // another user's file in a shared folder is not overwritten. The plain rename is then meant to
    // replace.
    if (options.replaceFile)
    {
        struct stat existing
        {
        };
        const FileRefusal there = target.CheckEntry(to, existing);
        if (there != FileRefusal::None && there != FileRefusal::Missing)
            return there;
        error = ::renameat(mFd, from.c_str(), target.mFd, to.c_str()) == 0 ? 0 : errno;
    }
    else
        error = RenameNoReplace(mFd, from, target.mFd, to);
    if (error == EEXIST)
        return FileRefusal::Exists;
    if (error != 0)
        return RefusalOfErrno(error);
    ::fsync(target.mFd);
    return FileRefusal::None;
}

// The folder version of Rename: CheckEntry accepts only regular files, so the kind and owner are
// checked here, and an existing target is not replaced.
FileRefusal UserFolder::RenameFolder(const std::string& from, const std::string& to,
                                     const FolderRenameOptions& options) const
{
    if (mFd < 0)
        return mRefusal == FileRefusal::None ? FileRefusal::Failed : mRefusal;
    if (!IsPlainPathComponent(from) || !IsPlainPathComponent(to))
        return FileRefusal::BadName;
    const UserFolder& target = options.into != nullptr ? *options.into : *this;
    if (target.mFd < 0)
        return FileRefusal::Failed;
    struct stat status
    {
    };
    if (::fstatat(mFd, from.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return RefusalOfErrno(errno);
    if (S_ISLNK(status.st_mode))
        return FileRefusal::Link;
    if (!S_ISDIR(status.st_mode))
        return FileRefusal::NotFolder;
    // Only the owner is asked, as in StepInto; in a folder that is not shared the user may move
    // what others own.
    if (mShared && !IsTrustedEntry(status))
        return FileRefusal::ForeignOwner;
    const int error = RenameNoReplace(mFd, from, target.mFd, to);
    // ENOTEMPTY comes from the claiming way, when something was put into the claimed folder before
    // the rename reached it.
    if (error == EEXIST || error == ENOTEMPTY)
        return FileRefusal::Exists;
    if (error != 0)
        return RefusalOfErrno(error);
    // A caller that moves many folders can leave this out and sync the target once itself.
    if (!options.unsynced)
        ::fsync(target.mFd);
    return FileRefusal::None;
}

namespace {

// Deeper than any folder the program makes: a planted deeper tree stays rather than costing stack.
constexpr int kMaxRemovedDepth = 32;

// The plain names the open folder fd holds.
std::vector<std::string> EntryNames(int fd)
{
    std::vector<std::string> names;
    // closedir closes the descriptor it works on, so it gets a duplicate and fd stays usable. Both
    // share one reading position, so a second listing of the same fd would start at the end of the
    // first; callers list a freshly opened folder once.
    const int listed = ::dup(fd);
    if (DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr)
    {
        // The names are collected before anyone acts on them, so removing entries does not disturb
        // the listing. The test drops "." and "..".
        while (const dirent* entry = ::readdir(listing))
            if (IsPlainPathComponent(entry->d_name))
                names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    else
        CloseQuietly(listed);
    return names;
}

// fdatasync leaves out details such as the modification time that are not needed to read the data
// back.
bool SyncDescriptor(int fd, bool dataOnly)
{
    return (dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0;
}

// Syncs an entry and all below it, children before their folder, and stops at the first failure.
// An empty giveUp is never asked; one that answers true ends the work as Failed.
FileRefusal SyncEntryAt(int parent, const std::string& name, int depth, const std::function<bool()>& giveUp)
{
    if (giveUp && giveUp())
        return FileRefusal::Failed;
    struct stat status
    {
    };
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return RefusalOfErrno(errno);
    // A link, a FIFO or the like holds no data of the caller's: its entry reaches the disk with its folder.
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return FileRefusal::None;
    // The named folder has depth 0, so folders down to depth 31 are entered and one at 32 makes
    // the whole call fail.
    if (S_ISDIR(status.st_mode) && depth >= kMaxRemovedDepth)
        return FileRefusal::Failed;
    // O_NOFOLLOW makes the open fail if the entry was turned into a link since it was looked at.
    const int fd = ::openat(parent, name.c_str(), (S_ISDIR(status.st_mode) ? kFolderFlags : kReadFlags) | O_NOFOLLOW);
    if (fd < 0)
        return RefusalOfErrno(errno);
    FileRefusal result = FileRefusal::None;
    if (S_ISDIR(status.st_mode))
        for (const std::string& child : EntryNames(fd))
            if (result = SyncEntryAt(fd, child, depth + 1, giveUp); result != FileRefusal::None)
                break;
    // A file's data and the size that reads it; a folder's entries, its files' names among them.
    if (result == FileRefusal::None && !SyncDescriptor(fd, S_ISREG(status.st_mode)))
        result = FileRefusal::Failed;
    CloseQuietly(fd);
    return result;
}

// A folder entry of an open folder, by its plain name, not followed: its status, or why it is no
// folder to remove.
FileRefusal StatFolderEntry(int fd, FileRefusal openRefusal, const std::string& name, struct stat& status)
{
    // The same rule as in CheckEntry for a closed folder whose refusal says None.
    if (fd < 0)
        return openRefusal == FileRefusal::None ? FileRefusal::Failed : openRefusal;
    if (!IsPlainPathComponent(name))
        return FileRefusal::BadName;
    if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return RefusalOfErrno(errno);
    if (!S_ISDIR(status.st_mode))
        return S_ISLNK(status.st_mode) ? FileRefusal::Link : FileRefusal::NotFolder;
    return FileRefusal::None;
}

// Removes an entry and everything below it, children first. It is not undone when it is given up
// or fails half way: what was removed by then stays removed.
FileRefusal RemoveEntryAt(int parent, const std::string& name, bool shared, int depth,
                          const std::function<bool()>& giveUp)
{
    if (giveUp && giveUp())
        return FileRefusal::Failed;
    struct stat status
    {
    };
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return RefusalOfErrno(errno);
    // In a shared folder the user's own things may lie beside those of others, which stay and keep
    // the folders above them in place.
    if (shared && !IsTrustedEntry(status))
        return FileRefusal::ForeignOwner;
    // A link is an entry like a file: unlinking it leaves its target alone.
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(parent, name.c_str(), 0) == 0 ? FileRefusal::None : RefusalOfErrno(errno);
    if (depth >= kMaxRemovedDepth)
        return FileRefusal::Failed;
    const int fd = ::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (fd < 0)
        return RefusalOfErrno(errno);
    const std::vector<std::string> names = EntryNames(fd);
    // Carried downwards as in StepInto: once a folder on the way is open to others, the owner is
    // checked for everything below.
    const bool below = shared || IsSharedFolderMode(status.st_uid, status.st_mode);
    FileRefusal result = FileRefusal::None;
    // Goes on with the other children after a failure, so as much as possible is removed, and
    // reports the last failure. A child that is already missing counts as removed.
    for (const std::string& child : names)
        if (const FileRefusal removed = RemoveEntryAt(fd, child, below, depth + 1, giveUp);
            removed != FileRefusal::None && removed != FileRefusal::Missing)
            result = removed;
    CloseQuietly(fd);
    // Some child is still there, so removing the folder could only fail and would hide the reason.
    if (result != FileRefusal::None)
        return result;
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 ? FileRefusal::None : RefusalOfErrno(errno);
}

} // namespace

// For a caller about to rename the named folder or rely on it. Its entry in this folder is not
// synced here, only what it holds.
FileRefusal UserFolder::SyncFolder(const std::string& name, const std::function<bool()>& giveUp) const
{
    struct stat status
    {
    };
    if (const FileRefusal refusal = StatFolderEntry(mFd, mRefusal, name, status); refusal != FileRefusal::None)
        return refusal;
    return SyncEntryAt(mFd, name, 0, giveUp);
}

FileRefusal UserFolder::RemoveFolder(const std::string& name) const
{
    return RemoveFolder(name, {});
}

FileRefusal UserFolder::RemoveFolder(const std::string& name, const std::function<bool()>& giveUp) const
{
    struct stat status
    {
    };
    if (const FileRefusal refusal = StatFolderEntry(mFd, mRefusal, name, status); refusal != FileRefusal::None)
        return refusal;
    const FileRefusal removed = RemoveEntryAt(mFd, name, mShared, 0, giveUp);
    // Makes the removal itself last through a crash; the folders removed further down need no sync
    // of their own.
    if (removed == FileRefusal::None)
        ::fsync(mFd);
    return removed;
}

// CheckEntry lets regular files through only, so a link or a folder with this name stays.
FileRefusal UserFolder::Remove(const std::string& name) const
{
    struct stat status
    {
    };
    if (const FileRefusal refusal = CheckEntry(name, status); refusal != FileRefusal::None)
        return refusal;
    return ::unlinkat(mFd, name.c_str(), 0) == 0 ? FileRefusal::None : RefusalOfErrno(errno);
}

FileRefusal UserFolder::Remove(const std::string& name, const FileIdentity& identity) const
{
    struct stat status
    {
    };
    if (const FileRefusal refusal = CheckEntry(name, status); refusal != FileRefusal::None)
        return refusal;
    // Exists here says that the name holds a file other than the one the caller knew, or that file
    // changed in size or time; it is kept.
    if (IdentityOf(status) != identity)
        return FileRefusal::Exists;
    return ::unlinkat(mFd, name.c_str(), 0) == 0 ? FileRefusal::None : RefusalOfErrno(errno);
}

FileRefusal UserFolder::RemoveEmptyFolder(const std::string& name) const
{
    struct stat status
    {
    };
    if (const FileRefusal refusal = StatFolderEntry(mFd, mRefusal, name, status); refusal != FileRefusal::None)
        return refusal;
    // StatFolderEntry looks at the kind only, so the owner is checked here.
    if (mShared && !IsTrustedEntry(status))
        return FileRefusal::ForeignOwner;
    if (::unlinkat(mFd, name.c_str(), AT_REMOVEDIR) == 0)
        return FileRefusal::None;
    // Both errors are allowed for a folder that still holds something; the caller sees Exists and
    // the folder stays.
    return errno == ENOTEMPTY || errno == EEXIST ? FileRefusal::Exists : RefusalOfErrno(errno);
}

// The hook before it is kept and put back by the destructor, so nested scopes must end in reverse
// order.
ScopedBeforeNoReplaceMoveForTesting::ScopedBeforeNoReplaceMoveForTesting(std::function<void(const std::string&)> hook)
    : mPrevious(std::exchange(BeforeNoReplaceMove(), std::move(hook)))
{
}

ScopedBeforeNoReplaceMoveForTesting::~ScopedBeforeNoReplaceMoveForTesting()
{
    BeforeNoReplaceMove() = std::move(mPrevious);
}

// Exchanges the setting in one atomic step. It holds for moves in all threads until the destructor
// restores the former one.
ScopedNoReplaceMovesForTesting::ScopedNoReplaceMovesForTesting(NoReplaceMoves moves)
    : mPrevious(AllowedMoves().exchange(moves))
{
}

ScopedNoReplaceMovesForTesting::~ScopedNoReplaceMovesForTesting()
{
    AllowedMoves().store(mPrevious);
}

// Writes all of text or answers false with errno still set, which the callers turn into a refusal.
// Empty text succeeds without a write.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty())
    {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part: after 4 of the 6 bytes "abcdef" the loop goes on with "ef".
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The two zeros cover the file from its start to its end. This promises nothing about the data
// being on the disk, so a sync is still needed before relying on it.
void StartWriteOut(int fd)
{
    // Only asks the system to begin: waiting here would cost each file the disk's time twice.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace Norvane
