#pragma once

#include "DeclarativeUI/Builder/IEditorBuilders.h"
#include "Preset/PresetManager.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Norvane::WrapperLib {

class IPresetController;

// The plug-in's interface builders as the widget editor's previews reach them: one like the
// editor's for a slot, building into root (null for a slot the plug-in has not or no root); the open
// editor's (std::runtime_error while none is built).
struct EditorBuilderCalls
{
    std::function<std::shared_ptr<JuceNorvaneLib::DeclarativeUI::UIBuilder>(
        std::uint32_t slot, JuceNorvaneLib::DeclarativeUI::SmartComponent* root)>
        mCreate;
    std::function<JuceNorvaneLib::DeclarativeUI::UIBuilder*()> mCurrent;
};

// The preset manager the controller makes: the plug-in's preset manager, offering beside it the
// controller's interface builders, with which the widget editor previews this instrument's widgets
// (it finds them on the preset manager it holds). The manager itself knows no interface builder.
//
// Thread: the builders on the message thread only.
class EditorPresetManager final : public PresetManager, public JuceNorvaneLib::DeclarativeUI::IEditorBuilders
{
public:
    // The controller outlives its preset manager (it owns it); so do the builders the calls reach.
    EditorPresetManager(IPresetController* controller, EditorBuilderCalls builders);

    // A builder like the editor's building into root; null for a negative slot or one the
    // controller has not.
    std::shared_ptr<JuceNorvaneLib::DeclarativeUI::UIBuilder> CreateUIBuilder(
        int slotIndex, JuceNorvaneLib::DeclarativeUI::SmartComponent* root) override;
    // The open editor's builder; null while none is built (which the controller refuses).
    JuceNorvaneLib::DeclarativeUI::UIBuilder* GetUIBuilder() override;

private:
    EditorBuilderCalls mBuilders;
};

} // namespace Norvane::WrapperLib
