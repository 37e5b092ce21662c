#include "Services/ControllerServices.h"

#include "Instruments/InstrumentTable.h"
#include "MidiOut/ControllerDefinitions.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "ParamModel/VstParam.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "Preset/IBrowserFilterRefresh.h"
#include "Services/IControllerServicesSite.h"
#include "Startup/ResourceFiles.h"

#include "CLog.h"
#include "CSingleton.h"
#include "CTiming.h"
#include "MultiThreadLoader.h"
#include "stlutils/PathUtils.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kServicesStateMono = 9;
constexpr std::int32_t kServicesStateMonoInput = 10;
constexpr std::int32_t kServicesStateMonoOutput = 11;

} // namespace

ControllerServices::ControllerServices(IControllerServicesSite& site) : mSite(site) {}

ControllerServices::~ControllerServices() = default;

bool ControllerServices::IsProductKindPassThrough() const
{
    return JuceNorvaneLib::IsEffectInstrument(kMainInstrument);
}

std::unique_ptr<ContentLoader> ControllerServices::CreateContentLoader(InstrumentId instrument, bool mainInstrument,
                                                                       std::vector<std::string> constructionList) const
{
    return std::make_unique<ContentLoader>(instrument, mainInstrument, std::move(constructionList));
}

void ControllerServices::ReadControllerNames(const std::string& file)
{
    mControllerNames.clear();
    if (file.empty())
        return;
    try
    {
        mControllerNames = ControllerDefinitions::ParseControllerNames(file, true);
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "Could not read the controller names of ", file, ": ",
                                            e.what());
    }
}

bool ControllerServices::ReadParameterDescription(InstrumentId instrument, ResourceFiles& resources)
{
    mMainLoader = CreateContentLoader(instrument, true, mControllerNames);
    MultiThreadLoader::LoadStatus status = MultiThreadLoader::NotLoaded;
    {
        CTiming timing("Read Parameter XML " + stlutils::GetFileName(resources.ParamXml()), CLog::Notice, true, "timing");
        status = mMainLoader->LoadOnce(resources.ParamXml(), {});
        if (const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument))
            resources.SetResourcesVersion(descriptors->mGeneratedVersion);
    }
    return status != MultiThreadLoader::Failed && FindParameterDescriptors(instrument) != nullptr;
}

const ParameterDescriptors& ControllerServices::GetPluginParameterDescriptors() const
{
    return GetParameterDescriptors(kMainInstrument);
}

const ParameterDescriptors& ControllerServices::GetCurrentParameterDescriptors() const
{
    return GetParameterDescriptors(mSite.GetLiveInstrument());
}

void ControllerServices::RefreshBrowserFilters()
{
    IBrowserFilterRefresh* filters = mSite.GetBrowserFilterRefresh();
    if (!filters)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    filters->RefreshSmartFilters();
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

bool ControllerServices::SetMonoInputOutput(bool monoInput, bool monoOutput)
{
    const bool hasMono = mSite.SetReservedStateValue(kServicesStateMono, monoInput && monoOutput ? 1.0f : 0.0f);
    const bool hasInput = mSite.SetReservedStateValue(kServicesStateMonoInput, monoInput ? 1.0f : 0.0f);
    const bool hasOutput = mSite.SetReservedStateValue(kServicesStateMonoOutput, monoOutput ? 1.0f : 0.0f);
    return hasInput || hasOutput ? true : hasMono;
}

} // namespace Norvane::WrapperLib
