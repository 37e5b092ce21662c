#include "Services/ControllerServices.h"

#include "Instruments/InstrumentTable.h"
#include "ParamModel/VstParam.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "Services/IControllerServicesSite.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

ControllerServices::ControllerServices(IControllerServicesSite& site) : mSite(site) {}

const ParameterDescriptors& ControllerServices::GetCurrentParameterDescriptors() const
{
    return GetParameterDescriptors(mSite.GetLiveInstrument());
}

void ControllerServices::RefreshBrowserFilters()
{
    PresetManager* presets = mSite.GetPresetManager();
    if (!presets)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    presets->GetPresetBrowserController().UpdateSmartFilledControllers(true);
}

bool ControllerServices::WriteParamNames(const std::string& path, std::uint32_t slot)
{
    if (slot >= mSite.GetSlotCount())
        return false;
    const InstrumentId instrument = mSite.GetSlotInstrument(slot);
    std::string target = path;
    if (target.empty())
        target = mSite.GetDesktopFolder() + "/" + JuceNorvaneLib::GetInstrumentName(instrument, true) +
                 "_ParamNames.xml";
    return mSite.WriteParameterNames(target, instrument);
}

bool ControllerServices::GetHostParamInfo(ParamId id, bool& isList, std::uint32_t& listSize, std::string& name) const
{
    const VstParam* parameter = mSite.FindHostParameter(id);
    if (!parameter)
        return false;
    isList = parameter->IsDiscrete();
    listSize = parameter->GetValueCount();
    name = parameter->GetName();
    return true;
}

} // namespace Norvane::WrapperLib
