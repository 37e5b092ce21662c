#include "EditorHost/EditorParamControllerGenerator.h"

#include "Params/ParamChangeOrigin.h"
#include "EditorHost/ViewParamController.h"

namespace Norvane::WrapperLib {

std::unique_ptr<JuceNorvaneLib::DeclarativeUI::IParameterController> EditorParamControllerGenerator::
    CreateParameterController(std::uint32_t paramId, JuceNorvaneLib::DeclarativeUI::SmartComponent* /*owner*/,
                              JuceNorvaneLib::DeclarativeUI::IViewControlled* listener)
{
    // A widget edit is a whole gesture for the host (begin, value, end) unless the widget brackets
    // a drag with BeginEdit and EndEdit itself.
    return std::make_unique<ViewParamController>(mServices, paramId, kOriginSingleGesture, listener);
}

void EditorParamControllerGenerator::RetargetParameterController(
    JuceNorvaneLib::DeclarativeUI::IParameterController* controller, std::uint32_t paramId)
{
    if (controller == nullptr)
        return;
    if (auto* ours = dynamic_cast<ViewParamController*>(controller))
        ours->Retarget(paramId);
    else
        controller->mParamId = paramId;
}

JuceNorvaneLib::IMidiAssignmentManager* EditorParamControllerGenerator::GetMidiAssignmentManager() const
{
    return &mServices.mMidi;
}

} // namespace Norvane::WrapperLib
