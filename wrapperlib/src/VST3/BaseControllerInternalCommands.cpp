// What the reserved parameters' commands (Commands/ReservedParamCommands.h) reach here: the editor's
// save dialog, the listener they hear the reserved parameters through and the log. Message thread only: changes made elsewhere reach here posted.

#include "VST3/BaseController.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerReservedCommandsSite.h"
#include "VST3/BaseControllerReservedParamListener.h"
#include "VST3/BaseControllerSites.h"
#include "Commands/ReservedParamCommands.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/NTopLevelComponent.h"

namespace Norvane::WrapperLib {

namespace {

bool IsSaveDialogShowingIn(const JucedUIBuilder* builder)
{
    // The save dialog saves the sound it was opened on under the name typed: a preset browsed or
    // loaded from a hardware controller meanwhile would be saved in its place, the edits lost. The
    // toolbar's own previous and next wait too. A dialog inside a popup container shows with it.
    if (builder == nullptr)
        return false;
    const auto* dialog = dynamic_cast<const JuceNorvaneLib::Browser::Views::PresetSavePopup*>(
        builder->FindComponent(JuceNorvaneLib::Browser::Views::BrowserToolbarPreset::kSavePopupName));
    if (dialog == nullptr)
        return false;
    const auto* container = dialog->findParentComponentOfClass<JuceNorvaneLib::Widgets::NTopLevelComponent>();
    return dialog->isVisible() || (container != nullptr && container->isVisible());
}

} // namespace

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
    return IsSaveDialogShowingIn(mOwner.mMainEditor->GetBuilder());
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
