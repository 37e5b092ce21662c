// What must reach another part when it happens: calls that wait for the editor and the port lock
// state. The notices themselves are shown by BaseControllerNotices.cpp.

#include "VST3/BaseController.h"

#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include <utility>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kMidiControllerLock = 67;

} // namespace

void BaseController::PostDeferredEditorAction(DeferredEditorAction action)
{
    if (action)
        mDeferredEditorActions.push_back(std::move(action));
}

void BaseController::RunDeferredEditorActions()
{
    while (!mDeferredEditorActions.empty())
    {
        // Taken off first: a call that throws is not run a second time by the next editor.
        DeferredEditorAction action = std::move(mDeferredEditorActions.front());
        mDeferredEditorActions.pop_front();
        action(*this);
    }
}

void BaseController::ReportMidiPortLockState(std::int32_t state)
{
    // The browser hears of every state; only the three known ones move the lock parameter.
    if (mPresetManager != nullptr && mPresetManager->mPresetBrowserController != nullptr)
        mPresetManager->mPresetBrowserController->SetMidiPortLockState(state);
    if (state < 0 || state > 2)
        return;
    if (const std::optional<ParamId> lock = mParams.GetReservedStateParamId(kMidiControllerLock, 0))
        SetParamValue(static_cast<std::int32_t>(kOriginInternal), *lock, ParamValue(state == 2 ? 1.0f : 0.0f));
}

} // namespace Norvane::WrapperLib
