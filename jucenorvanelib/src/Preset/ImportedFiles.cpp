#include "Preset/ImportedFiles.h"

#include "UserFolder.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Norvane::JuceNorvaneLib {

namespace {

namespace fs = std::filesystem;

constexpr int kAsideAttempts = 16;

std::string AsideName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return target + ".before-import-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Writes content to a file opened with flags (never through a link); false with errno's reason.
bool WriteFile(const std::string& path, int flags, std::string_view content, std::string& error)
{
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, content);
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return true;
    error = path + ": " + std::strerror(written ? errno : writeErrno);
    return false;
}

} // namespace

ImportedFiles::~ImportedFiles()
{
    Keep();
}

ImportedFiles::ImportedFiles(ImportedFiles&& other) noexcept
    : mWritten(std::exchange(other.mWritten, {})), mFolders(std::exchange(other.mFolders, {}))
{
}

ImportedFiles& ImportedFiles::operator=(ImportedFiles&& other) noexcept
{
    if (this != &other)
    {
        Keep();
        mWritten = std::exchange(other.mWritten, {});
        mFolders = std::exchange(other.mFolders, {});
    }
    return *this;
}

const ImportedFiles::Written* ImportedFiles::Find(const std::string& target) const
{
    for (const Written& written : mWritten)
        if (written.mTarget == target)
            return &written;
    return nullptr;
}

bool ImportedFiles::MakeFolders(const std::string& target, std::string& error)
{
    std::vector<fs::path> missing;
    std::error_code failure;
    for (fs::path folder = fs::path(target).parent_path(); !folder.empty() && !fs::exists(fs::symlink_status(folder, failure));
         folder = folder.parent_path())
    {
        missing.push_back(folder);
        if (folder == folder.parent_path())
            break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
    {
        if (!fs::create_directory(*folder, failure) && failure)
        {
            error = folder->string() + ": " + failure.message();
            return false;
        }
        mFolders.push_back(folder->string());
    }
    return true;
}

bool ImportedFiles::Write(const std::string& target, std::string_view content, std::string& error)
{
    // Written before by this import: its own file, written over again.
    if (Find(target) != nullptr)
        return WriteFile(target, O_TRUNC, content, error);
    if (!MakeFolders(target, error))
        return false;
    std::error_code failure;
    const fs::file_status status = fs::symlink_status(target, failure);
    if (!fs::exists(status))
    {
        if (!WriteFile(target, O_CREAT | O_EXCL, content, error))
            return false;
        mWritten.push_back({target, {}});
        return true;
    }
    if (!fs::is_regular_file(status))
    {
        error = target + " is there already and is no plain file";
        return false;
    }
    // The user's file: moved aside (never to a name that is taken) until the import is settled.
    std::string aside;
    for (int attempt = 0; attempt < kAsideAttempts && aside.empty(); ++attempt)
    {
        const std::string name = AsideName(target);
        if (!fs::exists(fs::symlink_status(name, failure)))
            aside = name;
    }
    if (aside.empty() || ::rename(target.c_str(), aside.c_str()) != 0)
    {
        error = target + ": could not be moved aside: " + (aside.empty() ? "no free name" : std::strerror(errno));
        return false;
    }
    if (!WriteFile(target, O_CREAT | O_EXCL, content, error))
    {
        fs::remove(target, failure);
        ::rename(aside.c_str(), target.c_str());
        return false;
    }
    mWritten.push_back({target, aside});
    return true;
}

void ImportedFiles::Discard()
{
    std::error_code failure;
    for (auto written = mWritten.rbegin(); written != mWritten.rend(); ++written)
    {
        if (written->mPrevious.empty())
            fs::remove(written->mTarget, failure);
        else
            ::rename(written->mPrevious.c_str(), written->mTarget.c_str());
    }
    // Only a folder left empty goes: anything put there meanwhile keeps it.
    for (auto folder = mFolders.rbegin(); folder != mFolders.rend(); ++folder)
        fs::remove(*folder, failure);
    mWritten.clear();
    mFolders.clear();
}

void ImportedFiles::Keep()
{
    std::error_code failure;
    for (const Written& written : mWritten)
        if (!written.mPrevious.empty())
            fs::remove(written.mPrevious, failure);
    mWritten.clear();
    mFolders.clear();
}

} // namespace Norvane::JuceNorvaneLib
