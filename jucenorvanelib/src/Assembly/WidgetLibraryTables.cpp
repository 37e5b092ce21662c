/*
 * Gathers the tag entries of the library's parts into one set of builder tables and installs it
 * for the process, along with the services, the handlers for the authoring windows and the image
 * cache. Control starts at InstallWidgetLibraryTables, which has the tables built on first use and
 * hands out a pointer to them. The authoring handlers are closures placed in a shared requests
 * object, so the preset browser can open the sound designer or the tour editor through them.
 */
#include "Assembly/WidgetLibraryTables.h"
#include "Assembly/WidgetLibraryServices.h"

#include "Actions/ActionEntries.h"
#include "Authoring/SoundDesign/Views/SoundDesignerWindow.h"
#include "Authoring/TutorialEditor/TutoEditorCreators.h"
#include "Authoring/TutorialEditor/TutoEditorOpening.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/BuilderTables.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "Dialogs/DialogsEntries.h"
#include "Images/ImageFileCache.h"
#include "LookAndFeel/ImageManagerFileCache.h"
#include "PresetBrowser/Views/MultiColumn/MultiColumnCreators.h"
#include "PresetBrowser/Views/Pickers/PickersCreators.h"
#include "PresetBrowser/Views/AuthoringRequests.h"
#include "PresetBrowser/Views/PresetBrowserViewsCreators.h"
#include "SampleBrowser/Views/SampleBrowserCreators.h"
#include "Widgets/BasicControlsEntries.h"
#include "Widgets/Buttons/ButtonCreator.h"
#include "Widgets/CablesKeyboards/CablesKeyboardsCreators.h"
#include "Widgets/Curves/CurvesCreators.h"
#include "Widgets/Envelopes/EnvelopesCreators.h"
#include "Widgets/General/GeneralWidgetCreators.h"
#include "Widgets/ListsMeters/ListsMetersCreators.h"
#include "Widgets/MidiLearn/MidiLearnCreators.h"
#include "Widgets/Modulation/ModulationCreators.h"
#include "Widgets/Screens/ScreensCreators.h"
#include "Widgets/Sequencers/SequencersCreators.h"
#include "Widgets/Sliders/SliderCreator.h"
#include "Widgets/Tutorials/TutorialCreators.h"
#include "Widgets/Visualizers/VisualizersCreators.h"

#include <memory>
#include <utility>

namespace Norvane::JuceNorvaneLib::Assembly {

namespace {

// The authoring tools answer the preset toolbar's requests to open their windows.
void AnswerAuthoringRequests()
{
    // Filled completely before the move at the end, so the installed requests are replaced as a
    // whole; a repeated install puts equivalent handlers back.
    Browser::Views::AuthoringRequests requests;
    requests.mOpenSoundDesigner = [](IPresetManager* presets, juce::Rectangle<int> area,
                                     Browser::Views::AuthoringRequests::CloseClicked closeClicked)
        -> std::unique_ptr<juce::DocumentWindow> {
        // The window stays above the host's windows: the tools are used beside the editor.
        std::unique_ptr<SoundDesignManager::SoundDesignerWindow> window =
            SoundDesignManager::SoundDesignerWindow::Open(presets, false, area);
        // Open may give null, which goes back to the requester with no callback set. The window
        // stores the closure, so the closure captures a raw pointer: an owning one would make the
        // window own itself. The address stays right when the unique_ptr moves to the caller.
        if (window != nullptr)
            window->mCloseCallback = [raw = window.get(), closeClicked = std::move(closeClicked)] {
                // The requester owns the window and is told here which one was closed; this
                // closure destroys nothing itself.
                closeClicked(raw);
            };
        return window;
    };
    requests.mOpenTourEditor = [](DeclarativeUI::UIBuilder& builder, IPresetManager* presets,
                                  juce::Component& editorRoot) {
        TutoEditor::OpenTutoEditorOver(builder, presets, editorRoot);
    };
    Browser::Views::InstalledAuthoringRequests() = std::move(requests);
}

} // namespace

const DeclarativeUI::BuilderTables& WidgetLibraryTables()
{
    // The first list holds component tags and the second action tags, so a part with both kinds,
    // such as BasicControls, appears in each. If the constructor throws, the static stays unmade
    // and the next call tries again.
    static const DeclarativeUI::BuilderTables tables({
        DeclarativeUI::CoreComponentEntries(),
        Widgets::BasicControls::Entries(),
        Dialogs::Entries(),
        Widgets::Buttons::Entries(),
        Widgets::CablesKeyboardsCreators::Entries(),
        Widgets::CurvesCreators::Entries(),
        Widgets::EnvelopesCreators::Entries(),
        Widgets::GeneralWidgets::Entries(),
        Widgets::ListsMetersCreators::Entries(),
        Widgets::MidiLearn::Entries(),
        Widgets::ModulationCreators::Entries(),
        Widgets::ScreensCreators::Entries(),
        Widgets::SequencersCreators::Entries(),
        Widgets::Sliders::Entries(),
        Widgets::TutorialCreators::Entries(),
        Widgets::VisualizersCreators::Entries(),
        Browser::Views::Creators::Entries(),
        Browser::Views::Pickers::Creators::Entries(),
        Browser::MultiColumn::Creators::Entries(),
        SampleBrowser::Creators::Entries(),
        TutoEditor::Creators::Entries(),
    }, {
        Actions::Entries(),
        Widgets::BasicControls::ActionEntries(),
        Widgets::TutorialCreators::ActionEntries(),
    });
    return tables;
}

void InstallWidgetLibraryTables()
{
    // The tables are built before anything is installed, so a constructor that throws leaves the
    // installed state as it was. The tables and services handed over here are function-local
    // statics, so their pointers outlive this call.
    DeclarativeUI::InstallBuilderTables(&WidgetLibraryTables());
    AnswerAuthoringRequests();
    DeclarativeUI::InstallBuilderServices(&WidgetLibraryServices());
    // A bank deleted while no browser page shows still takes its picture out of the cache.
    Images::InstallImageFileCache(&LookAndFeel::ImageManagerFileCache());
}

} // namespace Norvane::JuceNorvaneLib::Assembly
