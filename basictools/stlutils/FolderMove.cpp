#include "stlutils/FolderMove.h"

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace stlutils {

namespace fs = std::filesystem;

namespace {

// The modification time of the entry itself (a link's own, not its target's); empty when there is
// no entry.
std::optional<timespec> ModifiedAt(const fs::path& path)
{
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_mtim;
}

bool IsOlder(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Across file systems: a copy beside the new place, renamed into it, so that a reader never sees
// half a file; the old file goes only once the new one is complete.
std::error_code CopyAcross(const fs::path& source, const fs::path& target)
{
    const fs::path staging = target.parent_path() / ("." + target.filename().string() + ".moving");
    std::error_code error;
    fs::remove(staging, error);
    if (fs::copy_file(source, staging, fs::copy_options::overwrite_existing, error))
        fs::last_write_time(staging, fs::last_write_time(source, error), error);
    if (!error)
        fs::rename(staging, target, error);
    if (error)
    {
        std::error_code ignored;
        fs::remove(staging, ignored);
        return error;
    }
    fs::remove(source, error);
    // Both places hold the file now: nothing is lost, and the next move keeps the new copy.
    return {};
}

std::error_code MoveOne(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error)
        return error;
    fs::rename(source, target, error);
    if (error == std::errc::cross_device_link)
        return CopyAcross(source, target);
    return error;
}

} // namespace

FolderMoveReport MoveFolderFiles(const fs::path& from, const fs::path& to)
{
    FolderMoveReport report;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(from, error)))
        return report;

    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    std::vector<fs::path> links;
    for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        const fs::file_status status = it->symlink_status(error);
        if (fs::is_directory(status))
            folders.push_back(it->path());
        else if (fs::is_regular_file(status))
            files.push_back(it->path());
        else if (fs::is_symlink(status))
            links.push_back(it->path());
    }

    // A link would replace a real file by one that points anywhere, judged by the link's own age,
    // and later writes would go through it: links stay where they are.
    for (const fs::path& link : links)
        report.mFailed.push_back(link.lexically_relative(from).string() + ": a symbolic link, which is not moved");

    for (const fs::path& source : files)
    {
        const fs::path relative = source.lexically_relative(from);
        const fs::path target = to / relative;
        const std::optional<timespec> present = ModifiedAt(target);
        const std::optional<timespec> moving = ModifiedAt(source);
        if (present && moving && !IsOlder(*present, *moving))
        {
            report.mKept.push_back(relative.string());
            continue;
        }
        if (const std::error_code failure = MoveOne(source, target))
            report.mFailed.push_back(relative.string() + ": " + failure.message());
        else
            report.mMoved.push_back(relative.string());
    }

    // Deepest first, so that a folder emptied by its children goes too; a folder that still holds
    // something is refused by the removal and stays.
    std::sort(folders.begin(), folders.end(),
              [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
    for (const fs::path& folder : folders)
        fs::remove(folder, error);
    fs::remove(from, error);
    return report;
}

} // namespace stlutils
