#pragma once

#include "CSingleton.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Norvane {

// Finds the files the plug-in reads: beside the module, inside its bundle, in a development
// working copy and in the product's program-data folder, plus the maker's shared folder and
// shared libraries. Every finding is logged under "description".
class Resources : public CSingleton<Resources>
{
public:
    // Derives everything from the module that holds this code.
    Resources();
    // Derives everything from the given module path (empty when unknown).
    explicit Resources(std::string modulePath);
    ~Resources() override = default;

    // Finds fileName; on success path is the folder where it was found followed by fileName.
    // A missing file is no error; quiet logs nothing.
    bool GetFilePath(const std::string& fileName, std::string& path, bool warnIfMissing = true, bool quiet = false);

    // The search step of GetFilePath: a name beginning with '~' or '/' is tested as it stands,
    // otherwise resourcesFolder, then every entry of searchPaths; folder gets where it was found.
    static bool FindFileInPaths(const std::string& fileName, std::string& folder, bool warnIfMissing,
                                const std::string& resourcesFolder, const std::vector<std::string>& searchPaths,
                                bool quiet);

    // Puts folder first in the search list and makes it the resources folder.
    void AddNewResourcesPath(std::string folder);
    void SetResourcesFolder(std::string folder);
    // Empty (and an error line) while no caller has set it.
    std::string GetResourcesFolder();
    // A copy of the search list, built on first need; for callers that search with FindFileInPaths.
    std::vector<std::string> GetSearchPaths();

    // The maker's shared folder, ending with '/'. Throws std::runtime_error when there is none.
    std::string GetSharedFolder();
    // The folder of the shared library libraryName (file name without extension). Throws
    // std::runtime_error when it is nowhere.
    std::string FindSharedFolder(const std::string& libraryName);
    std::string GetSharedLibraryPath(const std::string& libraryName);
    std::string GetPacksImagesFolder();
    // Root of the development working copy that holds the module.
    std::string GetWorkingCopyFolder() const;
    // The folder of filePath, or the folder above it when that folder is named "data" (then true).
    static bool GetDataParentFolder(const std::string& filePath, std::string& folder);

    // The per-user folder of what the program writes for itself: the preferences
    // "plugin.pref.xml", the MIDI configurations, the default preset and the debug dumps (the
    // design's user "tmp" folder). Never inside the bundle, which may be read-only: the desktop's
    // configuration folder, <config home>/Norvane/<product> (the product's name is "Norvane" when
    // unknown); empty without a home. Not created here: see PrepareUserTmpFolder.
    std::string GetUserTmpFolder() const;
    // Where earlier Linux builds kept that folder: <home>/Library/Application Support/Norvane/
    // <product>/tmp; empty without a home.
    std::string GetLegacyUserTmpFolder() const;
    // GetUserTmpFolder, created; the first time a process asks for a folder, the files of the
    // legacy folder move into it (never over a newer file; what cannot move stays and is logged).
    std::string PrepareUserTmpFolder();

    const std::string& GetProductName() const { return mProductName; }
    const std::string& GetProgramDataFolder() const { return mProgramDataFolder; }

private:
    void EnsureSearchPaths();
    void BuildSearchPaths();
    std::string ProductFolderName() const;
    static void MoveLegacyUserFiles(const std::string& legacy, const std::string& folder);

    std::string mProgramDataFolder;
    std::string mProductName;
    std::string mModulePath;
    std::vector<std::string> mSearchPaths;
    std::string mResourcesFolder;
    std::mutex mMutex;
    // The user folder whose legacy files this process has moved already.
    std::string mPreparedUserFolder;
    std::mutex mUserFolderMutex;
    std::atomic<bool> mSearchPathsBuilt{false};
};

// Whether this code runs inside the framework's test program.
bool IsRunningUnitTests();
// Whether this code runs inside the user-interface library's test program.
bool IsRunningUIUnitTests();

} // namespace Norvane
