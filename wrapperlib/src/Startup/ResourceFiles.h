#pragma once

#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// Where the instrument's description files are, every one named after the plug-in module, and the
// machine-wide file that keeps the accessibility switch. Found once, when the plug-in object is
// made; the resources' version is the parameter description's, known once it is read.
//
// Threads: a value; found on the thread that makes the plug-in object (it sets the process's
// resources folder), read on any thread that holds it.
class ResourceFiles
{
public:
    ResourceFiles() = default;

    // The files of the module at modulePath: its file name without a leading "lib" and its extension
    // names "<name>.xml", "<name>_actions.xml" and "<name>_gui.xml" in the resources paths. The
    // folder of the parameter description becomes the resources folder; the controllers file is
    // the product's own there, else the common one, else none. A path not found stays empty
    // (logged, but for the optional actions file).
    static ResourceFiles FromModulePath(const std::string& modulePath);

    const std::string& ParamXml() const { return mParamXml; }
    const std::string& ParamActionsXml() const { return mParamActionsXml; }
    const std::string& ControllersFile() const { return mControllersFile; }
    const std::string& GuiXml() const { return mGuiXml; }
    const std::string& AccessibilityStatePath() const { return mAccessibilityStatePath; }
    // The version the parameter description was generated with; empty until it is read.
    const std::string& ResourcesVersion() const { return mResourcesVersion; }
    void SetResourcesVersion(std::string version) { mResourcesVersion = std::move(version); }

private:
    std::string mParamXml;
    std::string mParamActionsXml;
    std::string mControllersFile;
    std::string mGuiXml;
    std::string mAccessibilityStatePath;
    std::string mResourcesVersion;
};

} // namespace Norvane::WrapperLib
