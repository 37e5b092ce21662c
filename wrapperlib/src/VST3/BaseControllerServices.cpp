// Services for views and tools that stay with the plug-in object: the current preset and the NKS parameter source.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerNKSParameterSource.h"

#include "Params/InstrumentParamDescArray.h"
#include "Preset/InstrumentTable.h"
#include "stlutils/PlatformFolders.h"

#include <fstream>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kDesktopFolder = 3;

std::string DesktopFolder()
{
    std::string folder;
    stlutils::GetSpecialFolder(kDesktopFolder, folder);
    return folder;
}

} // namespace

std::string BaseController::NKSParameterSource::GetDescriptionPath() const
{
    return DesktopFolder() + "/" + JuceNorvaneLib::GetInstrumentName(mOwner.mParams.GetSlotInstrument(0, false), false) +
           "_NKS2.txt";
}

} // namespace Norvane::WrapperLib
