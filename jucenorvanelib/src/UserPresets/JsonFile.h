#pragma once

#include "UserPresets/JsonData.h"

#include "CLog.h"
#include "CSingleton.h"
#include "UserFolder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib {

class IPlaylistHost;
class PresetBrowserModel;

// The largest tag or playlist file read: far above any real one (a tag of 5,000 presets is about
// half a megabyte), low enough that a planted giant costs no start its memory and seconds.
inline constexpr std::uint64_t kUserFileSizeCap = 16ull << 20;

// Replaces the file at path by text, all or nothing and synced before the rename, making its
// folder when needed (for files in the program's own scratch folders; tag and playlist files go
// through their JsonFile). False, logged, leaves the file as it was.
bool WriteUserFile(const std::string& path, const std::string& text);

// How a tag or playlist file is written: over the file at its name (an edit), or only as a new file
// in its folder, which must be there already, never over anything at the name (the first file of a
// playlist whose folder was just made for it).
enum class JsonFileWrite
{
    Replace,
    New
};

namespace Detail {
// The folder work of JsonFile, shared by its instantiations (see JsonFile's members).
FileText ReadJsonUserFile(const std::string& root, const std::string& relative, const std::string& fileName,
                          bool& refused);
bool WriteJsonUserFile(const std::string& root, const std::string& relative, const std::string& fileName,
                       const std::string& text, bool& keepAsideFirst, JsonFileWrite write = JsonFileWrite::Replace);
bool KeepJsonUserFileAside(const std::string& root, const std::string& relative, const std::string& fileName);
// Whether another thread of this process holds the lock of the user file at path, under whichever
// spelling it took it (LockUserFile); never waits. Lets a check see the sharing of one lock by two
// spellings without racing a waiting thread.
bool IsUserFileLockedByAnotherThread(const std::string& path);
} // namespace Detail

// What a tag or playlist file is opened for. An edit holds the file's lock (LockUserFile) from its
// read to its write. A read takes no lock, so that it never waits behind another instance's edit:
// every write replaces the whole file at once, so a read sees one whole version of it. A file
// opened for reading is never written.
enum class UserFileAccess
{
    Edit,
    Read
};

// What keeps the user file at a path to one editor from its read to its write: the population task
// and the message thread both read, change and write the tag and playlist files, and so do other
// instances of the program (a host's second instance, another host): an edit made between another's
// read and write would be lost. Empty when default-made; released when destroyed.
class UserFileLock
{
public:
    UserFileLock() = default;
    UserFileLock(UserFileLock&&) noexcept = default;
    UserFileLock& operator=(UserFileLock&&) noexcept = default;
    UserFileLock(const UserFileLock&) = delete;
    UserFileLock& operator=(const UserFileLock&) = delete;

private:
    friend UserFileLock LockUserFile(const std::string& root, const std::string& path);
    friend std::optional<UserFileLock> TryLockUserFile(const std::string& root, const std::string& path);
    // Other processes: the lock of the presets folder (see LockUserFile), shared by this process's
    // holders.
    std::shared_ptr<void> mProcesses;
    // Other threads of this process: the path's own lock.
    std::unique_lock<std::recursive_mutex> mThreads;
};

// Locks the user file at path under the presets folder root. The threads of this process wait for
// each other per path (the same thread may take it again); the path and the folder are known by
// their canonical form, so that two spellings of one file share its lock. Other processes wait for the whole
// folder: the folder itself is locked (flock), as no lock file is left among the user's files. A
// folder that cannot be opened, or another process that holds it for more than ten seconds (a
// frozen instance), leaves the file locked for this process only, logged.
UserFileLock LockUserFile(const std::string& root, const std::string& path);
// The same without waiting: none while another thread of this process or another process holds it (a part of
// long work on the message thread tries again in a later part).
std::optional<UserFileLock> TryLockUserFile(const std::string& root, const std::string& path);

// The base of the tag and playlist files: one small JSON document under the presets folder,
// mirrored into tables of the preset database. Each user of a file builds a short-lived object,
// changes its data, mirrors it and writes it.
//
// Thread: one object belongs to one thread (the message thread or the population task); while an
// object opened for an edit lives it holds its file's lock (LockUserFile), so keep it short-lived.
template <class Record>
class JsonFile
{
public:
    JsonFile(IPlaylistHost* controller, PresetBrowserModel* model,
             UserFileAccess access = UserFileAccess::Edit)
        : mController(controller), mModel(model), mAccess(access)
    {
    }
    virtual ~JsonFile() = default;
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    // Mirrors the data into the database when asked, then writes the file; true when the file now
    // holds the data (false, logged, leaves the file as it was).
    virtual bool Save(bool updateDatabase) = 0;
    virtual bool UpdateDatabase() = 0;

