// The host's question of the unit an event channel's program changes belong to (the tree itself is
// Units/UnitTree's).

#include "VST3/BaseController.h"
#include "HostEntry/EntryGuard.h"
#include "Units/UnitsAndProgramLists.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::getUnitByBus(Vst::MediaType type, Vst::BusDirection dir, int32 busIndex,
                                                int32 channel, Vst::UnitID& unitId)
{
    return GuardEntry("IUnitInfo::getUnitByBus", kResultFalse, [&]() -> tresult {
        return UnitsAndProgramLists::GetUnitOfEventChannel(type, dir, busIndex, channel, unitId) ? kResultOk
                                                                                              : kResultFalse;
    });
}

} // namespace Norvane::WrapperLib
