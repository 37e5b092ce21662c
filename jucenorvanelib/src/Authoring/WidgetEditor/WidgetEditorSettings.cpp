#include "Authoring/WidgetEditor/WidgetEditorSettings.h"

#include "ModulePath.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"

#include <filesystem>

namespace Norvane::JuceNorvaneLib::Debug {

WidgetEditorSettings WidgetEditorSettings::FromPlugIn()
{
    return {Resources::GetInstance().GetResourcesFolder(), stlutils::RemoveExtension(stlutils::GetFileName(GetDyLibFullPath()))};
}

std::string WidgetEditorSettings::RootGuiFile() const
{
    return (std::filesystem::path(mResourcesFolder) / RootGuiFileName()).string();
}

std::string WidgetEditorSettings::EditorGuiFile() const
{
    return (std::filesystem::path(mResourcesFolder) / "gui_xml" / "gui-widget-editor-generated.xml").string();
}

std::string WidgetEditorSettings::TemplatesFolder() const
{
    return (std::filesystem::path(mResourcesFolder) / "gui_xml" / "widgetEditorTemplatesGenerated").string();
}

} // namespace Norvane::JuceNorvaneLib::Debug
