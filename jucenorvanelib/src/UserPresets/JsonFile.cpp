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

bool KeepUnreadableFileAside(const std::string& path)
{
    const std::string stem = path + ".corrupt-" + NowSecondsText();
    std::string aside = stem;
    std::error_code error;
    for (int counter = 2; fs::exists(fs::symlink_status(aside, error)) && counter < 1000; ++counter)
        aside = stem + "-" + std::to_string(counter);
    fs::rename(path, aside, error);
    CLog& log = CSingleton<CLog>::GetInstance();
    if (error && error != std::errc::no_such_file_or_directory)
    {
        log.Log("preset", CLog::Error, "The unreadable file ", path, " could not be kept aside (", error.message(),
                "); it is not written over");
        return false;
    }
    if (!error)
        log.Log("preset", CLog::Error, "The unreadable file ", path, " was kept as ", aside);
    return true;
}

bool WriteUserFile(const std::string& path, const std::string& text)
{
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (WriteFileReplacing(path, text))
        return true;
    CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "Couldn't write ", path);
    return false;
}

} // namespace Norvane::JuceNorvaneLib
