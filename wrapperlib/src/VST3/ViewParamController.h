#pragma once

#include "Params/ParamListener.h"
#include "VST3/DozozOreParamController.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
}

namespace Norvane::WrapperLib {

class BaseController;

// The editor's controller of one widget parameter that also hears the parameter: every change the
// plug-in announces for its id (host automation, presets, the widget's own edits, macros) reaches
// the widget's binding as OnParamValueChanged. It is registered with the plug-in as long as it
// lives; retargeting moves the registration to the new id.
//
// Thread: made, retargeted and destroyed on the message thread. A change announced on another
// thread is handed to the message thread, and dropped there when the controller is gone by then.
// The controller of a widget's "macro" parameter also writes each new value of that parameter to
// the parameters the widget edits.
class ViewParamController final : public DozozOreParamController, public IParamListener
{
public:
    ViewParamController(BaseController& controller, ParamId paramId, std::int32_t origin,
                       JuceNorvaneLib::DeclarativeUI::IViewControlled* listener);
    ~ViewParamController() override;

    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;
    // Moves the registration from the current id to paramId (kNoParamId: none).
    void Retarget(ParamId paramId);

private:
    void Tell(ParamId id, std::optional<float> value) noexcept;

    BaseController& mPlugin;
    JuceNorvaneLib::DeclarativeUI::IViewControlled* mListener;
    // Cleared by the destructor: asynchronous deliveries check it before touching this object.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Norvane::WrapperLib
