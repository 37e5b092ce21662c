// What must reach another part when it happens: calls that wait for the editor and the port lock
// state. The notices themselves are shown by BaseControllerNotices.cpp.

#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"

#include "EditorViews/EditorViews.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kMidiControllerLock = 67;

} // namespace

// The queue and its rules are the editor views'; a call still receives this object.
void BaseController::PostDeferredEditorAction(DeferredEditorAction action)
{
    if (action)
        mEditorViews->PostDeferredAction([this, call = std::move(action)] { call(*this); });
}

void BaseController::RunDeferredEditorActions()
{
    mEditorViews->RunDeferredActions();
}

std::size_t BaseController::GetDeferredEditorActionCount() const
{
    return mEditorViews->GetDeferredActionCount();
}

void BaseController::ReportMidiPortLockState(std::int32_t state)
{
    // The browser hears of every state; only the three known ones move the lock parameter.
    if (mPresetHosting->Manager() != nullptr && mPresetHosting->Manager()->mPresetBrowserController != nullptr)
        mPresetHosting->Manager()->mPresetBrowserController->SetMidiPortLockState(state);
    if (state < 0 || state > 2)
        return;
    if (const std::optional<ParamId> lock = mParams.GetReservedStateParamId(kMidiControllerLock, 0))
        SetParamValue(static_cast<std::int32_t>(kOriginInternal), *lock, ParamValue(state == 2 ? 1.0f : 0.0f));
}

} // namespace Norvane::WrapperLib
