#pragma once

#include "DeclarativeUI/Builder/IEditorBuilders.h"
#include "Preset/PresetManager.h"

namespace Norvane::WrapperLib {

class BaseController;

// The preset manager the controller makes: the plug-in's preset manager, offering beside it the
// controller's interface builders, with which the widget editor previews this instrument's widgets
// (it finds them on the preset manager it holds). The manager itself knows no interface builder.
//
// Thread: the builders on the message thread only.
class EditorPresetManager final : public PresetManager, public JuceNorvaneLib::DeclarativeUI::IEditorBuilders
{
public:
    // The controller outlives its preset manager (it owns it).
    explicit EditorPresetManager(BaseController& controller);

    // A builder like the editor's building into root; null for a negative slot or one the
    // controller has not.
    std::shared_ptr<JuceNorvaneLib::DeclarativeUI::UIBuilder> CreateUIBuilder(
        int slotIndex, JuceNorvaneLib::DeclarativeUI::SmartComponent* root) override;
    // The open editor's builder; null while none is built (which the controller refuses).
    JuceNorvaneLib::DeclarativeUI::UIBuilder* GetUIBuilder() override;

private:
    BaseController& mEditorController;
};

} // namespace Norvane::WrapperLib
