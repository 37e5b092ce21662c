#pragma once

// Reading and writing the files that live where others may reach: the presets root (a folder the
// users of a machine may share), the user's configuration folder and anything an installation,
// a sync tool or another user may have placed there before a start.
//
// The rules every such access follows:
// - A file is opened without blocking and only read when it is a regular file of bounded size: a
//   FIFO, a device or a folder in its place is refused, never waited on.
// - Below the folder the caller names as its root, no link is ever followed: not the file's, not a
//   folder's. What is kept aside or written is always the entry inside its own folder.
// - In a shared root (one its user does not own alone, or that others may write), a file or
//   folder owned by another user is neither read, moved nor written.
// Every refusal comes back as a FileRefusal the caller logs with the path.
//
// Thread: free functions and UserFolder objects may be used from any thread; one UserFolder
// object belongs to one thread at a time.

#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace Norvane {

enum class FileRefusal
{
    None,
    Missing,
    Link,
    NotRegular,
    NotFolder,
    TooLarge,
    ForeignOwner,
    // A file another user may write, or a folder another user may change (write in it without the sticky bit), where
    // only what no other user could have put there counts (UserFolderOptions::othersCannotChange).
    OthersMayWrite,
    BadName,
    Exists,
    // A write found no room left on the disk (or in the user's quota).
    DiskFull,
    Failed,
};

// "is a symbolic link", "is not a regular file", ...: the reason as a log line ends.
std::string_view DescribeFileRefusal(FileRefusal refusal);

// The largest file read whole unless a caller says otherwise: settings, descriptions, lists.
inline constexpr std::uint64_t kDefaultFileSizeCap = 64ull << 20;

struct RegularFileReadOptions
{
    std::uint64_t maxBytes = kDefaultFileSizeCap;
    // Files the program only reads (its own resources, a file the user chose) may be links; files
    // it also writes are read without following one.
    bool followLinks = true;
};

struct FileText
{
    std::string text;
    FileRefusal refusal = FileRefusal::None;
    // The system's error text for FileRefusal::Failed.
    std::string error;

    bool IsRead() const { return refusal == FileRefusal::None; }
    // "<path> is not a regular file": for the caller's log line.
    std::string Reason(std::string_view path) const;
};

// Whether path names a regular file this process may read, found without opening it: a probe
// that opened a FIFO would wait on it for ever.
bool IsReadableRegularFile(const std::string& path);

// The whole file at path, under the rules above (the ownership rule is UserFolder's).
FileText ReadRegularFile(const std::string& path, const RegularFileReadOptions& options = {});

// A descriptor of a regular file opened for reading without blocking; closed with the object.
class RegularFileHandle
{
public:
    RegularFileHandle() = default;
    static RegularFileHandle Open(const std::string& path, const RegularFileReadOptions& options = {});
    ~RegularFileHandle();
    RegularFileHandle(RegularFileHandle&& other) noexcept;
    RegularFileHandle& operator=(RegularFileHandle&& other) noexcept;
    RegularFileHandle(const RegularFileHandle&) = delete;
    RegularFileHandle& operator=(const RegularFileHandle&) = delete;

    bool IsOpen() const { return mFd >= 0; }
    FileRefusal GetRefusal() const { return mRefusal; }
    const std::string& GetError() const { return mError; }
    std::uint64_t GetSize() const { return mSize; }
    // What a caller reports of a handle that did not open: its refusal and error, with no text.
    FileText Refused() const;
    // "<path> is not a regular file", as FileText::Reason says it.
    std::string Reason(std::string_view path) const { return Refused().Reason(path); }
    // Gives up the descriptor (the caller closes it).
    int Release();

private:
    friend class UserFolder;

    int mFd = -1;
    std::uint64_t mSize = 0;
    FileRefusal mRefusal = FileRefusal::Missing;
    std::string mError;
};

// The owners whose files and folders the program moves or writes in a shared root: its own user
// and the system's administrator.
bool IsTrustedOwner(uid_t owner);
// Whether owner is the user the program runs as (its effective user; the administrator is not
// this user unless the program runs as the administrator).
bool IsTheUser(uid_t owner);
// Whether the entry looked at is the user's own (IsTheUser), and no test made it another user's
// (ScopedForeignFilesForTesting): the one check of "this file is mine" that an index, a presets
// folder or a journal needs.
bool IsUsersOwnEntry(const struct stat& status);
// Whether the entry looked at is the user's or the administrator's (IsTrustedOwner), and no test
// made it another user's.
bool IsTrustedEntry(const struct stat& status);
// Whether a folder with this owner and mode is shared by several users.
bool IsSharedFolderMode(uid_t owner, mode_t mode);

