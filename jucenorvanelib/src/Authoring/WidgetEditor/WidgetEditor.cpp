/*
 * Owns the two panels of the widget editor and switches between them. InitAfterAllGUILoaded finds
 * the buttons and areas through the borrowed builder, creates the advanced panel and then the
 * catalogue that refers to it, and starts listening for clicks. SetBuilder has to come before it,
 * and DestroyPanels drops the panels in the opposite order.
 */
#include "Authoring/WidgetEditor/WidgetEditor.h"

#include "Authoring/WidgetEditor/WidgetEditorAdvancedPanel.h"
#include "Authoring/WidgetEditor/WidgetEditorCatalogPanel.h"
#include "CException.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/GuiBorder.h"

namespace Norvane::JuceNorvaneLib::Debug {

using DeclarativeUI::SmartComponent;

WidgetEditor::WidgetEditor(IPresetManager* presetManager, WidgetEditorSettings settings)
    : SmartComponent("Widget Editor Panel"), ISmartComponentListener("Widget Editor Panel Listener"),
      mPresetManager(presetManager), mSettings(std::move(settings))
{
}

// The catalogue's tiles preview templates in the advanced panel: it goes first.
WidgetEditor::~WidgetEditor()
{
    // Does nothing more if the owner has already destroyed the panels, since resetting an empty
    // pointer has no effect.
    DestroyPanels();
}

void WidgetEditor::DestroyPanels()
{
    mCatalog.reset();
    mAdvanced.reset();
}

SmartComponent* WidgetEditor::FindEditorComponent(const std::string& name) const
{
    return mBuilder != nullptr ? mBuilder->FindComponent(name) : nullptr;
}

void WidgetEditor::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&)
{
    // Returns a reference or throws, so the code below needs no null checks. All four lookups come
    // before either panel is replaced.
    const auto require = [this](const char* name) -> SmartComponent& {
        SmartComponent* found = FindEditorComponent(name);
        if (found == nullptr)
            throw CException(std::string("Component \"") + name + "\" not found.", "WidgetEditor", __LINE__);
        return *found;
    };
    mTemplatesButton = &require("open-templates-panel-button");
    mAdvancedButton = &require("open-advanced-editor-panel-button");
    SmartComponent& advancedArea = require("advanced-editor-panel");
    SmartComponent& catalogArea = require("catalog-panel");

    // On a repeated call the old catalogue still refers to the old advanced panel, so it has to go
    // before the assignment below destroys that panel.
    mCatalog.reset();
    mAdvanced = std::make_unique<WidgetEditorAdvancedPanel>(*this, advancedArea, mPresetManager, mSettings);
    mAdvanced->Init();
    mCatalog = std::make_unique<WidgetEditorCatalogPanel>(*this, catalogArea, mPresetManager, mSettings, *mAdvanced);
    mCatalog->Init();
    mTemplatesButton->AddListener(this);
    mAdvancedButton->AddListener(this);
    ShowCatalog();
}

// Both panels must exist: neither pointer is checked here or in ShowAdvanced.
void WidgetEditor::ShowCatalog()
{
    mAdvanced->SetVisible(false);
    mCatalog->SetVisible(true);
}

void WidgetEditor::ShowAdvanced()
{
    mCatalog->SetVisible(false);
    mAdvanced->SetVisible(true);
}

void WidgetEditor::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("WidgetEditor", [&] {
        // The catalogue is made last and destroyed first, so when it exists the advanced panel
        // does too, and one check covers both pointers.
        if (mCatalog == nullptr)
            return;
        if (component == mTemplatesButton)
            ShowCatalog();
        else if (component == mAdvancedButton)
            ShowAdvanced();
    });
}

} // namespace Norvane::JuceNorvaneLib::Debug
