#pragma once

#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"

#include <cstdint>
#include <memory>

namespace Norvane::WrapperLib {

class BaseController;

// The plug-in's maker of the editor's parameter controllers: each widget parameter gets a
// GuiParamController on the plug-in's controller, which edits under the editor's origin and tells
// the widget about every change of its parameter. The plug-in's UI builder answers the build's
// generator questions through it.
//
// Thread: the message thread only.
class EditorParamControllerGenerator final : public JuceNorvaneLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit EditorParamControllerGenerator(BaseController& controller) : mController(controller) {}

    std::unique_ptr<JuceNorvaneLib::DeclarativeUI::IParameterController> CreateParameterController(
        std::uint32_t paramId, JuceNorvaneLib::DeclarativeUI::SmartComponent* owner,
        JuceNorvaneLib::DeclarativeUI::IViewControlled* listener) override;
    void RetargetParameterController(JuceNorvaneLib::DeclarativeUI::IParameterController* controller,
                                     std::uint32_t paramId) override;
    JuceNorvaneLib::IMidiAssignmentManager* GetMidiAssignmentManager() const override;

private:
    BaseController& mController;
};

} // namespace Norvane::WrapperLib
