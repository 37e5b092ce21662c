// What the reserved parameters' commands (Commands/ReservedParamCommands.h) reach here: the editor's
// save dialog, the listener they hear the reserved parameters through and the log; and the editor's
// count of an id's listeners besides that one, answered by the parameters, not by the commands. Message thread only: changes made elsewhere reach here posted.

#include "VST3/BaseController.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerMainEditorSite.h"
#include "VST3/BaseControllerReservedCommandsSite.h"
#include "VST3/BaseControllerReservedParamListener.h"
#include "VST3/BaseControllerSites.h"
#include "Commands/ReservedParamCommands.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cstddef>

namespace Norvane::WrapperLib {

void BaseController::ReservedCommandsSite::ListenToReservedParam(ParamId id)
{
    mOwner.mParams.Live().mListeners.Add(id, mOwner.mSites->mReservedParamListener);
}

IParamListener& BaseController::ReservedCommandsSite::ReservedParamListener()
{
    return mOwner.mSites->mReservedParamListener;
}

bool BaseController::ReservedCommandsSite::IsPresetSaveDialogShowing() const
{
    return mOwner.mMainEditor->IsPresetSaveDialogShowing();
}

std::size_t BaseController::MainEditorSite::CountListenersBesidesReservedCommands(ParamId id) const
{
    return mOwner.mParams.CountListenersBesides(id, mOwner.mSites->mReservedParamListener);
}

void BaseController::ReservedCommandsSite::LogCommandFailure(const char* reason)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    if (reason != nullptr)
        log.Log("internal", CLog::Error, "Internal parameter command failed: ", reason);
    else
        log.Log("internal", CLog::Error, "Internal parameter command failed");
}

} // namespace Norvane::WrapperLib
