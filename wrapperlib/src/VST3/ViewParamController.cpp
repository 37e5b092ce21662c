#include "VST3/ViewParamController.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IViewControlled.h"
#include "VST3/BaseController.h"

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

ViewParamController::ViewParamController(BaseController& controller, ParamId paramId, std::int32_t origin,
                                       JuceNorvaneLib::DeclarativeUI::IViewControlled* listener)
    : DozozOreParamController(controller, paramId, origin), mPlugin(controller), mListener(listener)
{
    if (paramId != kNoParamId && controller.FindParamInterface(paramId) != nullptr)
        mPlugin.RegisterController(paramId, this);
}

ViewParamController::~ViewParamController()
{
    *mAlive = false;
    // The registrations themselves end with the listener base.
}

void ViewParamController::Retarget(ParamId paramId)
{
    const ParamId old = mParamId;
    mParamId = paramId;
    if (old == paramId)
        return;
    if (GetRegistrations().count(old) != 0)
        mPlugin.RemoveParamListenerById(old, *this);
    if (paramId != kNoParamId && mPlugin.FindParamInterface(paramId) != nullptr)
        mPlugin.RegisterController(paramId, this);
}

void ViewParamController::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t /*origin*/)
{
    if (mListener == nullptr || id != mParamId)
        return;
    const std::optional<float> number = value.IsFloat() ? std::optional<float>(value.GetFloat()) : std::nullopt;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        Tell(id, number);
        return;
    }
    std::weak_ptr<bool> alive = mAlive;
    juce::MessageManager::callAsync([this, alive, id, number] {
        if (const auto token = alive.lock(); token && *token)
            Tell(id, number);
    });
}

void ViewParamController::Tell(ParamId id, std::optional<float> value) noexcept
{
    // The widget's reaction must not reach the plug-in code that announced the change.
    JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("OnParamValueChanged", [&] {
        // A widget's macro parameter drives the parameters the widget edits.
        if (value && mListener->GetMacroController() == this)
            mListener->SetNotifiedParamsValue(true, *value);
        mListener->OnParamValueChanged(id);
    });
}

} // namespace Norvane::WrapperLib
