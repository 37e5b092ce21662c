#pragma once

#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"

#include <cstdint>
#include <memory>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}

namespace Norvane::WrapperLib {

class IControllerCore;
class ParamMappingMgr;
class ParameterModel;

// What the editor's parameter controllers reach of the plug-in: the edits of its parameters, the
// parameters themselves (their listeners), the MIDI assignments the widgets show, and the macros
// whose assignment the widgets mark.
struct EditorParamServices
{
    IControllerCore& mCore;
    ParameterModel& mParams;
    JuceNorvaneLib::IMidiAssignmentManager& mMidi;
    const ParamMappingMgr& mMacros;
};

// The plug-in's maker of the editor's parameter controllers: each widget parameter gets a
// ViewParamController on the plug-in's services, which edits under the editor's origin and tells
// the widget about every change of its parameter. The plug-in's UI builder answers the build's
// generator questions through it.
//
// Thread: the message thread only.
class EditorParamControllerGenerator final : public JuceNorvaneLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit EditorParamControllerGenerator(const EditorParamServices& services) : mServices(services) {}

    std::unique_ptr<JuceNorvaneLib::DeclarativeUI::IParameterController> CreateParameterController(
        std::uint32_t paramId, JuceNorvaneLib::DeclarativeUI::SmartComponent* owner,
        JuceNorvaneLib::DeclarativeUI::IViewControlled* listener) override;
    void RetargetParameterController(JuceNorvaneLib::DeclarativeUI::IParameterController* controller,
                                     std::uint32_t paramId) override;
    JuceNorvaneLib::IMidiAssignmentManager* GetMidiAssignmentManager() const override;

private:
    EditorParamServices mServices;
};

} // namespace Norvane::WrapperLib
