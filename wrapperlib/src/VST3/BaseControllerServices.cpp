// What stays with the plug-in object of the NKS parameter source: slot 0's instrument's name.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerNKSParameterSource.h"

#include "Params/InstrumentParamDescArray.h"
#include "Preset/InstrumentTable.h"

#include <string>

namespace Norvane::WrapperLib {

std::string BaseController::NKSParameterSource::GetMainInstrumentName() const
{
    return JuceNorvaneLib::GetInstrumentName(mOwner.mParams.GetSlotInstrument(0, false), false);
}

} // namespace Norvane::WrapperLib
