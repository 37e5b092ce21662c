#pragma once

#include "DeclarativeUI/Builder/IDebugListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class BaseView;
class ViewComp;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
}

namespace Norvane::JuceNorvaneLib::Debug {

class LogLevelEditor;
class SmartComponentMover;
class SmartComponentParamEditor;
class WidgetEditorWindow;

// The content of the debug window: the component mover, the parameter editor, the log-level editor
// and the "Rebuild", "Show Repaint Zones" and "Widget Editor" buttons. The builder makes it the
// listener of every component it built: an Alt-click on one picks it for both editors (a second
// Alt-click on it lets it go), a plain click reaches the component as usual.
//
// Thread: the message thread only.
class DebugController : public DeclarativeUI::IDebugListener, public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    DebugController(IPresetManager* presetManager, bool openWidgetEditor);
    ~DebugController() override;

    void SetRootView(DeclarativeUI::SmartComponent* rootView) override;
    DeclarativeUI::ViewComp* GetRootView() const { return mRootView; }
    DeclarativeUI::SmartComponent* GetSelected() const { return mSelected; }
    // The name and bounds of the component last under the mouse.
    const std::string& GetInspectedText() const { return mInspectedText; }

    void SetShowRepaints(bool show);
    void RecopyXmlFiles();
    void RequestRebuild();
    // Opens the widget editor's window unless it is open; its close button closes it. An
    // Alt-clicked component is then shown in its advanced panel too.
    void OpenWidgetEditor();
    WidgetEditorWindow* GetWidgetEditorWindow() const { return mWidgetEditorWindow.get(); }
    void CloseWidgetEditor();
    void ClearSelection();

    SmartComponentMover& GetMover() { return *mMover; }
    SmartComponentParamEditor& GetParamEditor() { return *mParamEditor; }
    LogLevelEditor& GetLogLevelEditor() { return *mLogLevelEditor; }
    Widgets::Button& GetRebuildButton() { return *mRebuild; }
    Widgets::Button& GetRepaintZonesButton() { return *mRepaintZones; }
    Widgets::Button& GetWidgetEditorButton() { return *mWidgetEditor; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void LayoutChildren() override;
    // The deselection a second Alt-click asked for.
    void timerCallback() override;

private:
    void Select(DeclarativeUI::SmartComponent* component);
    void DetachEditors();
    DeclarativeUI::BaseView* FindBaseView() const;

    IPresetManager* mPresetManager;
    DeclarativeUI::ViewComp* mRootView = nullptr;
    DeclarativeUI::SmartComponent* mSelected = nullptr;
    DeclarativeUI::SmartComponent* mInspected = nullptr;
    std::string mInspectedText;
    std::unique_ptr<Widgets::Button> mRebuild;
    std::unique_ptr<Widgets::Button> mRepaintZones;
    std::unique_ptr<Widgets::Button> mWidgetEditor;
    std::unique_ptr<SmartComponentMover> mMover;
    std::unique_ptr<SmartComponentParamEditor> mParamEditor;
    std::unique_ptr<LogLevelEditor> mLogLevelEditor;
    std::unique_ptr<WidgetEditorWindow> mWidgetEditorWindow;
};

} // namespace Norvane::JuceNorvaneLib::Debug
