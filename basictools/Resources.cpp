/*
 * Finds files and folders on disk, starting from the path of the loaded module and the
 * program-data folder. The constructor derives the product name; the search list is built from the
 * module path when first needed, and further folders can be put in front of it later. File lookups
 * copy the list under mMutex, probe the disk without it and answer false on a miss. The shared
 * folders have fixed candidate lists of their own and throw when nothing fits. The user's folder
 * has a separate mutex, since preparing it may move files.
 */
#include "Resources.h"

#include "CLog.h"
#include "MachineWideFolder.h"
#include "ModulePath.h"
#include "stlutils/FolderMove.h"
#include "stlutils/PathUtils.h"
#include "stlutils/PlatformFolders.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Norvane {

namespace {

constexpr const char* kCategory = "description";

template <class... Args>
void Log(int level, const Args&... args)
{
    CSingleton<CLog>::GetInstance().Log(kCategory, level, args...);
}

bool Exists(const std::string& path)
{
    std::error_code error;
    // The error_code overload turns a failed query, such as a folder that may not be read, into
    // false instead of an exception.
    return std::filesystem::exists(path, error);
}

std::string RemoveTrailingSeparators(std::string text)
{
    // A path made only of separators ends up empty: "/data//" gives "/data", "/" gives "".
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

// The machine-wide folder of the program-data folder as the process finds it now.
MachineWideFolder CurrentMachineWideFolder()
{
    std::string programData;
    stlutils::GetSpecialFolder(0, programData);
    return MachineWideFolder(RemoveTrailingSeparators(programData));
}

// Whether a candidate is there to be used: in the machine-wide folder, where any user of the machine may have put
// something, only what no other user could have put there or changed (a description, a log configuration or a
// library of a stranger's would be read or loaded as the user's own).
bool Usable(const std::string& path, const MachineWideFolder& machine)
{
    return Exists(path) && machine.Counts(path);
}

std::string Up(std::string path, int levels)
{
    for (int i = 0; i < levels; ++i)
        path = stlutils::GetParentFolder(path);
    return path;
}

std::string LibraryFileName(const std::string& libraryName)
{
    // No "lib" prefix is added, so a caller has to pass it as part of the name where the file has
    // one.
    return libraryName + std::string(stlutils::Platform::kSharedLibraryExtension);
}

std::string ModuleStem()
{
    return stlutils::RemoveExtension(stlutils::GetFileName(GetDyLibFullPath()));
}

} // namespace

Resources::Resources() : Resources(GetDyLibFullPath()) {}

Resources::Resources(std::string modulePath) : mModulePath(std::move(modulePath))
{
    stlutils::GetSpecialFolder(0, mProgramDataFolder);
    Log(CLog::Info, "[CONF] ProgramData Path : ", mProgramDataFolder);
    mProgramDataFolder = RemoveTrailingSeparators(mProgramDataFolder);

    Log(CLog::Notice, "[CONF] GetDyLibFullPath filename:", mModulePath);
    if (!mModulePath.empty())
    {
        mProductName = stlutils::RemoveExtension(stlutils::GetFileName(mModulePath));
        // One module name is mapped to another, so that module shares the other's folders: the
        // product name becomes part of the user and program-data paths.
        if (mProductName == "Timbrehall 3")
            mProductName = "Timbrehall 4";
        Log(CLog::Notice, "[CONF] productname:", mProductName);
    }
    else
    {
        Log(CLog::Notice, "[CONF] DyLibFullPath not found - Path : ", mModulePath);
    }
}

std::string Resources::GetUserTmpFolder() const
{
    const std::string config = stlutils::Platform::UserConfigHomeFolder();
    if (config.empty())
        return {};
    return config + "/Norvane/" + ProductFolderName();
}

std::string Resources::GetLegacyUserTmpFolder() const
{
    const std::string support = stlutils::Platform::LegacyUserApplicationSupportFolder();
    if (support.empty())
        return {};
    return support + "/Norvane/" + ProductFolderName() + "/tmp";
}

std::string Resources::ProductFolderName() const
{
    return mProductName.empty() ? std::string("Norvane") : mProductName;
}

std::string Resources::PrepareUserTmpFolder()
{
    const std::string folder = GetUserTmpFolder();
    if (folder.empty())
        return folder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Held while moving, so that no caller reads the folder half filled.
    std::lock_guard lock(mUserFolderMutex);
    // The move runs once per folder; it is tried again only when GetUserTmpFolder starts to give
    // another path.
    if (mPreparedUserFolder != folder)
    {
        if (const std::string legacy = GetLegacyUserTmpFolder(); !legacy.empty())
            MoveLegacyUserFiles(legacy, folder);
        mPreparedUserFolder = folder;
    }
    return folder;
}

void Resources::MoveLegacyUserFiles(const std::string& legacy, const std::string& folder)
{
    const stlutils::FolderMoveReport report = stlutils::MoveFolderFiles(legacy, folder);
    for (const std::string& file : report.mMoved)
        Log(CLog::Notice, "[CONF] Moved ", legacy, "/", file, " to ", folder);
    for (const std::string& file : report.mKept)
        Log(CLog::Notice, "[CONF] Kept ", legacy, "/", file, ": ", folder, " holds a newer one");
    for (const std::string& failure : report.mFailed)
        Log(CLog::Warning, "[CONF] Could not move ", legacy, "/", failure);
    // The product's and the maker's legacy folders go once nothing is left in them.
    std::error_code ignored;
    // The legacy path ends in "/tmp", so its parent is the product's folder and the parent of that
    // is the maker's. A directory is removed only when it is empty, so the inner one has to go
    // first.
    const std::filesystem::path product = std::filesystem::path(legacy).parent_path();
    std::filesystem::remove(product, ignored);
    std::filesystem::remove(product.parent_path(), ignored);
}

void Resources::EnsureSearchPaths()
{
    // Once the list exists, no lock is needed to know it. The flag is checked again under the
    // lock, because two threads may both have found it unset and a second build would append every
    // folder twice.
    if (mSearchPathsBuilt.load())
        return;
    std::lock_guard lock(mMutex);
    if (!mSearchPathsBuilt.load())
    {
        BuildSearchPaths();
        mSearchPathsBuilt.store(true);
    }
}

// Runs once, with mMutex held by EnsureSearchPaths. For a module at /p/X.bundle/Contents/MacOS/X,
// one level up is the MacOS folder, two levels plus "/Resources/" is the bundle's resources, four
// levels is /p, where the bundle lies, and six levels is two folders above /p.
void Resources::BuildSearchPaths()
{
    const std::string binaryFolder = Up(mModulePath, 1) + "/";
    Log(CLog::Notice, "[CONF] Get Current Binary Folder absolute path:", binaryFolder);
    const std::string bundleParent = Up(mModulePath, 4) + "/";
    Log(CLog::Notice, "[CONF] Get Current Bundle absolute path:", bundleParent);
    const std::string bundleResources = Up(mModulePath, 2) + "/Resources/";
    Log(CLog::Notice, "[CONF] Get Current Bundle Resources path:", bundleResources);
    const std::string workingCopy = Up(mModulePath, 6) + "/data/resources/";
    Log(CLog::Notice, "[CONF] Get Working copy resources folder:", workingCopy);
    const std::string nearWorkingCopy = Up(mModulePath, 3) + "/data/resources/";
    Log(CLog::Notice, "[CONF] Get Working copy resources folder:", nearWorkingCopy);
    const std::string programData = mProgramDataFolder + "/Norvane/" + mProductName + "/";
    Log(CLog::Notice, "[CONF] Get Program Data Product Absolute path:", programData);

    // The order is the precedence, since the search stops at the first hit. Each non-empty entry
    // ends in "/" because file names are appended directly.
    mSearchPaths.insert(mSearchPaths.end(), {
                                                binaryFolder,
                                                binaryFolder + "resources/",
                                                bundleParent,
                                                bundleParent + "resources/",
                                                bundleResources,
                                                bundleResources + "resources/",
                                                workingCopy,
                                                "", // the name as it stands, from the working folder
                                                nearWorkingCopy,
                                                programData,
                                                programData + "/resources/",
                                            });
}

bool Resources::GetFilePath(const std::string& fileName, std::string& path, bool warnIfMissing, bool quiet)
{
    EnsureSearchPaths();
    std::string resourcesFolder;
    std::vector<std::string> searchPaths;
    {
        // Copied so that the disk is searched without the lock and another thread may change the
        // folders meanwhile.
        std::lock_guard lock(mMutex);
        resourcesFolder = mResourcesFolder;
        searchPaths = mSearchPaths;
    }
    if (!FindFileInPaths(fileName, path, warnIfMissing, resourcesFolder, searchPaths, quiet))
        return false;
    // FindFileInPaths has put only the folder into path, or nothing for a name starting with '/'
    // or '~', so adding the name gives the whole path. On a miss the name is not added.
    path += fileName;
    return true;
}

bool Resources::FindFileInPaths(const std::string& fileName, std::string& folder, bool warnIfMissing,
                                const std::string& resourcesFolder, const std::vector<std::string>& searchPaths,
                                bool quiet)
{
    const int missingLevel = warnIfMissing ? CLog::Warning : CLog::Info;
    const MachineWideFolder machine = CurrentMachineWideFolder();
    // Such a name is taken as it stands: it is never joined to a search folder, and the empty
    // folder tells the caller to use the name alone.
    if (!fileName.empty() && (fileName.front() == '~' || fileName.front() == '/'))
    {
        folder.clear();
        if (Usable(fileName, machine))
            return true;
        if (!quiet)
            Log(missingLevel, "[CONF] File not found: ", fileName);
        return false;
    }

    // The resources folder takes precedence over the whole list, even when SetResourcesFolder set
    // it without adding it there.
    const std::string inResources = resourcesFolder + fileName;
    if (Usable(inResources, machine))
    {
        folder = resourcesFolder;
        if (!quiet)
            Log(CLog::Info, "[CONF] File found on ", inResources);
        return true;
    }

    std::string tried;
    for (const std::string& entry : searchPaths)
    {
        const std::string candidate = entry + fileName;
        if (Usable(candidate, machine))
        {
            folder = entry;
            if (!quiet)
                Log(CLog::Info, "[CONF] File found on ", candidate);
            return true;
        }
        tried += candidate;
        tried += '\n';
    }
    if (!quiet)
        Log(missingLevel, "[CONF] File not found on ", tried);
    return false;
}

void Resources::AddNewResourcesPath(std::string folder)
{
    Log(CLog::Info, "AddNewResourcesPath : ", folder);
    EnsureSearchPaths();
    if (folder.empty())
        return;
    // The slash makes the text comparable with the entries already listed, so "/a" and "/a/" count
    // as one folder.
    if (folder.back() != '/')
        folder += '/';
    std::lock_guard lock(mMutex);
    // A folder that is already listed moves to the front instead of appearing twice; the latest
    // added folder is searched first.
    if (const auto it = std::find(mSearchPaths.begin(), mSearchPaths.end(), folder); it != mSearchPaths.end())
        mSearchPaths.erase(it);
    mSearchPaths.insert(mSearchPaths.begin(), folder);
    mResourcesFolder = folder;
}

// Replaces only the resources folder and leaves the search list alone; an empty text unsets it.
void Resources::SetResourcesFolder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::lock_guard lock(mMutex);
    mResourcesFolder = std::move(folder);
}

