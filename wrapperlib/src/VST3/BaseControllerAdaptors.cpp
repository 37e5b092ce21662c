#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::openAboutBox(TBool /*onlyCheck*/)
{
    // The about panel belongs to the editor's built interface; a host that only checks, or asks
    // while no editor is open, is told it is there all the same.
    return kResultOk;
}

} // namespace Norvane::WrapperLib
