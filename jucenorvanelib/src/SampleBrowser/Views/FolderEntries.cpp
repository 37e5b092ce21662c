#include "SampleBrowser/Views/FolderEntries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

FolderEntries ListFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    FolderEntries entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code kindError;
        const fs::file_status status = fs::status(it->path(), kindError);
        if (fs::is_directory(status))
            entries.mFolders.push_back(it->path().string());
        else if (fs::is_regular_file(status))
            entries.mFiles.push_back(it->path().string());
    }
    if (error)
        entries.mError = error.message() + " (" + folder + ")";
    std::sort(entries.mFolders.begin(), entries.mFolders.end());
    std::sort(entries.mFiles.begin(), entries.mFiles.end());
    return entries;
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