std::string Resources::GetResourcesFolder()
{
    std::string folder;
    {
        std::lock_guard lock(mMutex);
        folder = mResourcesFolder;
    }
    // The empty text is still returned, and FindSharedFolder then takes its first candidate from
    // the working copy instead.
    if (folder.empty())
        Log(CLog::Error, "Resources Folder not yet defined");
    return folder;
}

std::vector<std::string> Resources::GetSearchPaths()
{
    EnsureSearchPaths();
    std::lock_guard lock(mMutex);
    return mSearchPaths;
}

std::string Resources::GetWorkingCopyFolder() const
{
    std::string folder = stlutils::GetParentFolder(mModulePath);
    const std::string_view bundleBinaryFolder = stlutils::Platform::kBundleBinaryFolder;
    // In a bundle, three levels up is the folder the bundle lies in. The size test excludes a path
    // that consists of nothing but the suffix.
    if (folder.size() > bundleBinaryFolder.size() && folder.ends_with(bundleBinaryFolder))
        folder = Up(folder, 3);
    // "/w/data/m.so" gives "/w" here; "/w/a/b/m.so" has no "data" folder and takes the two levels
    // below, also giving "/w".
    if (stlutils::GetFileName(RemoveTrailingSeparators(folder)) == "data")
        return stlutils::GetParentFolder(folder);
    return Up(folder, 2);
}

