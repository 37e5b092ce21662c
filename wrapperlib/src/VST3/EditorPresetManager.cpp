#include "VST3/EditorPresetManager.h"

#include "VST3/BaseController.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

EditorPresetManager::EditorPresetManager(BaseController& controller)
    : PresetManager(&controller), mEditorController(controller)
{
}

std::shared_ptr<JuceNorvaneLib::DeclarativeUI::UIBuilder> EditorPresetManager::CreateUIBuilder(
    int slotIndex, JuceNorvaneLib::DeclarativeUI::SmartComponent* root)
{
    if (slotIndex < 0)
        return nullptr;
    return mEditorController.CreateUIBuilder(static_cast<std::uint32_t>(slotIndex), root);
}

JuceNorvaneLib::DeclarativeUI::UIBuilder* EditorPresetManager::GetUIBuilder()
{
    // The widget editor's previews ask before any editor was built, which the controller refuses:
    // no builder yet, the previews build without the interface's constants.
    try
    {
        return mEditorController.GetUIBuilder();
    }
    catch (const std::runtime_error&)
    {
        return nullptr;
    }
}

} // namespace Norvane::WrapperLib
