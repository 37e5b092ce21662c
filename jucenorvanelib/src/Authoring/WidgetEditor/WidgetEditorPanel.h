#pragma once

#include "Authoring/WidgetEditor/WidgetEditorSettings.h"
#include "DeclarativeUI/ISmartComponentListener.h"

#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
class CodeBox;
} // namespace Norvane::JuceNorvaneLib::Widgets

namespace Norvane::JuceNorvaneLib::Debug {

class WidgetEditor;

// One of the widget editor's two panels, living in an area of the editor's own interface (its
// root component) and finding its components there by name.
//
// Thread: the message thread only.
class WidgetEditorPanel : public DeclarativeUI::ISmartComponentListener
{
public:
    WidgetEditorPanel(WidgetEditor& owner, DeclarativeUI::SmartComponent& root, IPresetManager* presetManager,
                      WidgetEditorSettings settings);
    ~WidgetEditorPanel() override = default;

    // Finds the side panel; the derived panels find their own components. A missing one throws
    // CException "Component \"<name>\" not found.".
    virtual void Init();
    // Hides the side panel, then shows or hides the panel's area.
    virtual void SetVisible(bool show);

    DeclarativeUI::SmartComponent& GetRoot() const { return mRoot; }

protected:
    // The component of the editor's interface of that name; throws as Init says.
    DeclarativeUI::SmartComponent& FindComponent(const std::string& name) const;
    Widgets::Button& FindButton(const std::string& name) const;
    Widgets::CodeBox& FindCodeBox(const std::string& name) const;
    [[noreturn]] static void ThrowComponentNotFound(const std::string& name);

    WidgetEditor& mOwner;
    DeclarativeUI::SmartComponent& mRoot;
    IPresetManager* mPresetManager;
    WidgetEditorSettings mSettings;
    DeclarativeUI::SmartComponent* mSidePanel = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Debug
