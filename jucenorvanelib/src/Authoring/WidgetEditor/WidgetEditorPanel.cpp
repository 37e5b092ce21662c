#include "Authoring/WidgetEditor/WidgetEditorPanel.h"

#include "Authoring/WidgetEditor/WidgetEditor.h"
#include "CException.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Button.h"
#include "Widgets/CodeBox.h"

namespace Norvane::JuceNorvaneLib::Debug {

WidgetEditorPanel::WidgetEditorPanel(WidgetEditor& owner, DeclarativeUI::SmartComponent& root,
                                     IPresetManager* presetManager, WidgetEditorSettings settings)
    : ISmartComponentListener("Widget Editor Catalog Listener"), mOwner(owner), mRoot(root),
      mPresetManager(presetManager), mSettings(std::move(settings))
{
}

void WidgetEditorPanel::ThrowComponentNotFound(const std::string& name)
{
    throw CException("Component \"" + name + "\" not found.", "WidgetEditorPanel", __LINE__);
}

DeclarativeUI::SmartComponent& WidgetEditorPanel::FindComponent(const std::string& name) const
{
    DeclarativeUI::SmartComponent* found = mOwner.FindEditorComponent(name);
    if (found == nullptr)
        ThrowComponentNotFound(name);
    return *found;
}

Widgets::Button& WidgetEditorPanel::FindButton(const std::string& name) const
{
    auto* button = dynamic_cast<Widgets::Button*>(&FindComponent(name));
    if (button == nullptr)
        ThrowComponentNotFound(name);
    return *button;
}

Widgets::CodeBox& WidgetEditorPanel::FindCodeBox(const std::string& name) const
{
    auto* box = dynamic_cast<Widgets::CodeBox*>(&FindComponent(name));
    if (box == nullptr)
        ThrowComponentNotFound(name);
    return *box;
}

void WidgetEditorPanel::Init()
{
    mSidePanel = &FindComponent("side-panel");
}

void WidgetEditorPanel::SetVisible(bool show)
{
    if (mSidePanel != nullptr)
        mSidePanel->setVisible(false);
    mRoot.setVisible(show);
}

} // namespace Norvane::JuceNorvaneLib::Debug
