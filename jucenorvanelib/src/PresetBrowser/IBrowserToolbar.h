#pragma once

namespace Norvane::JuceNorvaneLib::Browser {

// What the preset browser asks of the preset toolbar of an open editor: the toolbar binds itself
// (PresetBrowserController::SetToolbarBrowser) once built and is forgotten in its destructor, so
// the browser never holds a toolbar that is gone. Message thread only.
class IBrowserToolbar
{
public:
    // The current preset was liked or unliked elsewhere (the result list, the tags list): the
    // heart shows it at once.
    virtual void ShowCurrentPresetLiked(bool liked) = 0;
    // The toolbar's own save: Save (saveAs false) or Save As..., as its settings menu runs them.
    virtual void RunSaveCommand(bool saveAs) = 0;
    // The browser is about to ask for a load of a whole preset (a row chosen in the list, a step,
    // a playlist's entry, a file): the toolbar tells its description that a load starts, whoever
    // asked for it. Not told of loads into a part.
    virtual void OnPresetLoadRequested() {}
    // One of the toolbar's panels is showing on screen. A toolbar whose lists open as menus has
    // no panel.
    virtual bool IsPanelShowing() const { return false; }

protected:
    ~IBrowserToolbar() = default;
};

} // namespace Norvane::JuceNorvaneLib::Browser
