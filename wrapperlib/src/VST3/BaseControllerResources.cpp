// Where the instrument's description files are: every one is named after the plug-in module.

#include "VST3/BaseController.h"

#include "CLog.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"

#include <filesystem>
#include <system_error>

namespace Norvane::WrapperLib {

namespace {

// The line comes from the caller, since __LINE__ written here would name this function instead of
// the failed lookup. __FILE__ is the same for both.
void LogFileNotFound(int line, const char* fileLabel, const std::string& fileName, const char* memberLabel,
                     const std::string& path)
{
    CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "Condition failed  => fileStatus\nin file : ",
                                        Detail::SourceFileName(__FILE__), ':', line,
                                        "\n[XML] File not found, unlock and exit.\n", fileLabel, " = ", fileName,
                                        "\n", memberLabel, " = ", path);
}

// The error_code overload turns a missing or unreadable path into false instead of an exception. A
// folder of that name gives false too.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

// Builds the file names from the module name without its extension: Synth.vst3 leads to Synth.xml,
// Synth_actions.xml and Synth_gui.xml. A file that is not found is only logged, and the steps
// after it still run.
void BaseController::LocateResourceFiles(const std::string& moduleName)
{
    Resources& resources = CSingleton<Resources>::GetInstance();
    const std::string base = stlutils::RemoveExtension(moduleName);

    const std::string paramName = base + ".xml";
    mParamXML.clear();
    if (!resources.GetFilePath(paramName, mParamXML, true))
        LogFileNotFound(__LINE__, "filename", paramName, "mParamXML", mParamXML);

    mParamActionsXML.clear();
    if (!resources.GetFilePath(base + "_actions.xml", mParamActionsXML, false))
        CSingleton<CLog>::GetInstance().Log("description", CLog::Notice, "There's no parameter actions XML.");

    // The folder is taken from the parameter file's path, so that lookup has to come first.
    const std::string descriptionFolder = stlutils::GetParentFolder(mParamXML);
    mControllersFile = descriptionFolder + "/controllers/controllers.prefmidi.xml";
    if (!FileExists(mControllersFile))
    {
        // The common controller file is tried only when the instrument has none of its own. An
        // empty path afterwards means that neither exists.
        mControllersFile = descriptionFolder + "/controllers/controllers-common.prefmidi.xml";
        if (!FileExists(mControllersFile))
            mControllersFile.clear();
    }

    const std::string guiName = base + "_gui.xml";
    mGUIXML.clear();
    if (!resources.GetFilePath(guiName, mGUIXML, true))
        LogFileNotFound(__LINE__, "filename_gui", guiName, "mGUIXML", mGUIXML);

    CSingleton<CLog>::GetInstance().Log("description", CLog::Notice, "Set Resources Folder to : ", descriptionFolder);
    resources.SetResourcesFolder(descriptionFolder);

    // Slot 0's preferences: in the user's own folder, since the bundle may be read-only.
    const std::string userFolder = resources.GetUserTmpFolder();
    // Both sets get the folder, so slot 0 has it whichever set a load fills or makes live.
    mParams.Live().mSlots[0].mPreferences.SetFolder(userFolder);
    mParams.Loading().mSlots[0].mPreferences.SetFolder(userFolder);
}

} // namespace Norvane::WrapperLib
