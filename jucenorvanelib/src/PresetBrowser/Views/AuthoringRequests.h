#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The authoring windows the preset toolbar's settings menu opens. The authoring tools stand above
// the browsers, so the toolbar only asks: the assembly has the authoring tools answer when a
// program installs the widget library at start (Assembly::InstallWidgetLibraryTables). A request
// nobody answers opens nothing.
//
// Thread: the message thread only; installed before the first editor is built.
struct AuthoringRequests
{
    // Called inside the sound designer window's close click, with that window.
    using CloseClicked = std::function<void(juce::DocumentWindow* window)>;
    // The sound designer window placed in area and shown; null when it does not open (without its
    // marker file).
    std::function<std::unique_ptr<juce::DocumentWindow>(IPresetManager* presets, juce::Rectangle<int> area,
                                                         CloseClicked closeClicked)>
        mOpenSoundDesigner;
    // The tour editor over a built editor, kept by that editor's builder.
    std::function<void(DeclarativeUI::UIBuilder& builder, IPresetManager* presets, juce::Component& editorRoot)>
        mOpenTourEditor;
};

// What the toolbars of the process ask: empty until installed; installing replaces the answers of
// every toolbar.
inline AuthoringRequests& InstalledAuthoringRequests()
{
    static AuthoringRequests requests;
    return requests;
}
inline const AuthoringRequests& GetAuthoringRequests()
{
    return InstalledAuthoringRequests();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