    const std::string& GetPath() const { return mPath; }
    const nlohmann::json& GetDocument() const { return mDocument; }
    // Whether a write would change the file: there is none, it did not read, or mData is no longer
    // what it read. Members the program does not know (a newer version's) are no change: a file
    // is never rewritten only to drop them.
    bool DiffersFromFile() const
    {
        return !mRefused &&
               (mDocument.is_null() || mKeepAsideBeforeWrite || JsonData::ToJson(mData) != JsonData::ToJson(mReadData));
    }
    // The file did not read or had to be repaired: its bytes are kept aside before the first write.
    bool IsDamaged() const { return mKeepAsideBeforeWrite; }
    // The file or a folder on its way was refused when read (a link, a FIFO, another user's): it is
    // never written, and an edit of it can never be saved.
    bool IsRefused() const { return mRefused; }
    // The file's content as read and parsed, moved out for another thread to free (a long playlist's takes
    // milliseconds to): the object is then done with, to be destroyed.
    std::shared_ptr<void> TakeParsed()
    {
        struct Parsed
        {
            nlohmann::json mDocument;
            Record mData;
            Record mReadData;
            std::optional<std::string> mBytesRead;
        };
        return std::make_shared<Parsed>(Parsed{std::exchange(mDocument, nullptr), std::exchange(mData, {}),
                                               std::exchange(mReadData, {}), std::exchange(mBytesRead, std::nullopt)});
    }
    Record mData;

protected:
    // Where the file lives: root (the presets folder) / relative / fileName. Nothing below the
    // root is ever reached through a link (UserFolder.h).
    void SetLocation(const std::string& root, const std::string& relative, const std::string& fileName)
    {
        mRoot = root;
        mRelative = relative;
        mFileName = fileName;
        mPath = root + "/" + relative + "/" + fileName;
    }

    // Reads the file into mDocument and mData. Nothing at the path leaves both as they were; a
    // file that cannot be read or converted is logged, leaves mData as it was and is marked to be
    // kept aside before anything is written over it. A link, a FIFO or anything but a regular
    // file, a folder on the way that is a link, and in a shared root another user's file or
    // folder are refused: logged, never read, never moved or written.
    template <class Reader>
    void ParseJsonFile(Reader read)
    {
        if (mAccess == UserFileAccess::Edit)
            mFileLock = LockUserFile(mRoot, mPath);
        const FileText file = ReadFromFolder();
        if (file.refusal == FileRefusal::Missing || mRefused)
            return;
        if (mAccess == UserFileAccess::Read && file.IsRead())
            mBytesRead = file.text;
        // The reason follows the path: the log says where the file went wrong, not only which file.
        std::string reason;
        try
        {
            if (!file.IsRead())
                throw std::runtime_error(file.Reason(mPath));
            mDocument = nlohmann::json::parse(file.text, nullptr, true, false);
            Record read_ = read(mDocument);
            mReadData = read_;
            mData = std::move(read_);
            return;
        }
        catch (const std::exception& e)
        {
            reason = e.what();
        }
        catch (...)
        {
        }
        mDocument = nullptr;
        mKeepAsideBeforeWrite = true;
        NORVANE_LOG("preset", CLog::Error, "[INVALID JSON] The json file is not valid ", mPath, reason);
    }

    // Writes mData as its document; true when the whole file was written. A file marked as
    // unreadable is moved aside first (its bytes kept under "<name>.corrupt-<seconds>"), and
    // nothing is written while it cannot be, nor over a file that was refused. Written as New, it
    // is refused when anything stands at its name.
    bool SerializeJsonFile(JsonFileWrite write = JsonFileWrite::Replace)
    {
        try
        {
            // Compact, members in byte order. A name that is not valid UTF-8 (a preset file named in
            // Latin-1) is written with replacement characters: refusing it would leave the whole
            // file unwritable for ever.
            nlohmann::json document = JsonData::ToJson(mData);
            // What the program does not know of the file it read stays in it.
            if (document.is_object() && mDocument.is_object() && !mKeepAsideBeforeWrite)
                for (const auto& [key, value] : mDocument.items())
                    if (!document.contains(key))
                        document[key] = value;
            const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return WriteToFolder(text, write);
        }
        catch (const nlohmann::json::exception& e)
        {
            NORVANE_LOG("preset", CLog::Error, "[INVALID JSON] The json data is not valid ", mPath, e.what());
        }
        catch (const std::exception& e)
        {
            NORVANE_LOG("preset", CLog::Error, "Couldn't write ", mPath, ": ", e.what());
        }
        return false;
    }

    // The file's bytes, or why not; sets mRefused (logged) for what must never be written over.
    FileText ReadFromFolder() { return Detail::ReadJsonUserFile(mRoot, mRelative, mFileName, mRefused); }
    bool WriteToFolder(const std::string& text, JsonFileWrite write = JsonFileWrite::Replace)
    {
        if (mRefused)
        {
            NORVANE_LOG("preset", CLog::Error, "Not written: ", mPath, " was refused when read");
            return false;
        }
        // Read without the lock: another instance's edit may have come since.
        if (mAccess == UserFileAccess::Read)
        {
            NORVANE_LOG("preset", CLog::Error, "Not written: ", mPath, " was opened for reading only");
            return false;
        }
        return Detail::WriteJsonUserFile(mRoot, mRelative, mFileName, text, mKeepAsideBeforeWrite, write);
    }

    IPlaylistHost* mController;
    PresetBrowserModel* mModel;
    UserFileAccess mAccess;
    std::string mStem;
    std::string mRoot;
    std::string mRelative;
    std::string mFileName;
    std::string mPath;
    nlohmann::json mDocument;
    // mData as the file gave it: DiffersFromFile compares with it.
    Record mReadData;
    UserFileLock mFileLock;
    // The bytes a file opened for reading held, so that a later edit can tell whether it is still
    // the file that was read.
    std::optional<std::string> mBytesRead;
    // The file at mPath failed to read or held fields that had to be repaired: the user's bytes
    // are kept under another name before the first write.
    bool mKeepAsideBeforeWrite = false;
    // The file or a folder on its way was refused (a link, not a regular file, another user's):
    // it is never written, moved or removed.
    bool mRefused = false;
};

} // namespace Norvane::JuceNorvaneLib