// A folder as the system resolves it, and why it may not be used when a link on the way makes it another user's
// to change.
struct ResolvedFolder
{
    std::string path;
    std::string refusal;
};
// Resolves folder (made absolute) component by component, as the system does. A path without a link is taken as it
// is (path its resolved form, no refusal). A link on the way is followed only where it is the user's or the
// administrator's, and then every folder the resolution passes must be too, writable by others only with the sticky
// bit: a link the user made in their own home is theirs, a link another user made or one into a place another user
// may change is not (refusal says which, path is then empty). A missing part ends the walk; the rest is appended.
ResolvedFolder ResolveFolderThroughTrustedLinks(const std::string& folder);

// "the disk holding <folder> is full" when the file system holding folder (or the nearest folder
// above it, when it is missing) has no room left for this user, otherwise empty: why a write there
// failed, in the user's words.
std::string DiskFullReason(const std::string& folder);
// ": " and DiskFullReason where it finds the disk full, otherwise empty: said right after what failed.
std::string DiskFullNote(const std::string& folder);

// Lets a test act as if only these owners were trusted, without needing another account or the
// administrator's rights: a file the test made then counts as another user's. Restored at the
// end of the scope; not for use beside other threads touching user files.
class ScopedTrustedOwnersForTesting
{
public:
    explicit ScopedTrustedOwnersForTesting(std::initializer_list<uid_t> owners);
    ~ScopedTrustedOwnersForTesting();
    ScopedTrustedOwnersForTesting(const ScopedTrustedOwnersForTesting&) = delete;
    ScopedTrustedOwnersForTesting& operator=(const ScopedTrustedOwnersForTesting&) = delete;

private:
    std::vector<uid_t> mPrevious;
    bool mHadPrevious;
};

// Which file an entry is, whatever its name now: its device and inode, and its size and the time
// its content last changed, since a file removed frees its inode number for the next one made.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity IdentityOf(const struct stat& status);

struct UserFolderOptions
{
    // Missing folders below the root are made (owner-writable, as the umask allows).
    bool create = false;
    // Only what no other user could have put there or changed counts, as in the machine-wide folder that every user
    // of the machine reaches (MachineWideFolder): the root and every folder below it must be the user's or the
    // administrator's and writable by others only with the sticky bit (which keeps their hands off what they do not
    // own), and a file is used only when it is the user's or the administrator's and nobody else may write it
    // (ForeignOwner, OthersMayWrite otherwise). Holds for the folders opened from this one too.
    bool othersCannotChange = false;
};

// A folder below a root, opened component by component without following links, so that every
// later step acts on that very folder even if a link or another folder is put in place of one
// of its names meanwhile. Names given to its operations are single plain components.
class UserFolder
{
public:
    // The root itself is opened as the system resolves it (the installation or the user chose
    // it); every component of relative (may be empty) is opened without following a link.
    static UserFolder Open(const std::string& root, const std::string& relative, const UserFolderOptions& options = {});

    UserFolder() = default;
    ~UserFolder();
    UserFolder(UserFolder&& other) noexcept;
    UserFolder& operator=(UserFolder&& other) noexcept;
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;

    bool IsOpen() const { return mFd >= 0; }
    // The folder name of this one, opened as Open opens every component (made when asked).
    UserFolder OpenFolder(const std::string& name, const UserFolderOptions& options = {}) const;
    // A path naming this very folder through the process's descriptor of it, for code that takes
    // paths: it reaches this folder whatever is renamed or linked in place of its names meanwhile.
    // Valid while the object lives; empty when it is not open.
    std::string DescriptorPath() const;

    // Why Open failed; refusals name the component in GetRefusedPath.
    FileRefusal GetRefusal() const { return mRefusal; }
    const std::string& GetRefusedPath() const { return mRefusedPath; }
    const std::string& GetPath() const { return mPath; }
    bool IsShared() const { return mShared; }
    // Whether others may make entries in this very folder (it is writable by its group or by anyone, sticky or not):
    // a folder whose files a caller reads by path, not through this object, counts as a whole only when they may not.
    bool OthersMayWriteIn() const;
    // "<path> is a symbolic link": the refusal of Open for the caller's log line.
    std::string RefusalReason() const;

