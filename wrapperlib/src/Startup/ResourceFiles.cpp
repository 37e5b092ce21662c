// Where the instrument's description files are: every one is named after the plug-in module.

#include "Startup/ResourceFiles.h"

#include "CLog.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"

#include <filesystem>
#include <system_error>

namespace Norvane::WrapperLib {

namespace {

// The caller passes its own line, since __LINE__ taken here would name this helper and not the
// lookup that failed. It only logs, so the search goes on to the remaining files.
void LogResourceFileNotFound(int line, const char* fileLabel, const std::string& fileName, const char* memberLabel,
                             const std::string& path)
{
    CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "Condition failed  => fileStatus\nin file : ",
                                        Detail::SourceFileName(__FILE__), ':', line,
                                        "\n[XML] File not found, unlock and exit.\n", fileLabel, " = ", fileName,
                                        "\n", memberLabel, " = ", path);
}

bool ResourceFileExists(const std::string& path)
{
    // With an error code the check does not throw: a path that cannot be examined counts as
    // missing, and so does a folder of that name.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

ResourceFiles ResourceFiles::FromModulePath(const std::string& modulePath)
{
    Resources& resources = CSingleton<Resources>::GetInstance();
    // The folder goes first, so that the prefix is looked for at the start of the file name:
    // "/x/libfoo.so" gives "libfoo.so", then "foo.so", then "foo", and "foo.xml" is searched for.
    const std::string base =
        stlutils::RemoveExtension(stlutils::RemoveLibPrefix(stlutils::GetFileName(modulePath)));
    ResourceFiles files;

    const std::string paramName = base + ".xml";
    if (!resources.GetFilePath(paramName, files.mParamXml, true))
        LogResourceFileNotFound(__LINE__, "filename", paramName, "mParamXML", files.mParamXml);

    if (!resources.GetFilePath(base + "_actions.xml", files.mParamActionsXml, false))
        CSingleton<CLog>::GetInstance().Log("description", CLog::Notice, "There's no parameter actions XML.");

    // Taken from the description just found, so the controllers file and the resources folder
    // follow it; this has to come after that lookup.
    const std::string descriptionFolder = stlutils::GetParentFolder(files.mParamXml);
    files.mControllersFile = descriptionFolder + "/controllers/controllers.prefmidi.xml";
    if (!ResourceFileExists(files.mControllersFile))
    {
        files.mControllersFile = descriptionFolder + "/controllers/controllers-common.prefmidi.xml";
        // Cleared when the common file is missing too, so an empty path means no controllers file.
        if (!ResourceFileExists(files.mControllersFile))
            files.mControllersFile.clear();
    }

    const std::string guiName = base + "_gui.xml";
    if (!resources.GetFilePath(guiName, files.mGuiXml, true))
        LogResourceFileNotFound(__LINE__, "filename_gui", guiName, "mGUIXML", files.mGuiXml);

    CSingleton<CLog>::GetInstance().Log("description", CLog::Notice, "Set Resources Folder to : ", descriptionFolder);
    resources.SetResourcesFolder(descriptionFolder);

    // Only put together here, not checked: the file may not exist yet.
    files.mAccessibilityStatePath = resources.GetProgramDataFolder() + "/" + "Norvane" + "/" + "AccessibilityState.txt";
    return files;
}

} // namespace Norvane::WrapperLib
