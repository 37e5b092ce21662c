// Apart from the object's construction, so that the files asking for the core face (the editor among
// them) lean on this file alone and not on the one that builds and tears down the whole object.
#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "VST3/BaseControllerCore.h"

namespace Norvane::WrapperLib {

IControllerCore& BaseController::Core()
{
    return mSites->mCoreSite;
}

} // namespace Norvane::WrapperLib
