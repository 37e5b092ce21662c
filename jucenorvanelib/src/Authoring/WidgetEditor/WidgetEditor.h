#pragma once

#include "Authoring/WidgetEditor/WidgetEditorSettings.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib::Debug {

class WidgetEditorAdvancedPanel;
class WidgetEditorCatalogPanel;

// The content of the widget editor's window: its interface is built from its own GUI
// description, then the template catalogue and the advanced panel take their areas of it; two
// buttons switch between them, the catalogue showing first.
//
// Thread: the message thread only.
class WidgetEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    WidgetEditor(IPresetManager* presetManager, WidgetEditorSettings settings);
    ~WidgetEditor() override;

    // The builder of the editor's own interface, where the panels find their components (not owned).
    void SetBuilder(DeclarativeUI::UIBuilder* builder) { mBuilder = builder; }
    DeclarativeUI::SmartComponent* FindEditorComponent(const std::string& name) const;

    // Makes both panels (anew) once the interface is built; a missing component throws CException.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    // Null until the interface is built.
    WidgetEditorAdvancedPanel* GetAdvancedPanel() const { return mAdvanced.get(); }
    WidgetEditorCatalogPanel* GetCatalogPanel() const { return mCatalog.get(); }
    void ShowCatalog();
    void ShowAdvanced();
    // The panels listen to the built components: they go before the builder and the components.
    void DestroyPanels();

private:
    IPresetManager* mPresetManager;
    WidgetEditorSettings mSettings;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    DeclarativeUI::SmartComponent* mTemplatesButton = nullptr;
    DeclarativeUI::SmartComponent* mAdvancedButton = nullptr;
    std::unique_ptr<WidgetEditorAdvancedPanel> mAdvanced;
    std::unique_ptr<WidgetEditorCatalogPanel> mCatalog;
};

} // namespace Norvane::JuceNorvaneLib::Debug