    // What is at name: None for a regular file the program may use, otherwise the refusal
    // (Missing when nothing is there). identity, when given, gets the file's on None.
    FileRefusal Check(const std::string& name, FileIdentity* identity = nullptr) const;
    FileText Read(const std::string& name, std::uint64_t maxBytes = kDefaultFileSizeCap) const;
    // The regular file name opened for reading as Read opens it, for a reader that streams what
    // it needs rather than taking the whole file.
    RegularFileHandle OpenFile(const std::string& name, std::uint64_t maxBytes = kDefaultFileSizeCap) const;
    // Replaces (or makes) the file name with text: a temporary file in this folder, synced, renamed
    // over the name, the folder synced. A link or anything else than a regular file at name is
    // refused and left as it is; on any failure the old file stays whole. written, when given,
    // gets the new file's identity.
    FileRefusal Replace(const std::string& name, std::string_view text, FileIdentity* written = nullptr) const;
    // Makes the new file name with text, synced, never over anything already there (a link
    // included, which is neither followed nor replaced): Exists then. On a failed write the file
    // made is removed again. made, when given, gets the new file's identity.
    FileRefusal Create(const std::string& name, std::string_view text, FileIdentity* made = nullptr) const;
    // Makes the new file name with text as Replace writes a file (a synced temporary file put in
    // place whole, so that no reader meets it half written), but never over anything at name, a
    // link included: Exists then, and nothing of the write stays. Whether the name is free and
    // taking it are one step against every other process: the temporary file takes the name with a
    // rename that never replaces, or with a hard link where the file system renames only over; on
    // a file system that does neither, the name is made exclusively and written in place (a crash
    // there may leave it short, never another file replaced). made, when given, gets the new file's
    // identity.
    FileRefusal WriteNew(const std::string& name, std::string_view text, FileIdentity* made = nullptr) const;
    // Makes the new folder name, never taking one already there (nor anything else of that name):
    // Exists then. The claim of a name no other process gets too.
    FileRefusal MakeFolder(const std::string& name) const;
    // Renames the regular file name to "<name>.corrupt-<seconds>" (a counter added when taken),
    // keeping its bytes, in this folder or in into (on the same file system); keptAs gets the new
    // name. Missing when there is nothing to keep.
    FileRefusal KeepAside(const std::string& name, std::string& keptAs, const UserFolder* into = nullptr) const;
    struct RenameOptions
    {
        // The folder the file moves into (on the same file system); this one when null.
        const UserFolder* into = nullptr;
        // A regular file of the user's at to is replaced (never a link, a folder or the like).
        bool replaceFile = false;
    };
    // Renames a regular file, never over anything already at to unless the options allow it.
    FileRefusal Rename(const std::string& from, const std::string& to, const RenameOptions& options) const;
    FileRefusal Rename(const std::string& from, const std::string& to) const { return Rename(from, to, {}); }
    struct FolderRenameOptions
    {
        // The folder the folder moves into (on the same file system); this one when null.
        const UserFolder* into = nullptr;
        // The new name is not synced here: the caller makes a batch of renames durable with one
        // sync of the folders at its end (SyncFolder).
        bool unsynced = false;
    };
    // Renames the folder from (a folder itself, never a link to one) to to in this folder or in
    // into, never over anything already there.
    FileRefusal RenameFolder(const std::string& from, const std::string& to, const FolderRenameOptions& options) const;
    FileRefusal RenameFolder(const std::string& from, const std::string& to, const UserFolder* into = nullptr) const
    {
        return RenameFolder(from, to, FolderRenameOptions{.into = into});
    }
    // Brings the folder name and everything in it to the disk: each regular file's data, then each
    // folder's entries, the deepest first and name itself last, never following a link. It waits for
    // these files alone, never for what others write to the same file system, and asks giveUp before
    // each entry: true leaves the rest unsynced (Failed then), so that a caller ending may stop
    // between two files. Failed too when the system reports an error.
    FileRefusal SyncFolder(const std::string& name, const std::function<bool()>& giveUp = {}) const;
    // Removes the folder name with everything it holds, never following a link: a link inside is
    // removed itself and its target stays. In a shared folder another user's entry is refused and
    // stays, and with it the folders that hold it. Missing when nothing is there.
    FileRefusal RemoveFolder(const std::string& name) const;
    // The same, asking giveUp before each entry: true leaves what is not removed yet (Failed then).
    FileRefusal RemoveFolder(const std::string& name, const std::function<bool()>& giveUp) const;
    // Removes the regular file at name. A link there is refused like anything else that is not a
    // regular file (and, in a shared folder, another user's file): it stays, and so does its target.
    FileRefusal Remove(const std::string& name) const;
    // Remove, but only while name is still the file identity names: Exists when another file
    // stands there now (put there since by the user or anyone else), which stays.
    FileRefusal Remove(const std::string& name, const FileIdentity& identity) const;
    // Removes the folder name only when it is empty: Exists when it holds anything. A link or
    // anything else than a folder is refused, as is another user's folder in a shared folder.
    FileRefusal RemoveEmptyFolder(const std::string& name) const;
    std::string PathOf(const std::string& name) const;

private:
    FileRefusal CheckEntry(const std::string& name, struct stat& status) const;

