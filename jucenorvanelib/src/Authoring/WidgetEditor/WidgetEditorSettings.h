#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib::Debug {

// Where the widget editor finds its files: the resources folder and the plug-in module's name,
// whose "<module>_gui.xml" is the description the edited widgets belong to.
struct WidgetEditorSettings
{
    std::string mResourcesFolder;
    std::string mModuleName;

    // The resources folder in force and the name of the module holding this code.
    static WidgetEditorSettings FromPlugIn();

    // Relative to the resources folder.
    std::string RootGuiFileName() const { return mModuleName + "_gui.xml"; }
    std::string RootGuiFile() const;
    std::string EditorGuiFile() const;
    std::string TemplatesFolder() const;
};

} // namespace Norvane::JuceNorvaneLib::Debug
