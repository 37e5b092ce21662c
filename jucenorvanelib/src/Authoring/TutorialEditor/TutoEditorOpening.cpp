/*
 * Gathers what the tour editor window works on, from the builder, the resources and the component
 * tree, into one setup, opens the window with it and hands the window to the builder. From then on
 * the builder owns it, and the caller gets a plain pointer it must not delete. Closing takes two
 * steps: the click hides the window and detaches the listener, and a later message has the builder
 * close it.
 */
#include "Authoring/TutorialEditor/TutoEditorOpening.h"

#include "Authoring/TutorialEditor/TutoEditorWindow.h"
#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetFile.h"
#include "Resources.h"
#include "Widgets/Tutorials/TutorialAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <vector>

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace {

// Depth-first search with its own stack instead of recursion. The root itself can be the match,
// and the last child pushed is looked at first, so of two matching siblings the later one is
// returned. Null when the tree holds none.
TutoZoneSelection* FindTutoZoneSelection(juce::Component& root)
{
    std::vector<juce::Component*> pending{&root};
    while (!pending.empty())
    {
        juce::Component* component = pending.back();
        pending.pop_back();
        if (auto* found = dynamic_cast<TutoZoneSelection*>(component))
            return found;
        for (juce::Component* child : component->getChildren())
            pending.push_back(child);
    }
    return nullptr;
}

TutoEditorWindow::Setup MakeTutoEditorSetup(DeclarativeUI::UIBuilder& builder, IPresetManager* presets,
                                            juce::Component& editorRoot)
{
    namespace fs = std::filesystem;
    // Null when what the builder returns is not a tour action. The tours folder then falls back to
    // gui_xml/tutorials in the resources; the converter writes there in both cases.
    auto* action = dynamic_cast<Widgets::Tutorials::TutorialAction*>(builder.FindAction("Tutorial"));
    const std::string tours = (fs::path(Resources::GetInstance().GetResourcesFolder()) / "gui_xml" / "tutorials").string();
    TutoEditorWindow::Setup setup;
    setup.controller.presets = presets;
    setup.controller.tutoAction = action;
    setup.controller.zoneSelection = FindTutoZoneSelection(editorRoot);
    setup.controller.shared = &builder.GetContext();
    setup.controller.debugMode = builder.IsModeActive("debug");
    setup.controller.presetsRoot = GetPresetsRootFolder();
    setup.controller.instrumentName = presets != nullptr ? presets->GetPluginInstrumentName() : std::string();
    setup.toolbar.tutorialsFolder = action != nullptr ? action->GetTutorialsFolder() : tours;
    setup.toolbar.converterFolder =
        (fs::path(Resources::GetInstance().GetProgramDataFolder()) / "Norvane" / "parse_tuto").string();
    setup.toolbar.converterOutput = tours;
    // The author works in the editor beside it.
    setup.keepBehind = true;
    setup.builder = &builder;
    return setup;
}

} // namespace

TutoEditorWindow* OpenTutoEditorOver(DeclarativeUI::UIBuilder& builder, IPresetManager* presets,
                                     juce::Component& editorRoot)
{
    if (builder.GetTutoEditorWindow() != nullptr || !builder.IsModeActive("tutoeditor"))
        return nullptr;
    std::unique_ptr<TutoEditorWindow> window = OpenTutoEditorWindow(
        MakeTutoEditorSetup(builder, presets, editorRoot), Resources::GetInstance().GetProgramDataFolder());
    if (window == nullptr)
        return nullptr;
    TutoEditorWindow* opened = window.get();
    DeclarativeUI::UIBuilder* owner = &builder;
    // The builder keeps the window, so a window still alive means its builder is too. The
    // components stop reporting to the controller at once.
    opened->SetCloseCallback([opened, owner] {
        opened->setVisible(false);
        owner->SetTutorialEditorListener(nullptr);
        // The safe pointer is tested before owner is used: if the window is destroyed before this
        // message runs, the builder may be gone too, and the message does nothing.
        juce::MessageManager::callAsync([owner, safe = juce::Component::SafePointer<juce::Component>(opened)] {
            if (safe != nullptr)
                owner->CloseTutoEditorWindow(safe.getComponent());
        });
    });
    builder.SetTutoEditorWindow(std::move(window));
    return opened;
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