    int mFd = -1;
    bool mShared = false;
    bool mOthersCannotChange = false;
    FileRefusal mRefusal = FileRefusal::Missing;
    std::string mPath;
    std::string mRefusedPath;
};

// The name of a new temporary file for a write of the file name in the same folder, the one form
// every writer of the program uses: ".<name>.tmp-<process>-<counter>", hidden from every scan and
// told apart by IsStaleTemporaryFile once its writer is gone. A long name is cut in it, so that the
// temporary name fits where the name itself does (255 bytes).
std::string TemporaryFileName(std::string_view name);

// Whether name is the temporary file of an interrupted write, as the program names them
// (TemporaryFileName), whose writer is gone: its process no longer runs, or the file is older
// than a day (a process number used again since).
bool IsStaleTemporaryFile(std::string_view name, std::time_t modified, std::time_t now);

// Removes what interrupted writes of the file at path left beside it: its stale temporary files
// that are the user's own regular files (never a link, nor another user's file). For a file written
// in a folder no scan visits (the preferences); how many were removed.
int RemoveStaleTemporaryFilesOf(const std::string& path);

// Whether name is one plain path component: not empty, not "." or "..", no separator or NUL.
bool IsPlainPathComponent(std::string_view name);

// Writes all of text to fd, resuming after short writes and interruptions; false on an error.
bool WriteAll(int fd, std::string_view text);

// Starts writing what fd's file holds to the disk and returns at once: a sync of many files written
// so (UserFolder::SyncFolder) then finds most of them there already. Nothing where the system
// cannot.
void StartWriteOut(int fd);

// How far a test lets a file system's moves go, to run the steps the program falls back on where
// a file system lacks them: no rename that never replaces, and then no hard links either.
enum class NoReplaceMoves
{
    All,
    WithoutNoReplaceRename,
    WithoutNoReplaceRenameOrLinks,
};
// Restored at the end of the scope; not for use beside other threads touching user files.
class ScopedNoReplaceMovesForTesting
{
public:
    explicit ScopedNoReplaceMovesForTesting(NoReplaceMoves moves);
    ~ScopedNoReplaceMovesForTesting();
    ScopedNoReplaceMovesForTesting(const ScopedNoReplaceMovesForTesting&) = delete;
    ScopedNoReplaceMovesForTesting& operator=(const ScopedNoReplaceMovesForTesting&) = delete;

private:
    NoReplaceMoves mPrevious;
};

// Runs hook with the name a move that never replaces is about to take, after every check the move
// makes and right before it takes the name, so that a test can take it there first as another
// process would. Restored at the end of the scope; not for use beside other threads touching user
// files.
class ScopedBeforeNoReplaceMoveForTesting
{
public:
    explicit ScopedBeforeNoReplaceMoveForTesting(std::function<void(const std::string& name)> hook);
    ~ScopedBeforeNoReplaceMoveForTesting();
    ScopedBeforeNoReplaceMoveForTesting(const ScopedBeforeNoReplaceMoveForTesting&) = delete;
    ScopedBeforeNoReplaceMoveForTesting& operator=(const ScopedBeforeNoReplaceMoveForTesting&) = delete;

private:
    std::function<void(const std::string&)> mPrevious;
};

} // namespace Norvane