std::string Resources::GetSharedFolder()
{
    const std::string candidates[] = {
        GetWorkingCopyFolder() + "/data/Shared/",
        mProgramDataFolder + "/Norvane/Shared/",
    };
    const MachineWideFolder machine(mProgramDataFolder);
    for (const std::string& candidate : candidates)
        if (Usable(candidate, machine))
            return candidate;
    throw std::runtime_error("ERROR : unable to find Shared folder");
}

std::string Resources::FindSharedFolder(const std::string& libraryName)
{
    const std::string file = LibraryFileName(libraryName);
    const std::string workingCopy = GetWorkingCopyFolder();
    // A non-empty value ends in "/", as both setters see to it: "/w/data/resources/" leads to
    // "/w/data/resources/../Shared/", which is "/w/data/Shared/".
    const std::string resources = GetResourcesFolder();
    // Never the process's working folder: a library left in whatever folder a host was started from
    // would be loaded into the host.
    const std::string candidates[] = {
        resources.empty() ? workingCopy + "/data/Shared/" + file : resources + "../Shared/" + file,
        workingCopy + "/Shared/" + file,
        workingCopy + "/../../Shared/" + file,
        GetResourcesFolder() + "../../Shared/" + file,
        mProgramDataFolder + "/Norvane/Shared/" + file,
    };
    const MachineWideFolder machine(mProgramDataFolder);
    for (const std::string& candidate : candidates)
    {
        // The answer is the library's folder without the file name, which GetSharedLibraryPath
        // puts back.
        if (Usable(candidate, machine))
            return stlutils::GetParentFolder(candidate);
    }
    throw std::runtime_error("ERROR : unable to find " + libraryName + " folder");
}

std::string Resources::GetSharedLibraryPath(const std::string& libraryName)
{
    return FindSharedFolder(libraryName) + "/" + LibraryFileName(libraryName);
}

std::string Resources::GetPacksImagesFolder()
{
    return GetSharedFolder() + "/images/quillset8_images/packs";
}

bool Resources::GetDataParentFolder(const std::string& filePath, std::string& folder)
{
    // The folder is set in both cases: "/w/data/x.json" gives "/w" and true, "/w/other/x.json"
    // gives "/w/other" and false.
    const std::string parent = stlutils::GetParentFolder(filePath);
    if (stlutils::GetFileName(RemoveTrailingSeparators(parent)) == "data")
    {
        folder = stlutils::GetParentFolder(parent);
        return true;
    }
    folder = parent;
    return false;
}

bool IsRunningUnitTests()
{
    // Compares the module's file name without its extension, with and without the "lib" prefix
    // some platforms put before a library's name.
    const std::string stem = ModuleStem();
    return stem == "wrapperlibtests" || stem == "libwrapperlibtests";
}

bool IsRunningUIUnitTests()
{
    const std::string stem = ModuleStem();
    return stem == "jucenorvanelibtests" || stem == "libjucenorvanelibtests";
}

} // namespace Norvane
