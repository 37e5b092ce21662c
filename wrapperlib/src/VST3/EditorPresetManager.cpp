#include "VST3/EditorPresetManager.h"

#include <stdexcept>
#include <utility>

namespace Norvane::WrapperLib {

EditorPresetManager::EditorPresetManager(IPresetController* controller, EditorBuilderCalls builders)
    : PresetManager(controller), mBuilders(std::move(builders))
{
}

std::shared_ptr<JuceNorvaneLib::DeclarativeUI::UIBuilder> EditorPresetManager::CreateUIBuilder(
    int slotIndex, JuceNorvaneLib::DeclarativeUI::SmartComponent* root)
{
    if (slotIndex < 0 || !mBuilders.mCreate)
        return nullptr;
    return mBuilders.mCreate(static_cast<std::uint32_t>(slotIndex), root);
}

JuceNorvaneLib::DeclarativeUI::UIBuilder* EditorPresetManager::GetUIBuilder()
{
    // The widget editor's previews ask before any editor was built, which the controller refuses:
    // no builder yet, the previews build without the interface's constants.
    if (!mBuilders.mCurrent)
        return nullptr;
    try
    {
        return mBuilders.mCurrent();
    }
    catch (const std::runtime_error&)
    {
        return nullptr;
    }
}

} // namespace Norvane::WrapperLib
