/*
 * Reads a folder or a comma-separated text into lists of names. ListFolder keeps what it gathered
 * before a failure and puts the reason in mError. BankFolderNames builds on it but turns that
 * reason into an exception, so its callers get the whole list or none.
 */
#include "SampleBrowser/Views/FolderEntries.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

FolderEntries ListFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    FolderEntries entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // Kept apart from error, so one entry whose status cannot be read is skipped and the walk
        // goes on.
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

std::vector<std::string> SplitBankNames(const std::string& text)
{
    std::vector<std::string> names;
    // "a,,b" gives "a" at 0, an empty piece at 2 that is dropped, and "b" at 3; start then becomes
    // 5, past the size of 4, and the loop ends.
    for (std::size_t start = 0; start <= text.size();)
    {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            names.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

std::vector<std::string> BankFolderNames(const std::string& folder, const std::vector<std::string>& ignored)
{
    FolderEntries entries = ListFolder(folder);
    if (!entries.mError.empty())
        throw std::runtime_error(entries.mError);
    std::vector<std::string> names;
    for (const std::string& path : entries.mFolders)
        if (std::string name = std::filesystem::path(path).filename().string();
            std::find(ignored.begin(), ignored.end(), name) == ignored.end())
            names.push_back(std::move(name));
    return names;
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
