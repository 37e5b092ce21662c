#pragma once

#include "Authoring/WidgetEditor/WidgetEditorSettings.h"

#include <stlutils/ExpandConstants.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IEditorBuilders;
class SmartComponent;
class UIBuilder;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Debug {

// Builds one widget from its XML into a target component, as the plug-in's editor would: with a
// builder of the plug-in over its description ("<module>_gui.xml", whose constants, styles and
// shared components the widget may use) when the plug-in makes one, else with a stand-alone
// builder over the widget editor's own description. Each build replaces the previous one's
// builder and components.
//
// Thread: the message thread only.
class WidgetPreview
{
public:
    WidgetPreview(IPresetManager* presetManager, DeclarativeUI::SmartComponent& target, WidgetEditorSettings settings);
    ~WidgetPreview();
    WidgetPreview(const WidgetPreview&) = delete;
    WidgetPreview& operator=(const WidgetPreview&) = delete;

    // Nothing for an empty widget text. Otherwise the target shows the built widget, or the reason
    // it shows none: the parser's message, "Preview not available" when the build failed. True
    // when the widget was built.
    bool Build(const std::string& widgetText, const std::vector<std::string>& styleTexts,
               const stlutils::StringConstants& constants);

    // Drops the last preview and shows the message in its place.
    void ShowEmpty(const std::string& message) { ShowMessage(message); }

    // The builder of the last preview, null when none was built.
    DeclarativeUI::UIBuilder* GetBuilder() const { return mBuilder.get(); }
    // The component the widget is built into, over the whole target: a built description places
    // its root where its "components" element says, which must not move the target itself.
    DeclarativeUI::SmartComponent& GetStage() const { return *mStage; }

private:
    std::string ResolvePreviewConstants(const std::string& text, const stlutils::StringConstants& constants) const;
    void ShowMessage(const std::string& message);
    // The builder and the description it builds with.
    std::pair<std::shared_ptr<DeclarativeUI::UIBuilder>, std::string> MakeBuilder();

    // The preset manager's builders, null when it has none (or there is no manager).
    DeclarativeUI::IEditorBuilders* mBuilders;
    DeclarativeUI::SmartComponent& mTarget;
    WidgetEditorSettings mSettings;
    std::unique_ptr<DeclarativeUI::SmartComponent> mStage;
    std::shared_ptr<DeclarativeUI::UIBuilder> mBuilder;
};

} // namespace Norvane::JuceNorvaneLib::Debug
