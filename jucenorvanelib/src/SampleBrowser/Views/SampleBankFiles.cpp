/*
 * Checks path strings against the bank layout and carries out the copies and deletions on disk.
 * The place checks normalise paths as text before comparing them, while the file steps take a
 * std::error_code and report a failure through the log and the returned value. Both imports first
 * look for an unused name and then copy with copy_options::none, so a file that is already there
 * is kept even if it appears between the two steps.
 */
#include "SampleBrowser/Views/SampleBankFiles.h"

#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"

#include <CLog.h>

#include <system_error>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// With "kick" and ".wav" the candidates are kick.wav, kick(1).wav, kick(2).wav and so on; the
// first free one is returned, but nothing is created to reserve it.
fs::path FreeNameInBank(const fs::path& folder, const std::string& stem, const std::string& extension)
{
    std::error_code error;
    fs::path candidate = folder / (stem + extension);
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as a
    // taken name.
    for (int n = 1; fs::exists(fs::symlink_status(candidate, error)); ++n)
        candidate = folder / (stem + "(" + std::to_string(n) + ")" + extension);
    return candidate;
}

} // namespace

std::string SampleStem(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    if (name == "." || name == "..")
        return name;
    // "a.b.wav" gives "a.b"; a name whose only dot comes first, such as ".wav", stays whole rather
    // than becoming empty.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool IsPlainBankName(const std::string& name)
{
    // "." would name the kind folder itself and ".." its parent, so a delete or import built on
    // either would hit more than one bank.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

fs::path NormalSamplePath(const std::string& path)
{
    fs::path normal = fs::path(path).lexically_normal();
    // lexically_normal keeps a trailing separator as an empty last element: "/R/User/Drums/" needs
    // this step to end in "Drums". The root "/" is its own parent and stays as it is.
    if (normal.filename().empty() && normal.has_parent_path())
        normal = normal.parent_path();
    return normal;
}

bool IsBankIn(const std::string& folder, const std::string& kindFolder)
{
    const fs::path bank = NormalSamplePath(folder);
    // "/R/User/A/../B/" is a bank in "/R/User"; "/R/User/A/B" is not, since its parent is
    // "/R/User/A". Only text is compared, so the folder need not exist.
    return IsPlainBankName(bank.filename().string()) && bank.parent_path() == NormalSamplePath(kindFolder);
}

bool IsSampleFileIn(const std::string& path, const std::string& folder)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::is_regular_file(status) && !fs::is_symlink(status))
        return false;
    return Browser::MultiColumn::IsInsideFolder(fs::path(path).lexically_normal(), folder);
}

ImportResult ImportSampleFile(const fs::path& source, const fs::path& folder)
{
    ImportResult result;
    std::error_code error;
    // create_directories also returns false when it had nothing to make, so only a set error
    // counts as failure. The import goes on even then, and the copy below puts the failure into
    // mError.
    if (!fs::exists(folder, error) && !fs::create_directories(folder, error) && error)
        NORVANE_LOG("sample", CLog::Error, "Cannot create directory ", folder.string(), ": ", error.message());
    result.mTarget = FreeNameInBank(folder, source.stem().string(), source.extension().string());
    error.clear();
    if (!fs::copy_file(source, result.mTarget, fs::copy_options::none, error))
    {
        // An empty mError means success, so a failed copy without an error code still needs a
        // text.
        result.mError = error ? error.message() : std::string("not copied");
        NORVANE_LOG("sample", CLog::Error, "Cannot copy file ", source.string(), " to ", result.mTarget.string(), ": ",
                    result.mError);
    }
    return result;
}

ImportResult ImportSampleFolder(const fs::path& source, const fs::path& kindFolder,
                                const std::function<bool(const fs::path&)>& accept)
{
    ImportResult result;
    std::error_code error;
    const fs::path from = NormalSamplePath(source.string());
    // Normalising first lets "/x/Drums/" give the name "Drums"; a source such as "/" has no plain
    // name and is refused.
    if (!fs::is_directory(from, error) || !IsPlainBankName(from.filename().string()))
    {
        result.mError = "not a folder";
        NORVANE_LOG("sample", CLog::Error, source.string(), " is not a valid folder path.");
        return result;
    }
    // The empty extension puts the number at the very end: "Kit.v2" becomes "Kit.v2(1)".
    result.mTarget = FreeNameInBank(kindFolder, from.filename().string(), "");
    fs::create_directories(result.mTarget, error);
    if (error)
    {
        result.mError = error.message();
        NORVANE_LOG("sample", CLog::Error, "Cannot create directory ", result.mTarget.string(), ": ", result.mError);
        return result;
    }
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    {
        // The entry test and the copy use codes of their own, because the loop stops as soon as
        // error is set; one bad file is counted in mFailedFiles and the rest still follow.
        std::error_code kind;
        if (!fs::is_regular_file(it->path(), kind) || !accept(it->path()))
            continue;
        const fs::path target = result.mTarget / it->path().filename();
        std::error_code copy;
        if (!fs::copy_file(it->path(), target, fs::copy_options::none, copy))
        {
            ++result.mFailedFiles;
            NORVANE_LOG("sample", CLog::Error, "Cannot copy ", it->path().string(), " to ", target.string(), ": ",
                        copy ? copy.message() : std::string("not copied"));
        }
    }
    return result;
}

bool RemoveBankFolder(const fs::path& folder)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    // Only the kind of entry is tested here; whether this folder may be deleted has to be settled
    // by the caller.
    if (!fs::is_directory(status) && !fs::is_symlink(status))
        return false;
    if (fs::remove_all(folder, error) == static_cast<std::uintmax_t>(-1) || error)
    {
        NORVANE_LOG("sample", CLog::Error, "Cannot remove bank ", folder.string(), ": ", error.message());
        return false;
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
