#include "UserPresets/JsonFile.h"

#include "PresetIndex/PresetBrowserModel.h"
#include "xml_tools.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

namespace {

// The presets folder locked against other processes while this one holds it. One per folder and
// process: two descriptions of one folder opened by this process would exclude each other too.
class FolderLock
{
public:
    // Waits at most `wait` for another process to let the folder go; then this process edits
    // unlocked (logged), which IsHeld() says.
    FolderLock(const std::string& root, std::chrono::milliseconds wait)
    {
        mFolder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (mFolder < 0)
            return;
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        while (::flock(mFolder, LOCK_EX | LOCK_NB) != 0)
        {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
            {
                NORVANE_LOG("preset", CLog::Error, "The user files of ", root,
                            " could not be locked against other instances; edited unlocked");
                ::close(mFolder);
                mFolder = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Takes the folder's lock only when no other process holds it: nothing waited for, nothing logged.
    explicit FolderLock(const std::string& root)
    {
        mFolder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (mFolder < 0)
            return;
        if (::flock(mFolder, LOCK_EX | LOCK_NB) != 0)
        {
            mHeldElsewhere = errno == EWOULDBLOCK;
            ::close(mFolder);
            mFolder = -1;
        }
    }
    bool IsHeld() const { return mFolder >= 0; }
    // Another process held the lock when it was tried (the taking constructor).
    bool IsHeldElsewhere() const { return mHeldElsewhere; }
    ~FolderLock()
    {
        // Closing the folder lets the lock go.
        if (mFolder >= 0)
            ::close(mFolder);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int mFolder = -1;
    bool mHeldElsewhere = false;
};

// The one name of a folder or file however it was spelt ("a/../b", a trailing "/", a link on the
// way), so that every spelling of it shares one lock; the spelling itself when it cannot be had.
std::string LockKey(const std::string& path)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::path(path), error);
    fs::path key = (error ? fs::path(path) : canonical).lexically_normal();
    if (!key.has_filename() && key.has_relative_path())
        key = key.parent_path();
    return key.string();
}

std::mutex& TakingFolders()
{
    static std::mutex taking;
    return taking;
}

// The folder locks this process holds, shared by their holders.
std::map<std::string, std::weak_ptr<FolderLock>>& HeldFolders()
{
    static std::map<std::string, std::weak_ptr<FolderLock>> held;
    return held;
}

std::shared_ptr<FolderLock> LockFolder(const std::string& spelling)
{
    const std::string root = LockKey(spelling);
    // One taker at a time, so that this process never opens the folder twice; a taker waiting for
    // another process holds the others of this process back, which would wait for it anyway.
    std::mutex& taking = TakingFolders();
    std::map<std::string, std::weak_ptr<FolderLock>>& held = HeldFolders();
    // When this process last gave up waiting for a folder: an instance stopped in a debugger or
    // frozen must not cost every later read and edit of this one its own wait, so for a minute
    // after giving up the folder is tried once, without waiting.
    static std::map<std::string, std::chrono::steady_clock::time_point> gaveUp;
    constexpr auto kWait = std::chrono::seconds(10);
    constexpr auto kWithoutWaiting = std::chrono::minutes(1);
    const std::lock_guard<std::mutex> one(taking);
    std::weak_ptr<FolderLock>& slot = held[root];
    if (std::shared_ptr<FolderLock> shared = slot.lock())
        return shared;
    const auto now = std::chrono::steady_clock::now();
    const auto last = gaveUp.find(root);
    const bool recently = last != gaveUp.end() && now - last->second < kWithoutWaiting;
    auto lock = std::make_shared<FolderLock>(
        root, recently ? std::chrono::milliseconds(0) : std::chrono::duration_cast<std::chrono::milliseconds>(kWait));
    if (lock->IsHeld())
        gaveUp.erase(root);
    else if (!recently)
        gaveUp[root] = now;
    slot = lock;
    return lock;
}

// The folder's lock without waiting: null while another process holds it, or while a thread of this process waits
// for it. A folder that cannot be opened gives a lock that is not held, as LockFolder does.
std::shared_ptr<FolderLock> TryLockFolder(const std::string& spelling)
{
    const std::string root = LockKey(spelling);
    const std::unique_lock<std::mutex> one(TakingFolders(), std::try_to_lock);
    if (!one.owns_lock())
        return nullptr;
    std::weak_ptr<FolderLock>& slot = HeldFolders()[root];
    if (std::shared_ptr<FolderLock> shared = slot.lock())
        return shared;
    auto lock = std::make_shared<FolderLock>(root);
    if (lock->IsHeldElsewhere())
        return nullptr;
    slot = lock;
    return lock;
}

// The lock of every spelling of the path; made on first use and kept for the process's life.
std::recursive_mutex& PathMutex(const std::string& spelling)
{
    const std::string path = LockKey(spelling);
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<std::recursive_mutex>> locks;
    const std::lock_guard<std::mutex> held(guard);
    auto& slot = locks[path];
    if (!slot)
        slot = std::make_unique<std::recursive_mutex>();
    return *slot;
}

std::unique_lock<std::recursive_mutex> LockPath(const std::string& spelling)
{
    return std::unique_lock<std::recursive_mutex>(PathMutex(spelling));
}

} // namespace

bool Detail::IsUserFileLockedByAnotherThread(const std::string& path)
{
    // The recursive lock is free for the thread that holds it already: only another holder refuses.
    const std::unique_lock<std::recursive_mutex> tried(PathMutex(path), std::try_to_lock);
    return !tried.owns_lock();
}

UserFileLock LockUserFile(const std::string& root, const std::string& path)
{
    UserFileLock lock;
    // The path first: a thread of this process that waits for it holds no share of the folder
    // lock, which another process may be waiting for.
    lock.mThreads = LockPath(path);
    lock.mProcesses = LockFolder(root);
    return lock;
}

std::optional<UserFileLock> TryLockUserFile(const std::string& root, const std::string& path)
{
    UserFileLock lock;
    lock.mThreads = std::unique_lock<std::recursive_mutex>(PathMutex(path), std::try_to_lock);
    if (!lock.mThreads.owns_lock())
        return std::nullopt;
    lock.mProcesses = TryLockFolder(root);
    if (!lock.mProcesses)
        return std::nullopt;
    return lock;
}

namespace {
void LogRefusal(const std::string& what)
{
    NORVANE_LOG("preset", CLog::Error, "Refused the user file: ", what, "; it is neither read nor written");
}
} // namespace

namespace Detail {

FileText ReadJsonUserFile(const std::string& root, const std::string& relative, const std::string& fileName,
                          bool& refused)
{
    FileText file;
    const UserFolder folder = UserFolder::Open(root, relative);
    if (!folder.IsOpen())
    {
        file.refusal = folder.GetRefusal();
        if (file.refusal != FileRefusal::Missing)
        {
            refused = true;
            LogRefusal(folder.RefusalReason());
        }
        return file;
    }
    file = folder.Read(fileName, kUserFileSizeCap);
    switch (file.refusal)
    {
    case FileRefusal::None:
    case FileRefusal::Missing:
        break;
    // Too large or unreadable: the bytes are the user's and are kept aside before any write.
    case FileRefusal::TooLarge:
    case FileRefusal::Failed:
        NORVANE_LOG("preset", CLog::Error, "The user file ", file.Reason(folder.PathOf(fileName)));
        break;
    default:
        refused = true;
        LogRefusal(file.Reason(folder.PathOf(fileName)));
        break;
    }
    return file;
}

bool WriteJsonUserFile(const std::string& root, const std::string& relative, const std::string& fileName,
                       const std::string& text, bool& keepAsideFirst, JsonFileWrite write)
{
    const bool onlyNew = write == JsonFileWrite::New;
    const UserFolder folder = UserFolder::Open(root, relative, {.create = !onlyNew});
    if (!folder.IsOpen())
    {
        LogRefusal(folder.RefusalReason());
        return false;
    }
    if (onlyNew)
    {
        // Whatever stands at the name is another's (an unreadable one too): it stays as it is.
        const FileRefusal made = folder.WriteNew(fileName, text);
        if (made != FileRefusal::None)
            NORVANE_LOG("preset", CLog::Error, "Couldn't write the new file ", folder.PathOf(fileName), ": it ",
                        DescribeFileRefusal(made));
        return made == FileRefusal::None;
    }
    if (keepAsideFirst)
    {
        std::string keptAs;
        const FileRefusal aside = folder.KeepAside(fileName, keptAs);
        if (aside == FileRefusal::None)
            NORVANE_LOG("preset", CLog::Error, "The unreadable file ", folder.PathOf(fileName), " was kept as ",
                        folder.PathOf(keptAs));
        else if (aside != FileRefusal::Missing)
        {
            NORVANE_LOG("preset", CLog::Error, "The unreadable file ", folder.PathOf(fileName),
                        " could not be kept aside (", DescribeFileRefusal(aside), "); it is not written over");
            return false;
        }
        keepAsideFirst = false;
    }
    const FileRefusal written = folder.Replace(fileName, text);
    if (written != FileRefusal::None)
    {
        NORVANE_LOG("preset", CLog::Error, "Couldn't write ", folder.PathOf(fileName), ": it ",
                    DescribeFileRefusal(written));
        return false;
    }
    return true;
}

bool KeepJsonUserFileAside(const std::string& root, const std::string& relative, const std::string& fileName)
{
    const UserFolder folder = UserFolder::Open(root, relative);
    std::string keptAs;
    const FileRefusal aside = folder.IsOpen() ? folder.KeepAside(fileName, keptAs) : folder.GetRefusal();
    if (aside == FileRefusal::None)
        NORVANE_LOG("preset", CLog::Error, "The unreadable file ", folder.PathOf(fileName), " was kept as ",
                    folder.PathOf(keptAs));
    else if (aside != FileRefusal::Missing)
    {
        NORVANE_LOG("preset", CLog::Error, "The unreadable file ", folder.PathOf(fileName),
                    " could not be kept aside (", DescribeFileRefusal(aside), ")");
        return false;
    }
    return true;
}

} // namespace Detail

bool WriteUserFile(const std::string& path, const std::string& text)
{
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (WriteFileReplacing(path, text))
        return true;
    NORVANE_LOG("preset", CLog::Error, "Couldn't write ", path);
    return false;
}

} // namespace Norvane::JuceNorvaneLib
