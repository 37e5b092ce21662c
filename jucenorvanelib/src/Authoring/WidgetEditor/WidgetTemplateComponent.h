#pragma once

#include "Authoring/WidgetEditor/WidgetEditorSettings.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/Gradient.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::Debug {

class WidgetPreview;
struct WidgetTemplateEntry;

// One tile of the template catalogue: the entry's title over a live preview of its widget, on a
// translucent rounded ground that brightens while the pointer is over it. Title and preview let
// clicks through, so a click anywhere on the tile reaches the catalogue.
//
// Thread: the message thread only.
class WidgetTemplateComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr juce::uint32 kBackgroundColour = 0x553C3A45;
    static constexpr juce::uint32 kGradientColour = 0x22FFFFFF;
    static constexpr juce::uint32 kBorderColour = 0x33CCCCCC;

    WidgetTemplateComponent(WidgetTemplateEntry& entry, IPresetManager* presetManager,
                            const WidgetEditorSettings& settings);
    ~WidgetTemplateComponent() override;

    // Builds the entry's widget into the preview and lays out title and preview in the tile.
    void ShowEntry();

    WidgetTemplateEntry& GetEntry() const { return mEntry; }
    SmartComponent& GetTitle() { return *mTitle; }
    SmartComponent& GetPreviewArea() { return *mPreviewArea; }
    WidgetPreview& GetPreview() { return *mPreview; }

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e) override;

private:
    void SetLook(juce::Colour background, juce::Colour gradient, juce::Colour border);

    WidgetTemplateEntry& mEntry;
    std::unique_ptr<SmartComponent> mTitle;
    std::unique_ptr<SmartComponent> mPreviewArea;
    std::unique_ptr<WidgetPreview> mPreview;
};

} // namespace Norvane::JuceNorvaneLib::Debug
