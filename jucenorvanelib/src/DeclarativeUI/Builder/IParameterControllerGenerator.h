#pragma once

#include "DeclarativeUI/IParameterController.h"

#include <cstdint>
#include <memory>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IViewControlled;
class SmartComponent;

// Makes the parameter controllers that bind widgets to parameters; the interface builder is one.
//
// Thread: the message thread.
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;

    // A controller for the parameter, reporting to listener (may be null), owned by the caller.
    virtual std::unique_ptr<IParameterController> CreateParameterController(std::uint32_t paramId,
                                                                            SmartComponent* owner,
                                                                            IViewControlled* listener) = 0;
    // Rebinds controller (null: nothing) to another parameter.
    virtual void RetargetParameterController(IParameterController* controller, std::uint32_t paramId) = 0;
    // The MIDI-learn manager whose working copy the widgets' learn marking shows; null: none.
    virtual IMidiAssignmentManager* GetMidiAssignmentManager() const { return nullptr; }
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
