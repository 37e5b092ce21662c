#include "Authoring/TutorialEditor/TutoPreloadedPreset.h"

#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "CLog.h"
#include "Preset/IPresetManager.h"

#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace fs = std::filesystem;

std::string PreloadedPresetName(const TutoEditorController& controller)
{
    return fs::path(controller.GetTutoPath()).stem().string() + "_Step" +
           std::to_string(controller.GetCurrentStepIndex() + 1);
}

FileResult SavePreloadedPreset(TutoEditorController& controller)
{
    IPresetManager* presets = controller.GetPresetManager();
    if (!controller.IsTutoOpen() || controller.GetCurrentStep() == nullptr || presets == nullptr)
        return {false, "No step to preload a preset for."};
    std::string written;
    if (!presets->SaveCurrentStateToFile(written) || written.empty())
        return {false, "The current state could not be saved as a preset."};
    const std::string folder = controller.GetTutorialsPresetsFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
    {
        fs::remove(written, error);
        return {false, "Cannot create " + folder + ": " + error.message()};
    }
    const std::string name = PreloadedPresetName(controller);
    // Moved over the old preset: a move that fails keeps the old one.
    const FileResult moved = MoveFileOver(written, (fs::path(folder) / name).string());
    if (!moved.ok)
    {
        fs::remove(written, error);
        return moved;
    }
    controller.SetCurrentStepPreset(controller.GetPresetPathPrefix() + "/" + name);
    controller.NotifyObservers();
    return {true, name};
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
