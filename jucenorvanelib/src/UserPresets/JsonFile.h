#pragma once

#include "UserPresets/JsonData.h"

#include "CLog.h"
#include "CSingleton.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib {

namespace Browser {
class PresetBrowserController;
}
class PresetBrowserModel;

// Moves a file that could not be read to a sibling named "<file>.corrupt-<seconds>" (with a
// counter when that name is taken), so that writing a fresh file never destroys the user's data.
// Returns false, logged, when the file stays where it is.
bool KeepUnreadableFileAside(const std::string& path);

// Replaces the file at path by text, all or nothing and synced before the rename, making its
// folder when needed: the user's tags and playlists survive a crash or a full disk in the middle of
// a write. False, logged, leaves the file as it was.
bool WriteUserFile(const std::string& path, const std::string& text);

// The lock of the user file at path, shared by every thread of the process: the population task and
// the message thread both read, change and write the tag and playlist files, and an edit made
// between another's read and write would be lost. Held from the read to the write; the same thread
// may take it again.
std::unique_lock<std::recursive_mutex> LockUserFile(const std::string& path);

// The base of the tag and playlist files: one small JSON document under the presets folder,
// mirrored into tables of the preset database. Each user of a file builds a short-lived object,
// changes its data, mirrors it and writes it.
//
// Thread: one object belongs to one thread (the message thread or the population task); while it
// lives it holds its file's lock (LockUserFile), so keep it short-lived.
template <class Record>
class JsonFile
{
public:
    JsonFile(Browser::PresetBrowserController* controller, PresetBrowserModel* model) : mController(controller), mModel(model) {}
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
    // what it holds.
    bool DiffersFromFile() const
    {
        return mDocument.is_null() || mKeepAsideBeforeWrite || JsonData::ToJson(mData) != mDocument;
    }
    Record mData;

protected:
    // Reads the file at mPath into mDocument and mData. Nothing at the path leaves both as they
    // were; a file that cannot be read or converted is logged, leaves mData as it was and is
    // marked to be kept aside before anything is written over it.
    template <class Reader>
    void ParseJsonFile(Reader read)
    {
        mFileLock = LockUserFile(mPath);
        std::error_code error;
        if (!std::filesystem::exists(mPath, error))
            return;
        try
        {
            std::ifstream in(mPath, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot open");
            mDocument = nlohmann::json::parse(in, nullptr, true, false);
            Record read_ = read(mDocument);
            mData = std::move(read_);
        }
        catch (...)
        {
            mKeepAsideBeforeWrite = true;
            CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "[INVALID JSON] The json file is not valid ",
                                                mPath);
        }
    }

    // Writes mData as its document; true when the whole file was written. A file marked as
    // unreadable is moved aside first, and nothing is written while it cannot be.
    bool SerializeJsonFile()
    {
        if (mKeepAsideBeforeWrite)
        {
            if (!KeepUnreadableFileAside(mPath))
                return false;
            mKeepAsideBeforeWrite = false;
        }
        try
        {
            // Compact, members in byte order. A name that is not valid UTF-8 (a preset file named in
            // Latin-1) is written with replacement characters: refusing it would leave the whole
            // file unwritable for ever.
            const std::string text =
                JsonData::ToJson(mData).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return WriteUserFile(mPath, text);
        }
        catch (const nlohmann::json::exception&)
        {
            CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "[INVALID JSON] The json data is not valid ",
                                                mPath);
        }
        catch (const std::exception& e)
        {
            CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "Couldn't write ", mPath, ": ", e.what());
        }
        return false;
    }

    Browser::PresetBrowserController* mController;
    PresetBrowserModel* mModel;
    std::string mStem;
    std::string mPath;
    nlohmann::json mDocument;
    std::unique_lock<std::recursive_mutex> mFileLock;
    // The file at mPath failed to read or held fields that had to be repaired: the user's bytes
    // are kept under another name before the first write.
    bool mKeepAsideBeforeWrite = false;
};

} // namespace Norvane::JuceNorvaneLib
