// The plug-in state as the host saves and restores it.

#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API BaseController::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API BaseController::setComponentState(IBStream* /*state*/)
{
    return kResultOk;
}

bool BaseController::setStateFromPresetData(const JuceNorvaneLib::PresetData& /*preset*/, bool /*applyModified*/)
{
    return false;
}

bool BaseController::SetStateFromPresetData(const JuceNorvaneLib::PresetData& preset, bool applyModified)
{
    return setStateFromPresetData(preset, applyModified);
}

} // namespace Norvane::WrapperLib
