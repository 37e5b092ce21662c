#include "UserPresets/JsonFile.h"

#include "PresetBrowser/PresetBrowserModel.h"
#include "xml_tools.h"

#include <filesystem>
#include <map>
#include <memory>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

std::unique_lock<std::recursive_mutex> LockUserFile(const std::string& path)
{
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<std::recursive_mutex>> locks;
    std::recursive_mutex* lock = nullptr;
    {
        const std::lock_guard<std::mutex> held(guard);
        auto& slot = locks[path];
        if (!slot)
            slot = std::make_unique<std::recursive_mutex>();
        lock = slot.get();
    }
    return std::unique_lock<std::recursive_mutex>(*lock);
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
                       const std::string& text, bool& keepAsideFirst)
{
    const UserFolder folder = UserFolder::Open(root, relative, {.create = true});
    if (!folder.IsOpen())
    {
        LogRefusal(folder.RefusalReason());
        return false;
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
