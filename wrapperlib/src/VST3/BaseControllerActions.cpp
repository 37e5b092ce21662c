// The controller the parameter actions write through.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerActionsSite.h"

namespace Norvane::WrapperLib {

IActionsController& BaseController::Actions()
{
    return mSites->mActionsSite;
}

} // namespace Norvane::WrapperLib
