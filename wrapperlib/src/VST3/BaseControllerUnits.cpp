// Units, program lists and parameter groups: how the host and the NKS texts see the host
// parameters of slot 0.

#include "VST3/BaseController.h"
#include "VST3/EntryGuard.h"

#include "Params/InstrumentParamDescArray.h"
#include "VST3/UnitsAndProgramLists.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr std::int32_t kVstProgramChange0 = 3;

} // namespace

std::vector<ParameterGroup> BuildParameterGroups(const BaseController& controller)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(controller.Params().GetSlotInstrument(0, false));
    if (!descriptors)
        return {};
    return BuildParameterGroups(descriptors->GetNbVstParams(),
                                [&controller](ParamId id) { return controller.Params().GetParamDescriptorById(id); });
}

void BaseController::BuildUnitsAndProgramLists()
{
    // A wrapper host may initialise the object again: the tree is rebuilt, never doubled.
    ClearUnitsAndProgramLists();
    UnitsAndProgramLists::Build(*this, mParams.GetReservedVstParamId(kVstProgramChange0, 0), BuildParameterGroups(*this),
                                [this](ParamId id) -> Vst::Parameter* { return mParams.FindHostParameter(id); });
}

void BaseController::ClearUnitsAndProgramLists()
{
    units.clear();
    programLists.clear();
    programIndexMap.clear();
}

tresult PLUGIN_API BaseController::getUnitByBus(Vst::MediaType type, Vst::BusDirection dir, int32 busIndex,
                                                int32 channel, Vst::UnitID& unitId)
{
    return GuardEntry("IUnitInfo::getUnitByBus", kResultFalse, [&]() -> tresult {
        return UnitsAndProgramLists::GetUnitOfEventChannel(type, dir, busIndex, channel, unitId) ? kResultOk
                                                                                              : kResultFalse;
    });
}

} // namespace Norvane::WrapperLib
